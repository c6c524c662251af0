// The settings file and the folder history, and the ways other than typing
// by which a folder gets into the folder text.
#pragma once

// Fills the settings block and the history from the settings file, once at
// start-up; 0 when the file can't be opened, and then nothing has changed.
int LoadSettings();

// Writes the block and the first 32 history entries, once at the end; 0 when
// the file can't be opened, and then it is left as it was.
int SaveSettings();

// Puts the folder just searched, in pathBuffer, at the top of the history.
void PushHistory();

// The history list opens: the folder text is kept for a Shift-pick.
void FolderListOpened();

// The history list closes: a pick, or with Shift the removal of that entry.
void FolderListClosed();

// F&older: a folder chosen in the folder dialog becomes the folder text.
void ChooseSearchFolder(int preselect);

// A dropped path (length bytes) becomes the folder text when it is a folder.
void DropFolder(const char* path, int length);

// Sets the folder text from pathBuffer once passes more trips through the
// message loop have passed.
void FolderTextRefresh(int passes);
