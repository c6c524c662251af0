// Folder listings, path kinds, removal and folder times over Linux calls.
#include "PosixFiles.h"
#include "ReadAhead.h"
#include "../core/NameMatch.h"
#include <algorithm>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// The listing arena. The kernel writes directory records straight into name
// blocks, and the names stay there until their listing is closed: blocks
// never move, so a name handed out stays put while deeper listings come and
// go. A read starts in a block only where MinReadBytes are free, enough for
// a small folder in one call besides the one that reports the end.
enum {
    NameBlockBytes = 256 * 1024,
    MinReadBytes = 32 * 1024,
    FirstEntryCapacity = 1024,
    FirstSlots = 16,        // block and listing pointers at first
    ArenaListingTag = 0x4C495354,
    // What stays allocated for the next walk once every listing is closed;
    // a huge folder's share beyond it goes back.
    KeptBlocks = 4,
    KeptEntries = 64 * 1024
};

// One name of a listing and whether it is a real directory.
struct Entry {
    const char* name;
    int isFolder;
};

// An open listing: its share of the arena's stacks.
struct Listing {
    int tag;                // ArenaListingTag, where the read-ahead's listings have theirs
    size_t depth;           // its place among the open listings
    size_t firstEntry;      // its entries in the index
    size_t entryCount;
    size_t nextEntry;       // the next entry NextEntry delivers
    size_t block;           // where the name blocks stood when it was opened
    size_t blockUsed;
    int broken;             // reading ended with an error, or out of memory
};

// Three stacks shared by all open listings, each grown on demand and reused:
// name blocks, the sorted index of entries, and the listings themselves.
struct Arena {
    char** blocks;
    size_t blockSlots;
    size_t blockCount;      // allocated blocks
    size_t block;           // the block being filled
    size_t blockUsed;       // bytes used in it
    Entry* entries;
    size_t entryCapacity;
    size_t entryTop;
    Listing** listings;
    size_t listingSlots;
    size_t listingCount;    // allocated listings
    size_t openCount;       // listings[0 .. openCount) are open
};

Arena arena;

}  // namespace

// Grows array to hold at least count items, doubling from first.
template <typename T>
static int GrowArray(T** array, size_t* capacity, size_t count, size_t first)
{
    if (count <= *capacity) return 1;
    size_t wanted = *capacity ? *capacity * 2 : first;
    T* grown = (T*)realloc(*array, wanted * sizeof(T));
    if (!grown) return 0;
    *array = grown;
    *capacity = wanted;
    return 1;
}

// Appends one more name block to the arena.
static int AddBlock()
{
    if (!GrowArray(&arena.blocks, &arena.blockSlots, arena.blockCount + 1, FirstSlots)) return 0;
    char* block = (char*)malloc(NameBlockBytes);
    if (!block) return 0;
    arena.blocks[arena.blockCount++] = block;
    return 1;
}

// Makes sure the current name block has room for a read, moving on to the
// next block (allocated the first time it is needed) when it has not.
static int ReserveReadSpace()
{
    if (NameBlockBytes - arena.blockUsed >= MinReadBytes) return 1;
    if (arena.block + 1 == arena.blockCount && !AddBlock()) return 0;
    arena.block++;
    arena.blockUsed = 0;
    return 1;
}

// Adds an entry on top of the index.
static int AppendEntry(const char* name, int isFolder)
{
    if (!GrowArray(&arena.entries, &arena.entryCapacity, arena.entryTop + 1, FirstEntryCapacity)) return 0;
    arena.entries[arena.entryTop].name = name;
    arena.entries[arena.entryTop].isFolder = isFolder;
    arena.entryTop++;
    return 1;
}

