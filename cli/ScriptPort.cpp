// The platform as the core sees it without a window: the POSIX file layer
// for folders and deletion, standard output for the result list, standard
// error for what the work met, SIGINT as the cancel key, and nothing for
// the window's controls, the history, the desktop or the settings file.
#include "ScriptState.h"
#include "../core/DisplayText.h"
#include "../core/PortParts.h"
#include "../posix/PosixPort.h"
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

ScriptState script;
volatile sig_atomic_t interrupted;

enum {
    // A path quoted on standard error keeps this many bytes of its head and
    // of its tail when it is longer than both and the marker between them.
    QuotedHeadBytes = 96,
    QuotedTailBytes = 160
};

static const char QuotedCut[] = "...";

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

// 1 for a byte that continues a UTF-8 sequence, where no cut is made.
static int ContinuesSequence(char byte)
{
    return ((unsigned char)byte & 0xC0) == 0x80;
}

// Writes path[0..length) to standard error in its visible form, its middle
// cut out when it is long, and then ending.
static void QuotePath(const char* path, int length, char ending)
{
    if (length <= QuotedHeadBytes + QuotedTailBytes + (int)sizeof(QuotedCut)) {
        WriteText(stderr, path, length, ending, 1);
        return;
    }
    int head = QuotedHeadBytes, tail = length - QuotedTailBytes;
    while (head > 0 && ContinuesSequence(path[head])) head--;
    while (tail < length && ContinuesSequence(path[tail])) tail++;
    WriteText(stderr, path, head, QuotedCut[0], 1);
    fputs(QuotedCut + 1, stderr);
    WriteText(stderr, path + tail, length - tail, ending, 1);
}

void ReportPath(const char* path, int length, const char* format, ...)
{
    fputs("quarnevix: ", stderr);
    if (length == 0) fputs("/:", stderr);
    else QuotePath(path, length, ':');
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
    case LeftMoved: return "no longer inside the folder searched: it or a folder on its way was moved";
    case LeftNotEmpty: return "not empty";
    case LeftUnreadable: return "can't be read";
    case LeftRefused: return "refused by the file system";
    case LeftTrashRefused: return "the trash refused it";
    case LeftInTrash: return "not empty; left in the trash";
    case LeftInPlace: return "the trash reported success, but it is still there";
    }
    return "not a folder the deletion takes";
}

// Names a line left on standard error, with its reason and error.
static void ReportLeft(const Outcome* outcome)
{
    const char* reason = ReasonText(outcome->reason);
    if (outcome->error) ReportPath(outcome->path, outcome->length, "left: %s: %s", reason, strerror(outcome->error));
    else ReportPath(outcome->path, outcome->length, "left: %s", reason);
    script.failed = 1;
}

// Names a subfolder the walk did not enter for its path's length: its path
// is the folder's, a slash and its name.
static void ReportSkippedLong(const Outcome* outcome)
{
    std::string path(outcome->path, (size_t)outcome->length);
    path += '/';
    path += outcome->name;
    ReportPath(path.data(), (int)path.size(), "skipped: its path is longer than %d bytes", PosixRules.pathLimit);
    script.failed = 1;
}

// Folders and files: the POSIX layer's, whose outcomes the core tells.

Port* ScriptFileCalls()
{
    return const_cast<Port*>(ScriptPort());
}

// The result list: kept for a deletion, printed as found for --list.

// A found folder is printed at once, or kept for the deletion with the
// walk's start and where it stood.
static int ListAppend(const char* text, int length, const LineFolder* origin)
{
    if (!script.keepLines) {
        PrintPath(text, length);
        return script.listed++;
    }
    script.lines.push_back(ScriptLine{ script.text.size(), length, 0, *origin });
    script.text.append(text, (size_t)length);
    return (int)script.lines.size() - 1;
}

// 1 when index names a kept line.
static int IsLine(int index) { return index >= 0 && (size_t)index < script.lines.size(); }

static int ListFolder(int index, LineFolder* origin)
{
    if (!IsLine(index)) return 0;
    *origin = script.lines[(size_t)index].origin;
    return 1;
}

static void ListSetFolders(int index, uint32_t folders)
{
    if (IsLine(index)) script.lines[(size_t)index].origin.folders = folders;
}

static int ListCount() { return script.keepLines ? (int)script.lines.size() : script.listed; }
static int ListTextLength(int index) { return IsLine(index) ? script.lines[(size_t)index].length : -1; }

static int ListText(int index, char* buffer, int size)
{
    if (!IsLine(index)) return -1;
    const ScriptLine& line = script.lines[(size_t)index];
    if (line.length >= size) return -1;
    memcpy(buffer, script.text.data() + line.offset, (size_t)line.length);
    buffer[line.length] = 0;
    return line.length;
}

