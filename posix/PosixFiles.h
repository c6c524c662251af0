// The Linux file operations the search, the deletion and the times tip go
// through. Plain C++ over POSIX and Linux calls, called from one thread; a
// walk's listings may come from the read-ahead's workers (ReadAhead.h).
#pragma once
#include "../core/Port.h"
#include "../core/TimesFormat.h"
#include <limits.h>
#include <sys/types.h>

// The three times of a folder in local time.
struct FolderTimesRecord {
    LocalTime created, modified, accessed;
};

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
int NextEntry(void* handle, const char** name, int* isFolder);

// Closes a listing, and any listing opened after it that is still open.
void CloseListing(void* handle);

// What path names now, a symbolic link followed (a PathKind): a folder, a
// file (anything else that is there, a device or a link that leads nowhere
// readable), or missing.
int PathKind(const char* path);

// A folder opened once for its deletion: its parent and itself by handle,
// and who it is. Every step of the deletion acts on these handles, never
// on what the folder's path names by then.
struct DeletionTarget {
    int parentFd;                   // the folder that holds it, opened as a place only
    int folderFd;                   // the folder itself, opened for reading, never through a link
    dev_t device;                   // its identity, as it was opened
    ino_t inode;
    char name[NAME_MAX + 1];        // its name in the parent
    char parentPath[PATH_MAX];      // the parent as the line names it
    int removed;                    // 1 once it has been removed
    char fileName[NAME_MAX + 1];    // the file set aside, by its name in the folder,
    char asideName[NAME_MAX + 1];   // and by its private name in the parent; empty: none
    int trashFilesFd;               // where the trash put it, for moving it back; -1 none
    int trashInfoFd;
    char trashName[NAME_MAX + 1];
    char infoName[NAME_MAX + 1];
    int heldMode;                   // its permission bits while it is held against new entries; -1 not held
};

// Opens the folder that path[0..length) names for its deletion. Its first
// startLength bytes are the walk's start, opened as the walk opened it,
// links followed; every folder below it, the folder itself included, is
// opened without following a link. 1 when opened; 0 (nothing left open)
// when there is no such folder: gone, a link, a file, no access, the root.
int OpenDeletionTarget(DeletionTarget* target, const char* path, int length, int startLength);

// Closes whatever the target holds open, and lets the folder take new
// entries again if it was held against them.
void CloseDeletionTarget(DeletionTarget* target);

// Holds the opened folder against new entries until it is released or the
// target is closed, by taking its write permission away: a writer that found
// the folder before it moved (its path looked up a moment earlier, or a
// handle to it) is then refused, so a check made while it is held stays
// true. 0 when it can't be held (not the owner, a file system without
// permissions); a writer with the power to override permissions is not held
// off either way. A held folder can't be moved to another parent.
int HoldDeletionTarget(DeletionTarget* target);

// Gives a held folder its permissions back.
void ReleaseDeletionTarget(DeletionTarget* target);

// The folder's listing read now, through its handle, as OpenListing gives
// it; NULL when it can't be read.
void* ListDeletionTarget(DeletionTarget* target);

// 1 when the name in the parent still names the very folder opened.
int IsStillAtItsName(const DeletionTarget& target);

// Removes the folder when its name still names it and it is empty, which
// the file system alone decides. 1 when removed.
int RemoveDeletionTarget(DeletionTarget* target);

// Moves the file name out of the folder into the parent, under a private
// name no entry there has. 1 when moved; a folder that came to stand there
// instead is moved back.
int SetAsideFile(DeletionTarget* target, const char* name);

// Moves the file set aside back into the folder, under its own name, or
// under its private name when something has taken its own meanwhile; where
// neither can be, it stays in the parent.
void PutBackFile(DeletionTarget* target);

// Deletes the file set aside.
void DropSetAsideFile(DeletionTarget* target);

// Renames from in fromFd to to in toFd unless something is at to already.
// 1 when renamed, -1 when the name is taken, 0 when the rename failed.
int RenameToFreeName(int fromFd, const char* from, int toFd, const char* to);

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
