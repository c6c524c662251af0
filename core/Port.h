// What the core asks of the shell it runs in: one platform's files, windows,
// clipboard and message pump, as one table of plain function pointers. Texts
// are 8-bit bytes throughout; each shell converts at its own edge.
#pragma once
#include <stdint.h>
#include "PathRules.h"
#include "TimesFormat.h"
#include "Verdict.h"

// One entry of a folder listing. name stays valid until the next listing call.
struct FolderEntry {
    const char* name;
    int isFolder;           // 1 for a folder the walk may enter; links are plain entries
    int isFile;             // 1 for a regular file: not a folder, a link, a device or a pipe
};

// Who a folder is, as its file system knows it: the same two numbers for
// the same folder wherever it moves on its volume, other numbers for every
// other folder there. Both 0: not known.
struct FolderId {
    uint64_t volume;
    uint64_t file;
};

// A result line's folder as the search found it: the folder that held it
// and the folder itself (a member all 0: not known), and how many folders
// the line stands for, itself and the empty ones below it.
struct LineFolder {
    FolderId parent;
    FolderId folder;
    uint32_t folders;
};

// A result line to delete the folder of: path[0..length), two NULs behind
// it, whose first startLength bytes are the walk's start, reached as the
// walk reached it (its links followed); nothing below it is followed. start
// is who the walk's start was, origin where the folder stood; whatever of
// them is known must still be so, or the line is left.
struct DeletionLine {
    const char* path;
    int length;
    int startLength;
    FolderId start;
    LineFolder origin;
};

// Why a line's folder was not deleted.
enum LeftReason {
    LeftGone = 0,           // no folder to open at its path any more: gone, a link or a file
    LeftMoved,              // its way no longer leads through the folders searched
    LeftNotEmpty,           // something is in it now
    LeftUnreadable,         // its listing could not be read
    LeftRefused,            // the file system refused a step
    LeftTrashRefused,       // the trash did not take it
    LeftInTrash,            // it took in something in the trash and could not go back
    LeftInPlace             // the trash reported success, but it is still there
};

// What the work met besides the lines it lists and deletes, for a shell
// that names it.
enum OutcomeKind {
    OutcomeLeft,            // a line's folder was not deleted, for reason
    OutcomeUnlistable,      // a folder the walk entered could not be listed
    OutcomeListingBroken,   // a folder's listing broke off: it was judged on what it gave
    OutcomeSkippedLong,     // a subfolder the walk did not enter: its path would pass the path limit
    OutcomeAsideRestored,   // files a stopped deletion had set aside went back into their folder
    OutcomeAsideFinished    // the folder they came from was gone: its deletion was finished
};

struct Outcome {
    int kind;               // an OutcomeKind
    int reason;             // a LeftReason, for OutcomeLeft
    int error;              // the platform's error number behind it; 0 none
    int index;              // the line, for OutcomeLeft; -1 none
    const char* path;       // the line, or the folder the outcome is about
    int length;
    const char* name;       // for OutcomeSkippedLong: the subfolder's name in path; else NULL
};

// What a stopped deletion's set-aside files beside a folder came to.
enum AsideStep {
    AsideNone = 0,          // there were none
    AsideRestored,          // they are back in the folder, and their set-aside folder is gone
    AsideCleared,           // its set-aside folder was empty, and is gone
    AsideKept               // they could not all go back: they stay beside it
};

// What a walk will open, told to the shell before it opens its start: the
// start, its link followed; then every subfolder that WalkEnters (Search.h)
// admits, levels below the start no deeper than deepestListed.
struct WalkPlan {
    const PathRules* rules;
    int deepestListed;      // the deepest level whose listings the walk opens, the start's
                            // being 1; 0: no limit
    SearchOptions options;
    int oneVolume;          // 1: a folder on another volume than the start's is passed by, not listed
};

// What nextEntry gives.
enum ListingStep {
    ListingBroken = -1,     // the listing broke off with an error: it is incomplete
    ListingEnd = 0,         // every entry has been delivered
    ListingEntry = 1        // one more entry
};

