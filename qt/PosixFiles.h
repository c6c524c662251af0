// The Linux file operations the search, the deletion and the times tip go
// through. Plain C++ over POSIX and Linux calls, for one thread.
#pragma once
#include "../core/Port.h"
#include "../core/TimesFormat.h"

// The three times of a folder in local time.
struct FolderTimesRecord {
    LocalTime created, modified, accessed;
};

// Reads the whole listing of the folder at path (up to 4,095 bytes, one
// trailing '/' allowed) and closes the folder again. Returns NULL when it
// can't be listed: no access, gone, not a folder, too long, or a symbolic
// link unless followLink is set. Listings are nested strictly last-opened,
// first-closed, as a depth-first walk opens them.
void* OpenListing(const char* path, int followLink);

// The next entry of a listing in byte order of the names, without "." and
// "..". name stays valid until the listing is closed; isFolder is 1 only for
// a real directory, never for a symbolic link. Returns 1 with an entry, 0 at
// a clean end, -1 at the end of a listing that broke off with an error: the
// entries delivered are real, but the folder may hold more.
int NextEntry(void* handle, const char** name, int* isFolder);

// Closes a listing, and any listing opened after it that is still open.
void CloseListing(void* handle);

// What path names now, a symbolic link followed (a PathKind): a folder, a
// file (anything else that is there, a device or a link that leads nowhere
// readable), or missing.
int PathKind(const char* path);

// Removes the folder at path; the file system refuses one that is no longer
// empty. 1 when removed, 0 when not.
int RemoveFolder(const char* path);

// Removes the file (or link) at path. 1 when removed, 0 when not.
int DeleteFile(const char* path);

// A time in seconds since 1970 (UTC) as local time; not valid when the system
// can't convert it or the year comes out before year 1.
LocalTime LocalTimeFromSeconds(long long seconds);

// Reads the times of the folder at path. Returns 0 when it can't be queried
// or is not a folder. created is valid only where the file system keeps a
// birth time.
int FolderTimes(const char* path, FolderTimesRecord* out);
