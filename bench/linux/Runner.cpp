// The benchmark's runner for the Linux program: the program's own start-up
// and search, exactly as qt/WindowMain.cpp runs them, in a process of its own,
// with clocks read from inside. Its command line is the program's:
//
//   qx_linux_runner [FOLDER]
//
// It prints key=value lines for bench_linux.py, every time on CLOCK_MONOTONIC
// in nanoseconds: the launch (QX_BENCH_LAUNCH_NS, read by the launcher just
// before it started the process), the process's start as the kernel keeps it,
// main's first line, QApplication made, the window made, the start-up done
// (settings read, window shown), the first paint of the window, the
// search's start and end, and idle: the event loop with nothing left to handle, once the window
// is painted and any search has ended. Then it quits.
//
// Settings, all optional:
//   QX_RUNNER_LINES=FILE       the result list's lines are written to FILE once idle
//   QX_RUNNER_TRACE_STEP=N     the clock at line 0 and every N-th line appended
//   QX_RUNNER_MEMORY_AT=N      heap in use and resident set at the first and the N-th line
//   QX_RUNNER_DELETE=permanent|trash
//                              once idle after the search, Sel&All and Delete as a
//                              user chooses them (trash: Set'g > Recycle ticked first),
//                              each timed to idle again
#include "BenchClock.h"
#include "PaintWatch.h"
#include "../../qt/MainWindow.h"
#include "../../qt/QtPort.h"
#include "../../qt/ResultList.h"
#include "../../qt/Startup.h"
#include "../../core/CoreState.h"
#include "../../core/Commands.h"
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <string.h>
#include <string>
#include <vector>

enum {
    MaxDrainPasses = 100000,    // a loop that never runs dry still ends
    LineBufferBytes = 8192
};

// What the hooks on the port record while the search runs.
struct LineTrace {
    long step = 0;              // 0: no trace
    long memoryAt = 0;          // 0: no memory figures
    std::vector<std::pair<long, int64_t>> marks;
    uint64_t heapFirst = 0, rssFirst = 0, heapAt = 0, rssAt = 0;
    uint64_t lineBytes = 0;     // the texts' own bytes, up to the memoryAt-th line
};

static LineTrace trace;
static int (*shellAppend)(const char* text, int length, const LineFolder* origin);

static long EnvNumber(const char* name)
{
    const char* text = getenv(name);
    return text ? strtol(text, nullptr, 10) : 0;
}

static void Print(const char* key, long long value)
{
    printf("%s=%lld\n", key, value);
}

// The port's listAppend, with the clock and the memory figures at the lines asked for.
static int TracedAppend(const char* text, int length, const LineFolder* origin)
{
    int index = shellAppend(text, length, origin);
    if (index < 0) return index;
    if (trace.step > 0 && index % trace.step == 0) trace.marks.push_back({ index, NowNs() });
    if (index < trace.memoryAt) trace.lineBytes += (uint64_t)length;
    if (trace.memoryAt > 0 && index == 0) {
        trace.heapFirst = HeapBytesInUse();
        trace.rssFirst = StatusBytes("VmRSS");
    }
    if (trace.memoryAt > 0 && index + 1 == trace.memoryAt) {
        trace.heapAt = HeapBytesInUse();
        trace.rssAt = StatusBytes("VmRSS");
    }
    return index;
}

// Lets the event loop handle everything that waits, as exec() does before
// it blocks; returns the clock once nothing is left.
static int64_t DrainToIdle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int pass = 0; pass < MaxDrainPasses && dispatcher->processEvents(QEventLoop::AllEvents); pass++) {
    }
    return NowNs();
}

// Writes the result list's lines to path, one a line.
static bool WriteLines(const char* path, ResultList* list)
{
    FILE* out = fopen(path, "wb");
    if (!out) return false;
    std::vector<char> line(LineBufferBytes);
    for (int i = 0; i < list->count(); i++) {
        int length = list->text(i, line.data(), (int)line.size());
        if (length < 0) continue;
        fwrite(line.data(), 1, (size_t)length, out);
        fputc('\n', out);
    }
    return fclose(out) == 0;
}

// Selects every line and deletes, as Sel&All and the Delete button do, into
// the trash when asked; each step timed until the loop is idle again.
static void DeleteAll(MainWindow* window, bool trash)
{
    if (trash) window->command(IDM_RECYCLE);
    int64_t selectStart = NowNs();
    window->command(IDM_SELALL);
    int64_t selected = DrainToIdle();
    Print("selected", window->resultList()->selectedCount());
    int64_t deleteStart = NowNs();
    window->command(IDC_DELETE);
    int64_t deleteEnd = NowNs();
    int64_t deleteIdle = DrainToIdle();
    Print("selall_start_ns", selectStart);
    Print("selall_idle_ns", selected);
    Print("delete_start_ns", deleteStart);
    Print("delete_end_ns", deleteEnd);
    Print("delete_idle_ns", deleteIdle);
    Print("lines_left", window->resultList()->count());
    printf("status_after=%s\n", window->statusLabel()->text().toLocal8Bit().constData());
}