// Opens a listing on top of the stack, reusing one closed before.
static Listing* PushListing()
{
    if (arena.blockCount == 0 && !AddBlock()) return NULL;
    if (arena.openCount == arena.listingCount) {
        if (!GrowArray(&arena.listings, &arena.listingSlots, arena.listingCount + 1, FirstSlots)) return NULL;
        Listing* fresh = (Listing*)malloc(sizeof(Listing));
        if (!fresh) return NULL;
        arena.listings[arena.listingCount++] = fresh;
    }
    Listing* listing = arena.listings[arena.openCount];
    listing->tag = ArenaListingTag;
    listing->depth = arena.openCount;
    listing->firstEntry = arena.entryTop;
    listing->entryCount = 0;
    listing->nextEntry = 0;
    listing->block = arena.block;
    listing->blockUsed = arena.blockUsed;
    listing->broken = 0;
    arena.openCount++;
    return listing;
}

// Gives back what a huge folder made the arena grow by, once no listing is
// open: the next walk starts from a modest arena again.
static void ReleaseSpare()
{
    while (arena.blockCount > KeptBlocks) free(arena.blocks[--arena.blockCount]);
    if (arena.entryCapacity > KeptEntries) {
        Entry* kept = (Entry*)realloc(arena.entries, KeptEntries * sizeof(Entry));
        if (kept) {
            arena.entries = kept;
            arena.entryCapacity = KeptEntries;
        }
    }
}

// Closes listing and every listing opened after it.
static void PopTo(Listing* listing)
{
    arena.openCount = listing->depth;
    arena.entryTop = listing->firstEntry;
    arena.block = listing->block;
    arena.blockUsed = listing->blockUsed;
    if (arena.openCount == 0) ReleaseSpare();
}

// Whether the entry name of the open folder folderFd is a real directory,
// for file systems that leave the type out of the listing. An entry that
// can't be looked at is listed all the same, as a non-folder.
static int IsFolderAt(int folderFd, const char* name)
{
    struct stat st;
    if (fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
    return S_ISDIR(st.st_mode);
}

// Reads every record of the open folder fd into the arena, and an index
// entry for each name but "." and "..".
static void ReadListing(int fd, Listing* listing)
{
    for (;;) {
        if (!ReserveReadSpace()) {
            listing->broken = 1;
            return;
        }
        char* buffer = arena.blocks[arena.block] + arena.blockUsed;
        ssize_t got = getdents64(fd, buffer, NameBlockBytes - arena.blockUsed);
        if (got == 0) return;
        if (got < 0) {
            listing->broken = 1;
            return;
        }
        // Records come 8-byte aligned and padded, so the next read starts aligned too.
        arena.blockUsed += (size_t)got;
        for (ssize_t at = 0; at < got;) {
            const struct dirent64* record = (const struct dirent64*)(buffer + at);
            at += record->d_reclen;
            const char* name = record->d_name;
            if (IsDotEntry(name)) continue;
            int isFolder = record->d_type == DT_DIR;
            if (record->d_type == DT_UNKNOWN) isFolder = IsFolderAt(fd, name);
            if (!AppendEntry(name, isFolder)) {
                listing->broken = 1;
                return;
            }
        }
    }
}

static bool NameBefore(const Entry& a, const Entry& b)
{
    return strcmp(a.name, b.name) < 0;
}

// path without trailing '/' bytes ("/" stays), copied into buffer only when
// it has any. The kernel follows a link at the end of "link/" in spite of
// O_NOFOLLOW and AT_SYMLINK_NOFOLLOW, so the slash must go. NULL for an
// empty path and for one of PATH_MAX bytes or more.
static const char* WithoutTrailingSlash(const char* path, char (&buffer)[PATH_MAX])
{
    size_t length = strnlen(path, PATH_MAX);
    if (length == 0 || length == PATH_MAX) return NULL;
    if (length == 1 || path[length - 1] != '/') return path;
    while (length > 1 && path[length - 1] == '/') length--;
    memcpy(buffer, path, length);
    buffer[length] = 0;
    return buffer;
}

// Reads the listing of the open folder fd from its start, on top of the
// listings open; NULL when no listing can be opened.
static Listing* ReadListingOf(int fd)
{
    Listing* listing = PushListing();
    if (!listing) return NULL;
    if (lseek(fd, 0, SEEK_SET) != 0) listing->broken = 1;
    else ReadListing(fd, listing);
    listing->entryCount = arena.entryTop - listing->firstEntry;
    Entry* first = arena.entries + listing->firstEntry;
    std::sort(first, first + listing->entryCount, NameBefore);
    return listing;
}

void* OpenListing(const char* path, int followLink)
{
    char trimmed[PATH_MAX];
    path = WithoutTrailingSlash(path, trimmed);
    if (!path) return NULL;
    void* ahead;
    if (OpenAheadListing(path, followLink, &ahead)) return ahead;
    int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) return NULL;
    Listing* listing = ReadListingOf(fd);
    close(fd);
    NoteArenaListing(listing);
    return listing;
}

