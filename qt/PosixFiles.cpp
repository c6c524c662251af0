// Folder listings, path kinds, removal and folder times over Linux calls.
#include "PosixFiles.h"
#include <algorithm>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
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

static int IsDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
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

void* OpenListing(const char* path, int followLink)
{
    char trimmed[PATH_MAX];
    path = WithoutTrailingSlash(path, trimmed);
    if (!path) return NULL;
    Listing* listing = PushListing();
    if (!listing) return NULL;
    int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        PopTo(listing);
        return NULL;
    }
    ReadListing(fd, listing);
    close(fd);
    listing->entryCount = arena.entryTop - listing->firstEntry;
    Entry* first = arena.entries + listing->firstEntry;
    std::sort(first, first + listing->entryCount, NameBefore);
    return listing;
}

int NextEntry(void* handle, const char** name, int* isFolder)
{
    Listing* listing = (Listing*)handle;
    if (!listing) return -1;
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

int RemoveFolder(const char* path)
{
    return rmdir(path) == 0;
}

int DeleteFile(const char* path)
{
    return unlink(path) == 0;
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