// Prints what was measured up to idle.
static void Report(const MainWindow& window, const PaintWatch& paint, int64_t mainNs)
{
    Print("launch_ns", LaunchNs());
    Print("process_start_ns", ProcessStartNs());
    Print("main_ns", mainNs);
    Print("painted_ns", paint.paintedNs());
    printf("platform=%s\n", QGuiApplication::platformName().toLocal8Bit().constData());
    printf("qt_version=%s\n", qVersion());
    Print("window_width", window.width());
    Print("window_height", window.height());
    Print("frame_width", window.frameGeometry().width());
    Print("frame_height", window.frameGeometry().height());
    Print("found", window.resultList()->count());
    Print("scanned", core->scannedCount);
    printf("status=%s\n", window.statusLabel()->text().toLocal8Bit().constData());
    Print("heap_idle", (long long)HeapBytesInUse());
    Print("rss_idle", (long long)StatusBytes("VmRSS"));
    Print("rss_peak", (long long)StatusBytes("VmHWM"));
    for (const auto& mark : trace.marks) printf("trace %ld %lld\n", mark.first, (long long)mark.second);
    if (trace.memoryAt > 0) {
        Print("memory_at", trace.memoryAt);
        Print("heap_first", (long long)trace.heapFirst);
        Print("rss_first", (long long)trace.rssFirst);
        Print("heap_at", (long long)trace.heapAt);
        Print("rss_at", (long long)trace.rssAt);
        Print("line_bytes_at", (long long)trace.lineBytes);
    }
}

// The start-up search: the window it runs in, when it started and ended,
// and what follows it once the program is idle.
static MainWindow* timedWindow;
static int64_t searchStart, searchEnd;
static std::function<void(int64_t idle)> afterSearch;

// The command start-up posts, run from the event loop as the shell runs it,
// with the clocks read around it.
static void PostTimedCommand(unsigned id, int arg)
{
    QTimer::singleShot(0, timedWindow, [id, arg] {
        searchStart = NowNs();
        timedWindow->command(id, NotifyClicked, arg);
        searchEnd = NowNs();
        afterSearch(DrainToIdle());
    });
}

int main(int argc, char** argv)
{
    int64_t mainNs = NowNs();
    trace.step = EnvNumber("QX_RUNNER_TRACE_STEP");
    trace.memoryAt = EnvNumber("QX_RUNNER_MEMORY_AT");
    trace.marks.reserve(1024);
    const char* linesFile = getenv("QX_RUNNER_LINES");
    const char* deleteMode = getenv("QX_RUNNER_DELETE");

    // From here on as qt/WindowMain.cpp, with the clocks read around the search.
    int answered = AnswerEarlyArguments(argc, argv);
    if (answered >= 0) return answered;
    ReadStartFolderAhead(argc, argv);
    QApplication application(argc, argv);
    int64_t applicationNs = NowNs();
    PaintWatch paint;
    MainWindow window;
    int64_t windowNs = NowNs();
    paint.watch(&window);
    // The search that start-up posts runs as the shell runs it, timed.
    Port* table = QtPort(&window);
    void (*shellPostCommand)(unsigned id, int arg) = table->postCommand;
    timedWindow = &window;
    table->postCommand = PostTimedCommand;
    int searchFolder = 0;
    answered = StartProgram(argc, argv, &window, &searchFolder);
    if (answered >= 0) return answered;
    int64_t startedNs = NowNs();
    table->postCommand = shellPostCommand;

    shellAppend = table->listAppend;
    if (trace.step > 0 || trace.memoryAt > 0) table->listAppend = TracedAppend;

    // Reports once idle, then quits; a deletion follows the report.
    afterSearch = [&](int64_t idle) {
        Report(window, paint, mainNs);
        Print("application_ns", applicationNs);
        Print("window_ns", windowNs);
        Print("started_ns", startedNs);
        Print("search_start_ns", searchStart);
        Print("search_end_ns", searchEnd);
        Print("idle_ns", idle);
        if (linesFile && !WriteLines(linesFile, window.resultList())) printf("error=the lines were not written\n");
        if (deleteMode) DeleteAll(&window, strcmp(deleteMode, "trash") == 0);
        fflush(stdout);
        QCoreApplication::exit(0);
    };
    if (!searchFolder) {
        if (argc > 1) printf("error=no folder to search\n");
        paint.onPainted = [&] { QTimer::singleShot(0, &window, [&] { afterSearch(DrainToIdle()); }); };
    }
    return application.exec();
}
