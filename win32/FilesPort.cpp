// The files as the core sees them on Win32: folder listings through the
// FindFirstFileExW family, the attribute test, removal, the shell's recycle
// bin, folder times and the settings file beside the program. The core's
// paths are UTF-8 (WideText.h); every call takes them in UTF-16.
#include "AppState.h"
#include "FileChanges.h"
#include "FolderEnum.h"
#include "Win32Port.h"
#include "../core/PortParts.h"
#include "../core/RecyclePath.h"
#include "../core/SetAside.h"
#include "../core/SettingsFormat.h"
#include "../core/Startup.h"
#include <shellapi.h>
#include <string.h>

enum {
    // FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_ALLOWUNDO: into
    // the recycle bin, without progress, questions or error dialogs.
    RecycleRequestFlags = 0x454,
    // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened for its times.
    FolderOpenFlags = FILE_FLAG_BACKUP_SEMANTICS | FILE_ATTRIBUTE_NORMAL
};

// The walk's listings are read when it asks for them. Who its start is, is
// taken as its listing opens; the parents of its lines as they are listed.
static void BeginWalk(const WalkPlan*)
{
    app.parentSeen.length = 0;
}

// Who the folder a handle looks at is: its volume's serial number and its
// file index. Both 0 when it can't be told; then its attributes are 0 too.
static FolderId IdOf(HANDLE handle, DWORD* attributes)
{
    FolderId id = {};
    BY_HANDLE_FILE_INFORMATION info;
    *attributes = 0;
    if (!GetFileInformationByHandle(handle, &info)) return id;
    id.volume = info.dwVolumeSerialNumber;
    id.file = ((uint64_t)info.nFileIndexHigh << 32) | info.nFileIndexLow;
    *attributes = info.dwFileAttributes;
    return id;
}

