// The file calls through which a deletion changes the disk: making and
// removing folders, moving entries and deleting files. They are the
// system's W calls; tests put a layer in front of them, to change the tree
// or stop the program between two of them.
#pragma once
#include <windows.h>

struct FileChangeOps {
    BOOL (WINAPI* createFolder)(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
    BOOL (WINAPI* removeFolder)(LPCWSTR path);
    BOOL (WINAPI* moveEntry)(LPCWSTR from, LPCWSTR to);
    BOOL (WINAPI* deleteFile)(LPCWSTR path);
};

// The operations in use; the system's unless a test replaced them.
const FileChangeOps* FileChanges();

// The system's operations, for a layer that passes calls on to them.
const FileChangeOps* SystemFileChanges();

// Replaces the operations (NULL restores the system's).
void SetFileChangeOps(const FileChangeOps* ops);
