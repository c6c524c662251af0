// The benchmark's timer on the Windows side. It starts a program the way a
// user does, watches it from outside and prints what it measured as
// key=value lines for bench.py.
//
//   qx_bench_runner window <exe> <window class>
//   qx_bench_runner search <exe> <folder> <trace 0|1> <cap seconds>
//   qx_bench_runner walk <walk exe> <folder> <result file> [walk mode]
//   qx_bench_runner delete <exe> <folder> <recycle 0|1>
//   qx_bench_runner baredelete <folder> <recycle 0|1> <checks 0|1>
//
// Watching costs the watched program nothing: the texts of its Search and
// Delete buttons and of its status line are read with InternalGetWindowText,
// which Wine answers from the server's copy of the window text without
// sending the program a message; visibility is read from the window style the
// same way. The watcher polls at a modest interval (QX_BENCH_POLL_MS, 10 ms by
// default), so the end of a run is seen at most one interval late, and the
// server handles two small requests per interval.
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>
#include <objbase.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include <algorithm>

enum {
    IdcSearch = 0x8101,
    IdcDelete = 0x8103,
    IdcStatus = 0x8105,
    IdmSelAll = 40005,
    IdmRecycle = 40009
};

static double frequencyMs;
static DWORD pollMs = 10;

static double NowMs()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (double)now.QuadPart / frequencyMs;
}

static void Out(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    fflush(stdout);
}

// A started program with the time just before its process was created.
struct Started {
    PROCESS_INFORMATION process;
    double startMs;
};

static BOOL StartProgram(const std::string& commandLine, Started* started)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    std::string line = commandLine;
    started->startMs = NowMs();
    return CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &started->process);
}

static HWND FindProcessWindow(DWORD processId, const char* className)
{
    HWND wnd = NULL;
    while ((wnd = FindWindowExA(NULL, wnd, className, NULL)) != NULL) {
        DWORD owner = 0;
        GetWindowThreadProcessId(wnd, &owner);
        if (owner == processId) return wnd;
    }
    return NULL;
}

// Waits for the program's main window to exist and then to be visible; the
// style is polled every millisecond so that start-up is timed finely. 0 when
// the program showed no window within timeoutMs.
static HWND WaitVisible(const Started& started, const char* className, double* visibleMs, double timeoutMs)
{
    HWND wnd = NULL;
    while (!(wnd = FindProcessWindow(started.process.dwProcessId, className))) {
        if (NowMs() - started.startMs > timeoutMs) return NULL;
        if (WaitForSingleObject(started.process.hProcess, 1) == WAIT_OBJECT_0) return NULL;
    }
    while (!(GetWindowLongA(wnd, GWL_STYLE) & WS_VISIBLE)) {
        if (NowMs() - started.startMs > timeoutMs) return NULL;
        if (WaitForSingleObject(started.process.hProcess, 1) == WAIT_OBJECT_0) return NULL;
    }
    *visibleMs = NowMs() - started.startMs;
    return wnd;
}

static std::wstring TextOf(HWND wnd)
{
    wchar_t text[256];
    text[0] = 0;
    InternalGetWindowText(wnd, text, 256);
    return text;
}

static std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) out += c < 128 ? (char)c : '?';
    return out;
}

// The two numbers of a "%u / %u Folders" status; 0 and 0 for "No Folder".
// FALSE for any other text.
static BOOL ParseCounts(const std::wstring& status, unsigned* first, unsigned* second)
{
    if (status == L"No Folder") {
        *first = *second = 0;
        return TRUE;
    }
    return swscanf(status.c_str(), L"%u / %u Folders", first, second) == 2;
}

struct Memory {
    double peakMb, currentMb;
};

static Memory MemoryOf(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    Memory memory = { -1, -1 };
    if (GetProcessMemoryInfo(process, &counters, sizeof(counters))) {
        memory.peakMb = counters.PeakWorkingSetSize / 1048576.0;
        memory.currentMb = counters.WorkingSetSize / 1048576.0;
    }
    return memory;
}

