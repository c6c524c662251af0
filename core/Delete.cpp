#include "Delete.h"
#include "CoreState.h"
#include "LongWork.h"
#include "NameMatch.h"
#include "Search.h"
#include "SetAside.h"
#include "Status.h"
#include "Texts.h"
#include "Verdict.h"
#include <string.h>

// What became of a folder's deletion.
enum DeleteOutcome {
    DeleteFailed,      // the folder was not deleted
    DeleteDone,        // it is gone, or in the trash as it was found
    DeleteLeftInPlace  // the recycle bin reported success, but it is still there
};

// Why the folder being deleted was left, as the steps learn it.
struct LeftWhy {
    int reason;        // a LeftReason
    int error;         // the platform's error number; 0 none
};

// Notes the reason the port gives for the step on folder (NULL: the
// opening) that just failed.
static void NoteFault(void* folder, LeftWhy* why)
{
    why->error = 0;
    why->reason = port->deletionFault(folder, &why->error);
}

// Notes a reason the core itself knows.
static void NoteReason(int reason, LeftWhy* why)
{
    why->reason = reason;
    why->error = 0;
}

// The options the deletion judges by: as the settings are now.
static SearchOptions DeletionOptions()
{
    return OptionsOf(&core->settings, &core->junkList);
}

// 1 when the folder, read now through its handle, still holds what the
// search found in it; the tally keeps the name of its one file. With
// nested, each subfolder is judged the same way, opened through its
// parent's handle. A folder that can't be listed to its end does not
// qualify.
static int StillQualifies(void* folder, const SearchOptions* options, FolderTally* tally, LeftWhy* why)
{
    void* listing = port->listDeletion(folder);
    if (!listing) {
        NoteFault(folder, why);
        return 0;
    }
    StartTally(tally);
    FolderEntry entry;
    int step = ListingEntry;
    // A second entry settles any verdict: no folder the search is after has two.
    while (tally->entries < 2 && (step = port->nextEntry(listing, &entry)) == ListingEntry) {
        if (entry.isFolder && IsDotEntry(entry.name)) continue;
        if (!entry.isFolder) {
            CountFileEntry(tally, entry.name, entry.isFile, options);
            continue;
        }
        if (!JudgesSubfolders(options)) {
            tally->entries++;
            continue;
        }
        void* child = port->openDeletionChild(folder, entry.name);
        FolderTally below;
        int qualifies = child && StillQualifies(child, options, &below, why);
        if (child) port->closeDeletion(child);
        CountFolderEntry(tally, qualifies, qualifies ? FoldersFound(&below) : 0, options);
    }
    tally->complete = tally->entries >= 2 || step == ListingEnd;
    port->closeListing(listing);
    if (!tally->complete) {
        NoteReason(LeftUnreadable, why);
        return 0;
    }
    int qualifies = IsFolderFound(tally, options);
    if (!qualifies) NoteReason(LeftNotEmpty, why);
    return qualifies;
}

// Removes the checked folder whose files were set aside (its desktop.ini,
// or its junk files) into the folder's set-aside folder beside it, so that
// a folder that stays always keeps them and a stop at any moment leaves
// them findable: the folder is removed (which the file system refuses if
// anything has reached it), and the files are deleted only once the folder
// is gone; else they go back in.
static int RemoveSetAsideFolder(void* folder, LeftWhy* why)
{
    if (port->removeDeletion(folder) && port->deletionGone(folder)) {
        port->dropSetAside(folder);
        return DeleteDone;
    }
    NoteFault(folder, why);
    port->putBackFile(folder);
    return DeleteFailed;
}

