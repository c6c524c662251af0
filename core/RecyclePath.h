// Where the Win32 recycle bin lies: a folder inside it is deleted for good,
// as the bin can't take what it already holds.
#pragma once

// 1 when bytes 3 to 10 of path read RECYCLED in any ASCII case and byte 11 is a
// backslash, as in X:\Recycled\Old. path is NUL-terminated; never read past it.
int IsInsideRecycleBin(const char* path);