// Asks the program to close and waits for its end; ends it by force when it
// does not. The exit code is printed.
static void CloseProgram(HWND wnd, Started* started)
{
    if (wnd) PostMessageA(wnd, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(started->process.hProcess, 60000) != WAIT_OBJECT_0) {
        TerminateProcess(started->process.hProcess, 1);
        WaitForSingleObject(started->process.hProcess, 5000);
        Out("forced_end=1\n");
    }
    DWORD code = 1;
    GetExitCodeProcess(started->process.hProcess, &code);
    Out("exit_code=%lu\n", code);
    CloseHandle(started->process.hThread);
    CloseHandle(started->process.hProcess);
}

static int RunWindow(const char* exe, const char* className)
{
    Started started;
    if (!StartProgram(std::string("\"") + exe + "\"", &started)) return 1;
    double visibleMs = 0;
    HWND wnd = WaitVisible(started, className, &visibleMs, 60000);
    if (!wnd) {
        Out("error=no window\n");
        CloseProgram(NULL, &started);
        return 1;
    }
    Out("visible_ms=%.3f\n", visibleMs);
    // Settled: the first paint and whatever start-up left in the queue.
    WaitForInputIdle(started.process.hProcess, 5000);
    Memory memory = MemoryOf(started.process.hProcess);
    Out("idle_peak_ws_mb=%.2f\n", memory.peakMb);
    CloseProgram(wnd, &started);
    return 0;
}

// Waits until the search started by the command line has ended: the status
// line has left "Not yet" (read first) and the Search button reads "Search"
// again (read second), which it does only once the walk has ended. With a
// trace, every change of the status line is printed with its time.
static int RunSearch(const char* exe, const char* folder, int trace, double capSeconds)
{
    Started started;
    if (!StartProgram(std::string("\"") + exe + "\" " + folder, &started)) return 1;
    double visibleMs = 0;
    HWND main = WaitVisible(started, "Quarnevix", &visibleMs, 60000);
    if (!main) {
        Out("error=no window\n");
        CloseProgram(NULL, &started);
        return 1;
    }
    HWND search = GetDlgItem(main, IdcSearch), status = GetDlgItem(main, IdcStatus);
    Out("visible_ms=%.3f\n", visibleMs);
    std::wstring last;
    double searchStartMs = -1, endMs = -1;
    BOOL capped = FALSE;
    for (;;) {
        double now = NowMs();
        std::wstring statusText = TextOf(status);
        std::wstring buttonText = TextOf(search);
        if (searchStartMs < 0 && buttonText == L"---") searchStartMs = now - started.startMs;
        if (trace && statusText != last) {
            unsigned a, b;
            if (ParseCounts(statusText, &a, &b)) Out("trace %.1f %u %u\n", now - started.startMs, a, b);
            last = statusText;
        }
        if (statusText != L"Not yet" && buttonText == L"Search") {
            endMs = now - started.startMs;
            break;
        }
        if (capSeconds > 0 && now - started.startMs > capSeconds * 1000) {
            capped = TRUE;
            endMs = now - started.startMs;
            break;
        }
        if (WaitForSingleObject(started.process.hProcess, pollMs) == WAIT_OBJECT_0) {
            Out("error=the program ended during the search\n");
            CloseProgram(NULL, &started);
            return 1;
        }
    }
    Memory memory = MemoryOf(started.process.hProcess);
    // The counts: the final refresh follows the button's caption closely.
    Sleep(50);
    std::wstring statusText = TextOf(status);
    unsigned selected = 0, total = 0;
    ParseCounts(statusText, &selected, &total);
    Out("search_start_ms=%.3f\n", searchStartMs);
    Out("idle_ms=%.3f\n", endMs);
    Out("status=%s\n", Narrow(statusText).c_str());
    Out("found=%u\n", capped ? selected : total);
    Out("capped=%d\n", capped);
    Out("peak_ws_mb=%.2f\n", memory.peakMb);
    Out("ws_mb=%.2f\n", memory.currentMb);
    CloseProgram(main, &started);
    return 0;
}

