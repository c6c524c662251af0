// The settings file: the settings block and the first 32 history entries,
// read once at start-up and written once at the end; and the window
// rectangle the block keeps.
#pragma once
#include <stdint.h>

// Fills the settings block and the history from the settings file, once at
// start-up; 0 when the file can't be opened, and then nothing has changed.
int LoadSettings();

// Writes the block and the first 32 history entries, once at the end; 0 when
// the file can't be opened, and then it is left as it was.
int SaveSettings();

// Shows the junk list in the shell's dialog and takes what the user made
// of it; a list that changed empties the result list when junk files are
// ignored, as its folders were judged by the old one.
void EditJunkList();

// Keeps the main window's outer rectangle in the settings: the default size
// at 0, 0 before the file is read, and the normal-state rectangle as the
// window moves and sizes.
void KeepWindowRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
