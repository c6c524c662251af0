// The files as the core sees them on Win32: folder listings through the
// FindFirstFileA family, the attribute test, removal, the shell's recycle
// bin, folder times and the settings file beside the program.
#include "AppState.h"
#include "FolderEnum.h"
#include "Win32Port.h"
#include "../core/PortParts.h"
#include "../core/RecyclePath.h"
#include "../core/Startup.h"
#include <shellapi.h>

enum {
    // FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_ALLOWUNDO: into
    // the recycle bin, without progress, questions or error dialogs.
    RecycleRequestFlags = 0x454,
    // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened for its times.
    FolderOpenFlags = FILE_FLAG_BACKUP_SEMANTICS | FILE_ATTRIBUTE_NORMAL
};

// The walk's listings are read when it asks for them: its plan changes nothing.
static void BeginWalk(const WalkPlan*)
{
}

// A folder's identity is not taken: its deletion goes by its path.
static void ListingFolder(void*, FolderId* id)
{
    id->volume = id->file = 0;
}

// Starts the listing with the pattern "path\*"; the first entry waits in findData.
static void* OpenFolderListing(char* path, int length, int)
{
    path[length + 1] = '*';
    path[length + 2] = 0;
    HANDLE find = FolderEnum()->findFirst(path, &app.findData);
    path[length + 1] = 0;
    if (find == INVALID_HANDLE_VALUE) return NULL;
    app.firstEntryPending = 1;
    return find;
}

// Delivers the entry waiting in findData, or the next one.
static int NextFolderEntry(void* listing, FolderEntry* entry)
{
    if (app.firstEntryPending) {
        app.firstEntryPending = 0;
    } else if (!FolderEnum()->findNext((HANDLE)listing, &app.findData)) {
        return GetLastError() == ERROR_NO_MORE_FILES ? ListingEnd : ListingBroken;
    }
    entry->name = app.findData.cFileName;
    DWORD attributes = app.findData.dwFileAttributes;
    entry->isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A link or a junction is a reparse point; a device is no file either.
    entry->isFile = !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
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
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathMissing;
    if ((attributes & (0x80000000u | FILE_ATTRIBUTE_DIRECTORY)) == FILE_ATTRIBUTE_DIRECTORY) return PathFolder;
    return PathFile;
}

// Removes a directory, also one marked read-only, as the shell's delete does.
static int RemoveFolder(const char* path)
{
    if (RemoveDirectoryA(path)) return 1;
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return 0;
    SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY);
    if (RemoveDirectoryA(path)) return 1;
    SetFileAttributesA(path, attributes);
    return 0;
}

// Deletes a file, also a hidden, system or read-only one; a file that stays
// gets its attributes back.
static int DeleteOneFile(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileA(path)) return 1;
    if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(path, attributes);
    return 0;
}

// Deletion goes by the folder's path: the shell's calls take nothing else.
// The one folder being deleted is app's.
static void* OpenDeletion(const DeletionLine* line)
{
    app.deletionPath = line->path;
    app.deletionLength = line->length;
    app.deletionAside[0] = 0;
    return &app;
}

static void CloseDeletion(void*)
{
    app.deletionPath = NULL;
}

// Writes the folder's path, a backslash and name into out; 0 when it does not fit.
static int FolderChildPath(char* out, const char* name)
{
    int nameLength = lstrlenA(name);
    if (app.deletionLength + 1 + nameLength >= DeletionPathSize) return 0;
    CopyMemory(out, app.deletionPath, app.deletionLength);
    out[app.deletionLength] = '\\';
    CopyMemory(out + app.deletionLength + 1, name, nameLength + 1);
    return 1;
}

// Starts the listing of the folder being deleted; its first entry waits in findData.
static void* ListDeletion(void*)
{
    char pattern[DeletionPathSize];
    if (!FolderChildPath(pattern, "*")) return NULL;
    HANDLE find = FolderEnum()->findFirst(pattern, &app.findData);
    if (find == INVALID_HANDLE_VALUE) return NULL;
    app.firstEntryPending = 1;
    return find;
}

static int InsideTrash(void*)
{
    return IsInsideRecycleBin(app.deletionPath);
}

static int RemoveDeletion(void*)
{
    return RemoveFolder(app.deletionPath);
}

// Hands the folder to the shell's recycle bin; its path ends with two NULs,
// as the request's source list must.
static int TrashDeletion(void*)
{
    SHFILEOPSTRUCTA request = {};
    request.hwnd = app.mainWnd;
    request.wFunc = FO_DELETE;
    request.pFrom = app.deletionPath;
    request.fFlags = (FILEOP_FLAGS)RecycleRequestFlags;
    return SHFileOperationA(&request) == 0 ? TrashHandedOver : TrashRefused;
}

