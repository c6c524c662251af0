// The platform as the core sees it without a window: the POSIX file layer
// for folders and deletion, standard output for the result list, SIGINT as
// the cancel key, and nothing for the window's controls, the history, the
// desktop or the settings file.
#include "ScriptState.h"
#include "../core/DisplayText.h"
#include "../posix/PosixPort.h"
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

ScriptState script;
volatile sig_atomic_t interrupted;

// The POSIX layer's own entries, which the ones below wrap.
static Port posix;

// Writes bytes[0..length) and ending to stream: exact bytes, or with visible
// set in their visible form. 0 when the stream refused them.
static int WriteText(FILE* stream, const char* bytes, int length, char ending, int visible)
{
    if (visible && !IsPlainDisplayText(bytes, length)) {
        std::string shown((size_t)DisplayTextLength(bytes, length) + 1, '\0');
        int shownLength = WriteDisplayText(bytes, length, &shown[0], (int)shown.size());
        if (shownLength < 0) return 0;
        return fwrite_unlocked(shown.data(), 1, (size_t)shownLength, stream) == (size_t)shownLength
            && putc_unlocked(ending, stream) != EOF;
    }
    return fwrite_unlocked(bytes, 1, (size_t)length, stream) == (size_t)length && putc_unlocked(ending, stream) != EOF;
}

void PrintPath(const char* path, int length)
{
    if (script.outputClosed) return;
    char ending = script.arguments.nulEnded ? '\0' : '\n';
    if (WriteText(stdout, path, length, ending, script.outTerminal && !script.arguments.nulEnded)) return;
    script.outputClosed = 1;
    script.outputError = errno;
}

void ReportPath(const char* path, int length, const char* format, ...)
{
    fputs("quarnevix: ", stderr);
    if (length == 0) fputs("/:", stderr);
    else WriteText(stderr, path, length, ':', script.errTerminal);
    fputc(' ', stderr);
    va_list arguments;
    va_start(arguments, format);
    vfprintf(stderr, format, arguments);
    va_end(arguments);
    fputc('\n', stderr);
}

// The text of a LeftReason.
static const char* ReasonText(int reason)
{
    switch (reason) {
    case LeftGone: return "no folder there: gone, a link or a file";
    case LeftNotEmpty: return "not empty";
    case LeftUnreadable: return "can't be read";
    case LeftRefused: return "refused by the file system";
    case LeftTrashRefused: return "the trash refused it";
    case LeftInTrash: return "not empty; left in the trash";
    case LeftInPlace: return "the trash reported success, but it is still there";
    }
    return "not a folder the deletion takes";
}

void ReportLeftLine()
{
    if (script.pending < 0) return;
    const ScriptLine& line = script.lines[(size_t)script.pending];
    const char* path = script.text.data() + line.offset;
    const char* reason = ReasonText(script.reason);
    if (script.reasonError) ReportPath(path, line.length, "left: %s: %s", reason, strerror(script.reasonError));
    else ReportPath(path, line.length, "left: %s", reason);
    script.failed = 1;
    script.pending = -1;
}

// Notes why the pending line's folder is left, should it be.
static void NoteReason(int reason, int error)
{
    script.reason = reason;
    script.reasonError = error;
}

// Folders and files: the POSIX layer's, with what fails reported.

// The path lengths of the walk's open listings, innermost last: the walk's
// path keeps each one's bytes while its subfolders are walked.
static std::vector<int> listingLengths;

// A folder the walk can't list is named on standard error, and the run ends with 1.
static void* OpenWalkListing(char* path, int length, int followLink)
{
    void* listing = posix.openListing(path, length, followLink);
    if (!listing) {
        ReportPath(path, length, "can't be listed: %s", strerror(errno));
        script.failed = 1;
    } else {
        listingLengths.push_back(length);
    }
    return listing;
}

// A walk's listing that broke off is named on standard error too.
static int NextWalkEntry(void* listing, FolderEntry* entry)
{
    int step = posix.nextEntry(listing, entry);
    if (step == ListingBroken && !script.deleting && !listingLengths.empty()) {
        ReportPath(script.pathBuffer, listingLengths.back(), "listing broke off: %s", strerror(errno));
        script.failed = 1;
    }
    return step;
}

// A walk's listing closes, and its path length with it.
static void CloseWalkListing(void* listing)
{
    if (!script.deleting && !listingLengths.empty()) listingLengths.pop_back();
    posix.closeListing(listing);
}