// Opens the folder path[0..length) names for its attributes, "C:" as the
// drive's root; path[length] and the unit behind it are put back. With
// openLink a link itself rather than what it leads to; with hold shared
// for reading and writing only, else for deletion too.
static HANDLE OpenFolderHandle(WCHAR* path, int length, int openLink, int hold)
{
    WCHAR kept[2] = { path[length], path[length + 1] };
    int end = length;
    if (length == 2 && path[1] == L':') path[end++] = L'\\';
    path[end] = 0;
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | (hold ? 0 : FILE_SHARE_DELETE);
    DWORD flags = FolderOpenFlags | (openLink ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE handle = CreateFileW(path, FILE_READ_ATTRIBUTES, share, NULL, OPEN_EXISTING, flags, NULL);
    DWORD error = GetLastError();
    path[length] = kept[0];
    path[length + 1] = kept[1];
    SetLastError(error);
    return handle;
}

static int IsKnown(const FolderId& id)
{
    return id.volume != 0 || id.file != 0;
}

// The index of the last separator in path[0..length); -1 when there is none.
static int LastSeparator(const WCHAR* path, int length)
{
    int at = length - 1;
    while (at >= 0 && path[at] != L'\\') at--;
    return at;
}

// Who the folder path[0..length) names is, through its links; not known
// when it can't be opened.
static FolderId FolderIdAt(WCHAR* path, int length)
{
    FolderId id = {};
    HANDLE folder = OpenFolderHandle(path, length, 0, 0);
    if (folder != INVALID_HANDLE_VALUE) {
        DWORD attributes;
        id = IdOf(folder, &attributes);
        CloseHandle(folder);
    }
    return id;
}

// Starts the listing with the pattern "path\*"; the first entry waits in
// findData. A path longer than the walk's limit, as the code page counts
// it, is not listed: its parent keeps it as an entry, as before the texts
// were Unicode. Who the walk's start (the one listing opened with its link
// followed) is, is taken as it is listed, through its links; every other
// folder's identity would cost an open of its own (the listing gives no
// file ids), so the lines take their parents' only.
static void* OpenFolderListing(char* path, int length, int followLink)
{
    WCHAR* pattern = app.widePath;
    int units = WideFromUtf8(path, length, pattern, WidePathSize - 2);
    if (units < 0 || !FitsCodePage(pattern, units, PathLimit)) return NULL;
    pattern[units] = L'\\';
    pattern[units + 1] = L'*';
    pattern[units + 2] = 0;
    HANDLE find = FolderEnum()->findFirst(pattern, &app.findData);
    if (find == INVALID_HANDLE_VALUE) return NULL;
    app.firstEntryPending = 1;
    app.listed.find = find;
    app.listed.id = followLink ? FolderIdAt(pattern, units) : FolderId();
    return find;
}

FolderId LineParentId(const FolderId& walked, WCHAR* wide, int units)
{
    if (IsKnown(walked)) return walked;
    units = LastSeparator(wide, units);
    if (units <= 0) return FolderId();
    // Lines found one after another mostly share their parent.
    ParentSeen* seen = &app.parentSeen;
    if (seen->length == units && memcmp(seen->path, wide, units * sizeof(WCHAR)) == 0)
        return seen->id;
    seen->id = FolderIdAt(wide, units);
    CopyMemory(seen->path, wide, units * sizeof(WCHAR));
    seen->length = IsKnown(seen->id) ? units : 0;
    return seen->id;
}

// Who the walk's start was when its listing opened; not known for any other.
static void ListingFolder(void* listing, FolderId* id)
{
    *id = (HANDLE)listing == app.listed.find ? app.listed.id : FolderId();
}

// 1 for the attributes of a regular file: not a folder, a link, a junction
// (both reparse points) or a device.
static int IsPlainFile(DWORD attributes)
{
    return !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
}

// Delivers the entry waiting in findData, or the next one, its name in UTF-8.
static int NextFolderEntry(void* listing, FolderEntry* entry)
{
    if (app.firstEntryPending) {
        app.firstEntryPending = 0;
    } else if (!FolderEnum()->findNext((HANDLE)listing, &app.findData)) {
        return GetLastError() == ERROR_NO_MORE_FILES ? ListingEnd : ListingBroken;
    }
    const WCHAR* name = app.findData.cFileName;
    // A name takes at most MAX_PATH units, which the buffer holds in UTF-8;
    // one that did not fit would stay empty, which the walk never enters.
    Utf8FromWide(name, lstrlenW(name), app.entryName, sizeof(app.entryName));
    entry->name = app.entryName;
    DWORD attributes = app.findData.dwFileAttributes;
    entry->isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry->isFile = IsPlainFile(attributes);
    return ListingEntry;
}

static void CloseListing(void* listing)
{
    FolderEnum()->findClose((HANDLE)listing);
}

// Failures are silent on Win32: no error is kept for the core.
static int ListingError()
{
    return 0;
}

// A folder has the directory attribute; a failed query (all bits set) is missing.
static int PathKind(const char* path)
{
    if (WideFromUtf8(path, app.widePath, WidePathSize) < 0) return PathMissing;
    DWORD attributes = GetFileAttributesW(app.widePath);
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathMissing;
    if ((attributes & (0x80000000u | FILE_ATTRIBUTE_DIRECTORY)) == FILE_ATTRIBUTE_DIRECTORY) return PathFolder;
    return PathFile;
}

// 1 for the attributes of a folder that is no link or junction.
static int IsRealFolder(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

static int IsDotName(const WCHAR* name)
{
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

// 1 when a name would reach past its folder: a separator, or the colon
// that names a stream of a file.
static int LeavesItsFolder(const WCHAR* name)
{
    for (; *name; name++)
        if (*name == L'\\' || *name == L'/' || *name == L':') return 1;
    return 0;
}

// Why a file call failed with error, in the core's terms; otherwise when
// the error says neither gone nor full.
static int ReasonOf(DWORD error, int otherwise)
{
    switch (error) {
    case ERROR_DIR_NOT_EMPTY:
        return LeftNotEmpty;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
        return LeftGone;
    }
    return otherwise;
}

// Removes path by remove (a folder's removal or a file's), also when it is
// marked read-only, as the shell's delete does: the mark comes off for a
// second try and goes back on when that fails too. On failure the first
// try's error is the last error.
static int RemoveEvenReadOnly(const WCHAR* path, BOOL (WINAPI* remove)(LPCWSTR))
{
    if (remove(path)) return 1;
    DWORD error = GetLastError();
    DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY);
        if (remove(path)) return 1;
        SetFileAttributesW(path, attributes);
    }
    SetLastError(error);
    return 0;
}

static int RemoveFolder(const WCHAR* path)
{
    return RemoveEvenReadOnly(path, FileChanges()->removeFolder);
}

static int DeleteOneFile(const WCHAR* path)
{
    return RemoveEvenReadOnly(path, FileChanges()->deleteFile);
}

// Writes folder[0..length), a backslash and name into out (WidePathSize
// units, which may be folder itself) with a NUL; its length, 0 when it does
// not fit.
static int JoinedPath(const WCHAR* folder, int length, const WCHAR* name, WCHAR* out)
{
    int nameLength = lstrlenW(name);
    if (length + 1 + nameLength >= WidePathSize) return 0;
    if (out != folder) CopyMemory(out, folder, length * sizeof(WCHAR));
    out[length] = L'\\';
    CopyMemory(out + length + 1, name, (nameLength + 1) * sizeof(WCHAR));
    return length + 1 + nameLength;
}

// The next entry of a listing but "." and "..", in data; FALSE at its end.
static BOOL NextEntryIn(HANDLE find, WIN32_FIND_DATAW* data)
{
    while (FolderEnum()->findNext(find, data))
        if (!IsDotName(data->cFileName)) return TRUE;
    return FALSE;
}

// The first entry of the folder path[0..length) but "." and "..", in data;
// INVALID_HANDLE_VALUE when there is none or it can't be listed.
static HANDLE FirstEntryIn(const WCHAR* path, int length, WIN32_FIND_DATAW* data)
{
    WCHAR pattern[WidePathSize];
    if (!JoinedPath(path, length, L"*", pattern)) return INVALID_HANDLE_VALUE;
    HANDLE find = FolderEnum()->findFirst(pattern, data);
    if (find != INVALID_HANDLE_VALUE && IsDotName(data->cFileName) && !NextEntryIn(find, data)) {
        FolderEnum()->findClose(find);
        return INVALID_HANDLE_VALUE;
    }
    return find;
}

// Deletion acts through the folders' paths, which the shell's calls take,
// but only along a way it holds: the walk's start, opened as the walk
// reached it and confirmed to be the start the search met; then each folder
// below it down to the line's parent, one name at a time, each a real folder
// (no link, no junction), the parent confirmed to be the one the search met.
// Each is held, shared for reading and writing only, so that nobody
// renames, moves or removes it until the line's work is done. The line's
// folder and the subfolders opened inside it, each inside the one opened
// last, are held the same way and close in the reverse order; each is
// confirmed again by its path right before a step acts inside it.
static DeletionTarget* Target(void* folder)
{
    return (DeletionTarget*)folder;
}

// Writes the path of target with a NUL into out (WidePathSize units); its length.
static int TargetPath(const DeletionTarget* target, WCHAR* out)
{
    CopyMemory(out, app.deletionWide, target->length * sizeof(WCHAR));
    out[target->length] = 0;
    return target->length;
}

// Notes why an opening failed; NULL, for the caller to return.
static void* OpeningFails(int reason, DWORD error)
{
    app.openFaultReason = reason;
    app.openFaultError = (int)error;
    return NULL;
}

// Notes why a step on target failed; 0, for the caller to return.
static int StepFails(DeletionTarget* target, int reason, DWORD error)
{
    target->faultReason = reason;
    target->faultError = (int)error;
    return 0;
}

static int IsSameFolder(const FolderId& a, const FolderId& b)
{
    return a.volume == b.volume && a.file == b.file;
}

// What holding a folder met.
enum HoldStep {
    HoldMissing,        // nothing could be opened there: the system's error is the last error
    HoldNoFolder,       // a link, a junction or a file is there
    HoldOther,          // a folder other than the one expected is there
    HoldDone
};

static void LetGo(HeldFolder* held)
{
    if (held->handle != INVALID_HANDLE_VALUE) CloseHandle(held->handle);
    held->handle = INVALID_HANDLE_VALUE;
}

// Holds the folder path[0..length) names. With followLink what a link there
// leads to, as the walk reached its start; else the entry itself, held only
// when it is a real folder: the handle's attributes tell a link on Windows,
// the path's under Wine, which shows a link as a folder that is a reparse
// point only there. When expected is known, only that folder is held. A
// HoldStep.
static int HoldFolder(WCHAR* path, int length, int followLink, const FolderId& expected, HeldFolder* held)
{
    held->id = FolderId();
    held->handle = OpenFolderHandle(path, length, !followLink, 1);
    if (held->handle == INVALID_HANDLE_VALUE) return HoldMissing;
    DWORD attributes;
    held->id = IdOf(held->handle, &attributes);
    int folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!followLink) {
        WCHAR kept = path[length];
        path[length] = 0;
        folder = IsRealFolder(attributes) && IsRealFolder(GetFileAttributesW(path));
        path[length] = kept;
    }
    int step = HoldDone;
    if (!folder || !IsKnown(held->id)) step = HoldNoFolder;
    else if (IsKnown(expected) && !IsSameFolder(expected, held->id)) step = HoldOther;
    if (step != HoldDone) LetGo(held);
    return step;
}