int NextEntry(void* handle, const char** name, int* isFolder)
{
    Listing* listing = (Listing*)handle;
    if (!listing) return -1;
    if (listing->tag == AheadListingTag) return NextAheadEntry(handle, name, isFolder);
    if (listing->nextEntry < listing->entryCount) {
        const Entry& entry = arena.entries[listing->firstEntry + listing->nextEntry++];
        *name = entry.name;
        *isFolder = entry.isFolder;
        return 1;
    }
    return listing->broken ? -1 : 0;
}

void CloseListing(void* handle)
{
    if (IsAheadOpen(handle)) CloseAheadListing(handle);
    else CloseArenaListing(handle);
}

void CloseArenaListing(void* handle)
{
    Listing* listing = (Listing*)handle;
    // A handle that is not open (closed already with an outer one) is left alone.
    if (!listing || listing->depth >= arena.openCount || arena.listings[listing->depth] != listing) return;
    PopTo(listing);
}

int PathKind(const char* original)
{
    char trimmed[PATH_MAX];
    const char* path = WithoutTrailingSlash(original, trimmed);
    // Only an absent name is missing; a path that can't be looked up for
    // another reason (too long, no access on the way) may still hold something.
    if (!path) return *original ? PathFile : PathMissing;
    struct stat st;
    if (stat(path, &st) != 0) return errno == ENOENT || errno == ENOTDIR ? PathMissing : PathFile;
    return S_ISDIR(st.st_mode) ? PathFolder : PathFile;
}

// Clears a target: nothing open, nothing set aside.
static void ClearTarget(DeletionTarget* target)
{
    target->parentFd = target->folderFd = target->trashFilesFd = target->trashInfoFd = -1;
    target->name[0] = target->parentPath[0] = target->fileName[0] = target->asideName[0] = 0;
    target->trashName[0] = target->infoName[0] = 0;
    target->removed = 0;
    target->heldMode = -1;
}

// 1 for the names a walk never enters: "", "." and "..".
static int IsNoFolderName(const char* name, size_t length)
{
    return length == 0 || (name[0] == '.' && (length == 1 || (length == 2 && name[1] == '.')));
}

// Opens the folder that holds the target's folder: the walk's start (or the
// folder above it) as the walk reached it, then each folder below the start
// without following a link. -1 when one of them can't be opened.
static int OpenParent(const char* path, int slash, int startLength, const char* parentPath)
{
    const int placeFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    if (slash <= startLength) return open(parentPath, placeFlags);
    char start[PATH_MAX];
    if (startLength == 0) {
        strcpy(start, path[0] == '/' ? "/" : ".");
    } else {
        memcpy(start, path, (size_t)startLength);
        start[startLength] = 0;
    }
    int fd = open(start, placeFlags);
    for (int at = startLength; fd >= 0 && at < slash;) {
        while (at < slash && path[at] == '/') at++;
        int end = at;
        while (end < slash && path[end] != '/') end++;
        if (end == at) break;
        char name[NAME_MAX + 1];
        if (IsNoFolderName(path + at, (size_t)(end - at)) || end - at > NAME_MAX) {
            close(fd);
            return -1;
        }
        memcpy(name, path + at, (size_t)(end - at));
        name[end - at] = 0;
        int next = openat(fd, name, placeFlags | O_NOFOLLOW);
        close(fd);
        fd = next;
        at = end;
    }
    return fd;
}

