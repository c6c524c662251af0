#include "FaultSupport.h"
#include "SettingsFiles.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <map>

long long Now()
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

static int helperCounter = 0;

StressHelper::StressHelper()
{
    events = "QxStress" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++helperCounter);
    ready = CreateEventA(NULL, TRUE, FALSE, (events + "Ready").c_str());
    go = CreateEventA(NULL, TRUE, FALSE, (events + "Go").c_str());
    stop = CreateEventA(NULL, TRUE, FALSE, (events + "Stop").c_str());
}

StressHelper::~StressHelper()
{
    Stop();
    CloseHandle(ready);
    CloseHandle(go);
    CloseHandle(stop);
}

bool StressHelper::Start(const std::string& mode, int seconds, const std::vector<std::string>& arguments)
{
    char self[MAX_PATH];
    GetModuleFileNameA(NULL, self, sizeof(self));
    std::string exe = self;
    exe = exe.substr(0, exe.rfind('\\') + 1) + "StressWriter.exe";
    std::string commandLine = "\"" + exe + "\" " + mode + " " + events + " " + std::to_string(seconds);
    for (const std::string& argument : arguments) commandLine += " \"" + argument + "\"";
    STARTUPINFOA startup = { sizeof(startup) };
    PROCESS_INFORMATION info;
    if (!CreateProcessA(exe.c_str(), &commandLine[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &info)) return false;
    CloseHandle(info.hThread);
    process = info.hProcess;
    HANDLE waits[2] = { ready, process };
    return WaitForMultipleObjects(2, waits, FALSE, 20000) == WAIT_OBJECT_0;
}

void StressHelper::Go()
{
    SetEvent(go);
}

int StressHelper::Stop()
{
    if (!process) return -1;
    SetEvent(stop);
    DWORD code = (DWORD)-1;
    if (WaitForSingleObject(process, 20000) != WAIT_OBJECT_0) {
        TerminateProcess(process, 3);
        WaitForSingleObject(process, 5000);
    } else {
        GetExitCodeProcess(process, &code);
    }
    CloseHandle(process);
    process = NULL;
    return (int)code;
}

static std::string ReadWhole(const std::string& path)
{
    std::string bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char chunk[65536];
    DWORD count;
    while (ReadFile(file, chunk, sizeof(chunk), &count, NULL) && count) bytes.append(chunk, count);
    CloseHandle(file);
    return bytes;
}

std::vector<HelperEvent> ReadHelperLog(const std::string& path)
{
    std::vector<HelperEvent> log;
    std::string text = ReadWhole(path);
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        HelperEvent event;
        char what[16];
        int used = 0;
        if (sscanf(line.c_str(), "%lld %lld %15s %n", &event.before, &event.after, what, &used) < 3) continue;
        event.what = what;
        event.name = line.substr(used);
        log.push_back(event);
    }
    return log;
}