// 1 when path[0..length) still names the held folder, a real folder, right
// before a step acts inside it; a folder let go for a step that needed it
// so is held again.
static int StillHeld(WCHAR* path, int length, HeldFolder* held)
{
    HeldFolder now;
    if (HoldFolder(path, length, 0, FolderId(), &now) != HoldDone) return 0;
    if (!IsSameFolder(now.id, held->id)) {
        LetGo(&now);
        return 0;
    }
    if (held->handle == INVALID_HANDLE_VALUE) {
        held->handle = now.handle;
    } else {
        LetGo(&now);
    }
    return 1;
}

// Confirms target's folder right before a step inside it; 0, the step's
// fault noted, when its path leads elsewhere now.
static int ConfirmTarget(DeletionTarget* target)
{
    if (StillHeld(app.deletionWide, target->length, &target->folder)) return 1;
    return StepFails(target, LeftMoved, 0);
}

// Confirms target's folder and lets it go, for its removal, which a folder
// held without sharing its deletion refuses. A swap at its name after this
// leaves its parent still held: the removal then meets, at worst, a link or
// another folder inside that parent.
static int LetGoForRemoval(DeletionTarget* target)
{
    if (!ConfirmTarget(target)) return 0;
    LetGo(&target->folder);
    return 1;
}