int OpenDeletionTarget(DeletionTarget* target, const char* path, int length, int startLength)
{
    ClearTarget(target);
    if (length <= 0 || length >= PATH_MAX || startLength < 0 || startLength > length) return 0;
    int slash = length - 1;
    while (slash >= 0 && path[slash] != '/') slash--;
    size_t nameLength = (size_t)(length - slash - 1);
    if (IsNoFolderName(path + slash + 1, nameLength) || nameLength > NAME_MAX) return 0;
    memcpy(target->name, path + slash + 1, nameLength);
    target->name[nameLength] = 0;
    if (slash < 0) {
        strcpy(target->parentPath, ".");
    } else if (slash == 0) {
        strcpy(target->parentPath, "/");
    } else {
        memcpy(target->parentPath, path, (size_t)slash);
        target->parentPath[slash] = 0;
    }
    target->parentFd = OpenParent(path, slash, startLength, target->parentPath);
    if (target->parentFd >= 0)
        target->folderFd = openat(target->parentFd, target->name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (target->folderFd < 0 || fstat(target->folderFd, &st) != 0) {
        CloseDeletionTarget(target);
        return 0;
    }
    target->device = st.st_dev;
    target->inode = st.st_ino;
    return 1;
}

int HoldDeletionTarget(DeletionTarget* target)
{
    enum { WriteBits = S_IWUSR | S_IWGRP | S_IWOTH, ModeBits = 07777 };
    if (target->heldMode >= 0) return 1;
    struct stat st;
    if (fstat(target->folderFd, &st) != 0) return 0;
    int mode = (int)(st.st_mode & ModeBits);
    if (!(mode & WriteBits)) return 1;      // nobody may write it already
    if (fchmod(target->folderFd, (mode_t)(mode & ~WriteBits)) != 0) return 0;
    target->heldMode = mode;
    return 1;
}

void ReleaseDeletionTarget(DeletionTarget* target)
{
    if (target->heldMode >= 0 && target->folderFd >= 0) fchmod(target->folderFd, (mode_t)target->heldMode);
    target->heldMode = -1;
}

void CloseDeletionTarget(DeletionTarget* target)
{
    ReleaseDeletionTarget(target);
    for (int fd : { target->parentFd, target->folderFd, target->trashFilesFd, target->trashInfoFd })
        if (fd >= 0) close(fd);
    ClearTarget(target);
}

void* ListDeletionTarget(DeletionTarget* target)
{
    return ReadListingOf(target->folderFd);
}

int IsStillAtItsName(const DeletionTarget& target)
{
    struct stat st;
    return fstatat(target.parentFd, target.name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == target.device
           && st.st_ino == target.inode;
}

int RemoveDeletionTarget(DeletionTarget* target)
{
    // Between the look and the removal only an empty folder could be
    // removed: the file system refuses a link, a file, a full folder and a
    // mount point.
    if (!IsStillAtItsName(*target) || unlinkat(target->parentFd, target->name, AT_REMOVEDIR) != 0) return 0;
    target->removed = 1;
    return 1;
}

int RenameToFreeName(int fromFd, const char* from, int toFd, const char* to)
{
    if (renameat2(fromFd, from, toFd, to, RENAME_NOREPLACE) == 0) return 1;
    if (errno == EEXIST) return -1;
    if (errno != EINVAL && errno != ENOSYS) return 0;
    // A file system without RENAME_NOREPLACE: a plain rename would replace
    // an empty folder or a file of that name, so it goes only where nothing is.
    struct stat st;
    if (fstatat(toFd, to, &st, AT_SYMLINK_NOFOLLOW) == 0) return -1;
    if (errno != ENOENT) return 0;
    return renameat(fromFd, from, toFd, to) == 0;
}

// Writes the attempt-th private name for a file set aside: the name itself
// for the first, then with ".2", ".3" and so on behind it.
static void AsideName(char (&out)[NAME_MAX + 1], unsigned attempt)
{
    static const char privateName[] = ".quarnevix-set-aside";
    if (attempt == 1) snprintf(out, sizeof(out), "%s", privateName);
    else snprintf(out, sizeof(out), "%s.%u", privateName, attempt);
}

int SetAsideFile(DeletionTarget* target, const char* name)
{
    enum { MaxAsideAttempts = 1000 };
    size_t nameLength = strnlen(name, NAME_MAX + 1);
    if (nameLength == 0 || nameLength > NAME_MAX) return 0;
    memcpy(target->fileName, name, nameLength + 1);
    for (unsigned attempt = 1; attempt <= MaxAsideAttempts; attempt++) {
        AsideName(target->asideName, attempt);
        int moved = RenameToFreeName(target->folderFd, name, target->parentFd, target->asideName);
        if (moved < 0) continue;
        if (moved == 0) break;
        // Only a file is set aside: a folder that took the file's place goes back.
        struct stat st;
        if (fstatat(target->parentFd, target->asideName, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
            return 1;
        PutBackFile(target);
        return 0;
    }
    target->asideName[0] = 0;
    return 0;
}

void PutBackFile(DeletionTarget* target)
{
    if (!target->asideName[0]) return;
    if (RenameToFreeName(target->parentFd, target->asideName, target->folderFd, target->fileName) == -1)
        RenameToFreeName(target->parentFd, target->asideName, target->folderFd, target->asideName);
    target->asideName[0] = 0;
}

void DropSetAsideFile(DeletionTarget* target)
{
    if (!target->asideName[0]) return;
    unlinkat(target->parentFd, target->asideName, 0);
    target->asideName[0] = 0;
}

// 1 when path is absolute and has no "." or ".." name in it.
static int IsPlainAbsolutePath(const char* path)
{
    if (path[0] != '/') return 0;
    for (const char* p = path; *p;) {
        while (*p == '/') p++;
        const char* end = p;
        while (*end && *end != '/') end++;
        if (end > p && IsNoFolderName(p, (size_t)(end - p))) return 0;
        p = end;
    }
    return 1;
}

int CurrentFolderPath(char* out, size_t size)
{
    const char* logical = getenv("PWD");
    struct stat shown, here;
    if (logical && IsPlainAbsolutePath(logical) && strlen(logical) < size && stat(logical, &shown) == 0
        && stat(".", &here) == 0 && shown.st_dev == here.st_dev && shown.st_ino == here.st_ino) {
        strcpy(out, logical);
        return 1;
    }
    return getcwd(out, size) != NULL;
}

LocalTime LocalTimeFromSeconds(long long seconds)
{
    enum { TmYearBase = 1900, TmMonthBase = 1 };
    LocalTime result = {};
    time_t value = (time_t)seconds;
    struct tm fields;
    if ((long long)value != seconds || !localtime_r(&value, &fields)) return result;
    long long year = (long long)fields.tm_year + TmYearBase;
    if (year < 1) return result;
    result.valid = 1;
    result.year = (unsigned int)year;
    result.month = (unsigned int)(fields.tm_mon + TmMonthBase);
    result.day = (unsigned int)fields.tm_mday;
    result.hour = (unsigned int)fields.tm_hour;
    result.minute = (unsigned int)fields.tm_min;
    result.second = (unsigned int)fields.tm_sec;
    return result;
}

int FolderTimes(const char* path, FolderTimesRecord* out)
{
    *out = FolderTimesRecord();
    char trimmed[PATH_MAX];
    path = WithoutTrailingSlash(path, trimmed);
    if (!path) return 0;
    struct statx sx;
    unsigned int wanted = STATX_TYPE | STATX_BTIME | STATX_MTIME | STATX_ATIME;
    if (statx(AT_FDCWD, path, AT_STATX_SYNC_AS_STAT | AT_SYMLINK_NOFOLLOW, wanted, &sx) != 0) return 0;
    if (!(sx.stx_mask & STATX_TYPE) || !S_ISDIR(sx.stx_mode)) return 0;
    if (sx.stx_mask & STATX_BTIME) out->created = LocalTimeFromSeconds(sx.stx_btime.tv_sec);
    if (sx.stx_mask & STATX_MTIME) out->modified = LocalTimeFromSeconds(sx.stx_mtime.tv_sec);
    if (sx.stx_mask & STATX_ATIME) out->accessed = LocalTimeFromSeconds(sx.stx_atime.tv_sec);
    return 1;
}
