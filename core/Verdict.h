// What a folder's listing says about it, and whether that makes it a folder
// the search is after: one with no entry at all, or with the Dsktp.ini
// option one whose only entry is a file named desktop.ini. The search and
// the check before each deletion judge folders by these same rules.
#pragma once
#include <stdint.h>

// What the search is after, taken from the settings when a search or a
// deletion begins: every rule of a folder's verdict reads it, so that a new
// option is one more field here.
struct SearchOptions {
    int dsktpIni;           // only folders whose one entry is a file named desktop.ini
    int oneStage;           // the chosen folder and the folders directly inside it only
};

struct FolderTally {
    uint32_t entries;           // "." and ".." are never counted
    char firstFile[12];         // the first entry's name as StoreFirstFileName keeps it
    char firstFileName[12];     // and as it is, when it is a file of at most 11 bytes
    int complete;               // 1 when the listing ran to its end
};

// Starts a tally with no entries and no first file.
void StartTally(FolderTally* tally);

// Counts a file (anything but a folder); the first entry's name is kept for
// the desktop.ini test when the options ask for it.
void CountFileEntry(FolderTally* tally, const char* name, const SearchOptions* options);

// 1 when the tallied folder is one the search lists. A listing that broke
// off says nothing about the entries it did not deliver: never found.
int IsFolderFound(const FolderTally* tally, const SearchOptions* options);
