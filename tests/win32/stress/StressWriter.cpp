// A second process for the window tests: it changes a folder tree, or holds a
// file open, while the program works in the test process. Every change it
// makes is logged with the performance counter (one clock for all processes),
// so that the test can tell afterwards what the tree held at any moment.
//
//   StressWriter churn <events> <seconds> <folder> <stage> <log>
//   StressWriter fill  <events> <seconds> <targets> <log>
//   StressWriter hold  <events> <seconds> <file>
//
// <events> names two events the test made: <events>Ready, which this process
// sets once it is set up, and <events>Stop, on which it ends. It also ends by
// itself after <seconds>, so that a test that fails never leaves it behind.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include "../RemoveTree.h"

namespace {

HANDLE stopEvent;
DWORD deadline;
std::string logText;

long long Now()
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

bool Stopped()
{
    return WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0 || (LONG)(GetTickCount() - deadline) >= 0;
}

// One log line: the counter before and after the change, what was done, and to what.
void Log(long long before, long long after, const char* what, const std::string& name)
{
    char head[64];
    sprintf(head, "%lld %lld %s ", before, after, what);
    logText += head;
    logText += name;
    logText += '\n';
}

void WriteLog(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written;
    WriteFile(file, logText.data(), (DWORD)logText.size(), &written, NULL);
    CloseHandle(file);
}

// Logs the moment of readiness, by which the test checks that both processes
// read the same clock, and tells the test.
void Ready(HANDLE ready)
{
    long long now = Now();
    Log(now, now, "ready", "-");
    SetEvent(ready);
}

bool PutFile(const std::string& path, const std::string& content)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written;
    WriteFile(file, content.data(), (DWORD)content.size(), &written, NULL);
    CloseHandle(file);
    return true;
}

// Takes item name (E<n>, G<n> or F<n>) out of <folder>; false when the
// system refused, as it does while the search has the folder open.
bool TakeAway(const std::string& folder, const std::string& stage, const std::string& name)
{
    std::string number = name.substr(1);
    long long t0 = Now();
    if (name[0] == 'E') {
        if (!RemoveDirectoryA((folder + "\\" + name).c_str())) return false;
        Log(t0, Now(), "rmE", number);
        return true;
    }
    std::string out = stage + "\\" + name;
    if (!MoveFileA((folder + "\\" + name).c_str(), out.c_str())) return false;
    Log(t0, Now(), name[0] == 'G' ? "outG" : "outF", number);
    RemoveTree(out);
    return true;
}

// Keeps folders coming and going inside <folder>, in three kinds, each name
// used once only:
//   E<n>  made empty in place and removed again while still empty;
//   G<n>  made empty in place, given a file two rounds later, taken out whole;
//   F<n>  made outside (in <stage>) with a file and an empty folder "in",
//         then moved in and later out whole, so that it is never empty where
//         the search can see it.
// Log words: mkE rmE mkG fillG outG inF outF, each written only when the
// change was made; what the system refuses to take away is tried again in
// the next rounds.
int Churn(const std::string& folder, const std::string& stage, HANDLE ready)
{
    const int Window = 8;   // rounds an item stays
    std::vector<std::string> leaving;
    Ready(ready);
    for (int n = 0; !Stopped(); n++) {
        std::string number = std::to_string(n);
        long long t0 = Now();
        if (CreateDirectoryA((folder + "\\E" + number).c_str(), NULL)) Log(t0, Now(), "mkE", number);

        t0 = Now();
        if (CreateDirectoryA((folder + "\\G" + number).c_str(), NULL)) Log(t0, Now(), "mkG", number);

        std::string staged = stage + "\\F" + number;
        CreateDirectoryA(staged.c_str(), NULL);
        CreateDirectoryA((staged + "\\in").c_str(), NULL);
        PutFile(staged + "\\f.txt", "F");
        t0 = Now();
        if (MoveFileA(staged.c_str(), (folder + "\\F" + number).c_str())) Log(t0, Now(), "inF", number);

        if (n >= 2) {
            std::string filled = std::to_string(n - 2);
            t0 = Now();
            if (PutFile(folder + "\\G" + filled + "\\f.txt", "G")) Log(t0, Now(), "fillG", filled);
        }
        if (n >= Window) {
            std::string old = std::to_string(n - Window);
            for (const char* kind : { "E", "G", "F" }) leaving.push_back(kind + old);
        }
        for (size_t i = 0; i < leaving.size();) {
            if (TakeAway(folder, stage, leaving[i])) leaving.erase(leaving.begin() + i);
            else i++;
        }
        Sleep(1);
    }
    return 0;
}

// Keeps adding files to the folders listed in <targets> (one path a line),
// round after round, and never takes one away. A folder where a file can't
// be made because the folder has gone is left alone from then on. Every file
// made is logged under the word "made"; the helper waits for <events>Go
// before the first one.
int Fill(const std::string& targetsPath, HANDLE ready, HANDLE go)
{
    std::vector<std::string> targets;
    HANDLE file = CreateFileA(targetsPath.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return 2;
    std::string text;
    char chunk[4096];
    DWORD count;
    while (ReadFile(file, chunk, sizeof(chunk), &count, NULL) && count) text.append(chunk, count);
    CloseHandle(file);
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) targets.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::vector<bool> gone(targets.size(), false);
    Ready(ready);
    HANDLE waits[2] = { go, stopEvent };
    if (WaitForMultipleObjects(2, waits, FALSE, 30000) != WAIT_OBJECT_0) return 0;
    for (int round = 0; !Stopped(); round++) {
        for (size_t i = 0; i < targets.size() && !Stopped(); i++) {
            if (gone[i]) continue;
            std::string path = targets[i] + "\\w" + std::to_string(round) + ".txt";
            long long t0 = Now();
            if (PutFile(path, path)) Log(t0, Now(), "made", path);
            else if (GetLastError() == ERROR_PATH_NOT_FOUND) gone[i] = true;
            Sleep(1);   // a round lasts about as long as a walk over the list
        }
    }
    return 0;
}

// Holds <file> open for reading and writing, shared with nobody.
int Hold(const std::string& path, HANDLE ready)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return 2;
    Ready(ready);
    while (!Stopped()) Sleep(5);
    CloseHandle(file);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) return 2;
    std::string mode = argv[1], events = argv[2];
    deadline = GetTickCount() + (DWORD)atoi(argv[3]) * 1000;
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, (events + "Ready").c_str());
    stopEvent = OpenEventA(SYNCHRONIZE, FALSE, (events + "Stop").c_str());
    HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, (events + "Go").c_str());
    if (!ready || !stopEvent) return 2;
    int rc = 2;
    if (mode == "churn" && argc == 7) {
        rc = Churn(argv[4], argv[5], ready);
        WriteLog(argv[6]);
    } else if (mode == "fill" && argc == 6 && go) {
        rc = Fill(argv[4], ready, go);
        WriteLog(argv[5]);
    } else if (mode == "hold" && argc == 5) {
        rc = Hold(argv[4], ready);
    }
    return rc;
}
