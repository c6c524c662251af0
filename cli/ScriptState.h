// The one state record of the program without a window: the core's share,
// the command line, the lines found or given, and what the run met.
#pragma once
#include "../core/CoreState.h"
#include "../core/ScriptArguments.h"
#include <signal.h>
#include <stddef.h>
#include <string>
#include <vector>

// Why a folder to delete was left.
enum LeftReason {
    LeftGone = 0,           // no folder to open at its path any more
    LeftNotEmpty,           // something is in it now
    LeftUnreadable,         // its listing could not be read; error says why
    LeftRefused,            // the file system refused to remove it; error says why
    LeftTrashRefused,       // the trash did not take it
    LeftInTrash,            // it took in something in the trash and could not go back
    LeftInPlace,            // the trash reported success, but it is still there
    LeftNotQualified        // a given path that is no path the deletion takes
};

// A result line: its bytes in ScriptState::text, and the bytes at its head
// that may be reached through links.
struct ScriptLine {
    size_t offset;
    int length;
    int start;
    int selected;
};

struct ScriptState : CoreState {
    ScriptArguments arguments;
    char folder[PathCapacity];      // FOLDER made absolute; empty when none
    int keepLines;                  // 1 when the lines are kept for a deletion; else printed
    std::string text;               // the lines' bytes, one after the other
    std::vector<ScriptLine> lines;
    int listed;                     // lines printed by --list

    int outTerminal;                // standard output is a terminal: visible names
    int errTerminal;                // standard error is a terminal: visible names
    int outputClosed;               // writing standard output failed; outputError says why
    int outputError;
    int failed;                     // a folder could not be listed or deleted: exit status 1
    int deleting;                   // 1 while deleting: a listing's end is the check's own

    int pending;                    // the line being deleted; -1 none
    int reason;                     // a LeftReason for it
    int reasonError;                // errno behind the reason, 0 none
};

extern ScriptState script;

// Set by SIGINT: the work stops at the next folder.
extern volatile sig_atomic_t interrupted;

// The core's port for this program: the POSIX file layer, the lines kept
// or printed, and SIGINT as the cancel key.
const Port* ScriptPort();

// The POSIX layer's file calls behind the port, which it wraps; a test puts
// a seam in front of them here.
Port* ScriptFileCalls();

// Writes path[0..length) to standard output with its ending, exact bytes or
// in its visible form (ScriptState::outTerminal).
void PrintPath(const char* path, int length);

// Writes "quarnevix: PATH: what" to standard error, what formed by the
// format and its arguments.
void ReportPath(const char* path, int length, const char* format, ...);

// Reports the pending line as left, with its reason, and clears it.
void ReportLeftLine();