static void LetGoOfWay()
{
    while (app.deletionWayDepth > 0) CloseHandle(app.deletionWay[--app.deletionWayDepth]);
}

// Holds the head of deletionWide, length units, as the next folder of the
// way: with followLink the one the walk started in (or, for a line that is
// the start, its parent), as the walk reached it. 1 when a folder is there
// and, where id is known, it is that one; else the opening's fault is noted
// (missing: missingReason) and the way let go.
static int HoldWayFolder(int length, int followLink, const FolderId& id, int missingReason)
{
    HeldFolder held;
    int step = app.deletionWayDepth < DeletionDepthMax
                   ? HoldFolder(app.deletionWide, length, followLink, id, &held)
                   : HoldNoFolder;
    DWORD error = step == HoldMissing ? GetLastError() : 0;
    if (step != HoldDone) {
        LetGoOfWay();
        OpeningFails(step == HoldMissing ? missingReason : LeftMoved, error);
        return 0;
    }
    app.deletionWay[app.deletionWayDepth++] = held.handle;
    return 1;
}

// Holds the way from the walk's start, whose path takes startUnits units of
// deletionWide, down to the line's parent, parentEnd units. A line no
// deeper than the start has its parent reached as the start was.
static int HoldWay(const DeletionLine* line, int startUnits, int parentEnd)
{
    app.deletionWayDepth = 0;
    if (parentEnd <= startUnits) return HoldWayFolder(parentEnd, 1, line->origin.parent, LeftGone);
    if (!HoldWayFolder(startUnits, 1, line->start, IsKnown(line->start) ? LeftMoved : LeftGone)) return 0;
    for (int end = startUnits + 1; end <= parentEnd; end++) {
        if (app.deletionWide[end] != L'\\' || app.deletionWide[end - 1] == L'\\') continue;
        if (!HoldWayFolder(end, 0, end == parentEnd ? line->origin.parent : FolderId(), LeftGone)) return 0;
    }
    return 1;
}

// The folder whose path fills the head of deletionWide, length units, is
// opened inside the innermost one, or as the line's.
static DeletionTarget* PushTarget(int length)
{
    DeletionTarget* target = &app.deletions[app.deletionDepth++];
    target->length = length;
    target->folder.handle = target->aside.handle = INVALID_HANDLE_VALUE;
    target->asideMade = 0;
    target->faultReason = LeftGone;
    target->faultError = 0;
    return target;
}

// Holds the folder of target's path as a real folder; when expected is
// known, only that one. 0 with the opening's fault noted and target popped.
static int HoldTarget(DeletionTarget* target, const FolderId& expected)
{
    int step = HoldFolder(app.deletionWide, target->length, 0, expected, &target->folder);
    if (step == HoldDone) return 1;
    DWORD error = step == HoldMissing ? GetLastError() : step == HoldOther ? 0 : ERROR_DIRECTORY;
    app.deletionDepth--;
    int reason = step == HoldMissing ? ReasonOf(error, LeftRefused) : step == HoldOther ? LeftMoved : LeftGone;
    OpeningFails(reason, error);
    return 0;
}

// One line's folder at a time: the core closes it before it opens the next.
// A path longer than the walk enters is none it listed.
static void* OpenDeletion(const DeletionLine* line)
{
    if (app.deletionDepth != 0) return OpeningFails(LeftRefused, ERROR_BUSY);
    WCHAR* path = app.deletionWide;
    int units = WideFromUtf8(line->path, line->length, path, WidePathSize - 1);
    if (units <= 0 || !FitsCodePage(path, units, PathLimit))
        return OpeningFails(LeftGone, ERROR_FILENAME_EXCED_RANGE);
    int startUnits = WideFromUtf8(line->path, line->startLength, app.widePath, WidePathSize);
    int parentEnd = LastSeparator(path, units);
    if (parentEnd <= 0 || startUnits < 0) return OpeningFails(LeftGone, ERROR_INVALID_NAME);
    if (!HoldWay(line, startUnits, parentEnd)) return NULL;
    DeletionTarget* target = PushTarget(units);
    if (!HoldTarget(target, line->origin.folder)) {
        LetGoOfWay();
        return NULL;
    }
    app.deletionPath = line->path;
    return target;
}

