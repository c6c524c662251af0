// Path and name rules of the POSIX layer that more than one of its parts
// follows: a path without the trailing slashes through which the kernel
// would follow a link, and the names a walk never enters.
#pragma once
#include <limits.h>
#include <stddef.h>

// path without trailing '/' bytes ("/" stays), copied into buffer only when
// it has any. The kernel follows a link at the end of "link/" in spite of
// O_NOFOLLOW and AT_SYMLINK_NOFOLLOW, so the slash must go. NULL for an
// empty path and for one of PATH_MAX bytes or more.
const char* WithoutTrailingSlash(const char* path, char (&buffer)[PATH_MAX]);

// 1 for the names a walk never enters: "", "." and "..".
int IsNoFolderName(const char* name, size_t length);
