// What a path names, the current folder as the user reached it, and a
// folder's times. Plain C++ over POSIX and Linux calls.
#pragma once
#include "../core/Port.h"
#include "../core/TimesFormat.h"
#include <stddef.h>

// The three times of a folder in local time.
struct FolderTimesRecord {
    LocalTime created, modified, accessed;
};

// What path names now, a symbolic link followed (a PathKind): a folder, a
// file (anything else that is there, a device or a link that leads nowhere
// readable), or missing.
int PathKind(const char* path);

// The path of the current folder as the user reached it: $PWD when it names
// the current folder and has no "." or ".." in it, else the kernel's. 1 with
// it in out (size bytes), 0 when there is none.
int CurrentFolderPath(char* out, size_t size);

// A time in seconds since 1970 (UTC) as local time; not valid when the system
// can't convert it or the year comes out before year 1.
LocalTime LocalTimeFromSeconds(long long seconds);

// Reads the times of the folder at path. Returns 0 when it can't be queried
// or is not a folder. created is valid only where the file system keeps a
// birth time.
int FolderTimes(const char* path, FolderTimesRecord* out);
