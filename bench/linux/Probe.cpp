// The cost probe of the benchmark's Linux side: what each call of the
// program's long work costs, one piece at a time, on the program's own
// window and port (started as qt/WindowMain.cpp starts it, without a folder), and
// where a real search spends its time, call by call and per folder: the
// walk's own cost once every listing has been read (the search again with
// its listings served from memory in walk order), and a listing's parts
// (opening by path or from the parent's handle, reading, closing, sorting)
// on the same tree.
//
//   qx_linux_probe SCRATCH LARGEST_LIST [TREE ...]
//
// SCRATCH is an empty folder the probe may fill; LARGEST_LIST the longest
// list the list's own cost is sampled at; each TREE is searched once with
// every port call the walk makes timed. Prints one line per piece.
#include "BenchClock.h"
#include "PaintWatch.h"
#include "../../qt/MainWindow.h"
#include "../../posix/Deletion.h"
#include "../../posix/FolderInfo.h"
#include "../../posix/Listing.h"
#include "../../qt/QtPort.h"
#include "../../qt/ResultList.h"
#include "../../qt/Startup.h"
#include "../../posix/Trash.h"
#include "../../core/CoreState.h"
#include "../../core/LongWork.h"
#include "../../core/Status.h"
#include "../../core/Commands.h"
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFontInfo>
#include <QTimer>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <algorithm>
#include <string>
#include <vector>

enum {
    Rounds = 5,                 // a figure is the median of this many rounds
    PumpCalls = 20000,
    StatusCalls = 2000,
    PaintCalls = 50,
    ListSample = 2000,          // lines appended at each sampled list size
    ListSteps = 4,              // sampled sizes besides 0: LARGEST_LIST in this many steps
    WidthCalls = 20000,
    FolderCount = 500,          // folders made for each file call
    SubfolderCount = 10,        // a folder of the fan-out tree
    LargeFolderCount = 20000,
    MaxDrainPasses = 100000,
    ScratchPathBytes = 4096,
    ReadBytes = 32 * 1024,      // one getdents64 call's buffer in the listing's parts
    MaxOpenListings = 4096      // nested listings a replayed search may hold open
};

// Lines the probe appends stand for no folder it found.
static const LineFolder noFolder = {};

static MainWindow* window;
static Port* table;
static Port shell;              // the table as the shell filled it

static void Row(const char* piece, double value, const char* unit)
{
    printf("  %-74s %10.2f %s\n", piece, value, unit);
    fflush(stdout);
}

static void Heading(const char* text)
{
    printf("%s\n", text);
    fflush(stdout);
}

static double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

static double UsSince(int64_t start)
{
    return (double)(NowNs() - start) / 1000.0;
}

// Handles everything pending, paints included, until nothing is left.
static void Settle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int pass = 0; pass < MaxDrainPasses && dispatcher->processEvents(QEventLoop::AllEvents); pass++) {
    }
}

// A found folder's line as the flat test tree gives them.
static const char* LineText(unsigned index)
{
    static char text[96];
    snprintf(text, sizeof(text), "/tmp/quarnevix-bench-linux/trees/flat/e%06u", index);
    return text;
}

// ---- the event loop and the status line ------------------------------------

static void ProbePump()
{
    Settle();
    std::vector<double> idle, busy;
    for (int round = 0; round < Rounds; round++) {
        int64_t start = NowNs();
        for (int i = 0; i < PumpCalls; i++) table->pumpStep();
        idle.push_back(UsSince(start) / PumpCalls);
    }
    Row("pumpStep (processEvents, nothing waiting)", Median(idle), "us");
    for (int round = 0; round < Rounds; round++) {
        BeginLongWork();
        int64_t start = NowNs();
        for (int i = 0; i < PumpCalls; i++) PumpMessages();
        busy.push_back(UsSince(start) / PumpCalls);
        EndLongWork();
        Settle();
    }
    Row("PumpMessages during long work (pump and the paced paint, one per 49 ms)", Median(busy), "us");
    // What a readiness check in place of the step costs: one descriptor
    // polled without waiting, as the display connection's would be.
    int ready = eventfd(0, EFD_CLOEXEC);
    std::vector<double> polled;
    for (int round = 0; round < Rounds && ready >= 0; round++) {
        struct pollfd watched = { ready, POLLIN, 0 };
        int64_t start = NowNs();
        for (int i = 0; i < PumpCalls; i++) poll(&watched, 1, 0);
        polled.push_back(UsSince(start) / PumpCalls);
    }
    if (ready >= 0) close(ready);
    Row("a readiness check instead: poll() of one descriptor, no wait", Median(polled), "us");
}

