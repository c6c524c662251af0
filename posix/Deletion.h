// A folder opened once for its deletion, and each step of the deletion
// taken through its handles. Plain C++ over POSIX and Linux calls.
#pragma once
#include <limits.h>
#include <sys/types.h>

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

