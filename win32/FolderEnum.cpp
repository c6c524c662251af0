#include "FolderEnum.h"

// The basic entry and large fetches came with Windows 7; earlier systems
// refuse them as a parameter, and are asked for the standard entry from then on.
static FINDEX_INFO_LEVELS infoLevel = FindExInfoBasic;
static DWORD fetchFlags = FIND_FIRST_EX_LARGE_FETCH;

static HANDLE WINAPI FindFirstEntry(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
{
    HANDLE find = FindFirstFileExW(pattern, infoLevel, data, FindExSearchNameMatch, NULL, fetchFlags);
    if (find != INVALID_HANDLE_VALUE || GetLastError() != ERROR_INVALID_PARAMETER || infoLevel == FindExInfoStandard)
        return find;
    infoLevel = FindExInfoStandard;
    fetchFlags = 0;
    return FindFirstFileExW(pattern, infoLevel, data, FindExSearchNameMatch, NULL, fetchFlags);
}

static const FolderEnumOps systemOps = { FindFirstEntry, FindNextFileW, FindClose };
static const FolderEnumOps* currentOps = &systemOps;

const FolderEnumOps* FolderEnum()
{
    return currentOps;
}

const FolderEnumOps* SystemFolderEnum()
{
    return &systemOps;
}

void SetFolderEnumOps(const FolderEnumOps* ops)
{
    // Not copied: ops must stay alive while set.
    currentOps = ops ? ops : &systemOps;
}
