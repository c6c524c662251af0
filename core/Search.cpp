#include "Search.h"
#include "CoreState.h"
#include "Delete.h"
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

SearchOptions OptionsOf(const SettingsBlock* settings, const JunkList* junk)
{
    SearchOptions options = {};
    options.dsktpIni = settings->dsktpIni != 0;
    options.oneStage = settings->oneStage != 0;
    options.ignoreJunk = OptionOn(settings->ignoreJunk) && junk;
    options.nested = OptionOn(settings->nested);
    options.junk = junk;
    return options;
}

WalkPlan SearchPlan(const SettingsBlock* settings, const PathRules* rules, const JunkList* junk)
{
    WalkPlan plan = {};
    plan.rules = rules;
    plan.options = OptionsOf(settings, junk);
    plan.deepestListed = plan.options.oneStage ? OneStageDeepest : 0;
    return plan;
}

int WalkLists(const WalkPlan* plan, int depth)
{
    return plan->deepestListed <= 0 || depth <= plan->deepestListed;
}

int WalkPathTooLong(const WalkPlan* plan, int pathLength, int length)
{
    return pathLength + length >= plan->rules->pathLimit;
}

int WalkEnters(const WalkPlan* plan, int pathLength, const char* name, int length)
{
    if (length == 0 || WalkPathTooLong(plan, pathLength, length)) return 0;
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
    port->setSearchCaption(ShownText(BusyText));
    core->scanDepth = 0;
    core->walkPlan = SearchPlan(&core->settings, &port->rules, &core->junkList);
    core->walkPlan.oneVolume = core->stayOnVolume;
    port->beginWalk(&core->walkPlan);
    int rc = ScanFolder(start);
    EndLongWork();
    if (rc == -1) return;
    port->setSearchCaption(ShownText(SearchText));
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

// Appends the found folder in pathBuffer (end bytes) to the result list,
// with where it stood.
static void AddFoundFolder(int end, const LineFolder* origin)
{
    char* path = core->pathBuffer;
    int length = end;
    if (IsBareRoot(path, end)) {
        path[end] = port->rules.separator;
        path[end + 1] = 0;
        length = end + 1;
    }
    int index = port->listAppend(path, length, origin);
    if (index >= 0) {
        core->resultCount++;
        core->foundFolders += origin->folders;
        port->listSetCaret(index);
        int width = port->listTextWidth(path, length);
        if (width > core->maxTextWidth) core->maxTextWidth = width;
    }
    path[end] = 0;
}

// Tells the shell what the walk met at the folder of pathBuffer[0..end):
// an OutcomeKind, the platform's error behind it, and for a subfolder left
// a plain entry its name.
static void TellWalk(int kind, int end, int error, const char* name, int reason = LeftGone)
{
    Outcome outcome = {};
    outcome.kind = kind;
    outcome.reason = reason;
    outcome.error = error;
    outcome.index = -1;
    outcome.path = core->pathBuffer;
    outcome.length = end;
    outcome.name = name;
    port->tellOutcome(&outcome);
}

// 1 when held is not known, or is the same folder as listed.
static int SameFolder(const FolderId* held, const FolderId* listed)
{
    if (held->volume == 0 && held->file == 0) return 1;
    return held->volume == listed->volume && held->file == listed->file;
}

// 1 when the listed folder lies on another volume than the walk's start
// and the walk stays on the start's.
static int IsOffVolume(const FolderId* folder)
{
    return core->walkPlan.oneVolume && core->scanDepth > 1 && folder->volume != core->walkStartId.volume;
}

// What the walk of one folder found: whether the folder qualifies, and the
// folders it then stands for.
struct ScanResult {
    int qualifies;
    uint32_t folders;
};

// With nested, a folder found takes the place of the lines of the folders
// found below it: they are the lines added since its walk began, the last
// ones of the list, standing for the folders its tally counted.
static void TakeBackLinesBelow(uint32_t firstLine, const FolderTally* tally)
{
    while (core->resultCount > firstLine) {
        int left = port->listRemove((int)core->resultCount - 1);
        if (left < 0) break;
        core->resultCount = (uint32_t)left;
    }
    core->foundFolders -= tally->nestedFolders;
}

// Walks the folder of pathBuffer[0..end), which parent holds (all 0 for
// the walk's start); what it found in *result.
static int ScanFolderIn(int end, const FolderId* parent, ScanResult* result)
{
    result->qualifies = 0;
    result->folders = 0;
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
        TellWalk(OutcomeUnlistable, end, port->listingError(), nullptr);
        path[end] = 0;
        return 1;
    }
    LineFolder found = { *parent, {}, 0 };
    port->listingFolder(listing, &found.folder);
    if (core->scanDepth == 1) {
        // A start the shell held before the walk must be the one listed.
        if (!SameFolder(&core->heldStart, &found.folder)) {
            port->closeListing(listing);
            TellWalk(OutcomeUnlistable, end, 0, nullptr, LeftMoved);
            path[end] = 0;
            return 1;
        }
        core->walkStartId = found.folder;
    }
    // A folder on another volume is passed by as a plain entry.
    if (IsOffVolume(&found.folder)) {
        port->closeListing(listing);
        path[end] = 0;
        return 1;
    }

    const SearchOptions* options = &core->walkPlan.options;
    uint32_t firstLine = core->resultCount;
    FolderTally tally;
    StartTally(&tally);
    FolderEntry entry;
    int step;
    while ((step = port->nextEntry(listing, &entry)) == ListingEntry) {
        const char* name = entry.name;
        if (!entry.isFolder) {
            CountFileEntry(&tally, name, entry.isFile, options);
            continue;
        }
        if (IsDotEntry(name)) continue;
        int length = (int)strlen(name);
        // What a stopped deletion set aside here goes back first; gone, it is no entry.
        if (MeetSetAsideFolder(end, name, length, &found.folder)) continue;
        if (!WalkEnters(&core->walkPlan, end, name, length)) {
            if (WalkPathTooLong(&core->walkPlan, end, length)) TellWalk(OutcomeSkippedLong, end, 0, name);
            tally.entries++;
            continue;
        }
        memcpy(path + end + 1, name, length + 1);
        ScanResult below;
        int rc = ScanFolderIn(end + 1 + length, &found.folder, &below);
        core->scanDepth--;
        if (rc <= 0) {
            port->closeListing(listing);
            path[end] = 0;
            return rc;
        }
        CountFolderEntry(&tally, below.qualifies, below.folders, options);
    }
    tally.complete = step == ListingEnd;
    if (!tally.complete) TellWalk(OutcomeListingBroken, end, port->listingError(), nullptr);
    port->closeListing(listing);
    path[end] = 0;
    core->scannedCount++;

    if (IsFolderFound(&tally, options)) {
        result->qualifies = 1;
        result->folders = FoldersFound(&tally);
        if (tally.nestedFolders) TakeBackLinesBelow(firstLine, &tally);
        found.folders = result->folders;
        AddFoundFolder(end, &found);
    } else if (core->scannedCount % StatusEveryFolders != 0) {
        return 1;
    }

    char text[StatusTextSize];
    FormatFolderCounts(text, FoundCount(), core->scannedCount);
    port->setStatus(text);
    r = PumpMessages();
    return r <= 0 ? r : 1;
}

int ScanFolder(int end)
{
    const FolderId unknown = {};
    ScanResult result;
    return ScanFolderIn(end, &unknown, &result);
}
