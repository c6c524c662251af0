// The core's share of the program's one state record: the settings, the
// working buffers, the result list's counters and the states of long work
// and of the list under the mouse. A shell's own record begins with it.
#pragma once
#include <stdint.h>
#include "PathRules.h"
#include "Port.h"
#include "JunkList.h"
#include "SettingsFormat.h"
#include "TimesFormat.h"

enum BusyState {
    Idle = 0,
    Busy = 1,
    CancelRequested = -1
};

enum {
    // The working path: the longest path entered, then room for a separator,
    // a search pattern and two NULs.
    PathCapacity = MaxPathLimit + 5,
    ExePathCapacity = MaxPathLimit + 1,
    // "%u / %u Folders" with two 10-digit numbers and a NUL takes 32 bytes;
    // a language's words take more.
    StatusTextSize = 96,
    StartAtParent = -1      // lines given one by one: each is reached through links only to its parent
};

struct Language;

// The text of a result line and its length as it was read: the line of the
// context menu, which its commands act on, or the line under the mouse,
// whose folder's times the tip shows.
struct ContextLine {
    char text[PathCapacity];
    int length;             // as read when the context menu opened
};

struct CoreState {
    SettingsBlock settings;

    // Working buffers, each of one job.
    char pathBuffer[PathCapacity];      // the working path of the walk, and of the deletion
    char historyText[PathCapacity];     // the folder just searched, as the history keeps it
    char refreshText[PathCapacity];     // what the delayed folder-text refresh shows
    char dialogFolder[PathCapacity];    // the folder dialog's folder: where it opens, what it gave
    ContextLine contextLine;
    char tipText[TipTextSize];

    // The program path from the command line; exeExtension is where its three
    // extension letters stand. Empty when the path does not fit.
    char exePath[ExePathCapacity];
    int exeExtension;

    // Mirrors of the result list.
    uint32_t resultCount;
    uint32_t selectedCount;
    uint32_t scannedCount;
    uint32_t foundFolders;  // the folders the lines stand for, with Nested folders
    int32_t maxTextWidth;

    int busy;               // a BusyState
    uint32_t paintTick;     // when long work last painted
    uint32_t paintCount;    // paints since long work began
    int scanDepth;
    WalkPlan walkPlan;      // what the walk that runs or ran last opens and is after
    JunkList junkList;      // the names Ignore junk files passes by
    int junkFileRead;       // 1 when the junk list came from its file
    int walkStart;          // bytes at the head of every result line that are the walk's start,
                            // or StartAtParent
    FolderId walkStartId;   // who the walk's start was when it was listed; 0: not known
    FolderId heldStart;     // who the start must be, when the shell held it before the walk; 0: any
    int stayOnVolume;       // 1: the walk passes by folders on other volumes than its start's
    uint32_t movedLines;    // lines the deletion under way left because their folders moved
    uint32_t hoverIndex;    // the last hit-test value under the mouse while idle

    const Language* language;   // the window's texts in the user's language; NULL: the program's own
};

// The state and the port the core works with; set once by AttachCore.
extern CoreState* core;
extern const Port* port;

// Hands the core its state record and its shell's port.
void AttachCore(CoreState* state, const Port* shellPort);
