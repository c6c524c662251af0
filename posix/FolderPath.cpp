/*
 * Makes a folder path absolute; one starting with '/' still works when the current folder is gone.
 */
#include "FolderPath.h"
#include "FolderInfo.h"
#include "../core/Arguments.h"
#include <limits.h>

int AbsoluteFolder(const char* folder, char* out, int size)
{
    char current[PATH_MAX];
    if (folder[0] != '/' && !CurrentFolderPath(current, sizeof(current))) return 0;
    return JoinCurrentFolder(out, size, folder[0] == '/' ? "/" : current, folder) >= 0;
}
