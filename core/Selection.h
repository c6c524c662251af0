// Bulk selection, copying paths to the clipboard and opening found folders.
#pragma once

// The low two bits of the SelRe&v, Sel&All and SelCl&r command ids.
enum SelectOperation {
    SelectReverse = 0,
    SelectAll = 1,
    SelectClear = 2
};

// Sets the selection of every line, last to first (long work); the
// operation is the command id's low two bits.
void SelectLines(unsigned commandId);

// Puts every line (index negative) or line index on the clipboard, lines
// joined by the platform's line break and none after the last.
void CopyToClipboard(int index);

// Opens the folder of the context menu's line with the desktop's default action.
void OpenSelf();

// Shows the folder of the context menu's line selected in the file manager.
void OpenFolder();
