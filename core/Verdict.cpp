#include "Verdict.h"
#include "NameMatch.h"
#include <string.h>

void StartTally(FolderTally* tally)
{
    memset(tally, 0, sizeof(*tally));
}

void CountFileEntry(FolderTally* tally, const char* name, const SearchOptions* options)
{
    if (tally->entries == 0 && options->dsktpIni) {
        StoreFirstFileName(tally->firstFile, name);
        for (int i = 0; i < (int)sizeof(tally->firstFileName) - 1 && name[i]; i++)
            tally->firstFileName[i] = name[i];
    }
    tally->entries++;
}

int IsFolderFound(const FolderTally* tally, const SearchOptions* options)
{
    if (!tally->complete) return 0;
    if (options->dsktpIni) return tally->entries == 1 && IsDesktopIniName(tally->firstFile);
    return tally->entries == 0;
}
