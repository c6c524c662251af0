// The files as the core sees them on Win32: folder listings through the
// FindFirstFileExW family, the attribute test, removal, the shell's recycle
// bin, folder times and the settings file beside the program. The core's
// paths are UTF-8 (WideText.h); every call takes them in UTF-16.
#include "AppState.h"
#include "FolderEnum.h"
#include "Win32Port.h"
#include "../core/PortParts.h"
#include "../core/RecyclePath.h"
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

// The walk's listings are read when it asks for them: its plan changes nothing.
static void BeginWalk(const WalkPlan*)
{
}

// A folder's identity is not taken: its deletion goes by its path.
static void ListingFolder(void*, FolderId* id)
{
    id->volume = id->file = 0;
}

// Starts the listing with the pattern "path\*"; the first entry waits in
// findData. A path longer than the walk's limit, as the code page counts
// it, is not listed: its parent keeps it as an entry, as before the texts
// were Unicode.
static void* OpenFolderListing(char* path, int length, int)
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
    return find;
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
    if (WideFromUtf8(path, app.widePath, WidePathSize) < 0) return PathMissing;
    DWORD attributes = GetFileAttributesW(app.widePath);
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathMissing;
    if ((attributes & (0x80000000u | FILE_ATTRIBUTE_DIRECTORY)) == FILE_ATTRIBUTE_DIRECTORY) return PathFolder;
    return PathFile;
}

// Removes a directory, also one marked read-only, as the shell's delete does.
static int RemoveFolder(const WCHAR* path)
{
    if (RemoveDirectoryW(path)) return 1;
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return 0;
    SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY);
    if (RemoveDirectoryW(path)) return 1;
    SetFileAttributesW(path, attributes);
    return 0;
}

// Deletes a file, also a hidden, system or read-only one; a file that stays
// gets its attributes back.
static int DeleteOneFile(const WCHAR* path)
{
    DWORD attributes = GetFileAttributesW(path);
    SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileW(path)) return 1;
    if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(path, attributes);
    return 0;
}

// Deletion goes by the folder's path: the shell's calls take nothing else.
// The one folder being deleted is app's; its wide path ends with two NULs,
// as the recycle bin's request takes a list of names. A path longer than
// the walk enters is none it listed.
static void* OpenDeletion(const DeletionLine* line)
{
    int units = WideFromUtf8(line->path, line->length, app.deletionWide, WidePathSize - 1);
    if (units <= 0 || !FitsCodePage(app.deletionWide, units, PathLimit)) return NULL;
    app.deletionWide[units + 1] = 0;
    app.deletionPath = line->path;
    app.deletionLength = units;
    app.deletionAside[0] = 0;
    return &app;
}

static void CloseDeletion(void*)
{
    app.deletionPath = NULL;
}

// Writes the folder's path, a backslash and name into out; 0 when it does not fit.
static int FolderChildPath(WCHAR* out, const WCHAR* name)
{
    int nameLength = lstrlenW(name);
    if (app.deletionLength + 1 + nameLength >= WidePathSize) return 0;
    CopyMemory(out, app.deletionWide, app.deletionLength * sizeof(WCHAR));
    out[app.deletionLength] = L'\\';
    CopyMemory(out + app.deletionLength + 1, name, (nameLength + 1) * sizeof(WCHAR));
    return 1;
}

// Starts the listing of the folder being deleted; its first entry waits in findData.
static void* ListDeletion(void*)
{
    WCHAR pattern[WidePathSize];
    if (!FolderChildPath(pattern, L"*")) return NULL;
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
    return RemoveFolder(app.deletionWide);
}

// Hands the folder to the shell's recycle bin.
static int TrashDeletion(void*)
{
    SHFILEOPSTRUCTW request = {};
    request.hwnd = app.mainWnd;
    request.wFunc = FO_DELETE;
    request.pFrom = app.deletionWide;
    request.fFlags = (FILEOP_FLAGS)RecycleRequestFlags;
    return SHFileOperationW(&request) == 0 ? TrashHandedOver : TrashRefused;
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
    return GetFileAttributesW(app.deletionWide) == INVALID_FILE_ATTRIBUTES;
}

// Moves the folder's file name beside the folder, as "~qx<n>.ini" in its
// parent with the first n no entry there has; a folder that came to stand
// there instead is moved back.
static int SetAside(void*, const char* name)
{
    enum { MaxAsideAttempts = 1000 };
    WCHAR wideName[MAX_PATH];
    if (WideFromUtf8(name, wideName, MAX_PATH) < 0 || !FolderChildPath(app.deletionFile, wideName)) return 0;
    int parentLength = app.deletionLength;
    while (parentLength > 0 && app.deletionWide[parentLength - 1] != L'\\') parentLength--;
    CopyMemory(app.deletionAside, app.deletionWide, parentLength * sizeof(WCHAR));
    for (int attempt = 1; attempt <= MaxAsideAttempts; attempt++) {
        wsprintfW(app.deletionAside + parentLength, L"~qx%d.ini", attempt);
        if (MoveFileW(app.deletionFile, app.deletionAside)) {
            DWORD attributes = GetFileAttributesW(app.deletionAside);
            if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return 1;
            MoveFileW(app.deletionAside, app.deletionFile);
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
    if (!MoveFileW(app.deletionAside, app.deletionFile)) {
        const WCHAR* privateName = app.deletionAside + lstrlenW(app.deletionAside);
        while (privateName > app.deletionAside && privateName[-1] != L'\\') privateName--;
        WCHAR inside[WidePathSize];
        if (FolderChildPath(inside, privateName)) MoveFileW(app.deletionAside, inside);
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
