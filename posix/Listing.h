// Folder listings: the one reader of a folder's entries, and the listings a
// depth-first walk holds open. A listing is read whole, its names sorted by
// their bytes, and kept in one block until it is closed. Plain C++ over
// POSIX and Linux calls. ReadListing may run on any thread; the open
// listings belong to the one thread that walks. The read-ahead
// (ReadAhead.h) reads with ReadListing too, and hands what it read to the
// walk through HoldListing.
#pragma once
#include <stddef.h>
#include <stdint.h>

// One entry of a listing: its name and whether it is a real directory or
// a regular file.
struct ListedEntry {
    const char* name;
    int isFolder;           // 1 only for a real directory, never for a symbolic link
    int isFile;             // 1 only for a regular file, never for a symbolic link
};

// One folder's listing as it was read, in one block with its entries and
// their names.
struct Listing {
    ListedEntry* entries;  // sorted by the bytes of the names, without "." and ".."
    size_t count;
    size_t next;            // the entry NextEntry delivers next
    size_t bytes;           // the block's size
    int broken;             // reading broke off: the folder may hold more than count
    int error;              // errno of the break
    uint64_t device;        // who the folder listed is, from its descriptor
    uint64_t inode;
};

// What a read may take, and how it asks for more: more(context, bytes)
// returns 1 when the read may take bytes in all (mostBytes is then raised
// to bytes), 0 when it may not, and the read ends.
struct ReadAllowance {
    size_t mostBytes;       // of the folder's records; the listing takes no more than they do
    int (*more)(void* context, size_t bytes);
    void* context;
};

// Reads the whole listing of the folder fd, opened just now. NULL when
// there is no memory for it (errno ENOMEM), or when it would take more than
// allowance gives (errno EFBIG); without an allowance it takes what it needs.
Listing* ReadListing(int fd, ReadAllowance* allowance = nullptr);

// Frees a listing ReadListing gave that was never held open.
void FreeListing(Listing* listing);

// Reads the listing of the folder at path (up to 4,095 bytes, one trailing
// '/' allowed) and holds it open. NULL when it can't be listed: no access,
// gone, not a folder, too long, or a symbolic link unless followLink is set.
// Listings are nested strictly last-opened, first-closed, as a depth-first
// walk opens them.
Listing* OpenListing(const char* path, int followLink);

// Reads the listing of the open folder fd from its start and holds it open;
// NULL when it can't be read.
Listing* ListOpenFolder(int fd);

// Holds open a listing read by ReadListing elsewhere, as if opened here;
// it is freed when it is closed.
Listing* HoldListing(Listing* listing);

// The next entry of an open listing in byte order of the names. name stays
// valid until the listing is closed. Returns 1 with an entry, 0 at a clean
// end, -1 at the end of a listing that broke off with an error (errno set
// to it): the entries delivered are real, but the folder may hold more.
// NULL gives -1. isFile, when asked for, tells a regular file.
int NextEntry(Listing* listing, const char** name, int* isFolder, int* isFile = nullptr);

// Who the folder of a listing is, as it was read: its device and inode.
void ListingFolderId(const Listing* listing, uint64_t* device, uint64_t* inode);

// Closes a listing held open, and every listing opened after it that is
// still open. One that is not open (closed already with an outer one) is
// left alone.
void CloseListing(Listing* listing);
