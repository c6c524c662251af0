// The parts of the port each shell fills in a file of its own, entry by
// entry with the handler's name: every shell names the handler of an entry
// alike, and a shell fills a part by expanding its list with
// FILL_PORT_ENTRY inside its Fill...Port(Port* table).
#pragma once
#include "Port.h"

// Each fills its own part of the table, in the shell's file of that name.
void FillFilesPort(Port* table);
void FillControlsPort(Port* table);
void FillLongWorkPort(Port* table);
void FillDesktopPort(Port* table);

// Fills the whole table: the shell's path rules and its four parts.
inline void FillPortParts(Port* table, const PathRules& rules)
{
    table->rules = rules;
    FillFilesPort(table);
    FillControlsPort(table);
    FillLongWorkPort(table);
    FillDesktopPort(table);
}

// Sets one entry of table to the shell's handler of that name.
#define FILL_PORT_ENTRY(entry, handler) table->entry = handler;

// Folder listings, the deletion's steps and folder times: on Linux the
// POSIX file layer's part, which every Linux shell shares.
#define FOLDER_PORT_ENTRIES(ENTRY)          \
    ENTRY(beginWalk, BeginWalk)             \
    ENTRY(openListing, OpenFolderListing)   \
    ENTRY(listingFolder, ListingFolder)     \
    ENTRY(nextEntry, NextFolderEntry)       \
    ENTRY(closeListing, CloseListing)       \
    ENTRY(listingError, ListingError)       \
    ENTRY(pathKind, PathKind)               \
    ENTRY(folderTimes, FolderTimesOf)       \
    ENTRY(openDeletion, OpenDeletion)       \
    ENTRY(listDeletion, ListDeletion)       \
    ENTRY(openDeletionChild, OpenChild)     \
    ENTRY(insideTrash, InsideTrash)         \
    ENTRY(removeDeletion, RemoveDeletion)   \
    ENTRY(trashDeletion, TrashDeletion)     \
    ENTRY(untrashDeletion, UntrashDeletion) \
    ENTRY(setAsideFile, SetAside)           \
    ENTRY(putBackFile, PutBack)             \
    ENTRY(dropSetAside, DropSetAside)       \
    ENTRY(restoreSetAside, RestoreAside)    \
    ENTRY(finishSetAside, FinishAside)      \
    ENTRY(deletionGone, DeletionGone)       \
    ENTRY(deletionFault, DeletionFault)     \
    ENTRY(closeDeletion, CloseDeletion)

// The settings file.
#define SETTINGS_FILE_PORT_ENTRIES(ENTRY)       \
    ENTRY(readSettingsFile, ReadSettingsFile)   \
    ENTRY(writeSettingsFile, WriteSettingsFile) \
    ENTRY(readJunkFile, ReadJunkFile)           \
    ENTRY(writeJunkFile, WriteJunkFile)

// Folders, the deletion and the settings file.
#define FILES_PORT_ENTRIES(ENTRY) \
    FOLDER_PORT_ENTRIES(ENTRY)    \
    SETTINGS_FILE_PORT_ENTRIES(ENTRY)

// The result list, the folder text and its history, the status line, the
// buttons and check boxes, the stacking order and the times tip.
#define CONTROLS_PORT_ENTRIES(ENTRY)              \
    ENTRY(listAppend, ListAppend)                 \
    ENTRY(listFolder, ListFolder)                 \
    ENTRY(listSetFolders, ListSetFolders)         \
    ENTRY(listCount, ListCount)                   \
    ENTRY(listTextLength, ListTextLength)         \
    ENTRY(listText, ListText)                     \
    ENTRY(listRemove, ListRemove)                 \
    ENTRY(listClear, ListClear)                   \
    ENTRY(listSelected, ListSelected)             \
    ENTRY(listSelect, ListSelect)                 \
    ENTRY(listSelectedCount, ListSelectedCount)   \
    ENTRY(listSetCaret, ListSetCaret)             \
    ENTRY(listSetExtent, ListSetExtent)           \
    ENTRY(listTextWidth, ListTextWidth)           \
    ENTRY(focusList, FocusList)                   \
    ENTRY(folderText, FolderText)                 \
    ENTRY(setFolderText, SetFolderText)           \
    ENTRY(postFolderText, PostFolderText)         \
    ENTRY(postCommand, PostCommand)               \
    ENTRY(tellOutcome, TellOutcome)               \
    ENTRY(historyFind, HistoryFind)               \
    ENTRY(historyInsert, HistoryInsert)           \
    ENTRY(historyAppend, HistoryAppend)           \
    ENTRY(historyRemove, HistoryRemove)           \
    ENTRY(historyText, HistoryText)               \
    ENTRY(historyCurrent, HistoryCurrent)         \
    ENTRY(historySelect, HistorySelect)           \
    ENTRY(setStatus, SetStatus)                   \
    ENTRY(enableDelete, EnableDelete)             \
    ENTRY(setSearchCaption, SetSearchCaption)     \
    ENTRY(setDeleteCaption, SetDeleteCaption)     \
    ENTRY(showOptionBoxes, ShowOptionBoxes)       \
    ENTRY(applyTopMost, ApplyTopMost)             \
    ENTRY(activateTip, ActivateTimesTip)          \
    ENTRY(removeTip, RemoveTimesTool)             \
    ENTRY(addTip, AddTimesTool)

// Long work: held painting, one step of the event loop, pauses and time.
#define LONG_WORK_PORT_ENTRIES(ENTRY)         \
    ENTRY(holdPainting, HoldPainting)         \
    ENTRY(releasePainting, ReleasePainting)   \
    ENTRY(pumpStep, PumpStep)                 \
    ENTRY(pause, Pause)                       \
    ENTRY(clockMs, ClockMs)                   \
    ENTRY(shiftDown, ShiftDown)

// The desktop: opening and showing folders, the clipboard, the folder
// dialog, closing, the help pages and the About box. The clipboard's
// exact paths (addClipboardPath) are a shell's own, where it has them.
#define DESKTOP_PORT_ENTRIES(ENTRY)                   \
    ENTRY(openFolder, OpenFolder)                     \
    ENTRY(revealFolder, RevealFolder)                 \
    ENTRY(beginClipboardText, BeginClipboardText)     \
    ENTRY(endClipboardText, EndClipboardText)         \
    ENTRY(chooseFolder, ChooseFolder)                 \
    ENTRY(requestClose, RequestClose)                 \
    ENTRY(openHelp, OpenHelp)                         \
    ENTRY(showAbout, ShowAbout)                       \
    ENTRY(editJunkList, ShowJunkDialog)
