// The commands that hand found folders to the desktop: their paths onto the
// clipboard, a folder opened, a folder shown in the file manager.
#pragma once

// Puts every line (index negative) or line index on the clipboard, lines
// joined by the platform's line break and none after the last.
void CopyToClipboard(int index);

// &Open Self: opens the folder of the context menu's line with the
// desktop's default action.
void OpenContextFolder();

// Open &Folder: shows the folder of the context menu's line selected in the
// file manager.
void RevealContextFolder();