// What a path names right now.
enum PathKind {
    PathMissing = 0,
    PathFile = 1,           // anything that is not a folder
    PathFolder = 2
};

// What moving a folder into the trash did.
enum TrashStep {
    TrashRefused = 0,       // the folder is where it was
    TrashMoved = 1,         // it is in the trash, and its handle still looks at it there
    TrashHandedOver = 2     // the platform's recycle bin took it, out of the handle's reach
};

// What one step of the message pump met.
enum PumpStep {
    PumpGoOn = 0,
    PumpCancelKey = 1,      // Escape or X was pressed
    PumpClosing = 2         // the program is asked to end: the work stops at once
};

// What history and list reads give besides a length.
enum {
    NoSuchItem = -1,
    ItemTooLong = -2
};

struct Port {
    PathRules rules;

    // Folders and files.
    // Opens the listing of the folder whose path fills path[0..length); path[length]
    // is the separator and path[length + 1] a NUL. The shell may use the next two
    // bytes while it opens the listing and leaves the separator and the NUL in place.
    // The first nextEntry delivers the listing's first entry. NULL: it can't be listed.
    // A folder that is a symbolic link is listed only with followLink (the walk's
    // own start); any other is never followed.
    void (*beginWalk)(const WalkPlan* plan);                  // the walk that opens its start next
    void* (*openListing)(char* path, int length, int followLink);
    void (*listingFolder)(void* listing, FolderId* id);      // the listed folder's identity, as it was listed
    int (*nextEntry)(void* listing, FolderEntry* entry);     // a ListingStep
    void (*closeListing)(void* listing);
    int (*listingError)();                                   // the platform's error number behind the last
                                                             // listing that could not be opened or broke off
    int (*pathKind)(const char* path);                       // a PathKind
    int (*folderTimes)(const char* path, LocalTime times[3]);// created, modified, accessed; 0 unreadable

    // Deleting one folder, anchored to it: openDeletion opens the folder a
    // result line names once, and every later step acts on that folder and
    // its parent, whatever the path names by then. The line's path stays as
    // it is until closeDeletion. NULL: no folder to delete, or not the one
    // the search found there (deletionFault says which).
    void* (*openDeletion)(const DeletionLine* line);
    void* (*listDeletion)(void* folder);                     // read now, through the handle; NULL unreadable.
                                                             // nextEntry and closeListing serve it
    void* (*openDeletionChild)(void* folder, const char* name);
                                                             // its subfolder name, opened through its handle,
                                                             // never through a link, as one more folder open
                                                             // for deletion; NULL none (deletionFault(NULL))
    int (*insideTrash)(void* folder);                        // 1 inside a recycle bin: it can't take it again
    int (*removeDeletion)(void* folder);                     // 1 removed: it was the folder opened, and empty
    int (*trashDeletion)(void* folder);                      // a TrashStep
    int (*untrashDeletion)(void* folder);                    // after TrashMoved: 1 back in its place, 0 it
                                                             // stays in the trash, restorable from there
    int (*setAsideFile)(void* folder, const char* name);     // moves its file name out of it into its set-aside
                                                             // folder beside it (SetAside.h); 1 done
    void (*putBackFile)(void* folder);                       // the files set aside go back into the folder
    void (*dropSetAside)(void* folder);                      // the files set aside are deleted, and their folder
    int (*restoreSetAside)(void* folder);                    // an AsideStep: a stopped deletion's set-aside
                                                             // folder beside it, its files put back
    int (*finishSetAside)(void* aside, const JunkList* junk);// the set-aside folder opened (its folder is gone):
                                                             // its files (each a set-aside name, SetAside.h)
                                                             // and itself deleted; 1 done
    int (*deletionGone)(void* folder);                       // 1 when the folder is no longer on disk
    int (*deletionFault)(void* folder, int* error);          // a LeftReason for the last step that failed, of
                                                             // folder or (NULL) of the last openDeletion; the
                                                             // platform's error number in *error, 0 none
    void (*closeDeletion)(void* folder);