static void ProbeStatus()
{
    char text[StatusTextSize];
    std::vector<double> shown, shownPumped, held;
    for (int round = 0; round < Rounds; round++) {
        Settle();
        int64_t start = NowNs();
        for (int i = 0; i < StatusCalls; i++) {
            FormatFolderCounts(text, (uint32_t)i, (uint32_t)(round * StatusCalls + i));
            table->setStatus(text);
        }
        shown.push_back(UsSince(start) / StatusCalls);
        Settle();
        start = NowNs();
        for (int i = 0; i < StatusCalls; i++) {
            FormatFolderCounts(text, (uint32_t)i, (uint32_t)(round * StatusCalls + i));
            table->setStatus(text);
            table->pumpStep();
        }
        shownPumped.push_back(UsSince(start) / StatusCalls);
        table->holdPainting();
        start = NowNs();
        for (int i = 0; i < StatusCalls; i++) {
            FormatFolderCounts(text, (uint32_t)i, (uint32_t)(round * StatusCalls + i));
            table->setStatus(text);
        }
        held.push_back(UsSince(start) / StatusCalls);
        table->releasePainting(1);
    }
    Row("setStatus, painting held (as in the search)", Median(held), "us");
    Row("setStatus, shown (QLabel::setText)", Median(shown), "us");
    Row("setStatus + pumpStep, shown (the label painted each time)", Median(shownPumped), "us");
}

// Fills the list with count lines while its painting is held.
static void FillList(int count)
{
    table->listClear();
    table->holdPainting();
    for (int i = 0; i < count; i++) table->listAppend(LineText((unsigned)i), (int)strlen(LineText((unsigned)i)), &noFolder);
    table->listSetCaret(count - 1);
    table->releasePainting(1);
    Settle();
}

static void ProbePaint()
{
    FillList(ListSample);
    table->holdPainting();
    std::vector<double> plain, withBars;
    for (int round = 0; round < PaintCalls; round++) {
        int64_t start = NowNs();
        table->releasePainting(0);
        table->holdPainting();
        plain.push_back(UsSince(start));
        start = NowNs();
        table->releasePainting(1);
        table->holdPainting();
        withBars.push_back(UsSince(start));
    }
    table->releasePainting(1);
    Row("releasePainting, status and list repainted (the paced paint)", Median(plain), "us");
    Row("releasePainting with the scroll bars (every fifth paced paint)", Median(withBars), "us");
    Settle();
}

// ---- the result list ---------------------------------------------------------

// A line appended and the caret put on it as the search does, painting held,
// at list sizes from 0 to largest; then shown, and the same with painting on.
static void ProbeList(int largest)
{
    table->listClear();
    Settle();
    uint64_t heapBefore = HeapBytesInUse();
    table->holdPainting();
    int count = 0;
    for (int step = 0; step <= ListSteps; step++) {
        int size = (int)((long long)largest * step / ListSteps);
        for (; count < size; count++) table->listAppend(LineText((unsigned)count), (int)strlen(LineText((unsigned)count)), &noFolder);
        double append = 0, caret = 0;
        for (int i = 0; i < ListSample; i++, count++) {
            const char* text = LineText((unsigned)count);
            int length = (int)strlen(text);
            int64_t t0 = NowNs();
            int index = table->listAppend(text, length, &noFolder);
            int64_t t1 = NowNs();
            table->listSetCaret(index);
            append += (double)(t1 - t0);
            caret += (double)(NowNs() - t1);
        }
        char label[128];
        snprintf(label, sizeof(label), "listAppend + listSetCaret, painting held, at %d lines", size);
        Row(label, (append + caret) / ListSample / 1000.0, "us");
    }
    uint64_t heapAfter = HeapBytesInUse();
    char label[128];
    snprintf(label, sizeof(label), "heap per line, %d lines held by the list", count);
    Row(label, (double)(heapAfter - heapBefore) / count, "bytes");
    table->releasePainting(1);
    Settle();
    std::vector<double> paint;
    for (int i = 0; i < PaintCalls; i++) {
        int64_t start = NowNs();
        table->releasePainting(0);
        paint.push_back(UsSince(start));
    }
    snprintf(label, sizeof(label), "releasePainting at %d lines", count);
    Row(label, Median(paint), "us");
    // Painting on, each line's update and the caret's scroll handled by the pump.
    int64_t start = NowNs();
    for (int i = 0; i < ListSample; i++, count++) {
        const char* text = LineText((unsigned)count);
        int index = table->listAppend(text, (int)strlen(text), &noFolder);
        table->listSetCaret(index);
        table->pumpStep();
    }
    snprintf(label, sizeof(label), "listAppend + listSetCaret + pumpStep, painting on, at %d lines", count - ListSample);
    Row(label, UsSince(start) / ListSample, "us");
    table->listClear();
    Settle();

    std::vector<double> width;
    const char* text = LineText(123456);
    int length = (int)strlen(text);
    for (int round = 0; round < Rounds; round++) {
        int64_t t = NowNs();
        for (int i = 0; i < WidthCalls; i++) table->listTextWidth(text, length);
        width.push_back(UsSince(t) / WidthCalls);
    }
    Row("listTextWidth (a line of plain ASCII)", Median(width), "us");
}