static int RunWalk(const char* walkExe, const char* folder, const char* resultFile, const char* walkMode)
{
    DeleteFileA(resultFile);
    Started started;
    std::string commandLine = std::string("\"") + walkExe + "\" " + folder + " " + resultFile;
    if (walkMode) commandLine += std::string(" ") + walkMode;
    if (!StartProgram(commandLine, &started)) return 1;
    WaitForSingleObject(started.process.hProcess, INFINITE);
    Out("process_ms=%.3f\n", NowMs() - started.startMs);
    CloseHandle(started.process.hThread);
    CloseHandle(started.process.hProcess);
    FILE* in = fopen(resultFile, "r");
    if (!in) {
        Out("error=no result\n");
        return 1;
    }
    char line[256] = {};
    if (fgets(line, sizeof(line), in)) {
        for (char* p = line; *p; p++)
            if (*p == ' ') *p = '\n';
        Out("%s", line);
    }
    fclose(in);
    return 0;
}

// Polls until the status line differs from before (the final refresh of a
// long operation), or until the button has read "---" and reads its caption
// again with the status unchanged (nothing was done). The time is from when.
static double WaitOperationEnd(HWND status, HWND button, const wchar_t* caption,
                               const std::wstring& before, double when, HANDLE process)
{
    BOOL sawBusy = FALSE;
    for (;;) {
        std::wstring statusText = TextOf(status);
        std::wstring buttonText = TextOf(button);
        double now = NowMs();
        if (statusText != before) return now - when;
        if (buttonText == L"---") sawBusy = TRUE;
        else if (sawBusy && buttonText == caption && TextOf(status) == before) return now - when;
        if (WaitForSingleObject(process, pollMs) == WAIT_OBJECT_0) return -1;
    }
}

// Searches the folder with the program, selects every line with Sel&All and
// deletes with the Delete button's command; times the deletion from the
// command's posting to the final refresh.
static int RunDelete(const char* exe, const char* folder, int recycle)
{
    Started started;
    if (!StartProgram(std::string("\"") + exe + "\" " + folder, &started)) return 1;
    double visibleMs = 0;
    HWND main = WaitVisible(started, "Quarnevix", &visibleMs, 60000);
    if (!main) {
        Out("error=no window\n");
        CloseProgram(NULL, &started);
        return 1;
    }
    HWND search = GetDlgItem(main, IdcSearch), status = GetDlgItem(main, IdcStatus);
    HWND deleteButton = GetDlgItem(main, IdcDelete);
    for (;;) {
        std::wstring statusText = TextOf(status);
        if (statusText != L"Not yet" && TextOf(search) == L"Search") break;
        if (WaitForSingleObject(started.process.hProcess, pollMs) == WAIT_OBJECT_0) return 1;
    }
    Sleep(50);
    std::wstring listed = TextOf(status);
    unsigned selected = 0, total = 0;
    ParseCounts(listed, &selected, &total);
    Out("search_ms=%.3f\n", NowMs() - started.startMs);
    Out("lines=%u\n", total);
    if (recycle) PostMessageA(main, WM_COMMAND, IdmRecycle, 0);
    double selectStart = NowMs();
    PostMessageA(main, WM_COMMAND, IdmSelAll, 0);
    wchar_t allSelected[64];
    swprintf(allSelected, 64, L"%u / %u Folders", total, total);
    for (;;) {
        if (TextOf(status) == allSelected) break;
        if (WaitForSingleObject(started.process.hProcess, pollMs) == WAIT_OBJECT_0) return 1;
    }
    Out("selall_ms=%.3f\n", NowMs() - selectStart);
    double deleteStart = NowMs();
    PostMessageA(main, WM_COMMAND, IdcDelete, 0);
    double deleteMs = WaitOperationEnd(status, deleteButton, L"Delete", allSelected, deleteStart,
                                       started.process.hProcess);
    Sleep(50);
    std::wstring after = TextOf(status);
    unsigned left = 0;
    ParseCounts(after, &selected, &left);
    Out("delete_ms=%.3f\n", deleteMs);
    Out("status=%s\n", Narrow(after).c_str());
    Out("lines_left=%u\n", left);
    Out("peak_ws_mb=%.2f\n", MemoryOf(started.process.hProcess).peakMb);
    CloseProgram(main, &started);
    return 0;
}

