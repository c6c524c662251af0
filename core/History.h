// The folder history, and the ways other than typing by which a folder gets
// into the folder text: the history's list, the folder dialog, a drop, and
// the delayed refresh after a search or a Shift-pick.
#pragma once

// Reads the folder text into out, which holds PathCapacity bytes. Returns its
// length in bytes, or -1 (out empty) when it takes the platform's folder text
// limit or more: a text is never used cut. Some fields count their limit in
// characters, and in a double-byte code page then hold twice as many bytes.
int ReadFolderText(char* out);

// Puts the folder just searched, as the history keeps it, at the top of the
// history, and shows it in the folder text once the message loop has come
// round again.
void PushHistory(const char* folder);

// The history list opens: the folder text is kept for a Shift-pick.
void FolderListOpened();

// The history list closes: a pick, or with Shift the removal of that entry.
void FolderListClosed();

// F&older: a folder chosen in the folder dialog becomes the folder text.
void ChooseSearchFolder(int preselect);

// The folder the folder dialog is to open at when preselecting: the folder
// text, in the dialog's own buffer; NULL when there is none. It stays there
// until the dialog gives its choice.
const char* DialogStartFolder();

// A dropped path (length bytes) becomes the folder text when it is a folder.
void DropFolder(const char* path, int length);

// Shows the text kept for the refresh in the folder text once passes more
// trips through the message loop have passed.
void FolderTextRefresh(int passes);
