// The one state record of the program without a window: the core's share,
// the command line, the lines found or given, and what the run met.
#pragma once
#include "../core/CoreState.h"
#include "../core/ScriptArguments.h"
#include <signal.h>
#include <stddef.h>
#include <string>
#include <vector>

// A result line: its bytes in ScriptState::text, and where its folder stood.
struct ScriptLine {
    size_t offset;
    int length;
    int selected;
    LineFolder origin;
};

struct ScriptState : CoreState {
    ScriptArguments arguments;
    char folder[PathCapacity];      // FOLDER made absolute; empty when none
    int keepLines;                  // 1 when the lines are kept: for a deletion, or with --nested,
                                    // whose lines the walk may take back; else printed as found
    int deleting;                   // 1 while the deletion runs: a line removed is a folder deleted
    std::string text;               // the lines' bytes, one after the other
    std::vector<ScriptLine> lines;
    int listed;                     // lines printed by --list

    int outTerminal;                // standard output is a terminal: visible names
    int outputClosed;               // writing standard output failed; outputError says why
    int outputError;
    int failed;                     // a folder could not be listed or deleted: exit status 1
};

extern ScriptState script;

// Set by SIGINT: the work stops at the next folder.
extern volatile sig_atomic_t interrupted;

// The core's port for this program: the POSIX file layer, the lines kept
// or printed, what the work met named on standard error, and SIGINT as
// the cancel key.
const Port* ScriptPort();

// The port's file calls, the POSIX layer's own; a test puts a seam in
// front of them here.
Port* ScriptFileCalls();

// Writes path[0..length) to standard output with its ending, exact bytes or
// in its visible form (ScriptState::outTerminal).
void PrintPath(const char* path, int length);

// Writes "quarnevix: PATH: what" to standard error, what formed by the
// format and its arguments; PATH in its visible form, shortened in its
// middle when it is long.
void ReportPath(const char* path, int length, const char* format, ...);
