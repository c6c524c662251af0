// Deleting the folders of result lines, one request per line, and keeping the
// list in step with the disk.
#pragma once

// Which lines' folders a deletion takes.
enum DeleteWhich {
    DeleteSelectedLines,    // the selected lines, last to first: long work
    DeleteContextLine       // the line under the context menu, selected or not
};

// Deletes the folders of the lines which names.
void DeleteFolders(int which);

// 1 when the folder of line index, opened as its deletion opens it and read
// now through its handle, would be deleted: it still qualifies. Nothing on
// disk or in the list changes.
int LineFolderQualifies(int index);