    // The result list: lines of bytes, one selection flag each, in the order added.
    int (*listAppend)(const char* text, int length, const LineFolder* origin);
                                                             // index of the new line, negative on failure
    int (*listFolder)(int index, LineFolder* folder);         // 1 with what the line's folder is; 0 not known
    void (*listSetFolders)(int index, uint32_t folders);     // the line stands for this many folders now
    int (*listCount)();
    int (*listTextLength)(int index);                        // negative when there is no such line
    int (*listText)(int index, char* buffer, int size);      // length; negative: no line, or it does not fit
    int (*listRemove)(int index);                            // lines left, negative on failure
    void (*listClear)();
    int (*listSelected)(int index);                          // 1 selected, 0 not
    void (*listSelect)(int index, int on);
    int (*listSelectedCount)();
    void (*listSetCaret)(int index);                         // scrolled fully into view; a non-line is refused
    void (*listSetExtent)(int pixels);                       // the horizontal scrolling width
    int (*listTextWidth)(const char* text, int length);      // pixels in the list's font; negative on failure
    void (*focusList)();

    // The folder text and its history, newest entry first.
    int (*folderText)(char* buffer, int size);               // length; negative when it does not fit
    void (*setFolderText)(const char* text);
    void (*postFolderText)(int passes);                      // FolderTextRefresh(passes) from the message loop
    int (*historyFind)(const char* text);                    // the entry naming the same folder; negative none
                                                             // (Win32 in any case, POSIX byte for byte)
    void (*historyInsert)(int index, const char* text);
    int (*historyAppend)(const char* text);                  // index of the new entry, negative on failure
    void (*historyRemove)(int index);
    int (*historyText)(int index, char* buffer, int size);   // length, NoSuchItem or ItemTooLong
    int (*historyCurrent)();                                 // negative when none is picked
    void (*historySelect)(int index);

    // The window.
    void (*setStatus)(const char* text);
    void (*enableDelete)(int on);
    void (*setSearchCaption)(const char* text);
    void (*setDeleteCaption)(const char* text);
    void (*showOptionBoxes)(int dsktpIni, int oneStage);     // the check boxes show the options
    void (*applyTopMost)(int on);
    void (*activateTip)(int on);
    void (*removeTip)();
    void (*addTip)(int index, const char* text);             // the times tip for line index
    void (*postCommand)(unsigned id, int arg);               // the command as a click gives it, through
                                                             // the busy gate, from the message loop
    void (*tellOutcome)(const Outcome* outcome);             // what the work met, for a shell that names it

    // Long work.
    void (*holdPainting)();
    void (*releasePainting)(int withScrollBars);
    int (*pumpStep)();                                       // a PumpStep; never waits
    void (*pause)(int milliseconds);
    uint32_t (*clockMs)();
    int (*shiftDown)();

    // The desktop.
    void (*openFolder)(const char* path);
    void (*revealFolder)(const char* path);                  // the file manager, with the folder selected
    char* (*beginClipboardText)(int size);                   // a zeroed block; NULL on failure
    void (*addClipboardPath)(const char* path, int length);  // a copied line's exact bytes, for a shell
                                                             // that offers them beside the text; may be NULL
    void (*endClipboardText)(char* block, int length);       // puts the text on the clipboard, or frees it
    int (*chooseFolder)(int preselect, char* path, int size);// 1 with the chosen folder in path
    void (*requestClose)();
    void (*openHelp)();
    void (*showAbout)();
    int (*readSettingsFile)(uint8_t* buffer, int size);      // bytes read; negative when it can't be opened
    int (*writeSettingsFile)(const uint8_t* data, int size); // 1 when it could be opened
    int (*readJunkFile)(uint8_t* buffer, int size);          // the junk list's file beside the settings file,
    int (*writeJunkFile)(const uint8_t* data, int size);     // as the two above
    int (*editJunkList)(char* text, int size);               // the junk list's dialog, the list's text in text;
                                                             // 1 with the text the user made of it (NUL ended)
};
