#include "Delete.h"
#include "CoreState.h"
#include "LongWork.h"
#include "NameMatch.h"
#include "Status.h"
#include "Verdict.h"
#include <string.h>

// What became of a folder's deletion.
enum DeleteOutcome {
    DeleteFailed,      // the folder was not deleted
    DeleteRemoved,     // the file system removed it: it is gone
    DeleteRequested    // the recycle bin reported success, which may leave it in place
};

// 1 when the folder in pathBuffer (length bytes) still holds what the search
// found in it; the tally keeps the name of its one file. A folder that can't
// be listed to its end does not qualify.
static int StillQualifies(int length, FolderTally* tally)
{
    char* path = core->pathBuffer;
    path[length] = port->rules.separator;
    path[length + 1] = 0;
    void* listing = port->openListing(path, length, 0);
    // The separator goes at once, on every way out: pathBuffer is also the
    // request's source list, which two NULs end.
    path[length] = 0;
    path[length + 1] = 0;
    if (!listing) return 0;
    StartTally(tally);
    FolderEntry entry;
    int step = ListingEntry;
    while (tally->entries < 2 && (step = port->nextEntry(listing, &entry)) == ListingEntry) {
        if (entry.isFolder && IsDotEntry(entry.name)) continue;
        if (entry.isFolder) tally->entries++;
        else CountFileEntry(tally, entry.name, core->settings.dsktpIni);
    }
    tally->complete = tally->entries >= 2 || step == ListingEnd;
    port->closeListing(listing);
    return IsFolderFound(tally, core->settings.dsktpIni);
}

// Deletes the desktop.ini-only folder in pathBuffer (length bytes) for good:
// its one file by the name it has, then the folder, which the file system
// refuses to remove if anything has reached it after the check.
static int DeleteDesktopIniFolder(int length, const FolderTally* tally)
{
    static_assert(MaxPathLimit + 1 + sizeof(tally->firstFileName) <= FilePathCapacity,
                  "a path, a separator and desktop.ini fit the file path");
    char* file = core->filePath;
    memcpy(file, core->pathBuffer, length);
    file[length] = port->rules.separator;
    memcpy(file + length + 1, tally->firstFileName, sizeof(tally->firstFileName));
    if (!port->deleteFile(file)) return DeleteFailed;
    return port->removeFolder(core->pathBuffer) ? DeleteRemoved : DeleteFailed;
}

// Sends the folder in pathBuffer to the recycle bin or deletes it for good,
// but only while it still qualifies.
static int DeleteQualifyingFolder(int length)
{
    const char* path = core->pathBuffer;
    int recycle = (core->settings.recycle & 1) && !port->insideRecycleBin(path);
    // Removing an empty folder for good is its own check: the file system
    // refuses a folder that is not empty, whatever reached it and whenever.
    if (!recycle && !core->settings.dsktpIni) return port->removeFolder(path) ? DeleteRemoved : DeleteFailed;
    FolderTally tally;
    if (!StillQualifies(length, &tally)) return DeleteFailed;
    if (!recycle) return DeleteDesktopIniFolder(length, &tally);
    return port->recycleFolder(path) ? DeleteRequested : DeleteFailed;
}

// Deletes the folder of line index and updates the line; returns the length
// read from the line, negative when there is no such line.
static int DeleteLine(int index)
{
    char* path = core->pathBuffer;
    int length = port->listText(index, path, port->rules.pathLimit + 1);
    if (length <= 0) return length;
    path[length + 1] = 0;
    int outcome = DeleteQualifyingFolder(length);
    if (outcome == DeleteFailed) return length;
    if (outcome == DeleteRequested && port->pathKind(path) != PathMissing) {
        port->listSelect(index, 0);
    } else {
        int left = port->listRemove(index);
        if (left >= 0) core->resultCount = (uint32_t)left;
    }
    return length;
}

void DeleteFolders(unsigned commandId)
{
    if (commandId & SingleLineDeleteBit) {   // the context menu's line, selected or not
        if (DeleteLine((int)core->hoverIndex) >= 0) UpdateStatus(StatusRecount);
        return;
    }
    if (core->resultCount == 0) return;
    port->setDeleteCaption("---");
    BeginLongWork();
    int r = 1;
    for (int i = (int)core->resultCount - 1; i >= 0; i--) {
        if (port->listSelected(i) > 0) DeleteLine(i);
        r = PumpMessages();
        if (r <= 0) break;
    }
    port->setDeleteCaption("Delete");
    EndLongWork();
    if (r >= 0) UpdateStatus(StatusRecount);
}
