// The desktop as the core sees it on Win32: the shell's open and Explorer,
// the clipboard, the folder-browse dialog, the help file and the About box.
#include "AppState.h"
#include "ShellOpen.h"
#include "Win32Port.h"
#include "../core/PortParts.h"
#include "../core/Startup.h"
#include "../core/Texts.h"
#include <shlobj.h>

enum {
    LineBreakUnits = 2      // CR LF, between two lines of clipboard text
};

static void OpenFolder(const char* path)
{
    if (WideFromUtf8(path, app.widePath, WidePathSize) < 0) return;
    ShellOpen()(NULL, NULL, app.widePath, NULL, NULL, SW_SHOWNORMAL);
}

// Explorer on the folder's parent with the folder selected. Explorer from
// the Windows folder, not whatever "EXPLORER" the search path would find
// first (the current folder comes before it).
static void RevealFolder(const char* path)
{
    static const WCHAR selectSwitch[] = L"/N,/SELECT,";
    const int switchLength = sizeof(selectSwitch) / sizeof(WCHAR) - 1;
    WCHAR explorer[MAX_PATH + 16];
    UINT length = GetWindowsDirectoryW(explorer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    lstrcatW(explorer, L"\\EXPLORER.EXE");
    WCHAR parameters[switchLength + WidePathSize];
    lstrcpyW(parameters, selectSwitch);
    if (WideFromUtf8(path, parameters + switchLength, WidePathSize) < 0) return;
    ShellOpen()(NULL, NULL, explorer, parameters, NULL, SW_SHOWNORMAL);
}

// A zeroed block for the clipboard's text, in UTF-8 as the core writes it.
static char* BeginClipboardText(int size)
{
    return (char*)GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, (SIZE_T)size);
}

// A movable block holding size bytes of data.
static HGLOBAL MovableBlock(const void* data, SIZE_T size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    void* bytes = block ? GlobalLock(block) : NULL;
    if (!bytes) {
        if (block) GlobalFree(block);
        return NULL;
    }
    CopyMemory(bytes, data, size);
    GlobalUnlock(block);
    return block;
}

// The text (units long, its lines joined by CR LF) in codePage, for the
// programs that read only such text: the lines the code page holds exactly,
// joined by CR LF. A line it can't hold is left out, so that such a program
// never takes a look-alike path or a '?' for the folder.
static HGLOBAL CodePageBlock(UINT codePage, const WCHAR* text, int units)
{
    SIZE_T size = (SIZE_T)units * CodePageBytesPerUnit + 1;
    char* bytes = (char*)GlobalAlloc(GMEM_FIXED, size);
    if (!bytes) return NULL;
    int written = 0;
    for (int start = 0, end; start < units; start = end + LineBreakUnits) {
        for (end = start; end < units; end++)
            if (text[end] == L'\r' && end + 1 < units && text[end + 1] == L'\n') break;
        int gap = written > 0 ? LineBreakUnits : 0;
        int length = ExactCodePageText(codePage, text + start, end - start, bytes + written + gap,
                                       (int)size - written - gap);
        if (length <= 0) continue;
        if (gap) {
            bytes[written] = '\r';
            bytes[written + 1] = '\n';
        }
        written += gap + length;
    }
    bytes[written] = 0;
    HGLOBAL block = MovableBlock(bytes, (SIZE_T)written + 1);
    GlobalFree(bytes);
    return block;
}

// Puts the text on the clipboard as UTF-16, every character as it is, and
// beside it in the ANSI and the OEM code page (CodePageBlock): supplied, not
// left to the system's conversion, which guesses look-alikes. Text already
// there goes first, other formats stay beside it. A block the clipboard does
// not take is freed.
static void EndClipboardText(char* text, int length)
{
    WCHAR* wide = (WCHAR*)GlobalAlloc(GMEM_FIXED, ((SIZE_T)length + 1) * sizeof(WCHAR));
    int units = wide ? WideFromUtf8(text, length, wide, length + 1) : -1;
    GlobalFree(text);
    if (units < 0) {
        if (wide) GlobalFree(wide);
        return;
    }
    const UINT formats[] = { CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT };
    HGLOBAL blocks[] = { MovableBlock(wide, ((SIZE_T)units + 1) * sizeof(WCHAR)), CodePageBlock(CP_ACP, wide, units),
                         CodePageBlock(CP_OEMCP, wide, units) };
    const int count = sizeof(formats) / sizeof(formats[0]);
    GlobalFree(wide);
    // All or nothing: a format left out would be made by the system's conversion.
    int opened = 1;
    for (int i = 0; i < count; i++) opened = opened && blocks[i];
    opened = opened && OpenClipboard(app.mainWnd);
    if (opened && (IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_UNICODETEXT)))
        EmptyClipboard();
    for (int i = 0; i < count; i++)
        if (blocks[i] && (!opened || !SetClipboardData(formats[i], blocks[i]))) GlobalFree(blocks[i]);
    if (opened) CloseClipboard();
}

// Shows the folder-browse dialog; 1 with the chosen folder in path (size
// bytes). The posted WM_PLACEPOPUP places the dialog once its own loop runs,
// and selects the folder text when preselect is set. A folder whose path
// does not fit the folder text is no choice.
static int ChooseFolder(int preselect, char* path, int size)
{
    WCHAR title[TipTextSize], displayName[MAX_PATH], chosen[MAX_PATH];
    WideFromJapanese(FolderDialogTitle(), title, TipTextSize);
    BROWSEINFOW info = {};
    info.hwndOwner = app.mainWnd;
    info.pszDisplayName = displayName;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    PostMessageW(app.mainWnd, WM_PLACEPOPUP, preselect, 0);
    LPITEMIDLIST items = SHBrowseForFolderW(&info);
    if (!items) return 0;
    BOOL done = SHGetPathFromIDListW(items, chosen);
    CoTaskMemFree(items);
    int units = done ? lstrlenW(chosen) : 0;
    return done && FitsFolderText(chosen, units) &&
           Utf8FromWide(chosen, units, path, size) >= 0;
}

static void RequestClose()
{
    PostMessageW(app.mainWnd, WM_CLOSE, 0, 0);
}

// Opens the help file beside the program with the shell.
static void OpenHelp()
{
    char helpPath[Utf8FolderTextSize];
    if (!SiblingPath(helpPath, sizeof(helpPath), "chm") || WideFromUtf8(helpPath, app.widePath, WidePathSize) < 0)
        return;
    ShellExecuteW(NULL, NULL, app.widePath, NULL, NULL, SW_SHOWNORMAL);
}

// The About box, placed over the client area by the posted WM_PLACEPOPUP.
static void ShowAbout()
{
    WCHAR text[Utf8FolderTextSize], title[Utf8FolderTextSize];
    WideFromUtf8(AboutText(), text, Utf8FolderTextSize);
    WideFromUtf8(AboutTitle, title, Utf8FolderTextSize);
    PostMessageW(app.mainWnd, WM_PLACEPOPUP, 0, 0);
    MessageBoxW(app.mainWnd, text, title, MB_OK);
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
