// The command line of the POSIX program: quarnevix [--help | --version | FOLDER].
#pragma once

enum ArgumentsAction {
    RunWithArguments = 0,   // start; folder is the one to search, or NULL
    PrintUsage = 1,         // --help: print the usage and end
    PrintVersion = 2,       // --version: print the version and end
    BadArguments = 3        // an unknown option or a second folder: say so and end
};

struct ParsedArguments {
    int action;             // an ArgumentsAction
    const char* folder;     // the folder to search at start, or NULL
    const char* offending;  // for BadArguments, the argument at fault
};

// Reads argv[1..argc). --help and --version count wherever they stand before
// "--"; the first of them wins. "--" ends the options, so that a folder
// whose name starts with "-" can follow it (or be given as ./-name). Another
// argument that starts with "-" is an unknown option, except "-" alone.
ParsedArguments ParseArguments(int argc, const char* const* argv);

// Writes folder made absolute into out (size bytes with the NUL): an
// absolute folder as it is, a relative one behind currentFolder (an absolute
// path) and a '/', its bytes as they are and no link resolved; a leading
// "./" is dropped, and "." alone is the current folder. Returns the length,
// or -1 (out empty) for an empty folder, or when it does not fit or
// currentFolder is not absolute.
int JoinCurrentFolder(char* out, int size, const char* currentFolder, const char* folder);