// Opens the subfolder name of the innermost folder open, never a link or a
// junction, nor a path past the walk's limit; its parent is confirmed
// once it is held.
static void* OpenChild(void* folder, const char* name)
{
    DeletionTarget* parent = Target(folder);
    if (app.deletionDepth == 0 || parent != &app.deletions[app.deletionDepth - 1] ||
        app.deletionDepth >= DeletionDepthMax)
        return OpeningFails(LeftRefused, ERROR_TOO_MANY_OPEN_FILES);
    WCHAR wideName[MAX_PATH];
    if (WideFromUtf8(name, wideName, MAX_PATH) <= 0 || IsDotName(wideName) || LeavesItsFolder(wideName))
        return OpeningFails(LeftGone, ERROR_INVALID_NAME);
    int units = JoinedPath(app.deletionWide, parent->length, wideName, app.deletionWide);
    if (!units || !FitsCodePage(app.deletionWide, units, PathLimit))
        return OpeningFails(LeftRefused, ERROR_FILENAME_EXCED_RANGE);
    DeletionTarget* child = PushTarget(units);
    if (!HoldTarget(child, FolderId())) return NULL;
    if (!StillHeld(app.deletionWide, parent->length, &parent->folder)) {
        LetGo(&child->folder);
        app.deletionDepth--;
        return OpeningFails(LeftMoved, 0);
    }
    return child;
}

// Closes the folder, and any still open inside it; the way with the line's.
static void CloseDeletion(void* folder)
{
    int index = (int)(Target(folder) - app.deletions);
    if (index < 0 || index >= app.deletionDepth) return;
    for (int i = index; i < app.deletionDepth; i++) {
        LetGo(&app.deletions[i].folder);
        LetGo(&app.deletions[i].aside);
    }
    app.deletionDepth = index;
    if (index == 0) {
        LetGoOfWay();
        app.deletionPath = NULL;
    }
}

// Starts the listing of the folder; its first entry waits in findData.
static void* ListDeletion(void* folder)
{
    DeletionTarget* target = Target(folder);
    if (!ConfirmTarget(target)) return NULL;
    WCHAR pattern[WidePathSize];
    if (!JoinedPath(app.deletionWide, target->length, L"*", pattern)) {
        StepFails(target, LeftUnreadable, ERROR_FILENAME_EXCED_RANGE);
        return NULL;
    }
    HANDLE find = FolderEnum()->findFirst(pattern, &app.findData);
    if (find == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        StepFails(target, ReasonOf(error, LeftUnreadable), error);
        return NULL;
    }
    app.firstEntryPending = 1;
    return find;
}

// Inside the recycle bin by the line's path: the folders below it are too.
static int InsideTrash(void*)
{
    return IsInsideRecycleBin(app.deletionPath);
}

// A removal that failed holds the folder again, if it is still there.
static void HoldAgain(DeletionTarget* target)
{
    StillHeld(app.deletionWide, target->length, &target->folder);
}

static int RemoveDeletion(void* folder)
{
    DeletionTarget* target = Target(folder);
    if (!LetGoForRemoval(target)) return 0;
    WCHAR path[WidePathSize];
    TargetPath(target, path);
    if (RemoveFolder(path)) return 1;
    DWORD error = GetLastError();
    HoldAgain(target);
    return StepFails(target, ReasonOf(error, LeftRefused), error);
}

// Hands the folder, with all it holds, to the shell's recycle bin as one
// request: its path ends with two NULs, a list of one name.
static int TrashDeletion(void* folder)
{
    DeletionTarget* target = Target(folder);
    if (!LetGoForRemoval(target)) return TrashRefused;
    WCHAR path[WidePathSize];
    int length = TargetPath(target, path);
    path[length + 1] = 0;
    SHFILEOPSTRUCTW request = {};
    request.hwnd = app.mainWnd;
    request.wFunc = FO_DELETE;
    request.pFrom = path;
    request.fFlags = (FILEOP_FLAGS)RecycleRequestFlags;
    int result = SHFileOperationW(&request);
    if (result == 0) return TrashHandedOver;
    HoldAgain(target);
    StepFails(target, LeftTrashRefused, (DWORD)result);
    return TrashRefused;
}

// What the shell's recycle bin took is out of reach.
static int UntrashDeletion(void*)
{
    return 0;
}

// A folder's removal may be reported done while the folder stays: Wine
// unlinks it only when its handle closes, after its emptiness check.
static int DeletionGone(void* folder)
{
    WCHAR path[WidePathSize];
    TargetPath(Target(folder), path);
    return GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES;
}

static int DeletionFault(void* folder, int* error)
{
    if (!folder) {
        *error = app.openFaultError;
        return app.openFaultReason;
    }
    *error = Target(folder)->faultError;
    return Target(folder)->faultReason;
}

