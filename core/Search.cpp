// The empty-folder search: a post-order depth-first walk in one path buffer.
#include "AppState.h"
#include "FolderEnum.h"
#include "NameMatch.h"

void RunSearch()
{
    if (GetAsyncKeyState(VK_SHIFT) & 0x8000) {   // Search with Shift only clears
        UpdateStatus(-1);
        return;
    }
    int length = (int)SendMessageA(app.folderCombo, WM_GETTEXT, FolderTextLimit, (LPARAM)app.pathBuffer);
    UpdateStatus(-1);
    if (length <= 0) return;
    // A three-character text is a drive root: the walk writes its own backslash.
    int start = (length == 3) ? 2 : length;
    BeginLongWork();
    SendMessageA(app.searchButton, WM_SETTEXT, 0, (LPARAM)"---");
    app.scanDepth = 0;
    int rc = ScanFolder(start);
    EndLongWork();
    if (rc == -1) return;
    SendMessageA(app.searchButton, WM_SETTEXT, 0, (LPARAM)"Search");
    if (rc == 1 || app.resultCount != 0) {
        char* path = app.pathBuffer;
        if (path[0] && path[1] && !path[2]) {   // a drive letter and colon: the root again
            path[2] = '\\';
            path[3] = 0;
        }
        PushHistory();
    }
    SendMessageA(app.listBox, LB_SETHORIZONTALEXTENT, app.maxTextWidth + 4, 0);
    SetFocus(app.listBox);
    app.hoverIndex = NoHoverLine;
    UpdateStatus(0);
}

// Appends the found folder in pathBuffer (end characters) to the result list.
// A drive root found empty is listed with its backslash: a bare "D:" names
// the drive's current folder, which is another folder.
static void AddFoundFolder(int end)
{
    char* path = app.pathBuffer;
    int length = end;
    if (end == 2 && path[1] == ':') {
        path[2] = '\\';
        path[3] = 0;
        length = 3;
    }
    LRESULT index = SendMessageA(app.listBox, LB_ADDSTRING, 0, (LPARAM)path);
    if (index >= 0) {
        app.resultCount++;
        ChangeList(LB_SETCARETINDEX, index, FALSE);
        SIZE size;
        if (GetTextExtentPoint32A(app.listDC, path, length, &size) && size.cx > app.maxTextWidth)
            app.maxTextWidth = size.cx;
    }
    path[end] = 0;
}

static int IsDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

int ScanFolder(int end)
{
    int r = PumpMessages();
    if (r <= 0) return r;
    app.scanDepth++;
    if (app.scanDepth >= 3 && app.settings.oneStage) return 1;

    const FolderEnumOps* ops = FolderEnum();
    char* path = app.pathBuffer;
    path[end] = '\\';
    path[end + 1] = '*';
    path[end + 2] = 0;
    path[end + 3] = 0;
    HANDLE find = ops->findFirst(path, &app.findData);
    if (find == INVALID_HANDLE_VALUE) {
        path[end] = 0;
        return 1;
    }

    UINT entries = 0;
    char firstFile[12] = {};
    do {
        const char* name = app.findData.cFileName;
        if (app.findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (IsDotEntry(name)) continue;
            int length = lstrlenA(name);
            // Too long to enter, or a name that a path can't hold (a path
            // drops a trailing dot or blank, and would name another folder):
            // an entry all the same.
            if (end + length >= PathLimit || name[length - 1] == '.' || name[length - 1] == ' ') {
                entries++;
                continue;
            }
            memcpy(path + end + 1, name, length + 1);
            int rc = ScanFolder(end + 1 + length);
            app.scanDepth--;
            if (rc <= 0) {
                ops->findClose(find);
                path[end] = 0;
                return rc;
            }
            entries++;
        } else {
            if (entries == 0 && app.settings.dsktpIni) StoreFirstFileName(firstFile, name);
            entries++;
        }
    } while (ops->findNext(find, &app.findData));
    // A listing that broke off with an error says nothing about the entries
    // not delivered: such a folder is never taken as empty.
    BOOL complete = GetLastError() == ERROR_NO_MORE_FILES;
    ops->findClose(find);
    path[end] = 0;
    app.scannedCount++;

    BOOL found;
    if (!complete) found = FALSE;
    else if (app.settings.dsktpIni) found = entries == 1 && IsDesktopIniName(firstFile);
    else found = entries == 0;

    if (found) AddFoundFolder(end);
    else if (app.scannedCount % 8 != 0) return 1;

    char text[32];
    wsprintfA(text, "%u / %u Folders", app.resultCount, app.scannedCount);
    SetWindowTextA(app.statusText, text);
    r = PumpMessages();
    return r <= 0 ? r : 1;
}
