// How one platform writes and limits paths, folder texts and the few texts
// whose form differs between platforms. The core reads these instead of
// asking which platform it runs on; each shell hands one set to the core.
#pragma once

enum {
    MaxPathLimit = 4095,        // the longest path any platform's walk enters, in bytes
    Win32PathLimit = 348,       // a path of 348 bytes, then "\*" and two NULs, fills 352 bytes
    Win32FolderTextLimit = 260, // MAX_PATH
    Win32NoHoverLine = 0x20000  // a list hit-test value that names no line: 1 in its high word only off the lines
};

struct PathRules {
    char separator;             // between a folder's path and an entry's name
    int pathLimit;              // longest path, in bytes, that the walk enters
    int folderTextLimit;        // bytes a folder text may take with its NUL
    int historyEntryMax;        // longest history entry, in bytes
    int exePathLimit;           // bytes a program path may take with its NUL
    int driveRoots;             // 1: a three-byte folder text is a drive root, walked from its third byte
    int trailingDotBlankBlocked;// 1: a name ending in a dot or a blank can't stand in a path
    char historyRootByte;       // a first byte that makes a history entry acceptable besides 'A' and above; 0 none
    const char* lineBreak;      // between two lines of clipboard text
    int lineBreakLength;
    unsigned noHoverLine;       // a hover value that never names a line
    int textsInUtf8;            // 1: the Japanese texts (the times tip, the folder dialog's title)
                                // in UTF-8 with LF breaks, else in code page 932 with CR LF
    const char* trashName;      // what the About box calls the place deleted folders go to
    int visibleNames;           // 1: lines are shown and copied in their visible form (DisplayText.h)
    const char* setAsidePrefix; // begins the name of a set-aside folder beside the folder it serves (SetAside.h)
};

// Drive letters and backslashes, 348-byte paths, texts in code page 932.
extern const PathRules Win32Rules;

// Slashes from the root "/", paths up to 4,095 bytes, UTF-8 texts.
extern const PathRules PosixRules;
