// Support of the fault tests: the helper process beside the test program,
// Unix commands run through Wine, trees with paths longer than the ANSI calls
// take, and a folder enumeration that reaches them.
#pragma once
#include "Harness.h"
#include <functional>
#include <string>
#include <vector>

// The performance counter, the one clock the test and the helper share.
long long Now();

// StressWriter.exe, started beside the test program; see its own comment for
// the modes. The destructor stops it and, failing that, ends it.
class StressHelper {
public:
    StressHelper();
    ~StressHelper();
    // Starts the helper with mode, a time limit in seconds and the mode's
    // arguments, and waits until it is set up; false when it never is.
    bool Start(const std::string& mode, int seconds, const std::vector<std::string>& arguments);
    void Go();
    // Asks the helper to end and waits for it; its exit code, or -1 when it
    // had to be ended.
    int Stop();
private:
    std::string events;
    HANDLE ready, go, stop;
    HANDLE process = NULL;
};

// A log line of the helper.
struct HelperEvent {
    long long before, after;
    std::string what, name;
};
std::vector<HelperEvent> ReadHelperLog(const std::string& path);

// The Unix path of a Windows path, as Wine maps it; "" when there is none.
std::string UnixPath(const std::string& path);

// A Unix path quoted for the shell.
std::string ShellQuoted(const std::string& unixPath);

// Runs a shell script through Wine, which starts Unix programs without
// waiting for them, and waits up to ms for it to end; true when it ended
// with status 0.
bool RunShell(const std::string& script, int ms = 30000);

// Removes a tree on the Unix side, where symbolic links are never followed
// and no path is too long.
void RemoveTreeUnix(const std::string& path);

// Wine's recycle bin, the XDG trash, seen through drive Z:.
std::string TrashPath(const std::string& relative);

// Wide forms that take full paths of any length, in UTF-16 and in the ANSI
// code page.
bool MakeDirsAt(const std::wstring& path);
bool PutFileAt(const std::wstring& path, const std::string& content = "x");
bool ExistsAt(const std::wstring& path);
bool MakeDirsWide(const std::string& path);
bool PutFileWide(const std::string& path, const std::string& content = "x");
bool ExistsWide(const std::string& path);
bool IsEmptyFolderWide(const std::string& path);

// The folder enumeration with the "\\?\" prefix, so that the walk reaches
// paths beyond what the calls without it take on Windows. Records the
// longest pattern asked for, in UTF-16 units.
const FolderEnumOps* LongPathEnum();
size_t LongestPattern();

// The leaf name of a tree's root: unique in the run, so that names in the
// shared recycle bin never clash.
std::string Tag(const TempTree& tree);

void SetRecycle(bool on);

// Every empty folder under root (a tree without links), found by a walk of
// the test's own through the wide calls.
std::vector<std::string> EmptyFoldersWide(const std::string& root);

// The first history entry in a settings file, "" when there is none.
std::string FirstSavedEntry(const std::string& path);

// Checks the running program as a user would after a fault: a normal search
// still lists what it should, and the window closes with that folder saved
// at the top of the history. A program that is still running is closed.
void CheckUsableAndClose(const TempTree& home);
