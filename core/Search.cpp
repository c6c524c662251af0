#include "Search.h"
#include "CoreState.h"
#include "History.h"
#include "LongWork.h"
#include "NameMatch.h"
#include "Status.h"
#include "Texts.h"
#include "Verdict.h"
#include <string.h>

enum {
    StatusEveryFolders = 8,     // the status line shows the counts after every this many folders
    OneStageDeepest = 2,        // with One Stage the walk lists the chosen folder and those inside it
    ExtentMargin = 4            // pixels the list's extent gives beyond its widest line
};

// The walk writes a separator, a pattern and two NULs behind the longest path it enters.
static_assert(MaxPathLimit + 4 < PathCapacity, "the working path holds the longest path and its pattern");

int WalkStart(const char* text, int length, const PathRules* rules)
{
    // A three-byte text is a drive root: the walk writes its own backslash.
    if (rules->driveRoots) return length == 3 ? 2 : length;
    // A trailing separator is not doubled into the lines; "/" walks from 0.
    while (length > 0 && text[length - 1] == rules->separator) length--;
    return length;
}

// Writes the text searched, as the history keeps it, into historyText: the
// path the walk left, cut at start, with its form back. A drive letter and
// colon become the root again, and a POSIX text gets its trailing
// separators back.
static void KeepSearchedText(int length, int start)
{
    char* text = core->historyText;
    memcpy(text, core->pathBuffer, (size_t)start);
    text[start] = 0;
    if (port->rules.driveRoots) {
        if (text[0] && text[1] && !text[2]) {
            text[2] = '\\';
            text[3] = 0;
        }
        return;
    }
    for (int i = start; i < length; i++) text[i] = port->rules.separator;
    text[length] = 0;
}

SearchOptions OptionsOf(const SettingsBlock* settings)
{
    SearchOptions options = {};
    options.dsktpIni = settings->dsktpIni != 0;
    options.oneStage = settings->oneStage != 0;
    return options;
}

WalkPlan SearchPlan(const SettingsBlock* settings, const PathRules* rules)
{
    WalkPlan plan = {};
    plan.rules = rules;
    plan.options = OptionsOf(settings);
    plan.deepestListed = plan.options.oneStage ? OneStageDeepest : 0;
    return plan;
}

int WalkLists(const WalkPlan* plan, int depth)
{
    return plan->deepestListed <= 0 || depth <= plan->deepestListed;
}

int WalkEnters(const WalkPlan* plan, int pathLength, const char* name, int length)
{
    if (length == 0 || pathLength + length >= plan->rules->pathLimit) return 0;
    char last = name[length - 1];
    return !(plan->rules->trailingDotBlankBlocked && (last == '.' || last == ' '));
}

void RunSearch()
{
    if (port->shiftDown()) {   // Search with Shift only clears
        UpdateStatus(StatusReset);
        return;
    }
    int length = ReadFolderText(core->pathBuffer);
    UpdateStatus(StatusReset);
    if (length <= 0) return;
    int start = WalkStart(core->pathBuffer, length, &port->rules);
    core->walkStart = start;
    BeginLongWork();
    port->setSearchCaption(BusyCaption);
    core->scanDepth = 0;
    core->walkPlan = SearchPlan(&core->settings, &port->rules);
    port->beginWalk(&core->walkPlan);
    int rc = ScanFolder(start);
    EndLongWork();
    if (rc == -1) return;
    port->setSearchCaption(SearchCaption);
    if (rc == 1 || core->resultCount != 0) {
        KeepSearchedText(length, start);
        PushHistory(core->historyText);
    }
    port->listSetExtent(core->maxTextWidth + ExtentMargin);
    port->focusList();
    core->hoverIndex = port->rules.noHoverLine;
    UpdateStatus(StatusRecount);
}

// 1 when the path ends at a bare root ("D:" or the empty POSIX root), which
// names another folder than the root unless its separator follows.
static int IsBareRoot(const char* path, int end)
{
    if (port->rules.driveRoots) return end == 2 && path[1] == ':';
    return end == 0;
}

// Appends the found folder in pathBuffer (end bytes) to the result list.
static void AddFoundFolder(int end)
{
    char* path = core->pathBuffer;
    int length = end;
    if (IsBareRoot(path, end)) {
        path[end] = port->rules.separator;
        path[end + 1] = 0;
        length = end + 1;
    }
    int index = port->listAppend(path, length);
    if (index >= 0) {
        core->resultCount++;
        port->listSetCaret(index);
        int width = port->listTextWidth(path, length);
        if (width > core->maxTextWidth) core->maxTextWidth = width;
    }
    path[end] = 0;
}

int ScanFolder(int end)
{
    int r = PumpMessages();
    if (r <= 0) return r;
    core->scanDepth++;
    if (!WalkLists(&core->walkPlan, core->scanDepth)) return 1;

    char* path = core->pathBuffer;
    path[end] = port->rules.separator;
    path[end + 1] = 0;
    // The folder the user chose may be reached through a link; nothing below it is.
    void* listing = port->openListing(path, end, core->scanDepth == 1);
    if (!listing) {
        path[end] = 0;
        return 1;
    }

    FolderTally tally;
    StartTally(&tally);
    FolderEntry entry;
    int step;
    while ((step = port->nextEntry(listing, &entry)) == ListingEntry) {
        const char* name = entry.name;
        if (!entry.isFolder) {
            CountFileEntry(&tally, name, &core->walkPlan.options);
            continue;
        }
        if (IsDotEntry(name)) continue;
        int length = (int)strlen(name);
        if (!WalkEnters(&core->walkPlan, end, name, length)) {
            tally.entries++;
            continue;
        }
        memcpy(path + end + 1, name, length + 1);
        int rc = ScanFolder(end + 1 + length);
        core->scanDepth--;
        if (rc <= 0) {
            port->closeListing(listing);
            path[end] = 0;
            return rc;
        }
        tally.entries++;
    }
    tally.complete = step == ListingEnd;
    port->closeListing(listing);
    path[end] = 0;
    core->scannedCount++;

    if (IsFolderFound(&tally, &core->walkPlan.options)) AddFoundFolder(end);
    else if (core->scannedCount % StatusEveryFolders != 0) return 1;

    char text[StatusTextSize];
    FormatFolderCounts(text, core->resultCount, core->scannedCount);
    port->setStatus(text);
    r = PumpMessages();
    return r <= 0 ? r : 1;
}
