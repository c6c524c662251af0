/*
 * Routes file changes through one shared pointer to a table of calls.
 */
#include "FileChanges.h"

static const FileChangeOps systemOps = { CreateDirectoryW, RemoveDirectoryW, MoveFileW, DeleteFileW };
static const FileChangeOps* currentOps = &systemOps;

const FileChangeOps* FileChanges()
{
    return currentOps;
}

const FileChangeOps* SystemFileChanges()
{
    return &systemOps;
}

void SetFileChangeOps(const FileChangeOps* ops)
{
    // Only the pointer is kept, so ops must outlive its use.
    currentOps = ops ? ops : &systemOps;
}
