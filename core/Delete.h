// Deleting the folders of result lines, one request per line, and keeping the
// list in step with the disk.
#pragma once
#include "Port.h"

// Which lines' folders a deletion takes.
enum DeleteWhich {
    DeleteSelectedLines,    // the selected lines, last to first: long work
    DeleteContextLine       // the line under the context menu, selected or not
};

// Deletes the folders of the lines which names. Each line left is told to
// the shell with its reason (tellOutcome); when some were left because
// their folders moved, the status line says how many.
void DeleteFolders(int which);

// 1 when the folder of line index, opened as its deletion opens it and read
// now through its handle, would be deleted: it still qualifies. Nothing in
// the list changes; a line that would be left is told to the shell.
int LineFolderQualifies(int index);

// The walk met the entry name (length bytes) in the folder of
// pathBuffer[0..end), which parent is: when it is a set-aside folder that a
// stopped deletion left, its files go back into their folder, or, that
// folder gone, the deletion is finished, and the shell is told. 1 when the
// set-aside folder is gone now. pathBuffer is as it was on return.
int MeetSetAsideFolder(int end, const char* name, int length, const FolderId* parent);
