// Deleting the folders of result lines, one request per line, and keeping the
// list in step with the disk.
#include "../core/AppState.h"
#include "../core/FolderEnum.h"
#include "../core/NameMatch.h"
#include "RecyclePath.h"
#include <shellapi.h>

// 1 when the folder in pathBuffer (length characters) still holds what the
// search found in it: nothing at all, or after a Dsktp.ini search exactly one
// file named desktop.ini. A folder that can't be listed to its end does not.
static int StillQualifies(int length)
{
    const FolderEnumOps* ops = FolderEnum();
    char* path = app.pathBuffer;
    WIN32_FIND_DATAA entry;
    lstrcpyA(path + length, "\\*");
    HANDLE find = ops->findFirst(path, &entry);
    // The pattern goes at once, on every way out: pathBuffer is also the
    // shell's source list, where a "*" left behind the path's NUL would name
    // every file in the current folder.
    path[length] = 0;
    path[length + 1] = 0;
    if (find == INVALID_HANDLE_VALUE) return 0;
    UINT entries = 0;
    char firstFile[12] = {};
    do {
        const char* name = entry.cFileName;
        BOOL folder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (folder && name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        if (entries == 0 && !folder) StoreFirstFileName(firstFile, name);
        entries++;
    } while (entries < 2 && ops->findNext(find, &entry));
    BOOL complete = entries >= 2 || GetLastError() == ERROR_NO_MORE_FILES;
    ops->findClose(find);
    if (!complete) return 0;
    if (app.settings.dsktpIni) return entries == 1 && IsDesktopIniName(firstFile);
    return entries == 0;
}

// Removes a directory, also one marked read-only, as the shell's delete does.
static BOOL RemoveFolder(const char* path)
{
    if (RemoveDirectoryA(path)) return TRUE;
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return FALSE;
    SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY);
    if (RemoveDirectoryA(path)) return TRUE;
    SetFileAttributesA(path, attributes);
    return FALSE;
}

// Deletes the desktop.ini-only folder in pathBuffer for good: desktop.ini,
// then the folder, which the file system refuses to remove if anything has
// reached it after the check.
static BOOL DeleteDesktopIniFolder()
{
    char* path = app.pathBuffer;
    char iniPath[PathBufferSize + 12];
    wsprintfA(iniPath, "%s\\desktop.ini", path);
    DWORD attributes = GetFileAttributesA(iniPath);
    SetFileAttributesA(iniPath, FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFileA(iniPath)) {
        if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(iniPath, attributes);
        return FALSE;
    }
    return RemoveFolder(path);
}

// What became of a folder's deletion.
enum DeleteOutcome {
    DeleteFailed,      // the folder was not deleted
    DeleteRemoved,     // the file system removed it: it is gone
    DeleteRequested    // the shell reported success, which may leave it in place
};

// Sends the folder in pathBuffer to the recycle bin or deletes it for good,
// but only while it still qualifies.
static int DeleteQualifyingFolder(HWND hwnd, int length)
{
    UINT flags = DeleteRequestFlags(app.pathBuffer, app.settings.recycle);
    // Removing an empty folder for good is its own check: the file system
    // refuses a folder that is not empty, whatever reached it and whenever.
    if (flags == DeletePermanentFlags && !app.settings.dsktpIni)
        return RemoveFolder(app.pathBuffer) ? DeleteRemoved : DeleteFailed;
    if (!StillQualifies(length)) return DeleteFailed;
    if (flags == DeletePermanentFlags) return DeleteDesktopIniFolder() ? DeleteRemoved : DeleteFailed;
    SHFILEOPSTRUCTA request = {};
    request.hwnd = hwnd;
    request.wFunc = FO_DELETE;
    request.pFrom = app.pathBuffer;
    request.fFlags = (FILEOP_FLAGS)flags;
    return SHFileOperationA(&request) == 0 ? DeleteRequested : DeleteFailed;
}

// Deletes the folder of line index and updates the line; returns the length
// read from the line, negative when there is no such line.
static int DeleteLine(int index, HWND hwnd)
{
    int length = ReadListLine(index, app.pathBuffer, PathLimit + 1);
    if (length <= 0) return length;
    app.pathBuffer[length + 1] = 0;
    int outcome = DeleteQualifyingFolder(hwnd, length);
    if (outcome == DeleteFailed) return length;
    if (outcome == DeleteRequested && (LONG)GetFileAttributesA(app.pathBuffer) > 0) {
        ChangeList(LB_SETSEL, FALSE, index);
    } else {
        // Removing a line draws nothing while long work holds the painting.
        LRESULT left = SendMessageA(app.listBox, LB_DELETESTRING, index, 0);
        if (left >= 0) app.resultCount = (UINT)left;
    }
    return length;
}

void DeleteFolders(UINT commandId, HWND hwnd)
{
    if (commandId & 0x10) {   // the context menu's line, selected or not
        if (DeleteLine((int)app.hoverIndex, hwnd) >= 0) UpdateStatus(0);
        return;
    }
    if (app.resultCount == 0) return;
    SendMessageA(app.deleteButton, WM_SETTEXT, 0, (LPARAM)"---");
    BeginLongWork();
    int r = 1;
    for (int i = (int)app.resultCount - 1; i >= 0; i--) {
        if (SendMessageA(app.listBox, LB_GETSEL, i, 0) > 0) DeleteLine(i, hwnd);
        r = PumpMessages();
        if (r <= 0) break;
    }
    SendMessageA(app.deleteButton, WM_SETTEXT, 0, (LPARAM)"Delete");
    EndLongWork();
    if (r >= 0) UpdateStatus(0);
}