// ---- the file calls ----------------------------------------------------------

static std::string Join(const std::string& folder, const char* format, int number)
{
    char name[64];
    snprintf(name, sizeof(name), format, number);
    return folder + "/" + name;
}

static void MakeFolders(const std::string& parent, const char* format, int count)
{
    mkdir(parent.c_str(), 0755);
    for (int i = 0; i < count; i++) mkdir(Join(parent, format, i).c_str(), 0755);
}

// The program's listing of a folder: opened, read whole with getdents64,
// sorted, every entry delivered, closed; the path carries the separator and
// NUL the core's working path has behind it.
static void ProgramListing(const std::string& folder)
{
    char path[ScratchPathBytes];
    int length = (int)folder.size();
    memcpy(path, folder.c_str(), (size_t)length);
    path[length] = '/';
    path[length + 1] = 0;
    void* listing = shell.openListing(path, length, 0);
    FolderEntry entry;
    while (shell.nextEntry(listing, &entry) == ListingEntry) {
    }
    shell.closeListing(listing);
}

// Microseconds per program's listing of each of folders.
static double ListingUs(const std::vector<std::string>& folders)
{
    int64_t start = NowNs();
    for (const std::string& folder : folders) ProgramListing(folder);
    return UsSince(start) / (double)folders.size();
}

// The bare walk's listing: open, getdents64 to the end, close.
static double RawListingUs(const std::vector<std::string>& folders)
{
    static char records[32 * 1024];
    int64_t start = NowNs();
    for (const std::string& folder : folders) {
        int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        while (getdents64(fd, records, sizeof(records)) > 0) {
        }
        close(fd);
    }
    return UsSince(start) / (double)folders.size();
}

static void ProbeFiles(const std::string& scratch)
{
    std::string empty = scratch + "/empty", fan = scratch + "/fan", large = scratch + "/large";
    MakeFolders(empty, "e%04d", FolderCount);
    MakeFolders(fan, "d%d", SubfolderCount);
    MakeFolders(large, "e%06d", LargeFolderCount);
    std::vector<std::string> folders;
    for (int i = 0; i < FolderCount; i++) folders.push_back(Join(empty, "e%04d", i));

    std::vector<double> program, raw;
    for (int round = 0; round < Rounds; round++) {
        program.push_back(ListingUs(folders));
        raw.push_back(RawListingUs(folders));
    }
    Row("program's listing of an empty folder (open, getdents64, sort, close)", Median(program), "us");
    Row("bare listing of an empty folder (open, getdents64 to the end, close)", Median(raw), "us");
    Row("program's listing of a folder of 10 subfolders", ListingUs(std::vector<std::string>(FolderCount, fan)), "us");
    Row("program's listing of a folder of 20,000 subfolders",
        ListingUs(std::vector<std::string>(Rounds, large)) / 1000.0, "ms");

    int64_t start = NowNs();
    for (const std::string& folder : folders) shell.pathKind(folder.c_str());
    Row("pathKind (stat)", UsSince(start) / FolderCount, "us");
    start = NowNs();
    for (const std::string& folder : folders) {
        // The line's path with two NULs behind it, as the deletion hands it on.
        std::string path = folder + '\0';
        DeletionLine line = {};
        line.path = path.c_str();
        line.length = (int)folder.size();
        line.startLength = (int)scratch.size();
        void* opened = shell.openDeletion(&line);
        if (opened) {
            shell.removeDeletion(opened);
            shell.closeDeletion(opened);
        }
    }
    Row("openDeletion, removeDeletion (unlinkat), closeDeletion, empty folder", UsSince(start) / FolderCount, "us");
    std::string trashed = scratch + "/trashed";
    MakeFolders(trashed, "t%04d", FolderCount);
    start = NowNs();
    for (int i = 0; i < FolderCount; i++) MoveToTrash(Join(trashed, "t%04d", i).c_str());
    Row("MoveToTrash, empty folder (home trash, same file system)", UsSince(start) / FolderCount, "us");
    // What these calls left to write goes to the disk before the searches.
    sync();
}

