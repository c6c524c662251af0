// The port through which the core works the Linux program: its table, and
// the parts of it each file of the shell fills in (core/PortParts.h).
#pragma once
#include "../core/PortParts.h"

class MainWindow;

// The table the core is attached to, working the given window; tests may
// replace single entries.
Port* QtPort(MainWindow* window);
