// The settings file beside the program, the folder history in the combo box,
// and the ways other than typing by which a folder gets into the edit field.
#include "AppState.h"
#include <shlobj.h>

// The history area is never read beyond what 32 entries of the longest kind
// take: no file the program writes is longer, and a huge file costs nothing.
static const DWORD HistoryReadLimit = HistoryFileEntries * (HistoryEntryMax + 1);

// Fills the block from the file and appends the stored history to the combo box.
static void ReadSettingsFile(HANDLE file)
{
    uint8_t head[SettingsBlockSize];
    DWORD count = 0;
    if (!ReadFile(file, head, sizeof(head), &count, NULL)) count = 0;
    DecodeSettingsBlock(head, count, &app.settings);

    LONG rest = (LONG)GetFileSize(file, NULL) - SettingsBlockSize;
    if (rest <= 0) return;
    if ((DWORD)rest > HistoryReadLimit) rest = HistoryReadLimit;
    char* data = (char*)GlobalAlloc(GMEM_FIXED, rest);
    if (!data) return;
    if (!ReadFile(file, data, rest, &count, NULL)) count = 0;
    size_t pos = 0;
    const char* entry;
    size_t length;
    while (NextHistoryEntry(data, count, &pos, &entry, &length)) {
        LRESULT index = SendMessageA(app.folderCombo, CB_ADDSTRING, 0, (LPARAM)entry);
        if ((ULONG_PTR)index >= HistoryFileEntries - 1) break;
    }
    GlobalFree(data);
    SendMessageA(app.folderCombo, CB_SETCURSEL, 0, 0);
}

// Writes the block and the first 32 history entries, and cuts the file there.
static void WriteSettingsFile(HANDLE file)
{
    DWORD written;
    WriteFile(file, &app.settings, sizeof(app.settings), &written, NULL);
    for (int i = 0; i < HistoryFileEntries; i++) {
        LRESULT length = SendMessageA(app.folderCombo, CB_GETLBTEXTLEN, i, 0);
        if (length < 0) break;
        if (length >= PathBufferSize) continue;
        length = SendMessageA(app.folderCombo, CB_GETLBTEXT, i, (LPARAM)app.pathBuffer);
        if (length < 0) break;
        WriteFile(file, app.pathBuffer, (DWORD)length + 1, &written, NULL);
    }
    SetEndOfFile(file);
}

// Reads (mode 0) or writes (mode 1) the settings file beside the program;
// 0 when the file can't be opened, and then nothing has changed.
int TransferSettings(int mode)
{
    char path[ExePathSize];
    if (!BuildSiblingPath(path, sizeof(path), "qnf")) return 0;
    HANDLE file = CreateFileA(path, 0x80000000u >> mode, 0, NULL, 3 + mode,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return 0;
    if (mode == 0) ReadSettingsFile(file);
    else WriteSettingsFile(file);
    CloseHandle(file);
    return 1;
}

// Fills the block and the history from the settings file, once at start-up.
int LoadSettings()
{
    return TransferSettings(0);
}

// Writes the block and the history to the settings file, once at the end.
int SaveSettings()
{
    return TransferSettings(1);
}

// Puts the folder just searched, in pathBuffer, at the top of the history.
void PushHistory()
{
    LRESULT match = SendMessageA(app.folderCombo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)app.pathBuffer);
    if (match == 0) return;
    if (match > 0) SendMessageA(app.folderCombo, CB_DELETESTRING, match, 0);
    SendMessageA(app.folderCombo, CB_INSERTSTRING, 0, (LPARAM)app.pathBuffer);
    PostMessageA(app.mainWnd, WM_SETFOLDERTEXT, 0, 1);
}

// Shows the folder-browse dialog; TRUE with the chosen folder in pathBuffer.
BOOL BrowseForFolder(int preselect)
{
    BROWSEINFOA info = {};
    info.hwndOwner = app.mainWnd;
    info.pszDisplayName = app.pathBuffer;
    // "Folder to search" in code page 932.
    info.lpszTitle = "\x8C\x9F\x8D\xF5\x83\x74\x83\x48\x83\x8B\x83\x5F\x81\x5B";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    PostMessageA(app.mainWnd, WM_PLACEPOPUP, preselect, 0);
    LPITEMIDLIST items = SHBrowseForFolderA(&info);
    if (!items) return FALSE;
    BOOL done = SHGetPathFromIDListA(items, app.pathBuffer);
    CoTaskMemFree(items);
    return done;
}

// F&older: a folder chosen in the browse dialog becomes the folder text.
void OnFolderBrowse(LPARAM lParam)
{
    if (!BrowseForFolder(lParam != 0)) return;
    SetWindowTextA(app.folderCombo, app.pathBuffer);
    UpdateStatus(-1);
}

// The history list opening and closing: a pick, or with Shift its removal.
void OnFolderComboNotify(int code)
{
    if (code == CBN_DROPDOWN) {   // kept for a Shift-pick, which restores it
        SendMessageA(app.folderCombo, WM_GETTEXT, FolderTextLimit, (LPARAM)app.pathBuffer);
        return;
    }
    LRESULT current = SendMessageA(app.folderCombo, CB_GETCURSEL, 0, 0);
    if (current < 0) return;
    if (GetAsyncKeyState(VK_SHIFT) < 0) {
        SendMessageA(app.folderCombo, CB_DELETESTRING, current, 0);
        PostMessageA(app.mainWnd, WM_SETFOLDERTEXT, 0, 2);
        return;
    }
    if (current != 0) UpdateStatus(-1);
}

// A folder dropped onto the window becomes the folder text.
void OnDropFiles(HDROP drop)
{
    // A buffer of its own: a drop can arrive while a search uses pathBuffer.
    // A path too long for it is ignored, as the copy would be cut to the
    // path of another folder; the size query comes first because the copy
    // reports only what it copied.
    char dropped[FolderTextLimit];
    UINT needed = DragQueryFileA(drop, 0, NULL, 0);
    UINT length = needed < sizeof(dropped) ? DragQueryFileA(drop, 0, dropped, sizeof(dropped)) : 0;
    DragFinish(drop);
    if (length == 0) return;
    DWORD attributes = GetFileAttributesA(dropped);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        SetWindowTextA(app.folderCombo, dropped);
}

// Sets the folder text from pathBuffer once lParam re-posts have passed.
void OnSetFolderText(WPARAM wParam, LPARAM lParam)
{
    // Long work that started while the refresh was queued owns pathBuffer: it
    // holds a working path then, never the text to show.
    if (app.busy != Idle) return;
    if ((LONG)lParam > 0) {
        PostMessageA(app.mainWnd, WM_SETFOLDERTEXT, wParam, lParam - 1);
        return;
    }
    SetWindowTextA(app.folderCombo, app.pathBuffer);
}
