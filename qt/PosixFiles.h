// The Linux file operations the search, the deletion and the times tip go
// through. Plain C++ over POSIX and Linux calls, for one thread.
#pragma once

#ifndef QX_LOCAL_TIME_DEFINED
#define QX_LOCAL_TIME_DEFINED
struct LocalTime {
    int valid;              // 0 when the time could not be read or converted
    unsigned int year, month, day, hour, minute, second;
};
#endif

// The three times of a folder in local time.
struct FolderTimesRecord {
    LocalTime created, modified, accessed;
};

// Reads the whole listing of the folder at path (up to 4,095 bytes, one
// trailing '/' allowed) and closes the folder again. Returns NULL when it
// can't be listed: no access, gone, not a folder, a symbolic link, too long.
// Listings are nested strictly last-opened, first-closed, as a depth-first
// walk opens them.
void* OpenListing(const char* path);

// The next entry of a listing in byte order of the names, without "." and
// "..". name stays valid until the listing is closed; isFolder is 1 only for
// a real directory, never for a symbolic link. Returns 1 with an entry, 0 at
// a clean end, -1 at the end of a listing that broke off with an error: the
// entries delivered are real, but the folder may hold more.
int NextEntry(void* handle, const char** name, int* isFolder);

// Closes a listing, and any listing opened after it that is still open.
void CloseListing(void* handle);

// What is at path, without following a symbolic link at its end.
enum PathKindValue {
    PathMissing = 0,
    PathNotFolder = 1,      // a file, a link of any kind, a device
    PathFolder = 2
};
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
