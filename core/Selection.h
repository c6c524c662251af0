// Bulk selection, copying paths to the clipboard and opening found folders.
#pragma once

// What SelRe&v, Sel&All and SelCl&r do to every line.
enum SelectOperation {
    SelectReverse,
    SelectAll,
    SelectClear
};

// Sets the selection of every line by operation, last to first (long work).
void SelectLines(int operation);

// Puts every line (index negative) or line index on the clipboard, lines
// joined by the platform's line break and none after the last.
void CopyToClipboard(int index);

// Opens the folder of the context menu's line with the desktop's default action.
void OpenSelf();

// Shows the folder of the context menu's line selected in the file manager.
void OpenFolder();
