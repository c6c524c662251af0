// The empty-folder search: a post-order depth-first walk in one path buffer.
#pragma once
#include "PathRules.h"
#include "Port.h"
#include "SettingsFormat.h"

// The Search command: reads the folder text, walks it and lists what it
// finds; with Shift held it only empties the list.
void RunSearch();

// Walks the folder whose path fills pathBuffer[0..end). 1 done, 0 cancelled,
// -1 the program is closing; pathBuffer is cut at end again on return.
int ScanFolder(int end);

// Where the walk starts writing behind a folder text of length bytes: a
// drive root's third byte, or before the trailing separators of a POSIX text.
int WalkStart(const char* text, int length, const PathRules* rules);

// The plan of a walk with the options from the settings and the junk list:
// what it opens and what it is after.
WalkPlan SearchPlan(const SettingsBlock* settings, const PathRules* rules, const JunkList* junk = nullptr);

// What a folder's verdict reads of the settings and the junk list.
SearchOptions OptionsOf(const SettingsBlock* settings, const JunkList* junk);

// 1 when the walk enters the subfolder name (length bytes) of a folder
// whose path takes pathLength bytes. A path too long to enter, or one that
// can't hold the name (a Win32 path drops a trailing dot or blank, and
// would name another folder), leaves it a plain entry.
int WalkEnters(const WalkPlan* plan, int pathLength, const char* name, int length);

// 1 when a subfolder's name of length bytes behind a path of pathLength
// bytes would take its path past the limit.
int WalkPathTooLong(const WalkPlan* plan, int pathLength, int length);

// 1 when the walk, having entered a folder at level depth (the start is 1),
// opens its listing: below deepestListed it only passes through.
int WalkLists(const WalkPlan* plan, int depth);
