// The desktop as the core sees it on Win32: the shell's open and Explorer,
// the clipboard, the folder-browse dialog, the help file and the About box.
#include "AppState.h"
#include "ShellOpen.h"
#include "Win32Port.h"
#include "../core/PortParts.h"
#include "../core/Startup.h"
#include "../core/Texts.h"
#include <shlobj.h>

static void OpenFolder(const char* path)
{
    ShellOpen()(NULL, NULL, path, NULL, NULL, SW_SHOWNORMAL);
}

// Explorer on the folder's parent with the folder selected. Explorer from
// the Windows folder, not whatever "EXPLORER" the search path would find
// first (the current folder comes before it).
static void RevealFolder(const char* path)
{
    static const char selectSwitch[] = "/N,/SELECT,";
    char explorer[MAX_PATH + 16];
    UINT length = GetWindowsDirectoryA(explorer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    lstrcatA(explorer, "\\EXPLORER.EXE");
    char parameters[sizeof(selectSwitch) + PathCapacity];
    lstrcpyA(parameters, selectSwitch);
    lstrcpynA(parameters + sizeof(selectSwitch) - 1, path, PathCapacity);
    ShellOpen()(NULL, NULL, explorer, parameters, NULL, SW_SHOWNORMAL);
}

// A movable block for CF_TEXT, zeroed so that the text ends with a NUL.
static char* BeginClipboardText(int size)
{
    app.clipboardBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (SIZE_T)size);
    if (!app.clipboardBlock) return NULL;
    char* text = (char*)GlobalLock(app.clipboardBlock);
    if (!text) GlobalFree(app.clipboardBlock);
    return text;
}

// Puts the block on the clipboard: text already there goes first, other
// formats stay beside it. A block the clipboard does not take is freed.
static void EndClipboardText(char*, int)
{
    HGLOBAL block = app.clipboardBlock;
    GlobalUnlock(block);
    if (!OpenClipboard(app.mainWnd)) {
        GlobalFree(block);
        return;
    }
    if (IsClipboardFormatAvailable(CF_TEXT)) EmptyClipboard();
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
    CloseClipboard();
}

// Shows the folder-browse dialog; 1 with the chosen folder in path, which
// holds MAX_PATH bytes. The posted WM_PLACEPOPUP places the dialog once its
// own loop runs, and selects the folder text when preselect is set.
static int ChooseFolder(int preselect, char* path, int)
{
    BROWSEINFOA info = {};
    info.hwndOwner = app.mainWnd;
    info.pszDisplayName = path;
    info.lpszTitle = FolderDialogTitle();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    PostMessageA(app.mainWnd, WM_PLACEPOPUP, preselect, 0);
    LPITEMIDLIST items = SHBrowseForFolderA(&info);
    if (!items) return 0;
    BOOL done = SHGetPathFromIDListA(items, path);
    CoTaskMemFree(items);
    return done != FALSE;
}

static void RequestClose()
{
    PostMessageA(app.mainWnd, WM_CLOSE, 0, 0);
}

// Opens the help file beside the program with the shell.
static void OpenHelp()
{
    char helpPath[ExePathSize];
    if (!SiblingPath(helpPath, sizeof(helpPath), "chm")) return;
    ShellExecuteA(NULL, NULL, helpPath, NULL, NULL, SW_SHOWNORMAL);
}

// The About box, placed over the client area by the posted WM_PLACEPOPUP.
static void ShowAbout()
{
    PostMessageA(app.mainWnd, WM_PLACEPOPUP, 0, 0);
    MessageBoxA(app.mainWnd, AboutText(), AboutTitle, MB_OK);
}

// The junk list's dialog is the Linux program's for now: the list stays
// as its file gives it.
static int ShowJunkDialog(char*, int)
{
    return 0;
}

void FillDesktopPort(Port* table)
{
    DESKTOP_PORT_ENTRIES(FILL_PORT_ENTRY)
}