// Writes the path of the folder's set-aside folder into out (WidePathSize
// units): beside it in its parent, named by the core's rule for it. Its
// length; 0 when the folder has no name, or the set-aside folder's name
// would be too long, or its path longer than the walk enters, so that no
// search could meet it again.
static int AsideFolderPath(const DeletionTarget* target, WCHAR* out)
{
    enum { LongestNameUnits = 255 };    // a name's UTF-16 units on every file system Windows names
    const WCHAR* path = app.deletionWide;
    int nameStart = LastSeparator(path, target->length) + 1;
    char name[EntryNameSize], asideName[EntryNameSize];
    int nameLength = Utf8FromWide(path + nameStart, target->length - nameStart, name, sizeof(name));
    if (nameLength <= 0) return 0;
    int asideLength = SetAsideFolderName(&port->rules, name, nameLength, asideName, sizeof(asideName),
                                         (int)sizeof(asideName) - 1);
    if (asideLength < 0) return 0;
    CopyMemory(out, path, nameStart * sizeof(WCHAR));
    int units = WideFromUtf8(asideName, asideLength, out + nameStart, WidePathSize - nameStart);
    if (units < 0 || units > LongestNameUnits || !FitsCodePage(out, nameStart + units, PathLimit)) return 0;
    return nameStart + units;
}

// Moves every entry of the set-aside folder aside[0..asideLength), which
// held holds, back into the folder path[0..length) under its own name, then
// lets it go and removes it once it is empty. An AsideStep.
static int EmptyAsideInto(WCHAR* aside, int asideLength, const WCHAR* path, int length, HeldFolder* held)
{
    WCHAR from[WidePathSize], to[WidePathSize];
    WIN32_FIND_DATAW entry;
    int moved = 0;
    HANDLE find = FirstEntryIn(aside, asideLength, &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (JoinedPath(aside, asideLength, entry.cFileName, from) &&
                JoinedPath(path, length, entry.cFileName, to) && FileChanges()->moveEntry(from, to))
                moved++;
        } while (NextEntryIn(find, &entry));
        FolderEnum()->findClose(find);
    }
    LetGo(held);
    if (!RemoveFolder(aside)) return AsideKept;
    return moved ? AsideRestored : AsideCleared;
}

// Moves the folder's file name into its set-aside folder beside it, which
// the first file makes (one already there is refused) and the deletion
// holds from then on; a folder or a link that came to stand at the file's
// name goes back.
static int SetAside(void* folder, const char* name)
{
    DeletionTarget* target = Target(folder);
    WCHAR aside[WidePathSize], wideName[MAX_PATH];
    int asideLength = AsideFolderPath(target, aside);
    if (!asideLength || WideFromUtf8(name, wideName, MAX_PATH) <= 0 || LeavesItsFolder(wideName))
        return StepFails(target, LeftRefused, ERROR_FILENAME_EXCED_RANGE);
    WCHAR file[WidePathSize], asideFile[WidePathSize];
    if (!JoinedPath(app.deletionWide, target->length, wideName, file) || !JoinedPath(aside, asideLength, wideName, asideFile))
        return StepFails(target, LeftRefused, ERROR_FILENAME_EXCED_RANGE);
    if (!ConfirmTarget(target)) return 0;
    if (!target->asideMade) {
        if (!FileChanges()->createFolder(aside, NULL)) return StepFails(target, LeftRefused, GetLastError());
        target->asideMade = 1;
        if (HoldFolder(aside, asideLength, 0, FolderId(), &target->aside) != HoldDone)
            return StepFails(target, LeftMoved, 0);
    } else if (!StillHeld(aside, asideLength, &target->aside)) {
        return StepFails(target, LeftMoved, 0);
    }
    if (!FileChanges()->moveEntry(file, asideFile)) return StepFails(target, LeftRefused, GetLastError());
    DWORD attributes = GetFileAttributesW(asideFile);
    if (attributes != INVALID_FILE_ATTRIBUTES && IsPlainFile(attributes)) return 1;
    FileChanges()->moveEntry(asideFile, file);
    return StepFails(target, LeftNotEmpty, 0);
}

// The files set aside go back into the folder, and their folder goes; what
// can't go back stays in it, beside the folder it names. Both folders are
// confirmed first: where either is no longer there, the files stay set
// aside, for the next search to meet.
static void PutBack(void* folder)
{
    DeletionTarget* target = Target(folder);
    if (!target->asideMade) return;
    target->asideMade = 0;
    WCHAR aside[WidePathSize];
    int asideLength = AsideFolderPath(target, aside);
    if (asideLength && ConfirmTarget(target) && StillHeld(aside, asideLength, &target->aside))
        EmptyAsideInto(aside, asideLength, app.deletionWide, target->length, &target->aside);
    LetGo(&target->aside);
}

// The folder is gone: the files set aside are deleted, each still a file,
// and then their folder, while it is still the one the deletion made;
// anything else in it keeps it.
static void DropSetAside(void* folder)
{
    DeletionTarget* target = Target(folder);
    if (!target->asideMade) return;
    target->asideMade = 0;
    WCHAR aside[WidePathSize], file[WidePathSize];
    int asideLength = AsideFolderPath(target, aside);
    if (asideLength && StillHeld(aside, asideLength, &target->aside)) {
        WIN32_FIND_DATAW entry;
        HANDLE find = FirstEntryIn(aside, asideLength, &entry);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                if (IsPlainFile(entry.dwFileAttributes) && JoinedPath(aside, asideLength, entry.cFileName, file))
                    DeleteOneFile(file);
            } while (NextEntryIn(find, &entry));
            FolderEnum()->findClose(find);
        }
        LetGo(&target->aside);
        RemoveFolder(aside);
    }
    LetGo(&target->aside);
}

