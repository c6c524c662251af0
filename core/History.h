// The settings file and the folder history, and the ways other than typing
// by which a folder gets into the folder text.
#pragma once

// Fills the settings block and the history from the settings file, once at
// start-up; 0 when the file can't be opened, and then nothing has changed.
int LoadSettings();

// Writes the block and the first 32 history entries, once at the end; 0 when
// the file can't be opened, and then it is left as it was.
int SaveSettings();

// Reads the folder text into out, which holds PathCapacity bytes. Returns its
// length in bytes, or -1 (out empty) when it takes the platform's folder text
// limit or more: a text is never used cut. Some fields count their limit in
// characters, and in a double-byte code page then hold twice as many bytes.
int ReadFolderText(char* out);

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
