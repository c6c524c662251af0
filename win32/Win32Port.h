// The port through which the core works the Win32 program: its table, and
// the parts of it each file of the shell fills in (core/PortParts.h).
#pragma once
#include "../core/PortParts.h"
#include <windows.h>

// The table the core is attached to; tests may replace single entries.
Port* Win32Port();

// Who the folder that holds the folder wide[0..units) is: walked, the one
// the walk knew, else the one there now (wide is put back as it was). What
// a line keeps of where its folder stood; not known when it can't be opened.
FolderId LineParentId(const FolderId& walked, WCHAR* wide, int units);
