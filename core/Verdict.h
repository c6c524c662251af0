// What a folder's listing says about it, and whether that makes it a folder
// the search is after: one with no entry at all, or with the Dsktp.ini
// option one whose only entry is a file named desktop.ini. Beyond those,
// with Ignore junk files a folder whose entries are all junk files (a
// regular file of a name on the junk list) counts as empty, and with
// Nested folders a folder whose entries are all folders the search is
// after is one itself. The search and the check before each deletion judge
// folders by these same rules.
#pragma once
#include <stdint.h>
#include "JunkList.h"

// What the search is after, taken from the settings when a search or a
// deletion begins: every rule of a folder's verdict reads it, so that a new
// option is one more field here.
struct SearchOptions {
    int dsktpIni;           // only folders whose one entry is a file named desktop.ini
    int oneStage;           // the chosen folder and the folders directly inside it only
    int ignoreJunk;         // junk files count as no entry; not with dsktpIni
    int nested;             // a folder whose entries all qualify qualifies
    const JunkList* junk;   // the junk list, with ignoreJunk
};

struct FolderTally {
    uint32_t entries;           // what keeps it from qualifying; "." and ".." are never counted
    uint32_t junkFiles;         // junk files, which do not count as entries
    uint32_t nestedFolders;     // with nested: the folders its qualifying subfolders stand for
    char firstFile[12];         // the first entry's name as StoreFirstFileName keeps it
    char firstFileName[12];     // and as it is, when it is a file of at most 11 bytes
    int complete;               // 1 when the listing ran to its end
};

// Starts a tally with no entries and no first file.
void StartTally(FolderTally* tally);

// 1 when the file name (isFile: a regular file) is a junk file the options
// ignore.
int IsIgnoredJunk(const char* name, int isFile, const SearchOptions* options);

// Counts a file (anything but a folder); the first entry's name is kept for
// the desktop.ini test when the options ask for it, and a junk file is
// passed by when they ignore it.
void CountFileEntry(FolderTally* tally, const char* name, int isFile, const SearchOptions* options);

// 1 when a subfolder's own verdict counts for its parent's: with nested,
// and not in the Dsktp.ini search, whose rule stays its own.
int JudgesSubfolders(const SearchOptions* options);

// Counts a subfolder: with nested, one that qualifies (standing for folders
// folders) counts as no entry; any other is an entry.
void CountFolderEntry(FolderTally* tally, int qualifies, uint32_t folders, const SearchOptions* options);

// 1 when the tallied folder is one the search lists. A listing that broke
// off says nothing about the entries it did not deliver: never found.
int IsFolderFound(const FolderTally* tally, const SearchOptions* options);

// The folders a found folder stands for: itself and, with nested, the
// empty ones below it.
uint32_t FoldersFound(const FolderTally* tally);
