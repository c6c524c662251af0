// The port through which the core works the Win32 program: its table, and
// the parts of it each file of the shell fills in.
#pragma once
#include "../core/Port.h"

// The table the core is attached to; tests may replace single entries.
Port* Win32Port();

// Each fills its own part of the table.
void FillFilesPort(Port* table);
void FillControlsPort(Port* table);
void FillLongWorkPort(Port* table);
void FillDesktopPort(Port* table);
