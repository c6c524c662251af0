#include "Verdict.h"
#include "NameMatch.h"
#include <string.h>

void StartTally(FolderTally* tally)
{
    memset(tally, 0, sizeof(*tally));
}

int IsIgnoredJunk(const char* name, int isFile, const SearchOptions* options)
{
    return options->ignoreJunk && !options->dsktpIni && isFile && options->junk && IsJunkName(options->junk, name);
}

void CountFileEntry(FolderTally* tally, const char* name, int isFile, const SearchOptions* options)
{
    if (IsIgnoredJunk(name, isFile, options)) {
        tally->junkFiles++;
        return;
    }
    if (tally->entries == 0 && options->dsktpIni) {
        StoreFirstFileName(tally->firstFile, name);
        for (int i = 0; i < (int)sizeof(tally->firstFileName) - 1 && name[i]; i++)
            tally->firstFileName[i] = name[i];
    }
    tally->entries++;
}

int JudgesSubfolders(const SearchOptions* options)
{
    return options->nested && !options->dsktpIni;
}

void CountFolderEntry(FolderTally* tally, int qualifies, uint32_t folders, const SearchOptions* options)
{
    if (JudgesSubfolders(options) && qualifies) tally->nestedFolders += folders;
    else tally->entries++;
}

int IsFolderFound(const FolderTally* tally, const SearchOptions* options)
{
    if (!tally->complete) return 0;
    if (options->dsktpIni) return tally->entries == 1 && IsDesktopIniName(tally->firstFile);
    return tally->entries == 0;
}

uint32_t FoldersFound(const FolderTally* tally)
{
    return 1 + tally->nestedFolders;
}
