// The port's folder, file and deletion entries filled with the POSIX file
// layer's calls, for every Linux shell: the window and the command line.
#pragma once
#include "../core/Port.h"

// Fills table's listing, path, times and deletion entries.
void FillPosixFilePort(Port* table);