// ---- the walk's own cost, every listing read already ----------------------------

// The listings a search opened, in the order it opened them: whether each
// could be opened, its entries and how it ended. Names live in one arena.
struct RecordedEntry {
    size_t nameAt;
    int isFolder;
};

struct RecordedListing {
    int length;                 // the path's length the walk asked for
    bool opened;
    std::vector<RecordedEntry> entries;
    int end;                    // the ListingStep after the last entry
};

static std::vector<RecordedListing> recorded;
static std::string recordedNames;
static std::vector<std::pair<void*, size_t>> recording;    // open listings: shell handle, record

static void* RecordOpenListing(char* path, int length, int followLink)
{
    void* listing = shell.openListing(path, length, followLink);
    recorded.push_back({ length, listing != nullptr, {}, ListingEnd });
    if (listing) recording.push_back({ listing, recorded.size() - 1 });
    return listing;
}

static int RecordNextEntry(void* listing, FolderEntry* entry)
{
    int step = shell.nextEntry(listing, entry);
    RecordedListing& record = recorded[recording.back().second];
    if (step == ListingEntry) {
        record.entries.push_back({ recordedNames.size(), entry->isFolder });
        recordedNames.append(entry->name).append(1, '\0');
    } else {
        record.end = step;
    }
    return step;
}

static void RecordCloseListing(void* listing)
{
    shell.closeListing(listing);
    while (!recording.empty() && recording.back().first != listing) recording.pop_back();
    if (!recording.empty()) recording.pop_back();
}

// The replay: each openListing takes the next recorded listing.
struct ReplayCursor {
    const RecordedListing* listing;
    size_t next;
};

static std::vector<ReplayCursor> cursors;
static size_t replayNext, replayOpen, replayMismatches;

static void* ReplayOpenListing(char*, int length, int)
{
    if (replayNext >= recorded.size() || replayOpen >= MaxOpenListings) {
        replayMismatches++;
        return nullptr;
    }
    const RecordedListing& listing = recorded[replayNext++];
    if (listing.length != length) replayMismatches++;
    if (!listing.opened) return nullptr;
    ReplayCursor& cursor = cursors[replayOpen++];
    cursor.listing = &listing;
    cursor.next = 0;
    return &cursor;
}

static int ReplayNextEntry(void* handle, FolderEntry* entry)
{
    ReplayCursor* cursor = (ReplayCursor*)handle;
    if (cursor->next == cursor->listing->entries.size()) return cursor->listing->end;
    const RecordedEntry& recordedEntry = cursor->listing->entries[cursor->next++];
    entry->name = recordedNames.data() + recordedEntry.nameAt;
    entry->isFolder = recordedEntry.isFolder;
    return ListingEntry;
}

static void ReplayCloseListing(void* handle)
{
    replayOpen = (size_t)((ReplayCursor*)handle - cursors.data());
}

// Puts the recording calls, the replaying ones or the shell's own into the table.
enum ListingSource { ShellListings, RecordListings, ReplayListings };

static void UseListings(ListingSource source)
{
    table->openListing = source == RecordListings ? RecordOpenListing
                         : source == ReplayListings ? ReplayOpenListing : shell.openListing;
    table->nextEntry = source == RecordListings ? RecordNextEntry
                       : source == ReplayListings ? ReplayNextEntry : shell.nextEntry;
    table->closeListing = source == RecordListings ? RecordCloseListing
                          : source == ReplayListings ? ReplayCloseListing : shell.closeListing;
}

// ---- a listing's parts, raw calls over the same tree -------------------------------

struct ListingParts {
    int64_t openPath = 0, openAt = 0, read = 0, close = 0, sort = 0;
    long folders = 0;
};

