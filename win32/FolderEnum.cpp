/*
 * Keeps one shared, swappable table of enumeration calls.
 */
#include "FolderEnum.h"

static const FolderEnumOps systemOps = { FindFirstFileA, FindNextFileA, FindClose };
static const FolderEnumOps* currentOps = &systemOps;

const FolderEnumOps* FolderEnum()
{
    return currentOps;
}

void SetFolderEnumOps(const FolderEnumOps* ops)
{
    // Not copied: ops must stay alive while set.
    currentOps = ops ? ops : &systemOps;
}
