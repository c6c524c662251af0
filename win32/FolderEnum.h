// The folder enumeration the search and the deletion check go through. It is
// the system's FindFirstFileA family; tests put a fault layer in front of it.
#pragma once
#include <windows.h>

struct FolderEnumOps {
    HANDLE (WINAPI* findFirst)(LPCSTR pattern, LPWIN32_FIND_DATAA data);
    BOOL (WINAPI* findNext)(HANDLE find, LPWIN32_FIND_DATAA data);
    BOOL (WINAPI* findClose)(HANDLE find);
};

// The operations in use; the system's unless a test replaced them.
const FolderEnumOps* FolderEnum();

// Replaces the operations (NULL restores the system's).
void SetFolderEnumOps(const FolderEnumOps* ops);
