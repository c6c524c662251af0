// Where a recycle bin or a trash lies: a folder inside one is deleted for
// good, as the bin can't take what it already holds.
#pragma once

// 1 when bytes 3 to 10 of path read RECYCLED in any ASCII case and byte 11 is a
// backslash, as in X:\Recycled\Old. path is NUL-terminated; never read past it.
int IsInsideRecycleBin(const char* path);

// 1 when path lies inside a freedesktop.org trash: strictly below homeTrash,
// or below a ".Trash-<digits>" or ".Trash/<digits>" folder. Looks at the
// bytes only.
int IsInsideTrash(const char* path, const char* homeTrash);
