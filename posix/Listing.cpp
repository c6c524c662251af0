// Folder listings over getdents64: each read whole into a thread's record
// buffer, then packed into one block of entries and names, sorted by the
// bytes of the names.
#include "Listing.h"
#include "PathNames.h"
#include "../core/NameMatch.h"
#include <algorithm>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <new>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

enum {
    // A thread's record buffer at first: a small folder comes in one call,
    // and the call that reports its end.
    FirstRecordBytes = 64 * 1024,
    // Room a call of getdents64 gets at least; the buffer doubles below it.
    MinReadBytes = 32 * 1024,
    // What a thread keeps of its buffer beyond a read: a huge folder's
    // share goes back.
    KeptRecordBytes = 256 * 1024
};

// The directory records of the folder being read, each thread its own,
// reused from read to read.
struct RecordBuffer {
    char* bytes = nullptr;
    size_t size = 0;

    ~RecordBuffer() { free(bytes); }

    // Room for at least wanted bytes, the bytes in it kept. 0 when there
    // is no memory for it.
    int Grow(size_t wanted)
    {
        if (wanted <= size) return 1;
        size_t grown = std::max(size * 2, (size_t)FirstRecordBytes);
        while (grown < wanted) grown *= 2;
        char* larger = (char*)realloc(bytes, grown);
        if (!larger) return 0;
        bytes = larger;
        size = grown;
        return 1;
    }

    // Gives back what a huge folder made it grow by.
    void Shrink()
    {
        if (size <= KeptRecordBytes) return;
        free(bytes);
        bytes = nullptr;
        size = 0;
    }
};

thread_local RecordBuffer records;

// The listings held open, outermost first: the walking thread's.
std::vector<Listing*> openListings;

}  // namespace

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

static bool NameBefore(const ListedEntry& a, const ListedEntry& b)
{
    return strcmp(a.name, b.name) < 0;
}

// Reads every record of the open folder fd, from where its reading stands,
// into the thread's buffer; returns their bytes, with *error set when
// reading broke off (ENOMEM when the buffer could not grow), or -1 when the
// allowance was refused.
static ssize_t ReadRecords(int fd, ReadAllowance* allowance, int* error)
{
    *error = 0;
    size_t used = 0;
    for (;;) {
        if (!records.Grow(used + MinReadBytes)) {
            *error = ENOMEM;
            return (ssize_t)used;
        }
        ssize_t got = getdents64(fd, records.bytes + used, records.size - used);
        if (got == 0) return (ssize_t)used;
        if (got < 0) {
            *error = errno;
            return (ssize_t)used;
        }
        // Records come 8-byte aligned and padded, so the next call starts aligned too.
        used += (size_t)got;
        if (allowance && used > allowance->mostBytes) {
            if (!allowance->more(allowance->context, used)) return -1;
            allowance->mostBytes = used;
        }
    }
}

Listing* ReadListing(int fd, ReadAllowance* allowance)
{
    int error;
    ssize_t used = ReadRecords(fd, allowance, &error);
    if (used < 0) {
        records.Shrink();
        errno = EFBIG;
        return nullptr;
    }
    // Each record takes at least 20 bytes beyond its name, more than an
    // entry and the name's NUL: the block is no larger than the records.
    size_t count = 0, nameBytes = 0;
    for (ssize_t at = 0; at < used;) {
        const struct dirent64* record = (const struct dirent64*)(records.bytes + at);
        at += record->d_reclen;
        if (IsDotEntry(record->d_name)) continue;
        count++;
        nameBytes += strlen(record->d_name) + 1;
    }
    size_t bytes = sizeof(Listing) + count * sizeof(ListedEntry) + nameBytes;
    Listing* listing = (Listing*)malloc(bytes);
    if (!listing) {
        records.Shrink();
        errno = ENOMEM;
        return nullptr;
    }
    listing->entries = (ListedEntry*)(listing + 1);
    listing->count = count;
    listing->next = 0;
    listing->bytes = bytes;
    listing->broken = error != 0;
    listing->error = error;
    char* names = (char*)(listing->entries + count);
    ListedEntry* entry = listing->entries;
    for (ssize_t at = 0; at < used;) {
        const struct dirent64* record = (const struct dirent64*)(records.bytes + at);
        at += record->d_reclen;
        if (IsDotEntry(record->d_name)) continue;
        size_t length = strlen(record->d_name) + 1;
        memcpy(names, record->d_name, length);
        entry->name = names;
        int type = record->d_type == DT_UNKNOWN ? TypeAt(fd, names) : record->d_type;
        entry->isFolder = type == DT_DIR;
        entry->isFile = type == DT_REG;
        entry++;
        names += length;
    }
    records.Shrink();
    std::sort(listing->entries, listing->entries + count, NameBefore);
    struct stat st;
    int known = fstat(fd, &st) == 0;
    listing->device = known ? st.st_dev : 0;
    listing->inode = known ? st.st_ino : 0;
    return listing;
}

void FreeListing(Listing* listing)
{
    free(listing);
}

Listing* HoldListing(Listing* listing)
{
    if (!listing) return nullptr;
    try {
        openListings.push_back(listing);
    } catch (const std::bad_alloc&) {
        FreeListing(listing);
        errno = ENOMEM;
        return nullptr;
    }
    return listing;
}

Listing* ListOpenFolder(int fd)
{
    // A folder read before is read again from its start.
    if (lseek(fd, 0, SEEK_SET) != 0) return nullptr;
    return HoldListing(ReadListing(fd));
}

Listing* OpenListing(const char* path, int followLink)
{
    char trimmed[PATH_MAX];
    path = WithoutTrailingSlash(path, trimmed);
    if (!path) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) return nullptr;
    Listing* listing = ReadListing(fd);
    int error = errno;
    close(fd);
    errno = error;
    return HoldListing(listing);
}

int NextEntry(Listing* listing, const char** name, int* isFolder, int* isFile)
{
    if (!listing) return -1;
    if (listing->next < listing->count) {
        const ListedEntry& entry = listing->entries[listing->next++];
        *name = entry.name;
        *isFolder = entry.isFolder;
        if (isFile) *isFile = entry.isFile;
        return 1;
    }
    if (!listing->broken) return 0;
    errno = listing->error;
    return -1;
}

void ListingFolderId(const Listing* listing, uint64_t* device, uint64_t* inode)
{
    *device = listing->device;
    *inode = listing->inode;
}

void CloseListing(Listing* listing)
{
    if (!listing) return;
    // Only a listing that is open is looked at, never a closed one's memory.
    auto open = std::find(openListings.rbegin(), openListings.rend(), listing);
    if (open == openListings.rend()) return;
    size_t from = (size_t)(openListings.rend() - open) - 1;
    for (size_t i = from; i < openListings.size(); i++) FreeListing(openListings[i]);
    openListings.resize(from);
}