// The folder is opened with the line's own start: a path given on standard
// input is reached through links only as far as its parent, or its FOLDER.
static void* OpenDeletion(const char* path, int length, int)
{
    int start = script.pending >= 0 ? script.lines[(size_t)script.pending].start : 0;
    void* folder = posix.openDeletion(path, length, start < length ? start : length);
    NoteReason(folder ? LeftNotEmpty : LeftGone, 0);
    return folder;
}

// A folder whose listing can't be read now is left for that.
static void* ListDeletion(void* folder)
{
    void* listing = posix.listDeletion(folder);
    if (!listing) NoteReason(LeftUnreadable, errno);
    return listing;
}

// A removal refused for the folder's entries is "not empty"; any other refusal says its error.
static int RemoveDeletion(void* folder)
{
    int removed = posix.removeDeletion(folder);
    if (!removed) {
        int error = errno;
        if (error == ENOTEMPTY || error == EEXIST) NoteReason(LeftNotEmpty, 0);
        else NoteReason(LeftRefused, error);
    }
    return removed;
}

// A folder the trash does not take is left for that.
static int TrashDeletion(void* folder)
{
    int step = posix.trashDeletion(folder);
    if (step == TrashRefused) NoteReason(LeftTrashRefused, 0);
    return step;
}

// A folder that goes back from the trash took in something; one that can't stays there.
static int UntrashDeletion(void* folder)
{
    int back = posix.untrashDeletion(folder);
    NoteReason(back ? LeftNotEmpty : LeftInTrash, 0);
    return back;
}

// A desktop.ini that can't be set aside leaves its folder, for the file system's reason.
static int SetAsideFile(void* folder, const char* name)
{
    int done = posix.setAsideFile(folder, name);
    if (!done) NoteReason(LeftRefused, errno);
    return done;
}

// The result list: kept for a deletion, printed as found for --list.

// A found folder is printed at once, or kept for the deletion with the walk's start.
static int ListAppend(const char* text, int length)
{
    if (!script.keepLines) {
        PrintPath(text, length);
        return script.listed++;
    }
    script.lines.push_back(ScriptLine{ script.text.size(), length, script.walkStart, 0 });
    script.text.append(text, (size_t)length);
    return (int)script.lines.size() - 1;
}

static int ListCount() { return script.keepLines ? (int)script.lines.size() : script.listed; }

// 1 when index names a kept line.
static int IsLine(int index) { return index >= 0 && (size_t)index < script.lines.size(); }

static int ListTextLength(int index) { return IsLine(index) ? script.lines[(size_t)index].length : -1; }

// A line read for its deletion becomes the pending one; the one before is
// reported left unless it was deleted meanwhile.
static int ListText(int index, char* buffer, int size)
{
    if (!IsLine(index)) return -1;
    const ScriptLine& line = script.lines[(size_t)index];
    if (line.length >= size) return -1;
    ReportLeftLine();
    script.pending = index;
    NoteReason(LeftGone, 0);
    memcpy(buffer, script.text.data() + line.offset, (size_t)line.length);
    buffer[line.length] = 0;
    return line.length;
}

// A line goes once its folder is deleted: it is printed.
static int ListRemove(int index)
{
    if (!IsLine(index)) return -1;
    const ScriptLine& line = script.lines[(size_t)index];
    PrintPath(script.text.data() + line.offset, line.length);
    if (script.pending == index) script.pending = -1;
    script.lines.erase(script.lines.begin() + index);
    return (int)script.lines.size();
}

// A new search starts with no lines.
static void ListClear()
{
    script.lines.clear();
    script.text.clear();
    script.listed = 0;
}

static int ListSelected(int index) { return IsLine(index) ? script.lines[(size_t)index].selected : 0; }

// A line unselected by the deletion stays on disk though the trash took it.
static void ListSelect(int index, int on)
{
    if (!IsLine(index)) return;
    script.lines[(size_t)index].selected = on;
    if (on || script.pending != index) return;
    NoteReason(LeftInPlace, 0);
    ReportLeftLine();
}

// The lines the deletion is still to take.
static int ListSelectedCount()
{
    int count = 0;
    for (const ScriptLine& line : script.lines) count += line.selected;
    return count;
}

static int ListTextWidth(const char*, int) { return 0; }

