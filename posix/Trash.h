// Moving folders to the freedesktop.org trash, the home trash or the trash at
// the top of the folder's mount. Plain C++ over POSIX and Linux calls.
#pragma once
#include "Deletion.h"
#include "FolderInfo.h"
#include <limits.h>
#include <stddef.h>

enum {
    // The longest .trashinfo text: a path of PATH_MAX - 1 bytes, every byte
    // percent-encoded as three, and the fixed lines around it.
    TrashInfoMaxBytes = 3 * (PATH_MAX - 1) + 64,
    // A name in the trash leaves room for ".trashinfo" within the NAME_MAX
    // bytes of a file name.
    TrashNameMaxBytes = NAME_MAX - (sizeof(".trashinfo") - 1)
};

// Moves the opened folder into the trash by renaming it there, with its
// .trashinfo file beside: into the home trash homeTrash (an empty one leaves
// only the mount's trash) when it is on the folder's mount, else into the
// trash at the top of that mount. A TrashStep: TrashMoved only when what
// went into the trash is the very folder opened; whatever else stood at its
// name by then goes back (TrashRefused). A folder that can't be renamed into
// a trash on its own mount is not trashed.
int TrashDeletionTarget(DeletionTarget* target, const char* homeTrash);

// Moves a folder that TrashDeletionTarget moved back to its name, and its
// .trashinfo file goes. 1 when moved back; 0 when that name is taken or it
// can't be moved, and then it stays in the trash with its .trashinfo file.
int UntrashDeletionTarget(DeletionTarget* target);

// 1 when the opened folder lies inside one of this user's trash folders:
// the home trash homeTrash, or the trash at the top of the folder's own
// mount (.Trash/<uid> or .Trash-<uid>). Worked out from the folders that
// hold it, not from their names.
int IsInsideUserTrash(const DeletionTarget& target, const char* homeTrash);

// Opens the folder at path (absolute; its parent's links followed) and
// moves it to the trash. 1 when moved; 0 when not, and then the folder is
// where it was.
int MoveToTrash(const char* path);

// MoveToTrash with homeTrash as the home trash directory instead of
// HomeTrashPath(); an empty homeTrash leaves only the mount's trash.
int MoveToTrashUsing(const char* path, const char* homeTrash);

// The home trash directory, $XDG_DATA_HOME/Trash or $HOME/.local/share/Trash,
// worked out on the first call; empty when there is no home to put it in.
const char* HomeTrashPath();

// Writes path percent-encoded into out (outSize bytes with the NUL): every
// byte but ASCII letters, digits, "-._~" and '/' becomes %XX. Returns the
// length, or -1 when out is too small.
int PercentEncodePath(char* out, size_t outSize, const char* path);

// Writes the text of a .trashinfo file for the folder that was at path
// (absolute for the home trash, relative to the mount's top otherwise),
// deleted at the local time when. Returns the length, or -1 when out is too
// small.
int BuildTrashInfo(char* out, size_t outSize, const char* path, const LocalTime& when);

// Writes the name to try for the attempt-th time when baseName goes to the
// trash: baseName itself, then "baseName.2", "baseName.3", and so on. A long
// name is cut to TrashNameMaxBytes bytes, not inside a UTF-8 sequence.
// Returns the length, or -1 when out is too small.
int TrashEntryName(char* out, size_t outSize, const char* baseName, unsigned int attempt);