// What the shell's recycle bin took is out of reach.
static int UntrashDeletion(void*)
{
    return 0;
}

// A folder's removal may be reported done while the folder stays: Wine
// unlinks it only when its handle closes, after its emptiness check.
static int DeletionGone(void*)
{
    return GetFileAttributesA(app.deletionPath) == INVALID_FILE_ATTRIBUTES;
}

// Moves the folder's file name beside the folder, as "~qx<n>.ini" in its
// parent with the first n no entry there has; a folder that came to stand
// there instead is moved back.
static int SetAside(void*, const char* name)
{
    enum { MaxAsideAttempts = 1000 };
    if (!FolderChildPath(app.deletionFile, name)) return 0;
    int parentLength = app.deletionLength;
    while (parentLength > 0 && app.deletionPath[parentLength - 1] != '\\') parentLength--;
    CopyMemory(app.deletionAside, app.deletionPath, parentLength);
    for (int attempt = 1; attempt <= MaxAsideAttempts; attempt++) {
        wsprintfA(app.deletionAside + parentLength, "~qx%d.ini", attempt);
        if (MoveFileA(app.deletionFile, app.deletionAside)) {
            DWORD attributes = GetFileAttributesA(app.deletionAside);
            if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return 1;
            MoveFileA(app.deletionAside, app.deletionFile);
            break;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    app.deletionAside[0] = 0;
    return 0;
}

// Moves the file set aside back into the folder, under its own name, else
// under its private name; where neither can be, it stays beside the folder.
static void PutBack(void*)
{
    if (!app.deletionAside[0]) return;
    if (!MoveFileA(app.deletionAside, app.deletionFile)) {
        const char* privateName = app.deletionAside + lstrlenA(app.deletionAside);
        while (privateName > app.deletionAside && privateName[-1] != '\\') privateName--;
        char inside[DeletionPathSize];
        if (FolderChildPath(inside, privateName)) MoveFileA(app.deletionAside, inside);
    }
    app.deletionAside[0] = 0;
}

static void DropSetAside(void*)
{
    if (!app.deletionAside[0]) return;
    DeleteOneFile(app.deletionAside);
    app.deletionAside[0] = 0;
}

// A file set aside under its numbered name says nothing of its folder:
// there is nothing to look for beside a folder.
static int RestoreAside(void*)
{
    return AsideNone;
}

static int FinishAside(void*, const JunkList*)
{
    return 0;
}

// A subfolder is not opened on its own: a nested line's tree is left.
static void* OpenChild(void*, const char*)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return NULL;
}

// The shell's calls report no reason the core could act on.
static int DeletionFault(void*, int* error)
{
    *error = (int)GetLastError();
    return LeftGone;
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
    HANDLE folder = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FolderOpenFlags, NULL);
    if (folder == INVALID_HANDLE_VALUE) return 0;
    FILETIME created = {}, accessed = {}, written = {};
    if (!GetFileTime(folder, &created, &accessed, &written)) created = accessed = written = FILETIME{};
    CloseHandle(folder);
    times[0] = ToLocalTime(created);
    times[1] = ToLocalTime(written);
    times[2] = ToLocalTime(accessed);
    return 1;
}

// Opens the program's sibling file of the extension ext (the settings file
// "qnf", the junk list's "qnj"): unshared, for reading an existing file or
// for writing one that is created when missing.
static HANDLE OpenSiblingFile(const char* ext, DWORD access, DWORD disposition)
{
    char path[ExePathSize];
    if (!SiblingPath(path, sizeof(path), ext)) return INVALID_HANDLE_VALUE;
    return CreateFileA(path, access, 0, NULL, disposition, FILE_ATTRIBUTE_NORMAL, NULL);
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

static int ReadSettingsFile(uint8_t* buffer, int size) { return ReadSiblingFile("qnf", buffer, size); }
static int WriteSettingsFile(const uint8_t* data, int size) { return WriteSiblingFile("qnf", data, size); }
static int ReadJunkFile(uint8_t* buffer, int size) { return ReadSiblingFile("qnj", buffer, size); }
static int WriteJunkFile(const uint8_t* data, int size) { return WriteSiblingFile("qnj", data, size); }

void FillFilesPort(Port* table)
{
    FILES_PORT_ENTRIES(FILL_PORT_ENTRY)
}
