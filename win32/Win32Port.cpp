#include "Win32Port.h"
#include "AppState.h"

// The core's texts are UTF-8 here. The shell holds them to Win32Rules'
// limits as their code-page form counts them; the core's own limits are the
// most bytes such texts take in UTF-8.
static PathRules Utf8Rules()
{
    PathRules rules = Win32Rules;
    rules.pathLimit = Utf8PathLimit;
    rules.folderTextLimit = Utf8FolderTextSize;
    rules.historyEntryMax = Utf8FolderTextSize - 1;
    rules.exePathLimit = Utf8FolderTextSize;
    return rules;
}

Port* Win32Port()
{
    static Port table;
    if (!table.pumpStep) FillPortParts(&table, Utf8Rules());
    return &table;
}
