// Splitting the process command line into the program path and a start folder.
// Plain C++ without windows.h, so it is tested and fuzzed natively too.
#pragma once
#include <stddef.h>

// Where the parts lie within the command line text.
struct CommandLineParts {
    size_t exePathStart;     // 0, or 1 when the line starts with a double quote
    size_t exePathEnd;       // one past the third extension letter
    size_t exeExtension;     // position of the first of the three extension letters
    size_t startFolderStart; // first byte of the start folder
    size_t startFolderEnd;   // one past its last byte (a closing quote removed)
};

// Finds the first ".exe" followed by the end, a blank, a double quote or 0x02.
// Returns 1 and fills parts, or 0 when the line holds no such dot.
int ParseCommandLine(const char* commandLine, CommandLineParts* parts);

// Writes the program path with its three extension letters (at extension,
// from ParseCommandLine) replaced by ext, ending right after them: the
// settings file ("qnf") and the help file ("chm") beside the program.
// Returns 0, leaving out empty, when the path is empty, does not fit outSize
// bytes, or has no three letters at extension.
int BuildSiblingPath(char* out, size_t outSize, const char* exePath, size_t extension, const char* ext);
