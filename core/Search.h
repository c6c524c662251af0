// The empty-folder search: a post-order depth-first walk in one path buffer.
#pragma once
#include "PathRules.h"

// The Search command: reads the folder text, walks it and lists what it
// finds; with Shift held it only empties the list.
void RunSearch();

// Walks the folder whose path fills pathBuffer[0..end). 1 done, 0 cancelled,
// -1 the program is closing; pathBuffer is cut at end again on return.
int ScanFolder(int end);

// Where the walk starts writing behind a folder text of length bytes: a
// drive root's third byte, or before the trailing separators of a POSIX text.
int WalkStart(const char* text, int length, const PathRules* rules);
