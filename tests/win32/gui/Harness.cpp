#include "Harness.h"
#include "../../../win32/FolderEnum.h"
#include <shellapi.h>
#include <gtest/gtest.h>
#include <memory>
#include <set>

std::wstring Wide(const std::string& utf8)
{
    std::wstring wide(utf8.size() + 1, L'\0');
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), &wide[0], (int)wide.size());
    wide.resize(units > 0 ? units : 0);
    return wide;
}

std::string Utf8(const std::wstring& wide)
{
    std::string utf8(wide.size() * 3 + 1, '\0');
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), (int)wide.size(), &utf8[0], (int)utf8.size(), NULL, NULL);
    utf8.resize(bytes > 0 ? bytes : 0);
    return utf8;
}

static int treeCounter = 0;

TempTree::TempTree()
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof(temp), temp);
    root = std::string(temp) + "qx" + std::to_string(GetCurrentProcessId()) + "_" +
           std::to_string(++treeCounter);
    RemoveTree(root);
    CreateDirectoryA(root.c_str(), NULL);
}

TempTree::~TempTree()
{
    RemoveTree(root);
}

std::string TempTree::Path(const std::string& relative) const
{
    std::string path = root;
    if (relative.empty()) return path;
    path += "\\";
    for (char c : relative) path += (c == '/') ? '\\' : c;
    return path;
}

void TempTree::Dirs(const std::vector<std::string>& relatives) const
{
    for (const std::string& relative : relatives) {
        std::string path = Path(relative);
        for (size_t pos = root.size() + 1; pos <= path.size(); pos++)
            if (pos == path.size() || path[pos] == '\\') CreateDirectoryA(path.substr(0, pos).c_str(), NULL);
    }
}

void TempTree::File(const std::string& relative, const std::string& content) const
{
    std::string path = Path(relative);
    size_t slash = path.rfind('\\');
    if (slash > root.size()) Dirs({ relative.substr(0, relative.find_last_of("/\\")) });
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD written;
    WriteFile(file, content.data(), (DWORD)content.size(), &written, NULL);
    CloseHandle(file);
}

bool TempTree::Exists(const std::string& relative) const
{
    return GetFileAttributesA(Path(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

static std::vector<int> requestedPauses;
static void (*realPause)(int);
static std::set<std::string> reportedRemovals;
static int (*realRemoveFolder)(void* folder);

// Counts the pause asked for and waits only a moment, so that a cancelled
// walk still shows "Canceled" for a while.
static void ShortPause(int milliseconds)
{
    requestedPauses.push_back(milliseconds);
    Sleep(20);
}

void UseRealPause()
{
    Win32Port()->pause = realPause;
}

std::vector<int>& RequestedPauses()
{
    return requestedPauses;
}

int StartApp(const std::string& folder, const std::string& args)
{
    if (!realPause) realPause = Win32Port()->pause;
    Win32Port()->pause = ShortPause;
    requestedPauses.clear();
    std::string commandLine = "\"" + folder + "\\Quarnevix.exe\"";
    if (!args.empty()) commandLine += " " + args;
    int started = StartProgram(commandLine.c_str());
    PumpPending();
    return started;
}

bool PumpPending()
{
    MSG msg;
    for (int guard = 0; guard < 100000; guard++) {
        if (!PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) return true;
        if (msg.message == WM_QUIT) return false;
        if (!DispatchLoopMessage(&msg)) return false;
    }
    return true;
}

void PumpFor(int ms)
{
    DWORD start = GetTickCount();
    while (GetTickCount() - start < (DWORD)ms) {
        if (!PumpPending()) return;
        Sleep(5);
    }
}

void CloseApp()
{
    if (app.mainWnd && IsWindow(app.mainWnd)) {
        SendMessageA(app.mainWnd, WM_CLOSE, 0, 0);
        MSG msg;
        for (int guard = 0; guard < 100000 && GetMessageA(&msg, NULL, 0, 0) > 0; guard++)
            DispatchLoopMessage(&msg);
    }
    EndProgram();
    if (app.tooltipWnd && IsWindow(app.tooltipWnd)) DestroyWindow(app.tooltipWnd);
    SetFolderEnumOps(NULL);
    if (realRemoveFolder) Win32Port()->removeDeletion = realRemoveFolder;
    memset(&app, 0, sizeof(app));
}

void ClickButton(HWND button)
{
    SendMessageA(app.mainWnd, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), (LPARAM)button);
}

void Command(UINT id, LPARAM lParam)
{
    SendMessageA(app.mainWnd, WM_COMMAND, id, lParam);
}

void SearchFolder(const std::string& folder)
{
    SetWindowTextA(app.folderCombo, folder.c_str());
    ClickButton(app.searchButton);
    PumpPending();
}

std::string TextOf(HWND wnd)
{
    char text[1024] = {};
    GetWindowTextA(wnd, text, sizeof(text));
    return text;
}

// Line index as the list holds it, in UTF-16. Read through the W message:
// Wine maps an A message's text through a buffer of 512 units.
static std::wstring WideLine(int index)
{
    std::wstring text(SendMessageW(app.listBox, LB_GETTEXTLEN, index, 0) + 1, L'\0');
    SendMessageW(app.listBox, LB_GETTEXT, index, (LPARAM)&text[0]);
    return text.c_str();
}

std::vector<std::string> ListLines()
{
    std::vector<std::string> lines;
    int count = (int)SendMessageW(app.listBox, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        std::wstring wide = WideLine(i);
        std::string text(wide.size() * 2 + 1, '\0');
        WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, &text[0], (int)text.size(), NULL, NULL);
        lines.push_back(text.c_str());
    }
    return lines;
}

std::vector<std::string> ListLinesUtf8()
{
    std::vector<std::string> lines;
    int count = (int)SendMessageW(app.listBox, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) lines.push_back(Utf8(WideLine(i)));
    return lines;
}

std::vector<int> SelectedLines()
{
    std::vector<int> selected;
    int count = (int)SendMessageA(app.listBox, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++)
        if (SendMessageA(app.listBox, LB_GETSEL, i, 0) > 0) selected.push_back(i);
    return selected;
}

void UseFolderEnum(const FolderEnumOps* ops)
{
    SetFolderEnumOps(ops);
}

// The port's own removal, noting the folders it reports removed.
static int NotingRemoveFolder(void* folder)
{
    int removed = realRemoveFolder(folder);
    if (removed) reportedRemovals.insert(app.deletionPath);
    return removed;
}

void WatchRemovals()
{
    reportedRemovals.clear();
    if (!realRemoveFolder) realRemoveFolder = Win32Port()->removeDeletion;
    Win32Port()->removeDeletion = NotingRemoveFolder;
}

bool RemovalReported(const std::string& folder)
{
    return reportedRemovals.count(folder) != 0;
}

namespace {

// Runs the window tests in a scratch current folder of their own, so that a
// path that resolves against the current folder can never reach the sources.
class ScratchCurrentFolder : public testing::Environment {
public:
    void SetUp() override
    {
        char previous[MAX_PATH];
        GetCurrentDirectoryA(sizeof(previous), previous);
        before = previous;
        scratch.reset(new TempTree);
        SetCurrentDirectoryA(scratch->Root().c_str());
    }
    void TearDown() override
    {
        SetCurrentDirectoryA(before.c_str());
        scratch.reset();
    }
private:
    std::string before;
    std::unique_ptr<TempTree> scratch;
};

testing::Environment* const scratchCurrentFolder = testing::AddGlobalTestEnvironment(new ScratchCurrentFolder);

}  // namespace
