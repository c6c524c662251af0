// Moving folders to the freedesktop.org trash, the home trash or the trash at
// the top of the folder's mount. Plain C++ over POSIX and Linux calls.
#pragma once
#include "PosixFiles.h"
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

// Moves the folder at path (absolute) to the trash by renaming it there. 1
// when moved; 0 when not, and then the folder is where it was. A folder that
// can't be renamed into a trash on its own device is not trashed.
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
