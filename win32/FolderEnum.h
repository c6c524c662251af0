// The folder enumeration the search and the deletion check go through. It is
// the system's FindFirstFileExW family, asked for the basic entry (no short
// name) in large fetches; tests put a fault layer in front of it.
#pragma once
#include <windows.h>

struct FolderEnumOps {
    HANDLE (WINAPI* findFirst)(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
    BOOL (WINAPI* findNext)(HANDLE find, LPWIN32_FIND_DATAW data);
    BOOL (WINAPI* findClose)(HANDLE find);
};

// The operations in use; the system's unless a test replaced them.
const FolderEnumOps* FolderEnum();

// The system's operations, for a layer that passes calls on to them.
const FolderEnumOps* SystemFolderEnum();

// Replaces the operations (NULL restores the system's).
void SetFolderEnumOps(const FolderEnumOps* ops);
