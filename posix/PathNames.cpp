/*
 * Cuts trailing slashes off paths and picks out the names that lead to no subfolder.
 */
#include "PathNames.h"
#include <string.h>

const char* WithoutTrailingSlash(const char* path, char (&buffer)[PATH_MAX])
{
    size_t length = strnlen(path, PATH_MAX);
    if (length == 0 || length == PATH_MAX) return NULL;
    if (length == 1 || path[length - 1] != '/') return path;
    while (length > 1 && path[length - 1] == '/') length--;
    // "a//" is copied as "a", while "//" stops at length 1 and gives "/".
    memcpy(buffer, path, length);
    buffer[length] = 0;
    return buffer;
}

int IsNoFolderName(const char* name, size_t length)
{
    return length == 0 || (name[0] == '.' && (length == 1 || (length == 2 && name[1] == '.')));
}
