// Folder listings over getdents64: read whole, sorted by the bytes of the
// names, and kept in one arena while a depth-first walk holds them open.
#include "Listing.h"
#include "PathNames.h"
#include "ReadAhead.h"
#include "../core/NameMatch.h"
#include <algorithm>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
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
    int isFile;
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
    int broken;             // reading ended with an error, or out of memory,
    int error;              // that errno
    dev_t device;           // who the folder listed is
    ino_t inode;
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
static int AppendEntry(const char* name, int isFolder, int isFile)
{
    if (!GrowArray(&arena.entries, &arena.entryCapacity, arena.entryTop + 1, FirstEntryCapacity)) return 0;
    arena.entries[arena.entryTop].name = name;
    arena.entries[arena.entryTop].isFolder = isFolder;
    arena.entries[arena.entryTop].isFile = isFile;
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
    listing->error = 0;
    listing->device = 0;
    listing->inode = 0;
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

// The type of the entry name of the open folder folderFd as a listing
// gives it (DT_DIR, DT_REG, ...), for file systems that leave it out of
// the listing. An entry that can't be looked at is listed all the same, as
// neither a folder nor a file.
static int TypeAt(int folderFd, const char* name)
{
    struct stat st;
    if (fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
    return S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
}

// Reads every record of the open folder fd into the arena, and an index
// entry for each name but "." and "..".
static void ReadListing(int fd, Listing* listing)
{
    for (;;) {
        if (!ReserveReadSpace()) {
            listing->broken = 1;
            listing->error = errno;
            return;
        }
        char* buffer = arena.blocks[arena.block] + arena.blockUsed;
        ssize_t got = getdents64(fd, buffer, NameBlockBytes - arena.blockUsed);
        if (got == 0) return;
        if (got < 0) {
            listing->broken = 1;
            listing->error = errno;
            return;
        }
        // Records come 8-byte aligned and padded, so the next read starts aligned too.
        arena.blockUsed += (size_t)got;
        for (ssize_t at = 0; at < got;) {
            const struct dirent64* record = (const struct dirent64*)(buffer + at);
            at += record->d_reclen;
            const char* name = record->d_name;
            if (IsDotEntry(name)) continue;
            int type = record->d_type == DT_UNKNOWN ? TypeAt(fd, name) : record->d_type;
            if (!AppendEntry(name, type == DT_DIR, type == DT_REG)) {
                listing->broken = 1;
                listing->error = ENOMEM;
                return;
            }
        }
    }
}

static bool NameBefore(const Entry& a, const Entry& b)
{
    return strcmp(a.name, b.name) < 0;
}

// Reads the listing of the open folder fd from its start, on top of the
// listings open; NULL when no listing can be opened.
static Listing* ReadListingOf(int fd)
{
    Listing* listing = PushListing();
    if (!listing) return NULL;
    struct stat st;
    if (fstat(fd, &st) == 0) {
        listing->device = st.st_dev;
        listing->inode = st.st_ino;
    }
    if (lseek(fd, 0, SEEK_SET) != 0) {
        listing->broken = 1;
        listing->error = errno;
    }
    else ReadListing(fd, listing);
    listing->entryCount = arena.entryTop - listing->firstEntry;
    Entry* first = arena.entries + listing->firstEntry;
    std::sort(first, first + listing->entryCount, NameBefore);
    return listing;
}

void* ListOpenFolder(int fd)
{
    return ReadListingOf(fd);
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

int NextEntry(void* handle, const char** name, int* isFolder, int* isFile)
{
    Listing* listing = (Listing*)handle;
    if (!listing) return -1;
    if (listing->tag == AheadListingTag) return NextAheadEntry(handle, name, isFolder, isFile);
    if (listing->nextEntry < listing->entryCount) {
        const Entry& entry = arena.entries[listing->firstEntry + listing->nextEntry++];
        *name = entry.name;
        *isFolder = entry.isFolder;
        if (isFile) *isFile = entry.isFile;
        return 1;
    }
    if (!listing->broken) return 0;
    errno = listing->error;
    return -1;
}

void ListingFolderId(void* handle, uint64_t* device, uint64_t* inode)
{
    const Listing* listing = (const Listing*)handle;
    if (listing->tag == AheadListingTag) {
        AheadListingFolder(handle, device, inode);
        return;
    }
    *device = listing->device;
    *inode = listing->inode;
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