std::string UnixPath(const std::string& path)
{
    typedef char* (CDECL * UnixNameFn)(LPCWSTR);
    UnixNameFn unixName = (UnixNameFn)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    if (!unixName) return "";
    std::wstring wide(path.size() + 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &wide[0], (int)wide.size());
    char* name = unixName(wide.c_str());
    if (!name) return "";
    std::string result = name;
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

std::string ShellQuoted(const std::string& unixPath)
{
    std::string quoted = "'";
    for (char c : unixPath) {
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

static int scriptCounter = 0;

bool RunShell(const std::string& script, int ms)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof(temp), temp);
    std::string base = std::string(temp) + "qxsh" + std::to_string(GetCurrentProcessId()) + "_" +
                       std::to_string(++scriptCounter);
    std::string done = base + ".done";
    std::string unixScript = UnixPath(base + ".sh");
    std::string unixDone = UnixPath(done);
    if (unixScript.empty() || unixDone.empty()) return false;
    std::string text = script + "\necho $? > " + ShellQuoted(unixDone) + "\n";
    HANDLE file = CreateFileA((base + ".sh").c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written;
    WriteFile(file, text.data(), (DWORD)text.size(), &written, NULL);
    CloseHandle(file);
    std::string commandLine = "/bin/sh " + unixScript;
    STARTUPINFOA startup = { sizeof(startup) };
    PROCESS_INFORMATION process;
    bool started = CreateProcessA("Z:\\bin\\sh", &commandLine[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process);
    std::string status;
    if (started) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        // The file with the exit status can be seen empty for a moment
        // before the status is in it.
        for (DWORD start = GetTickCount(); status.empty() && GetTickCount() - start < (DWORD)ms; Sleep(5))
            status = ReadWhole(done);
    }
    DeleteFileA((base + ".sh").c_str());
    DeleteFileA(done.c_str());
    return status == "0\n";
}

void RemoveTreeUnix(const std::string& path)
{
    std::string unixPath = UnixPath(path);
    if (unixPath.size() > 1) RunShell("rm -rf " + ShellQuoted(unixPath));
}

std::string TrashPath(const std::string& relative)
{
    char home[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("XDG_DATA_HOME", home, sizeof(home))) return "";
    std::string path = std::string("Z:") + home + "\\Trash\\" + relative;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// A path in the ANSI code page in UTF-16.
static std::wstring FromAnsi(const std::string& path)
{
    std::wstring wide(path.size() + 1, L'\0');
    int count = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &wide[0], (int)wide.size());
    wide.resize(count > 0 ? count - 1 : 0);
    return wide;
}

// The "\\?\" form of a full path, which takes any length.
static std::wstring Long(const std::wstring& path)
{
    return L"\\\\?\\" + path;
}

static std::wstring LongWide(const std::string& path)
{
    return Long(FromAnsi(path));
}

bool MakeDirsAt(const std::wstring& path)
{
    for (size_t pos = 3; pos <= path.size(); pos++)
        if (pos == path.size() || path[pos] == L'\\') CreateDirectoryW(Long(path.substr(0, pos)).c_str(), NULL);
    return ExistsAt(path);
}

bool PutFileAt(const std::wstring& path, const std::string& content)
{
    HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written;
    WriteFile(file, content.data(), (DWORD)content.size(), &written, NULL);
    CloseHandle(file);
    return true;
}

bool ExistsAt(const std::wstring& path)
{
    return GetFileAttributesW(Long(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool MakeDirsWide(const std::string& path)
{
    return MakeDirsAt(FromAnsi(path));
}

bool PutFileWide(const std::string& path, const std::string& content)
{
    return PutFileAt(FromAnsi(path), content);
}

bool ExistsWide(const std::string& path)
{
    return ExistsAt(FromAnsi(path));
}

bool IsEmptyFolderWide(const std::string& path)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((LongWide(path) + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool empty = true;
    do {
        std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") empty = false;
    } while (empty && FindNextFileW(find, &data));
    FindClose(find);
    return empty;
}

namespace {

size_t longestPattern = 0;

HANDLE WINAPI LongFindFirst(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
{
    size_t length = lstrlenW(pattern);
    if (length > longestPattern) longestPattern = length;
    return SystemFolderEnum()->findFirst(Long(pattern).c_str(), data);
}

const FolderEnumOps longOps = { LongFindFirst, FindNextFileW, FindClose };

}  // namespace

const FolderEnumOps* LongPathEnum()
{
    longestPattern = 0;
    return &longOps;
}

size_t LongestPattern()
{
    return longestPattern;
}

std::string Tag(const TempTree& tree)
{
    return tree.Root().substr(tree.Root().rfind('\\') + 1);
}

void SetRecycle(bool on)
{
    if ((app.settings.recycle & 1) != (on ? 1u : 0u)) Command(IDM_RECYCLE);
}

static void CollectEmpty(const std::string& path, std::vector<std::string>& found)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((LongWide(path) + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    bool empty = true;
    std::vector<std::string> children;
    do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        empty = false;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            char ansi[MAX_PATH * 2];
            WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, ansi, sizeof(ansi), NULL, NULL);
            children.push_back(path + "\\" + ansi);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    for (const std::string& child : children) CollectEmpty(child, found);
    if (empty) found.push_back(path);
}

std::vector<std::string> EmptyFoldersWide(const std::string& root)
{
    std::vector<std::string> found;
    CollectEmpty(root, found);
    return found;
}

std::string FirstSavedEntry(const std::string& path)
{
    std::string bytes = ReadBytes(path);
    if (bytes.size() <= SettingsBlockSize) return "";
    return std::string(bytes.c_str() + SettingsBlockSize);
}

void CheckUsableAndClose(const TempTree& home)
{
    if (!app.mainWnd) return;   // closed by the test already
    if (!IsWindow(app.mainWnd)) {
        CloseApp();
        return;
    }
    TempTree after;
    after.Dirs({ "still" });
    SearchFolder(after.Root());
    EXPECT_EQ(ListLines(), std::vector<std::string>{ after.Path("still") }) << "a normal search afterwards";
    HWND mainWnd = app.mainWnd;
    CloseApp();
    EXPECT_FALSE(IsWindow(mainWnd));
    EXPECT_EQ(FirstSavedEntry(SettingsPath(home)), after.Root()) << "the settings were not saved on closing";
}
