// The port through which the core works the Win32 program: its table, and
// the parts of it each file of the shell fills in (core/PortParts.h).
#pragma once
#include "../core/PortParts.h"

// The table the core is attached to; tests may replace single entries.
Port* Win32Port();