// Puts back what a stopped deletion left in the folder's set-aside folder,
// one that is a real folder, held while its files go back.
static int RestoreAside(void* folder)
{
    DeletionTarget* target = Target(folder);
    WCHAR aside[WidePathSize];
    int asideLength = AsideFolderPath(target, aside);
    if (!asideLength || !IsRealFolder(GetFileAttributesW(aside)) || !ConfirmTarget(target) ||
        HoldFolder(aside, asideLength, 0, FolderId(), &target->aside) != HoldDone)
        return AsideNone;
    return EmptyAsideInto(aside, asideLength, app.deletionWide, target->length, &target->aside);
}

// 1 when every entry of the folder path[0..length) is a file of a name a
// deletion sets aside, read to the end of its listing; with remove, each
// such file is deleted as it is met.
static int HoldsOnlySetAsideFiles(const WCHAR* path, int length, const JunkList* junk, int remove)
{
    WCHAR file[WidePathSize];
    char name[EntryNameSize];
    WIN32_FIND_DATAW entry;
    HANDLE find = FirstEntryIn(path, length, &entry);
    if (find == INVALID_HANDLE_VALUE) return 1;
    int only = 1;
    do {
        const WCHAR* wide = entry.cFileName;
        only = IsPlainFile(entry.dwFileAttributes) && Utf8FromWide(wide, lstrlenW(wide), name, sizeof(name)) > 0 &&
               IsSetAsideFileName(name, junk);
        if (only && remove && JoinedPath(path, length, wide, file)) DeleteOneFile(file);
    } while (only && NextEntryIn(find, &entry));
    if (only && GetLastError() != ERROR_NO_MORE_FILES) only = 0;
    FolderEnum()->findClose(find);
    return only;
}

// The set-aside folder of a folder that is gone, opened as a real folder:
// its files, each of a name a deletion sets aside, are deleted, and then
// itself; anything else keeps all of it.
static int FinishAside(void* aside, const JunkList* junk)
{
    DeletionTarget* target = Target(aside);
    WCHAR path[WidePathSize];
    int length = TargetPath(target, path);
    if (!ConfirmTarget(target) || !HoldsOnlySetAsideFiles(path, length, junk, 0)) return 0;
    HoldsOnlySetAsideFiles(path, length, junk, 1);
    if (!LetGoForRemoval(target)) return 0;
    return RemoveFolder(path);
}

// A file time in local time, as the tip shows it. A time of 0 is one the
// file system does not keep, and reads as unknown like one that can't be
// converted.
static LocalTime ToLocalTime(const FILETIME& time)
{
    LocalTime result = {};
    FILETIME local;
    SYSTEMTIME parts;
    if (time.dwLowDateTime == 0 && time.dwHighDateTime == 0) return result;
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &parts)) return result;
    result.valid = 1;
    result.year = parts.wYear;
    result.month = parts.wMonth;
    result.day = parts.wDay;
    result.hour = parts.wHour;
    result.minute = parts.wMinute;
    result.second = parts.wSecond;
    return result;
}

// The folder's creation, last-write and last-access times; 0 when it can't be opened.
static int FolderTimesOf(const char* path, LocalTime times[3])
{
    if (WideFromUtf8(path, app.widePath, WidePathSize) < 0) return 0;
    HANDLE folder = CreateFileW(app.widePath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FolderOpenFlags, NULL);
    if (folder == INVALID_HANDLE_VALUE) return 0;
    FILETIME created = {}, accessed = {}, written = {};
    if (!GetFileTime(folder, &created, &accessed, &written)) created = accessed = written = FILETIME{};
    CloseHandle(folder);
    times[0] = ToLocalTime(created);
    times[1] = ToLocalTime(written);
    times[2] = ToLocalTime(accessed);
    return 1;
}

enum {
    // The settings file as every copy of the program reads it: the block,
    // then 32 entries of at most 259 bytes in the ANSI code page, each with
    // its NUL.
    FileEntryMax = Win32FolderTextLimit - 1,
    SettingsFileReadLimit = SettingsBlockSize + HistoryFileEntries * (FileEntryMax + 1)
};

// The settings file's bytes on their way in or out; a transient buffer.
static char settingsFile[SettingsFileReadLimit];