// A line goes once its folder is deleted: it is printed. One the walk takes
// back, as a nested line stands for it, goes unprinted.
static int ListRemove(int index)
{
    if (!IsLine(index)) return -1;
    const ScriptLine& line = script.lines[(size_t)index];
    if (script.deleting) PrintPath(script.text.data() + line.offset, line.length);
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

static void ListSelect(int index, int on)
{
    if (IsLine(index)) script.lines[(size_t)index].selected = on;
}

// The lines the deletion is still to take.
static int ListSelectedCount()
{
    int count = 0;
    for (const ScriptLine& line : script.lines) count += line.selected;
    return count;
}

static int ListTextWidth(const char*, int) { return 0; }

// What the work met: every line left, every folder not searched, and what
// a stopped deletion left and this run put right, named on standard error.
static void TellOutcome(const Outcome* outcome)
{
    switch (outcome->kind) {
    case OutcomeLeft:
        ReportLeft(outcome);
        return;
    case OutcomeUnlistable:
        if (outcome->reason == LeftMoved)
            ReportPath(outcome->path, outcome->length, "can't be listed: it is no longer the folder named");
        else ReportPath(outcome->path, outcome->length, "can't be listed: %s", strerror(outcome->error));
        script.failed = 1;
        return;
    case OutcomeListingBroken:
        ReportPath(outcome->path, outcome->length, "listing broke off: %s", strerror(outcome->error));
        script.failed = 1;
        return;
    case OutcomeSkippedLong:
        ReportSkippedLong(outcome);
        return;
    case OutcomeAsideRestored:
        ReportPath(outcome->path, outcome->length, "its files set aside by a deletion that was stopped are back in it");
        return;
    case OutcomeAsideFinished:
        ReportPath(outcome->path, outcome->length, "gone: the deletion that was stopped is finished");
        return;
    }
}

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
static void HistoryInsert(int, const char*) {}
static void HistoryRemove(int) {}
static void HistorySelect(int) {}

// The window's controls are not there.
static void ListSetCaret(int) {}
static void ListSetExtent(int) {}
static void FocusList() {}
static void SetFolderText(const char*) {}
static void PostFolderText(int) {}
static void PostCommand(unsigned, int) {}
static void SetStatus(const char*) {}
static void EnableDelete(int) {}
static void SetSearchCaption(const char*) {}
static void SetDeleteCaption(const char*) {}
static void ShowOptionBoxes(int, int) {}
static void ApplyTopMost(int) {}
static void ActivateTimesTip(int) {}
static void RemoveTimesTool() {}
static void AddTimesTool(int, const char*) {}

// Long work: SIGINT is the cancel key, a closed standard output ends the work.
static int PumpStep()
{
    if (script.outputClosed) return PumpClosing;
    return interrupted ? PumpCancelKey : PumpGoOn;
}

// The painting pace never comes due, and nothing waits to be seen.
static uint32_t ClockMs() { return 0; }
static void HoldPainting() {}
static void ReleasePainting(int) {}
static void Pause(int) {}
static int ShiftDown() { return 0; }

// The desktop is not there.
static void OpenFolder(const char*) {}
static void RevealFolder(const char*) {}
static char* BeginClipboardText(int) { return nullptr; }
static void EndClipboardText(char*, int) {}
static int ChooseFolder(int, char*, int) { return 0; }
static void RequestClose() {}
static void OpenHelp() {}
static void ShowAbout() {}

// Settings and the junk list's file are neither read nor written.
static int ReadSettingsFile(uint8_t*, int) { return -1; }
static int WriteSettingsFile(const uint8_t*, int) { return 0; }
static int ReadJunkFile(uint8_t*, int) { return -1; }
static int WriteJunkFile(const uint8_t*, int) { return 0; }
static int ShowJunkDialog(char*, int) { return 0; }

void FillFilesPort(Port* table)
{
    FillPosixFilePort(table);
    SETTINGS_FILE_PORT_ENTRIES(FILL_PORT_ENTRY)
}

void FillControlsPort(Port* table)
{
    CONTROLS_PORT_ENTRIES(FILL_PORT_ENTRY)
}

void FillLongWorkPort(Port* table)
{
    LONG_WORK_PORT_ENTRIES(FILL_PORT_ENTRY)
}

void FillDesktopPort(Port* table)
{
    DESKTOP_PORT_ENTRIES(FILL_PORT_ENTRY)
}

const Port* ScriptPort()
{
    static Port table;
    if (!table.pumpStep) FillPortParts(&table, PosixRules);
    return &table;
}