static ListingParts parts;
static std::vector<std::vector<char>> partBuffers;         // the records of each depth's listing
static std::vector<std::vector<const struct dirent64*>> partNames;   // its entries, sorted by name

// Lists the folder at path twice over, by its path and from its parent's
// handle (parentFd; -1 for the start folder), timing each part; then its
// subfolders in name order, as the program walks them.
static void TimeListingParts(int parentFd, const char* name, std::string& path, size_t depth)
{
    if (depth >= partBuffers.size()) return;
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (parentFd < 0 ? 0 : O_NOFOLLOW);
    int64_t t0 = NowNs();
    int byPath = open(path.c_str(), flags);
    int64_t t1 = NowNs();
    if (byPath < 0) return;
    int fromParent = parentFd < 0 ? open(path.c_str(), flags) : openat(parentFd, name, flags);
    int64_t t2 = NowNs();
    std::vector<char>& records = partBuffers[depth];
    size_t used = 0;
    for (;;) {
        if (records.size() - used < ReadBytes) records.resize(records.size() + ReadBytes * 2);
        ssize_t got = getdents64(byPath, records.data() + used, records.size() - used);
        if (got <= 0) break;
        used += (size_t)got;
    }
    int64_t t3 = NowNs();
    close(byPath);
    int64_t t4 = NowNs();
    std::vector<const struct dirent64*>& names = partNames[depth];
    names.clear();
    for (size_t at = 0; at < used;) {
        const struct dirent64* record = (const struct dirent64*)(records.data() + at);
        at += record->d_reclen;
        const char* entry = record->d_name;
        bool dot = entry[0] == '.' && (entry[1] == 0 || (entry[1] == '.' && entry[2] == 0));
        if (!dot) names.push_back(record);
    }
    std::sort(names.begin(), names.end(), [](const struct dirent64* a, const struct dirent64* b) {
        return strcmp(a->d_name, b->d_name) < 0;
    });
    int64_t t5 = NowNs();
    parts.openPath += t1 - t0;
    parts.openAt += t2 - t1;
    parts.read += t3 - t2;
    parts.close += t4 - t3;
    parts.sort += t5 - t4;
    parts.folders++;
    if (fromParent < 0) return;
    // The names are read again from this depth's records, which deeper levels leave alone.
    for (const struct dirent64* record : names) {
        const char* entry = record->d_name;
        struct stat st;
        bool folder = record->d_type == DT_DIR ||
                      (record->d_type == DT_UNKNOWN && fstatat(fromParent, entry, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISDIR(st.st_mode));
        if (!folder) continue;
        size_t end = path.size();
        if (end + 1 + strlen(entry) >= ScratchPathBytes) continue;
        path.append(1, '/').append(entry);
        TimeListingParts(fromParent, entry, path, depth + 1);
        path.resize(end);
    }
    close(fromParent);
}

// ---- a real search, call by call -------------------------------------------------

// The port calls a search makes, each counted and timed.
enum Call {
    CallOpenListing, CallNextEntry, CallCloseListing, CallPump, CallSetStatus, CallAppend,
    CallCaret, CallTextWidth, CallRelease, CallHold, CallCount
};

static const char* const callNames[CallCount] = {
    "openListing (open, getdents64, sort, close)", "nextEntry", "closeListing", "pumpStep (processEvents)",
    "setStatus", "listAppend", "listSetCaret", "listTextWidth", "releasePainting (paced paint)", "holdPainting",
};

struct Tally {
    long calls;
    int64_t ns;
};

static Tally tallies[CallCount];

// Adds the time from its making to its end to one call's tally.
struct Timed {
    Call call;
    int64_t start;
    explicit Timed(Call which) : call(which), start(NowNs()) {}
    ~Timed()
    {
        tallies[call].calls++;
        tallies[call].ns += NowNs() - start;
    }
};

static void* TimedOpenListing(char* path, int length, int followLink)
{
    Timed timed(CallOpenListing);
    return shell.openListing(path, length, followLink);
}

static int TimedNextEntry(void* listing, FolderEntry* entry)
{
    Timed timed(CallNextEntry);
    return shell.nextEntry(listing, entry);
}

static void TimedCloseListing(void* listing)
{
    Timed timed(CallCloseListing);
    shell.closeListing(listing);
}

static int TimedPump()
{
    Timed timed(CallPump);
    return shell.pumpStep();
}

static void TimedSetStatus(const char* text)
{
    Timed timed(CallSetStatus);
    shell.setStatus(text);
}

static int TimedAppend(const char* text, int length, const LineFolder* origin)
{
    Timed timed(CallAppend);
    return shell.listAppend(text, length, origin);
}

static void TimedCaret(int index)
{
    Timed timed(CallCaret);
    shell.listSetCaret(index);
}

static int TimedTextWidth(const char* text, int length)
{
    Timed timed(CallTextWidth);
    return shell.listTextWidth(text, length);
}

static void TimedRelease(int withScrollBars)
{
    Timed timed(CallRelease);
    shell.releasePainting(withScrollBars);
}

static void TimedHold()
{
    Timed timed(CallHold);
    shell.holdPainting();
}

// Puts the timed calls into the table, or the shell's own back.
static void TimeCalls(bool on)
{
    table->openListing = on ? TimedOpenListing : shell.openListing;
    table->nextEntry = on ? TimedNextEntry : shell.nextEntry;
    table->closeListing = on ? TimedCloseListing : shell.closeListing;
    table->pumpStep = on ? TimedPump : shell.pumpStep;
    table->setStatus = on ? TimedSetStatus : shell.setStatus;
    table->listAppend = on ? TimedAppend : shell.listAppend;
    table->listSetCaret = on ? TimedCaret : shell.listSetCaret;
    table->listTextWidth = on ? TimedTextWidth : shell.listTextWidth;
    table->releasePainting = on ? TimedRelease : shell.releasePainting;
    table->holdPainting = on ? TimedHold : shell.holdPainting;
}

// Runs the program's search of folder as the Search button does; milliseconds to its end.
static double SearchMs(const char* folder)
{
    table->setFolderText(folder);
    Settle();
    int64_t start = NowNs();
    window->command(IDC_SEARCH);
    double ms = UsSince(start) / 1000.0;
    Settle();
    return ms;
}

static void ProbeSearch(const char* folder)
{
    // The clock's own cost, which every timed call carries twice.
    int64_t start = NowNs();
    for (int i = 0; i < PumpCalls; i++) {
        NowNs();
        NowNs();
    }
    double clockUs = UsSince(start) / PumpCalls;

    // A first search warms up; the second is the one reported.
    SearchMs(folder);
    double plainMs = SearchMs(folder);
    unsigned folders = core->scannedCount;
    for (Tally& tally : tallies) tally = Tally();
    TimeCalls(true);
    double timedMs = SearchMs(folder);
    TimeCalls(false);
    char label[200];
    snprintf(label, sizeof(label), "search of %s: %u folders, %u found, untimed, after a warm-up", folder, folders,
             core->resultCount);
    Row(label, plainMs, "ms");
    Row("  the same, per folder", plainMs * 1000.0 / folders, "us");
    Row("  the same search with every port call below timed", timedMs, "ms");
    double callsMs = 0, listingMs = 0;
    for (int call = 0; call < CallCount; call++) {
        const Tally& tally = tallies[call];
        if (tally.calls == 0) continue;
        double ms = (double)tally.ns / 1e6;
        callsMs += ms;
        if (call <= CallCloseListing) listingMs += ms;
        snprintf(label, sizeof(label), "  %-44s %9ld calls %8.1f ms, %6.3f us a folder; per call (us):",
                 callNames[call], tally.calls, ms, ms * 1000.0 / folders);
        Row(label, (double)tally.ns / 1000.0 / (double)tally.calls, "us");
    }
    Row("  the rest: the core's own work and the clocks (each timed call carries two)", timedMs - callsMs, "ms");
    Row("  one clock pair, for reference", clockUs, "us");
    Row("  the window thread's cost beside the listing calls, per folder (timed search)",
        (timedMs - listingMs) * 1000.0 / folders, "us");

    // The same search once more, its listings recorded, then again with
    // every listing served from memory: what is left is the window
    // thread's own cost, as when every listing has been read ahead.
    recorded.clear();
    recordedNames.clear();
    recording.clear();
    UseListings(RecordListings);
    SearchMs(folder);
    cursors.assign(MaxOpenListings, ReplayCursor());
    std::vector<double> replayed;
    for (int round = 0; round < 2; round++) {
        replayNext = replayOpen = replayMismatches = 0;
        UseListings(ReplayListings);
        replayed.push_back(SearchMs(folder));
    }
    UseListings(ShellListings);
    double replayMs = replayed.back();
    snprintf(label, sizeof(label), "  the same search, every listing read already (served from memory in walk order)%s",
             replayMismatches || core->scannedCount != folders ? " [THE REPLAY WENT ASTRAY]" : "");
    Row(label, replayMs, "ms");
    Row("    per folder: the window thread's own cost (the pump, the status, the lines, the core)",
        replayMs * 1000.0 / folders, "us");
    Row("    per folder: the listings' share of the search as it is (untimed search less this)",
        (plainMs - replayMs) * 1000.0 / folders, "us");
    recorded = std::vector<RecordedListing>();
    recordedNames = std::string();

    // A listing's parts per folder, on the same tree with raw calls.
    parts = ListingParts();
    partBuffers.assign(ScratchPathBytes / 2 + 1, std::vector<char>());
    partNames.assign(partBuffers.size(), std::vector<const struct dirent64*>());
    std::string path(folder);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    TimeListingParts(-1, nullptr, path, 0);
    partBuffers = std::vector<std::vector<char>>();
    partNames = std::vector<std::vector<const struct dirent64*>>();
    if (parts.folders > 0) {
        double perFolder = 1000.0 * (double)parts.folders;
        snprintf(label, sizeof(label), "  a listing's parts per folder, raw calls over the %ld folders:", parts.folders);
        Heading(label);
        Row("    open by full path", (double)parts.openPath / perFolder, "us");
        Row("    openat from the parent's handle", (double)parts.openAt / perFolder, "us");
        Row("    getdents64 to the end", (double)parts.read / perFolder, "us");
        Row("    close", (double)parts.close / perFolder, "us");
        Row("    sort of the names (std::sort, strcmp)", (double)parts.sort / perFolder, "us");
    }
}

// Lets the probe keep as many handles open as its hard limit allows: the
// listing's parts hold one per level of the deepest tree.
static void RaiseHandleLimit()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fputs("usage: qx_linux_probe SCRATCH LARGEST_LIST [TREE ...]\n", stderr);
        return 2;
    }
    std::string scratch = argv[1];
    int largest = atoi(argv[2]);
    RaiseHandleLimit();
    char* programArgs[] = { argv[0], nullptr };
    int programArgc = 1;
    // The program's start-up in its steps, the font database's loading
    // taken out of the window's making.
    int64_t mainNs = NowNs();
    QApplication application(programArgc, programArgs);
    int64_t applicationNs = NowNs();
    QFontInfo(QGuiApplication::font()).pixelSize();
    int64_t fontNs = NowNs();
    PaintWatch paint;
    MainWindow shownWindow;
    int64_t windowNs = NowNs();
    window = &shownWindow;
    paint.watch(window);
    int searchFolder = 0;
    if (StartProgram(programArgc, programArgs, window, &searchFolder) >= 0) return 1;
    int64_t startedNs = NowNs();
    table = QtPort(window);
    shell = *table;
    paint.onPainted = [&] {
        QTimer::singleShot(0, window, [&] {
            Settle();
            printf("platform=%s\n", QGuiApplication::platformName().toLocal8Bit().constData());
            Heading("start-up, step by step (the probe's own start, made as the program's)");
            Row("QApplication made", MsBetween(mainNs, applicationNs), "ms");
            Row("first use of the application font (the font database loaded)", MsBetween(applicationNs, fontNs), "ms");
            Row("MainWindow made, the font database loaded already", MsBetween(fontNs, windowNs), "ms");
            Row("StartProgram (settings read, the window shown)", MsBetween(windowNs, startedNs), "ms");
            Row("shown to the first paint flushed", MsBetween(startedNs, paint.paintedNs()), "ms");
            int64_t secondStart = NowNs();
            MainWindow* second = new MainWindow;
            Row("a second MainWindow made (nothing loaded for the first time)", UsSince(secondStart) / 1000.0, "ms");
            delete second;
            Heading("event loop and status line (the program's window and port)");
            ProbePump();
            ProbeStatus();
            ProbePaint();
            Heading("result list");
            ProbeList(largest);
            Heading("file calls");
            ProbeFiles(scratch);
            for (int i = 3; i < argc; i++) {
                Heading("a real search, every port call of the walk timed");
                ProbeSearch(argv[i]);
            }
            QCoreApplication::exit(0);
        });
    };
    return application.exec();
}