// Opens the program's sibling file of the extension ext (the settings file
// "qnf", the junk list's "qnj"): unshared, for reading an existing file or
// for writing one that is created when missing.
static HANDLE OpenSiblingFile(const char* ext, DWORD access, DWORD disposition)
{
    char path[Utf8FolderTextSize];
    WCHAR widePath[Utf8FolderTextSize];
    if (!SiblingPath(path, sizeof(path), ext) || WideFromUtf8(path, widePath, Utf8FolderTextSize) < 0)
        return INVALID_HANDLE_VALUE;
    return CreateFileW(widePath, access, 0, NULL, disposition, FILE_ATTRIBUTE_NORMAL, NULL);
}

// Reads up to size bytes of the sibling file; negative when it can't be opened.
static int ReadSiblingFile(const char* ext, uint8_t* buffer, int size)
{
    HANDLE file = OpenSiblingFile(ext, GENERIC_READ, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) return -1;
    DWORD count = 0;
    if (!ReadFile(file, buffer, (DWORD)size, &count, NULL)) count = 0;
    CloseHandle(file);
    return (int)count;
}

// Writes the sibling file and cuts it there, so that nothing of a longer
// earlier file remains; write results are not examined.
static int WriteSiblingFile(const char* ext, const uint8_t* data, int size)
{
    HANDLE file = OpenSiblingFile(ext, GENERIC_WRITE, OPEN_ALWAYS);
    if (file == INVALID_HANDLE_VALUE) return 0;
    DWORD written;
    WriteFile(file, data, (DWORD)size, &written, NULL);
    SetEndOfFile(file);
    CloseHandle(file);
    return 1;
}

// Writes the history entry text[0..length), read from the file in the ANSI
// code page, in UTF-8 at out (room bytes) with its NUL; returns the bytes
// written. An entry longer than any the program writes, or one that is no
// text of the code page, is left out, as the reading leaves out what it can't use.
static int ReadFileEntry(const char* text, int length, char* out, int room)
{
    WCHAR wide[FileEntryMax + 1];
    if (length > FileEntryMax || WideFromCodePage(CP_ACP, text, length, wide, FileEntryMax + 1) < 0) return 0;
    int written = Utf8FromWide(wide, lstrlenW(wide), out, room);
    return written < 0 ? 0 : written + 1;
}

// Reads the settings file: the block as it is, and the history converted
// from the ANSI code page into the core's UTF-8 (ReadFileEntry).
static int ReadSettingsFile(uint8_t* buffer, int size)
{
    int count = ReadSiblingFile("qnf", (uint8_t*)settingsFile, sizeof(settingsFile));
    if (count < 0) return -1;
    int block = count < SettingsBlockSize ? count : SettingsBlockSize;
    if (block > size) block = size;
    CopyMemory(buffer, settingsFile, block);
    int written = block;
    // A last string without its NUL is cut off, and left out.
    for (int at = block; at < count;) {
        const char* entry = settingsFile + at;
        const char* nul = (const char*)memchr(entry, 0, count - at);
        if (!nul) break;
        int length = (int)(nul - entry);
        written += ReadFileEntry(entry, length, (char*)buffer + written, size - written);
        at += length + 1;
    }
    return written;
}

// Writes the history entry text[0..length), UTF-8, at out in the ANSI code
// page with its NUL, when the code page holds every one of its characters;
// returns the bytes written, 0 for an entry left out.
static int WriteFileEntry(const char* text, int length, char* out, int room)
{
    WCHAR wide[Utf8FolderTextSize];
    int units = WideFromUtf8(text, length, wide, Utf8FolderTextSize);
    if (units < 0) return 0;
    int bytes = ExactCodePageText(CP_ACP, wide, units, out, room < FileEntryMax + 1 ? room : FileEntryMax + 1);
    return bytes < 0 ? 0 : bytes + 1;
}

// Writes the settings. The history goes in the ANSI code page, as every
// copy of the program reads it: an entry that the code page can't hold
// exactly is left out of the file (it stays in the list for this run),
// since any form of it that an older copy reads would name another folder
// there.
static int WriteSettingsFile(const uint8_t* data, int size)
{
    int block = size < SettingsBlockSize ? size : SettingsBlockSize;
    CopyMemory(settingsFile, data, block);
    int length = block;
    for (int at = block; at < size;) {
        const char* entry = (const char*)data + at;
        int entryLength = lstrlenA(entry);
        length += WriteFileEntry(entry, entryLength, settingsFile + length, (int)sizeof(settingsFile) - length);
        at += entryLength + 1;
    }
    return WriteSiblingFile("qnf", (const uint8_t*)settingsFile, length);
}

// The junk list holds names as the core compares them with the names it
// lists: in its UTF-8, which no older copy reads.
static int ReadJunkFile(uint8_t* buffer, int size) { return ReadSiblingFile("qnj", buffer, size); }
static int WriteJunkFile(const uint8_t* data, int size) { return WriteSiblingFile("qnj", data, size); }

void FillFilesPort(Port* table)
{
    FILES_PORT_ENTRIES(FILL_PORT_ENTRY)
}
