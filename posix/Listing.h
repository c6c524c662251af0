// Folder listings as the walk reads them: each read whole from the folder,
// its names in byte order, held until it is closed. Plain C++ over POSIX
// and Linux calls, called from one thread; a walk's listings may come from
// the read-ahead's workers (ReadAhead.h).
#pragma once
#include <stdint.h>

// Reads the whole listing of the folder at path (up to 4,095 bytes, one
// trailing '/' allowed) and closes the folder again. Returns NULL when it
// can't be listed: no access, gone, not a folder, too long, or a symbolic
// link unless followLink is set. Listings are nested strictly last-opened,
// first-closed, as a depth-first walk opens them. Opening with followLink
// starts a walk: the folders it then enters below, in order, are read ahead
// (ReadAhead.h) until that first listing is closed.
void* OpenListing(const char* path, int followLink);

// The next entry of a listing in byte order of the names, without "." and
// "..". name stays valid until the listing is closed; isFolder is 1 only for
// a real directory, never for a symbolic link. Returns 1 with an entry, 0 at
// a clean end, -1 at the end of a listing that broke off with an error: the
// entries delivered are real, but the folder may hold more.
int NextEntry(void* handle, const char** name, int* isFolder, int* isFile = nullptr);

// Who the folder of an open listing is, as it was read: its device and inode.
void ListingFolderId(void* handle, uint64_t* device, uint64_t* inode);

// Closes a listing, and any listing opened after it that is still open.
void CloseListing(void* handle);

// Reads the listing of the open folder fd from its start, on top of the
// listings open, as OpenListing gives it; NULL when no listing can be opened.
void* ListOpenFolder(int fd);