// Removes the opened folder, whose entries are junk files only, for good:
// its listing read once more, each junk file set aside as it stands then,
// and the folder removed. An entry that is no junk file keeps it.
static int RemoveJunkFolder(void* folder, const SearchOptions* options, LeftWhy* why)
{
    void* listing = port->listDeletion(folder);
    if (!listing) {
        NoteFault(folder, why);
        return DeleteFailed;
    }
    // The listing keeps its names while it is open; each is set aside there.
    FolderEntry entry;
    int step;
    int outcome = DeleteDone;
    while (outcome == DeleteDone && (step = port->nextEntry(listing, &entry)) == ListingEntry) {
        if (entry.isFolder && IsDotEntry(entry.name)) continue;
        if (!IsIgnoredJunk(entry.name, entry.isFile, options)) {
            NoteReason(LeftNotEmpty, why);
            outcome = DeleteFailed;
        } else if (!port->setAsideFile(folder, entry.name)) {
            NoteFault(folder, why);
            outcome = DeleteFailed;
        }
    }
    if (outcome == DeleteDone && step != ListingEnd) {
        NoteReason(LeftUnreadable, why);
        outcome = DeleteFailed;
    }
    port->closeListing(listing);
    if (outcome == DeleteDone) return RemoveSetAsideFolder(folder, why);
    port->putBackFile(folder);
    return DeleteFailed;
}

// Deletes the opened folder's tree for good from the bottom up, each
// folder judged through its handle at its own moment and removed only once
// nothing but junk files is left in it; a folder that gained anything stays,
// and with it every folder above it, while the ones removed below it stay
// removed. Counts the folders removed in *removed.
static int RemoveTree(void* folder, const SearchOptions* options, uint32_t* removed, LeftWhy* why)
{
    void* listing = port->listDeletion(folder);
    if (!listing) {
        NoteFault(folder, why);
        return DeleteFailed;
    }
    int whole = 1, junk = 0;
    FolderEntry entry;
    int step;
    while ((step = port->nextEntry(listing, &entry)) == ListingEntry) {
        if (entry.isFolder && IsDotEntry(entry.name)) continue;
        if (!entry.isFolder) {
            if (IsIgnoredJunk(entry.name, entry.isFile, options)) {
                junk = 1;
            } else {
                NoteReason(LeftNotEmpty, why);
                whole = 0;
            }
            continue;
        }
        if (!JudgesSubfolders(options)) {
            NoteReason(LeftNotEmpty, why);
            whole = 0;
            continue;
        }
        void* child = port->openDeletionChild(folder, entry.name);
        if (!child) {
            NoteFault(nullptr, why);
            whole = 0;
            continue;
        }
        if (RemoveTree(child, options, removed, why) != DeleteDone) whole = 0;
        port->closeDeletion(child);
    }
    port->closeListing(listing);
    if (step != ListingEnd) NoteReason(LeftUnreadable, why);
    if (!whole || step != ListingEnd) return DeleteFailed;
    int outcome;
    if (junk) {
        outcome = RemoveJunkFolder(folder, options, why);
    } else if (port->removeDeletion(folder)) {
        // Removing an empty folder for good is its own check.
        outcome = DeleteDone;
    } else {
        NoteFault(folder, why);
        outcome = DeleteFailed;
    }
    if (outcome == DeleteDone) (*removed)++;
    return outcome;
}

// Moves the checked folder into the trash, with all it holds as one item.
// Only a folder that still qualifies once it is there counts as done; one
// that took in something on the way goes back to its place, whole.
static int TrashCheckedFolder(void* folder, const SearchOptions* options, LeftWhy* why)
{
    int step = port->trashDeletion(folder);
    if (step == TrashHandedOver) {
        if (port->deletionGone(folder)) return DeleteDone;
        NoteReason(LeftInPlace, why);
        return DeleteLeftInPlace;
    }
    if (step != TrashMoved) {
        NoteFault(folder, why);
        return DeleteFailed;
    }
    FolderTally tally;
    if (StillQualifies(folder, options, &tally, why)) return DeleteDone;
    NoteReason(port->untrashDeletion(folder) ? LeftNotEmpty : LeftInTrash, why);
    return DeleteFailed;
}

