// What start-up takes from the command line, and the search it may start.
#pragma once

// Takes exePath and the start folder (startFolderSize bytes at most, with
// its NUL) from a Win32 command line; 0 when the line names no program with
// an .exe extension. A program path longer than the platform's limit is left
// empty; a start folder that does not fit the folder text is dropped, so
// that a cut text never searches another folder.
int TakeCommandLine(const char* commandLine, char* startFolder, int startFolderSize);

// 1 when a start folder fits the folder text and names an existing folder,
// so that start-up searches it. One too long is not searched: cut, it would
// name another folder.
int ShouldSearchAtStart(const char* startFolder);

// Start-up's search of a start folder: when ShouldSearchAtStart, the folder
// becomes the folder text and the Search command is posted, to run once
// the window is up. 1 when it did.
int SearchAtStart(const char* startFolder);

// Writes the program's sibling path with the extension ext; 0 (out empty)
// when there is none.
int SiblingPath(char* out, int outSize, const char* ext);
