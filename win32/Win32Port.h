// The port through which the core works the Win32 program: its table, and
// the parts of it each file of the shell fills in (core/PortParts.h).
#pragma once
#include "../core/PortParts.h"

// The table the core is attached to; tests may replace single entries.
Port* Win32Port();

// Who the folder that holds the folder path[0..length) (UTF-8) is, as it
// stands now: what a line keeps of where its folder stood. Not known when
// it can't be opened.
FolderId ParentFolderId(const char* path, int length);
