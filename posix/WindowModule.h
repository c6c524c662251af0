// The window as a module of its own, loaded only when a window is wanted, so
// that the program without a window never maps a library of the window's
// toolkit. Its one entry has the name and type below.
#pragma once

// The module's file name, beside the program in a build.
#define WINDOW_MODULE_FILE "quarnevix-window.so"

// The name of the module's entry, and its type: the window program's main.
#define WINDOW_MODULE_ENTRY "QuarnevixWindowMain"
typedef int WindowModuleEntry(int argc, char** argv);

// Loads the window module from the program's own folder (a build, a
// portable copy), else from its installed folder beside it, and runs its
// entry; the exit status. When it can't be loaded, says so on standard
// error and returns 1.
int RunWindowModule(int argc, char** argv);
