// The port through which the core works the Linux program.
#pragma once
#include "../core/Port.h"

class MainWindow;

// The table the core is attached to, working the given window; tests may
// replace single entries.
Port* QtPort(MainWindow* window);
