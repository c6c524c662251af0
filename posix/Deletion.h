// A folder opened once for its deletion, and each step of the deletion
// taken through its handles. Plain C++ over POSIX and Linux calls.
#pragma once
#include <limits.h>
#include <sys/types.h>
#include "../core/Port.h"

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
    int asideFd;                    // its set-aside folder beside it, made by this deletion; -1 none
    char asideName[NAME_MAX + 1];
    int trashFilesFd;               // where the trash put it, for moving it back; -1 none
    int trashInfoFd;
    char trashName[NAME_MAX + 1];
    char infoName[NAME_MAX + 1];
    int heldMode;                   // its permission bits while it is held against new entries; -1 not held
    int faultReason;                // a LeftReason for the last step that failed,
    int faultError;                 // and its errno; 0 none
};

// Opens the folder of the line for its deletion. The first startLength
// bytes of its path are the walk's start, opened as the walk opened it,
// links followed; every folder below it, the folder itself included, is
// reached from the start's handle without following a link or leaving it
// by "..". Each identity the line knows (the start's, the parent's, the
// folder's) must be the one met. 1 when opened; 0 (nothing left open, the
// reason for it in OpenDeletionFault) when there is no such folder (gone, a
// link, a file, no access, the root) or not the one the line means.
int OpenDeletionTarget(DeletionTarget* target, const DeletionLine* line);

// The same for a path whose identities are not known.
int OpenDeletionTarget(DeletionTarget* target, const char* path, int length, int startLength);

// Opens the subfolder name of the opened parent for its deletion, through
// the parent's handle and never through a link, as a target of its own. 1
// when opened; 0 (nothing left open, the reason in OpenDeletionFault) when
// there is no such folder.
int OpenChildTarget(DeletionTarget* child, const DeletionTarget* parent, const char* name);

// Why the last OpenDeletionTarget that opened nothing did so: a LeftReason,
// with its errno in *error.
int OpenDeletionFault(int* error);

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

// Moves the file name out of the folder into its set-aside folder beside
// it (core/SetAside.h), made by the first file set aside. 1 when moved; a
// folder that came to stand there instead is moved back. A set-aside
// folder already there is left alone: a stopped deletion's, which
// RestoreSetAside could not empty.
int SetAsideFile(DeletionTarget* target, const char* name);

// Moves the files set aside back into the folder under their own names, and
// removes the set-aside folder once it is empty; a file whose name has been
// taken meanwhile stays in it, beside the folder.
void PutBackFile(DeletionTarget* target);

// Deletes the files set aside and their folder.
void DropSetAsideFile(DeletionTarget* target);

// Puts back what a stopped deletion left in the opened folder's set-aside
// folder: its files go back in under their own names, and it goes once it
// is empty. An AsideStep (core/Port.h).
int RestoreSetAside(DeletionTarget* target);

// The opened target is a set-aside folder whose folder is gone: its files
// are deleted, and it is. Only files are deleted, each of a name a deletion
// sets aside (desktop.ini, or a name on junk); anything else keeps it. 1
// when it is gone.
int FinishSetAside(DeletionTarget* target, const JunkList* junk);

// Renames from in fromFd to to in toFd unless something is at to already.
// 1 when renamed, -1 when the name is taken, 0 when the rename failed.
int RenameToFreeName(int fromFd, const char* from, int toFd, const char* to);