// The subfolders of folder as full paths, in the order the listing gives.
static std::vector<std::string> Subfolders(const char* folder)
{
    std::vector<std::string> paths;
    WIN32_FIND_DATAA entry;
    std::string pattern = std::string(folder) + "\\*";
    HANDLE find = FindFirstFileA(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return paths;
    do {
        const char* name = entry.cFileName;
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        paths.push_back(std::string(folder) + "\\" + name);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return paths;
}

// Whether the folder holds nothing, read as the program reads it before a
// deletion: up to two entries.
static BOOL HoldsNothing(const char* path)
{
    char pattern[400];
    wsprintfA(pattern, "%s\\*", path);
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(pattern, &entry);
    if (find == INVALID_HANDLE_VALUE) return FALSE;
    unsigned entries = 0;
    do {
        const char* name = entry.cFileName;
        BOOL folder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (folder && name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        entries++;
    } while (entries < 2 && FindNextFileA(find, &entry));
    BOOL complete = entries >= 2 || GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(find);
    return complete && entries == 0;
}

// The same delete requests in a plain loop, last subfolder first, with no
// window; with checks also the emptiness test before and the attribute test
// after every request that the program makes.
static int RunBareDelete(const char* folder, int recycle, int checks)
{
    CoInitializeEx(NULL, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    std::vector<std::string> paths = Subfolders(folder);
    std::reverse(paths.begin(), paths.end());
    char source[400];
    unsigned deleted = 0;
    double start = NowMs();
    for (const std::string& path : paths) {
        if (checks && !HoldsNothing(path.c_str())) continue;
        BOOL done;
        if (recycle) {
            lstrcpynA(source, path.c_str(), sizeof(source) - 1);
            source[lstrlenA(source) + 1] = 0;
            SHFILEOPSTRUCTA request = {};
            request.wFunc = FO_DELETE;
            request.pFrom = source;
            request.fFlags = 0x454;
            done = SHFileOperationA(&request) == 0;
        } else {
            done = RemoveDirectoryA(path.c_str());
        }
        if (checks && done) done = (LONG)GetFileAttributesA(path.c_str()) <= 0;
        if (done) deleted++;
    }
    double loopMs = NowMs() - start;
    Out("folders=%u\n", (unsigned)paths.size());
    Out("deleted=%u\n", deleted);
    Out("loop_ms=%.3f\n", loopMs);
    CoUninitialize();
    return 0;
}

int main(int argc, char** argv)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    frequencyMs = (double)frequency.QuadPart / 1000.0;
    const char* poll = getenv("QX_BENCH_POLL_MS");
    if (poll && atoi(poll) > 0) pollMs = (DWORD)atoi(poll);
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "window" && argc == 4) return RunWindow(argv[2], argv[3]);
    if (mode == "search" && argc == 6) return RunSearch(argv[2], argv[3], atoi(argv[4]), atof(argv[5]));
    if (mode == "walk" && (argc == 5 || argc == 6)) return RunWalk(argv[2], argv[3], argv[4], argc == 6 ? argv[5] : NULL);
    if (mode == "delete" && argc == 5) return RunDelete(argv[2], argv[3], atoi(argv[4]));
    if (mode == "baredelete" && argc == 5) return RunBareDelete(argv[2], atoi(argv[3]), atoi(argv[4]));
    fprintf(stderr, "usage: see the head of bench/Runner.cpp\n");
    return 2;
}