// Sends the opened folder to the recycle bin or deletes it for good, but
// only while it still qualifies. *removed counts the folders removed.
static int DeleteQualifyingFolder(void* folder, uint32_t* removed, LeftWhy* why)
{
    SearchOptions options = DeletionOptions();
    int recycle = OptionOn(core->settings.recycle) && !port->insideTrash(folder);
    FolderTally tally;
    if (recycle) {
        if (!StillQualifies(folder, &options, &tally, why)) return DeleteFailed;
        int outcome = TrashCheckedFolder(folder, &options, why);
        if (outcome == DeleteDone) *removed = FoldersFound(&tally);
        return outcome;
    }
    if (options.dsktpIni) {
        if (!StillQualifies(folder, &options, &tally, why)) return DeleteFailed;
        if (!port->setAsideFile(folder, tally.firstFileName)) {
            NoteFault(folder, why);
            port->putBackFile(folder);
            return DeleteFailed;
        }
        int outcome = RemoveSetAsideFolder(folder, why);
        if (outcome == DeleteDone) *removed = 1;
        return outcome;
    }
    if (options.ignoreJunk || options.nested) return RemoveTree(folder, &options, removed, why);
    // Removing an empty folder for good is its own check: the file system
    // refuses a folder that is not empty, whatever reached it and whenever.
    if (port->removeDeletion(folder)) {
        *removed = 1;
        return DeleteDone;
    }
    NoteFault(folder, why);
    return DeleteFailed;
}

// Tells the shell that the folder of line index (its text in pathBuffer,
// length bytes) was left, and why; a line left because its folder moved
// is counted for the status line.
static void TellLeft(int index, int length, const LeftWhy* why)
{
    if (why->reason == LeftMoved) core->movedLines++;
    Outcome outcome = {};
    outcome.kind = OutcomeLeft;
    outcome.reason = why->reason;
    outcome.error = why->error;
    outcome.index = index;
    outcome.path = core->pathBuffer;
    outcome.length = length;
    port->tellOutcome(&outcome);
}

// Tells the shell what became of a stopped deletion's set-aside files: the
// folder pathBuffer[0..length) names, and the AsideStep or the finish.
static void TellAside(int kind, int length)
{
    Outcome outcome = {};
    outcome.kind = kind;
    outcome.index = -1;
    outcome.path = core->pathBuffer;
    outcome.length = length;
    port->tellOutcome(&outcome);
}

// Opens the folder pathBuffer[0..length) names for its deletion, with its
// first startLength bytes the walk's start and where it stood; two NULs
// are written behind it.
static void* OpenFolderAt(int length, int startLength, const LineFolder* origin)
{
    char* path = core->pathBuffer;
    path[length] = 0;
    path[length + 1] = 0;
    DeletionLine line = {};
    line.path = path;
    line.length = length;
    line.startLength = startLength < length ? startLength : length;
    line.start = core->walkStartId;
    line.origin = *origin;
    return port->openDeletion(&line);
}

// The bytes at the head of the line path[0..length) that are reached as the
// walk's start was: the walk's, or with lines given one by one the line's
// parent.
static int LineStart(const char* path, int length)
{
    if (core->walkStart != StartAtParent) return core->walkStart;
    int parent = length - 1;
    while (parent > 0 && path[parent] != port->rules.separator) parent--;
    return parent;
}

// Opens the folder of line index for its deletion, its path read into
// pathBuffer; NULL when there is no such line or no folder to delete, with
// why in why.
static void* OpenLineFolder(int index, int* length, LeftWhy* why)
{
    *length = port->listText(index, core->pathBuffer, port->rules.pathLimit + 1);
    if (*length <= 0) return nullptr;
    LineFolder origin = {};
    if (!port->listFolder(index, &origin)) origin = LineFolder();
    void* folder = OpenFolderAt(*length, LineStart(core->pathBuffer, *length), &origin);
    if (!folder) NoteFault(nullptr, why);
    return folder;
}

// Puts back what a stopped deletion set aside beside the opened folder
// (pathBuffer[0..length)), and says so; before anything else is judged.
static void RestoreAsideOf(void* folder, int length)
{
    if (port->restoreSetAside(folder) == AsideRestored) TellAside(OutcomeAsideRestored, length);
}

int LineFolderQualifies(int index)
{
    int length;
    LeftWhy why = {};
    void* folder = OpenLineFolder(index, &length, &why);
    if (!folder) {
        if (length > 0) TellLeft(index, length, &why);
        return 0;
    }
    RestoreAsideOf(folder, length);
    SearchOptions options = DeletionOptions();
    FolderTally tally;
    int qualifies = StillQualifies(folder, &options, &tally, &why);
    port->closeDeletion(folder);
    if (!qualifies) TellLeft(index, length, &why);
    return qualifies;
}

