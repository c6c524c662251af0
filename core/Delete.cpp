#include "Delete.h"
#include "CoreState.h"
#include "LongWork.h"
#include "NameMatch.h"
#include "Search.h"
#include "Status.h"
#include "Texts.h"
#include "Verdict.h"

// What became of a folder's deletion.
enum DeleteOutcome {
    DeleteFailed,      // the folder was not deleted
    DeleteDone,        // it is gone, or in the trash as it was found
    DeleteLeftInPlace  // the recycle bin reported success, but it is still there
};

// 1 when the folder, read now through its handle, still holds what the
// search found in it; the tally keeps the name of its one file. A folder
// that can't be listed to its end does not qualify.
static int StillQualifies(void* folder, FolderTally* tally)
{
    void* listing = port->listDeletion(folder);
    if (!listing) return 0;
    SearchOptions options = OptionsOf(&core->settings);
    StartTally(tally);
    FolderEntry entry;
    int step = ListingEntry;
    while (tally->entries < 2 && (step = port->nextEntry(listing, &entry)) == ListingEntry) {
        if (entry.isFolder && IsDotEntry(entry.name)) continue;
        if (entry.isFolder) tally->entries++;
        else CountFileEntry(tally, entry.name, &options);
    }
    tally->complete = tally->entries >= 2 || step == ListingEnd;
    port->closeListing(listing);
    return IsFolderFound(tally, &options);
}

// Deletes the desktop.ini-only folder for good so that a folder that stays
// always keeps its file: the file is set aside beside the folder, the folder
// removed (which the file system refuses if anything has reached it), and
// the file deleted only once the folder is gone; else it goes back in.
static int DeleteDesktopIniFolder(void* folder, const FolderTally* tally)
{
    if (!port->setAsideFile(folder, tally->firstFileName)) return DeleteFailed;
    if (port->removeDeletion(folder) && port->deletionGone(folder)) {
        port->dropSetAside(folder);
        return DeleteDone;
    }
    port->putBackFile(folder);
    return DeleteFailed;
}

// Moves the checked folder into the trash. Only a folder that still
// qualifies once it is there counts as done; one that took in something on
// the way goes back to its place.
static int TrashCheckedFolder(void* folder)
{
    int step = port->trashDeletion(folder);
    if (step == TrashHandedOver) return port->deletionGone(folder) ? DeleteDone : DeleteLeftInPlace;
    if (step != TrashMoved) return DeleteFailed;
    FolderTally tally;
    if (StillQualifies(folder, &tally)) return DeleteDone;
    port->untrashDeletion(folder);
    return DeleteFailed;
}

// Sends the opened folder to the recycle bin or deletes it for good, but
// only while it still qualifies.
static int DeleteQualifyingFolder(void* folder)
{
    int recycle = OptionOn(core->settings.recycle) && !port->insideTrash(folder);
    // Removing an empty folder for good is its own check: the file system
    // refuses a folder that is not empty, whatever reached it and whenever.
    if (!recycle && !core->settings.dsktpIni) return port->removeDeletion(folder) ? DeleteDone : DeleteFailed;
    FolderTally tally;
    if (!StillQualifies(folder, &tally)) return DeleteFailed;
    if (recycle) return TrashCheckedFolder(folder);
    return DeleteDesktopIniFolder(folder, &tally);
}

// Opens the folder of line index for its deletion, its path read into
// pathBuffer; NULL when there is no such line or no folder to delete.
static void* OpenLineFolder(int index, int* length)
{
    char* path = core->pathBuffer;
    *length = port->listText(index, path, port->rules.pathLimit + 1);
    if (*length <= 0) return nullptr;
    path[*length + 1] = 0;
    return port->openDeletion(path, *length, core->walkStart < *length ? core->walkStart : *length);
}

int LineFolderQualifies(int index)
{
    int length;
    void* folder = OpenLineFolder(index, &length);
    if (!folder) return 0;
    FolderTally tally;
    int qualifies = StillQualifies(folder, &tally);
    port->closeDeletion(folder);
    return qualifies;
}

// Deletes the folder of line index and updates the line; returns the length
// read from the line, negative when there is no such line.
static int DeleteLine(int index)
{
    int length;
    void* folder = OpenLineFolder(index, &length);
    if (!folder) return length;
    int outcome = DeleteQualifyingFolder(folder);
    port->closeDeletion(folder);
    if (outcome == DeleteFailed) return length;
    if (outcome == DeleteLeftInPlace) {
        port->listSelect(index, 0);
    } else {
        int left = port->listRemove(index);
        if (left >= 0) core->resultCount = (uint32_t)left;
    }
    return length;
}

void DeleteFolders(int which)
{
    if (which == DeleteContextLine) {
        if (DeleteLine((int)core->hoverIndex) >= 0) UpdateStatus(StatusRecount);
        return;
    }
    if (core->resultCount == 0) return;
    port->setDeleteCaption(BusyCaption);
    BeginLongWork();
    int r = 1;
    for (int i = (int)core->resultCount - 1; i >= 0; i--) {
        if (port->listSelected(i) > 0) DeleteLine(i);
        r = PumpMessages();
        if (r <= 0) break;
    }
    port->setDeleteCaption(DeleteCaption);
    EndLongWork();
    if (r >= 0) UpdateStatus(StatusRecount);
}
