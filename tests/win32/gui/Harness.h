// Runs the program's start-up inside the test process, on folder trees that
// the tests make, and drives its real windows with messages.
#pragma once
#include "../RemoveTree.h"
#include "../../../win32/AppState.h"
#include "../../../win32/FolderEnum.h"
#include "../../../win32/MainWindow.h"
#include "../../../win32/Placement.h"
#include "../../../win32/Startup.h"
#include "../../../win32/TimesTip.h"
#include "../../../win32/Win32Port.h"
#include "../../../win32/WindowProcs.h"
#include "../../../core/History.h"
#include "../../../core/Settings.h"
#include "../../../core/ListInput.h"
#include "../../../core/LongWork.h"
#include "../../../core/Search.h"
#include "../../../core/Status.h"
#include <string>
#include <vector>

// Texts in UTF-8, as the program's core and the Unicode tests write them,
// and in UTF-16, as Windows takes them.
std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);

// A folder under the temporary folder, removed with everything in it at the end.
class TempTree {
public:
    TempTree();
    ~TempTree();
    const std::string& Root() const { return root; }
    std::string Path(const std::string& relative) const;   // relative with '/' or '\'
    void Dirs(const std::vector<std::string>& relatives) const;
    void File(const std::string& relative, const std::string& content = "x") const;
    bool Exists(const std::string& relative) const;
private:
    std::string root;
};

// Starts the program on a command line whose program path lies in folder
// (settings and help are its siblings). args follow the program path.
// Returns StartProgram's result.
int StartApp(const std::string& folder, const std::string& args = "");

// The cancel pause tests ask for: short, and counted (RequestedPauses). A
// test of the pause itself takes the real one with UseRealPause after StartApp.
void UseRealPause();
std::vector<int>& RequestedPauses();

// Handles every pending message by the outer loop's rules. Returns false when
// WM_QUIT came.
bool PumpPending();

// Pumps messages for about ms milliseconds.
void PumpFor(int ms);

// Closes the program as the close box does while idle, lets the outer loop end
// and clears the state, so that the next test starts afresh.
void CloseApp();

// Sets the folder text and gives the Search command as a click does.
void SearchFolder(const std::string& folder);
void ClickButton(HWND button);
void Command(UINT id, LPARAM lParam = 0);

std::string TextOf(HWND wnd);
// The result list's lines in the ANSI code page, as the A calls give them,
// and in UTF-8.
std::vector<std::string> ListLines();
std::vector<std::string> ListLinesUtf8();
std::vector<int> SelectedLines();

// Replaces the folder enumeration; restored by CloseApp.
void UseFolderEnum(const FolderEnumOps* ops);

// Notes each folder whose removal for good the file system reports done,
// from now until CloseApp. Under Wine such a folder can still be on disk: its
// RemoveDirectoryA checks that the folder is empty, reports success and
// unlinks it only when its handle closes, so an entry that arrives in between
// keeps it. Windows lets nothing into a folder whose removal is pending.
void WatchRemovals();
bool RemovalReported(const std::string& folder);