int MeetSetAsideFolder(int end, const char* name, int length, const FolderId* parent)
{
    int prefix = SetAsidePrefixOf(&port->rules, name, length);
    // Met wherever the walk would enter a folder of its name, up to the limit.
    if (prefix == 0 || WalkPathTooLong(&core->walkPlan, end, length)) return 0;
    char* path = core->pathBuffer;
    char aside[PathCapacity];
    memcpy(aside, name, (size_t)length + 1);
    const LineFolder unknown = {};
    LineFolder origin = {};
    origin.parent = *parent;
    // The folder the files came from, beside its set-aside folder.
    int folderLength = end + 1 + length - prefix;
    memcpy(path + end + 1, aside + prefix, (size_t)(length - prefix));
    void* folder = OpenFolderAt(folderLength, core->walkStart, &unknown);
    int gone = 0;
    if (folder) {
        int step = port->restoreSetAside(folder);
        port->closeDeletion(folder);
        gone = step == AsideRestored || step == AsideCleared;
        if (step == AsideRestored) TellAside(OutcomeAsideRestored, folderLength);
    } else if (port->pathKind(path) == PathMissing) {
        // Its folder is gone: the deletion that was stopped is finished.
        memcpy(path + end + 1, aside, (size_t)length + 1);
        void* opened = OpenFolderAt(end + 1 + length, core->walkStart, &origin);
        if (opened) {
            gone = port->finishSetAside(opened, &core->junkList);
            port->closeDeletion(opened);
        }
        memcpy(path + end + 1, aside + prefix, (size_t)(length - prefix));
        if (gone) TellAside(OutcomeAsideFinished, folderLength);
    }
    path[end] = port->rules.separator;
    memcpy(path + end + 1, aside, (size_t)length + 1);
    return gone;
}

// Deletes the folder of line index and updates the line; returns the length
// read from the line, negative when there is no such line.
static int DeleteLine(int index)
{
    int length;
    LeftWhy why = {};
    void* folder = OpenLineFolder(index, &length, &why);
    if (!folder) {
        if (length > 0) TellLeft(index, length, &why);
        return length;
    }
    RestoreAsideOf(folder, length);
    uint32_t removed = 0;
    int outcome = DeleteQualifyingFolder(folder, &removed, &why);
    port->closeDeletion(folder);
    if (outcome == DeleteFailed) {
        // The folders removed below a folder that stays are gone: its line stands for fewer.
        LineFolder line = {};
        if (removed && port->listFolder(index, &line) && line.folders > removed)
            port->listSetFolders(index, line.folders - removed);
        TellLeft(index, length, &why);
        return length;
    }
    if (outcome == DeleteLeftInPlace) {
        port->listSelect(index, 0);
        TellLeft(index, length, &why);
    } else {
        int left = port->listRemove(index);
        if (left >= 0) core->resultCount = (uint32_t)left;
    }
    return length;
}

// The status line's last word after a deletion: how many lines were left
// because their folders moved, when any were.
static void ShowMovedLines()
{
    if (core->movedLines == 0) return;
    char text[StatusTextSize];
    FormatMovedCount(text, core->movedLines);
    port->setStatus(text);
}

void DeleteFolders(int which)
{
    core->movedLines = 0;
    if (which == DeleteContextLine) {
        if (DeleteLine((int)core->hoverIndex) >= 0) {
            UpdateStatus(StatusRecount);
            ShowMovedLines();
        }
        return;
    }
    if (core->resultCount == 0) return;
    port->setDeleteCaption(ShownText(BusyText));
    BeginLongWork();
    int r = 1;
    for (int i = (int)core->resultCount - 1; i >= 0; i--) {
        if (port->listSelected(i) > 0) DeleteLine(i);
        r = PumpMessages();
        if (r <= 0) break;
    }
    port->setDeleteCaption(ShownText(DeleteText));
    EndLongWork();
    if (r < 0) return;
    UpdateStatus(StatusRecount);
    ShowMovedLines();
}
