// The command line of the program without a window:
//   quarnevix --list [OPTION]... FOLDER
//   quarnevix --delete [OPTION]... FOLDER
//   quarnevix --delete --from - [OPTION]... [FOLDER]
#pragma once
#include "JunkList.h"

enum ScriptAction {
    ScriptList = 0,         // prints the folders the search finds
    ScriptDelete = 1,       // deletes them
    ScriptUsage = 2,        // --help: print the usage and end
    ScriptVersion = 3,      // --version: print the version and end
    ScriptBad = 4           // wrong usage: say so and end
};

// What is wrong with a command line that is ScriptBad.
enum ScriptProblem {
    ScriptNoProblem = 0,
    ScriptUnknownOption,    // offending is the option
    ScriptExtraOperand,     // offending is the operand
    ScriptNoFolder,         // no FOLDER, and no --from
    ScriptNoAction,         // neither --list nor --delete
    ScriptTwoActions,       // both --list and --delete
    ScriptNeedsDelete,      // offending (--trash, --dry-run, --from) works with --delete only
    ScriptNeedsValue,       // offending is an option without its value
    ScriptBadFrom,          // offending is a --from value other than "-"
    ScriptBadJunk,          // offending is a --junk value that names no file, or one too many
};

struct ScriptArguments {
    int action;             // a ScriptAction
    int problem;            // a ScriptProblem, for ScriptBad
    const char* offending;  // the argument at fault, for ScriptBad
    const char* folder;     // the folder to search; with --from, the folder the paths must lie in, or NULL
    int oneStage;           // --one-stage
    int dsktpIni;           // --dsktp-ini
    int nulEnded;           // -0 / --null: NUL after each path, out and in
    int trash;              // --trash
    int dryRun;             // --dry-run
    int fromInput;          // --from -: the paths to delete come from standard input
    int oneFileSystem;      // --one-file-system: the walk stays on FOLDER's file system
    int noPreserveRoot;     // --no-preserve-root: FOLDER may be "/" or a system's own folder
    int nested;             // --nested: a folder of empty folders is one line for its tree
    int junkDefault;        // --junk-default: junk files of the default list are ignored
    const char* junkNames[JunkNamesMax];   // --junk NAME, each: junk files of that name are ignored
    int junkCount;
};

// 1 when the command line asks for the program without a window: --list or
// --delete stands among its arguments before "--".
int IsScriptCommandLine(int argc, const char* const* argv);

// Reads argv[1..argc). --help and --version count wherever they stand before
// "--", and the first of them wins. "--" ends the options.
ScriptArguments ParseScriptArguments(int argc, const char* const* argv);

// 1 when a deletion in the folder at realPath (absolute, no links, no "."
// or "..") is refused unless --no-preserve-root is given: the root, and the
// kernel's own folders /proc, /sys and /dev and everything in them.
int IsPreservedFolder(const char* realPath);

// The message for a ScriptBad line: a printf format with one %s for the
// offending argument where the problem has one.
const char* ScriptProblemFormat(int problem);

// The usage text of the program without a window.
extern const char ScriptUsageText[];
