// The port through which the core works the Linux program: its table, and
// the parts of it each file of the shell fills in.
#pragma once
#include "../core/Port.h"

class MainWindow;

// The table the core is attached to, working the given window; tests may
// replace single entries.
Port* QtPort(MainWindow* window);

// Each fills its own part of the table.
void FillFilesPort(Port* table);
void FillControlsPort(Port* table);
void FillLongWorkPort(Port* table);
void FillDesktopPort(Port* table);
