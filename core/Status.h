// The result list's counters, the status line and the Delete button's state.
#pragma once
#include "CoreState.h"

// What UpdateStatus does before it writes the status line.
enum StatusMode {
    StatusReset,            // empty the list and zero the counters: "Not yet"
    StatusRecount,          // take the number of lines from the list, then refresh
    StatusRefresh           // count the selected lines and show the counts
};

// Writes the status line and enables Delete by the counters, after what
// mode asks for.
void UpdateStatus(StatusMode mode);

// What the status line counts as found: the lines, or with Nested folders
// the folders they stand for.
uint32_t FoundCount();

// Writes "%u / %u Folders" with the two numbers into text.
void FormatFolderCounts(char text[StatusTextSize], uint32_t first, uint32_t second);

// Writes "%u Moved" with the number of lines a deletion left because their
// folders moved into text.
void FormatMovedCount(char text[StatusTextSize], uint32_t count);

// 1 when a hit-test value names a line of the list.
int NamesLine(uint32_t value);