// The folder text is FOLDER, absolute; there is no history.
static int FolderText(char* buffer, int size)
{
    int length = (int)strlen(script.folder);
    if (length >= size) return -1;
    memcpy(buffer, script.folder, (size_t)length + 1);
    return length;
}

// The folder searched is the newest entry already: nothing is kept.
static int HistoryFind(const char*) { return 0; }
static int HistoryAppend(const char*) { return -1; }
static int HistoryText(int, char*, int) { return NoSuchItem; }
static int HistoryCurrent() { return -1; }

// Long work: SIGINT is the cancel key, a closed standard output ends the work.
static int PumpStep()
{
    if (script.outputClosed) return PumpClosing;
    return interrupted ? PumpCancelKey : PumpGoOn;
}

// The painting pace never comes due, and nothing waits to be seen.
static uint32_t ClockMs() { return 0; }

// What the program has no use for without a window.
static void Ignore() {}
static void IgnoreInt(int) {}
static void IgnoreText(const char*) {}
static void IgnoreTwo(int, int) {}
static void IgnoreIndexText(int, const char*) {}
static void IgnoreCommand(unsigned, int) {}
static int Nothing() { return 0; }
static void IgnoreTexts(const char*, int) {}
static char* NoClipboard(int) { return nullptr; }
static void IgnoreClipboard(char*, int) {}
static int NoFolderChosen(int, char*, int) { return 0; }
static int NoSettingsRead(uint8_t*, int) { return -1; }
static int NoSettingsWritten(const uint8_t*, int) { return 0; }

Port* ScriptFileCalls()
{
    ScriptPort();
    return &posix;
}

const Port* ScriptPort()
{
    static Port table;
    if (table.pumpStep) return &table;
    table.rules = PosixRules;
    FillPosixFilePort(&posix);
    FillPosixFilePort(&table);
    table.openListing = OpenWalkListing;
    table.nextEntry = NextWalkEntry;
    table.closeListing = CloseWalkListing;
    table.openDeletion = OpenDeletion;
    table.listDeletion = ListDeletion;
    table.removeDeletion = RemoveDeletion;
    table.trashDeletion = TrashDeletion;
    table.untrashDeletion = UntrashDeletion;
    table.setAsideFile = SetAsideFile;
    table.listAppend = ListAppend;
    table.listCount = ListCount;
    table.listTextLength = ListTextLength;
    table.listText = ListText;
    table.listRemove = ListRemove;
    table.listClear = ListClear;
    table.listSelected = ListSelected;
    table.listSelect = ListSelect;
    table.listSelectedCount = ListSelectedCount;
    table.listSetCaret = IgnoreInt;
    table.listSetExtent = IgnoreInt;
    table.listTextWidth = ListTextWidth;
    table.focusList = Ignore;
    table.folderText = FolderText;
    table.setFolderText = IgnoreText;
    table.postFolderText = IgnoreInt;
    table.historyFind = HistoryFind;
    table.historyInsert = IgnoreIndexText;
    table.historyAppend = HistoryAppend;
    table.historyRemove = IgnoreInt;
    table.historyText = HistoryText;
    table.historyCurrent = HistoryCurrent;
    table.historySelect = IgnoreInt;
    table.setStatus = IgnoreText;
    table.enableDelete = IgnoreInt;
    table.setSearchCaption = IgnoreText;
    table.setDeleteCaption = IgnoreText;
    table.showOptionBoxes = IgnoreTwo;
    table.applyTopMost = IgnoreInt;
    table.activateTip = IgnoreInt;
    table.removeTip = Ignore;
    table.addTip = IgnoreIndexText;
    table.postCommand = IgnoreCommand;
    table.holdPainting = Ignore;
    table.releasePainting = IgnoreInt;
    table.pumpStep = PumpStep;
    table.pause = IgnoreInt;
    table.clockMs = ClockMs;
    table.shiftDown = Nothing;
    table.openFolder = IgnoreText;
    table.revealFolder = IgnoreText;
    table.beginClipboardText = NoClipboard;
    table.addClipboardPath = IgnoreTexts;
    table.endClipboardText = IgnoreClipboard;
    table.chooseFolder = NoFolderChosen;
    table.requestClose = Ignore;
    table.openHelp = Ignore;
    table.showAbout = Ignore;
    table.readSettingsFile = NoSettingsRead;
    table.writeSettingsFile = NoSettingsWritten;
    return &table;
}
