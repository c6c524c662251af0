// Deleting the folders of result lines, one request per line, and keeping the
// list in step with the disk.
#pragma once

// The command bit that picks the context menu's line instead of the walk
// over the selected lines: clear in IDC_DELETE, set in IDM_DELEFOLDER.
enum { SingleLineDeleteBit = 0x10 };

// Deletes the folders of the selected lines (long work), or with the single
// line bit the folder of the line under the context menu.
void DeleteFolders(unsigned commandId);
