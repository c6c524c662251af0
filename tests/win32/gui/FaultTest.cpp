// The search, the deletion and the settings file while another process works
// on the same files: StressWriter.exe changes the tree or holds the file, and
// its log tells afterwards what the tree held at every moment.
#include <gtest/gtest.h>
#include "FaultSupport.h"
#include "SettingsFiles.h"
#include "WalkProbe.h"
#include <algorithm>
#include <map>
#include <set>

namespace {

typedef std::set<std::string> PathSet;

// When the helper did what to which item: word and name to the log line.
typedef std::map<std::pair<std::string, std::string>, HelperEvent> EventIndex;

EventIndex IndexOf(const std::vector<HelperEvent>& log)
{
    EventIndex index;
    for (const HelperEvent& event : log) index[{ event.what, event.name }] = event;
    return index;
}

// Whether the helper's ready mark lies between the test's own readings of
// the clock before the start and after the helper said it was ready.
bool SameClock(const std::vector<HelperEvent>& log, long long before, long long after)
{
    for (const HelperEvent& event : log)
        if (event.what == "ready") return before <= event.before && event.before <= after;
    return false;
}

// One search and what it listed, with the clock before and after it.
struct SearchRun {
    long long start, end;
    std::vector<std::string> lines;
};

// Why a line of a search run over the churned folder is wrong; "" when the
// helper's log shows that the folder was there and empty at some moment of
// the run. An item counts as there from the start of the call that made it to
// the end of the call that took it away, and as empty until the end of the
// call that put a file into it.
std::string JudgeChurnLine(const std::string& rest, const SearchRun& run, const EventIndex& events)
{
    auto find = [&](const char* what, const std::string& name) -> const HelperEvent* {
        auto at = events.find({ what, name });
        return at == events.end() ? NULL : &at->second;
    };
    auto overlaps = [&](const HelperEvent* from, const HelperEvent* until) {
        return from && from->before < run.end && (!until || until->after > run.start);
    };
    if (rest == "calm") return "";
    if (rest.size() > 1 && rest[0] == 'E') {
        std::string n = rest.substr(1);
        return overlaps(find("mkE", n), find("rmE", n)) ? "" : "E" + n + " was not there during the search";
    }
    if (rest.size() > 1 && rest[0] == 'G') {
        std::string n = rest.substr(1);
        return overlaps(find("mkG", n), find("fillG", n)) ? "" : "G" + n + " was not empty during the search";
    }
    if (rest.size() > 4 && rest[0] == 'F' && rest.compare(rest.size() - 3, 3, "\\in") == 0) {
        std::string n = rest.substr(1, rest.size() - 4);
        return overlaps(find("inF", n), find("outF", n)) ? "" : "F" + n + " was not there during the search";
    }
    return "never empty";
}

}  // namespace

// Another process keeps making and removing folders in a part of the tree
// while the search runs, three times over. No line may name a folder that
// was not there and empty at some moment of that search; the folders it
// never touches are listed exactly as they are; and afterwards a search
// finds exactly the empty folders on disk.
TEST(FaultSearch, FoldersComeAndGoWhileTheSearchRuns)
{
    TempTree home, tree, stage;
    std::vector<std::string> keptEmpty;
    for (int i = 0; i < 50; i++) keptEmpty.push_back("keep\\e" + std::to_string(100 + i));
    tree.Dirs(keptEmpty);
    for (int i = 0; i < 200; i++) tree.File("keep\\f" + std::to_string(100 + i) + "\\kept.txt");
    tree.Dirs({ "churn\\calm" });
    tree.File("churn\\anchor\\kept.txt");
    ASSERT_EQ(StartApp(home.Root()), 1);

    StressHelper helper;
    std::string logPath = home.Path("churn.log");
    long long beforeStart = Now();
    ASSERT_TRUE(helper.Start("churn", 60, { tree.Path("churn"), stage.Root(), logPath }));
    long long afterReady = Now();
    Sleep(100);
    std::vector<SearchRun> runs;
    for (int i = 0; i < 3; i++) {
        SearchRun run;
        run.start = Now();
        SearchFolder(tree.Root());
        run.end = Now();
        run.lines = ListLines();
        runs.push_back(run);
    }
    EXPECT_EQ(helper.Stop(), 0);
    std::vector<HelperEvent> log = ReadHelperLog(logPath);
    ASSERT_TRUE(SameClock(log, beforeStart, afterReady)) << "the two processes do not read one clock";
    EventIndex events = IndexOf(log);

    const std::string keep = tree.Path("keep") + "\\", churn = tree.Path("churn") + "\\";
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    for (const SearchRun& run : runs) {
        PathSet kept;
        int churned = 0;
        for (const std::string& line : run.lines) {
            if (line.compare(0, keep.size(), keep) == 0) {
                kept.insert(line);
                continue;
            }
            ASSERT_EQ(line.compare(0, churn.size(), churn), 0) << "listed outside the empty parts: " << line;
            std::string fault = JudgeChurnLine(line.substr(churn.size()), run, events);
            EXPECT_EQ(fault, "") << line;
            churned++;
        }
        PathSet expected;
        for (const std::string& name : keptEmpty) expected.insert(tree.Path(name));
        EXPECT_EQ(kept, expected);
        EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), tree.Path("churn\\calm")), 1);
        int changes = 0;
        for (const HelperEvent& event : log)
            if (event.before >= run.start && event.after <= run.end) changes++;
        printf("[ figures  ] search during churn: %lld ms, %zu lines, %d of them churned folders, %d changes by "
               "the other process meanwhile\n",
               (run.end - run.start) * 1000 / frequency.QuadPart, run.lines.size(), churned, changes);
        EXPECT_GT(changes, 0) << "the other process did nothing during the search";
    }

    SearchFolder(tree.Root());
    std::vector<std::string> lines = ListLines(), onDisk = EmptyFoldersWide(tree.Root());
    EXPECT_EQ(PathSet(lines.begin(), lines.end()), PathSet(onDisk.begin(), onDisk.end()));
    CloseApp();
    EXPECT_EQ(FirstSavedEntry(SettingsPath(home)), tree.Root());
}

namespace {

// The folder enumeration of the system, noting when each folder was last
// looked into (the start of its listing), by folder path.
std::map<std::string, long long> lastLook;

HANDLE WINAPI NotingFindFirst(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
{
    std::string folder = Utf8(pattern);
    lastLook[folder.substr(0, folder.size() - 2)] = Now();
    return SystemFolderEnum()->findFirst(pattern, data);
}

const FolderEnumOps notingOps = { NotingFindFirst, FindNextFileW, FindClose };

class FaultDelete : public ::testing::TestWithParam<bool> {
protected:
    TempTree home, tree;
    void SetUp() override { ASSERT_EQ(StartApp(home.Root()), 1); }
    void TearDown() override { CheckUsableAndClose(home); }
};

}  // namespace

// Another process keeps adding files to every second selected folder while
// the deletion walks the list. Not one of its files is lost: each is where
// it was made, or, in recycle mode only, in the recycle bin with its folder
// when it came after the last look into that folder. Every folder still on
// disk is still listed and selected, unless its removal was reported done
// (WatchRemovals says when Wine does so).
TEST_P(FaultDelete, AnotherProcessAddsFilesDuringTheWalk)
{
    bool recycle = GetParam();
    std::string tag = Tag(tree);
    std::vector<std::string> names;
    for (int i = 0; i < 240; i++) names.push_back(tag + "d" + std::to_string(1000 + i));
    tree.Dirs(names);
    SetRecycle(recycle);
    SearchFolder(tree.Root());
    ASSERT_EQ(ListLines().size(), names.size());
    Command(IDM_SELALL);

    std::string targets;
    for (size_t i = 0; i < names.size(); i += 2) targets += tree.Path(names[i]) + "\n";
    WriteBytes(home.Path("targets.txt"), targets);
    StressHelper helper;
    ASSERT_TRUE(helper.Start("fill", 60, { home.Path("targets.txt"), home.Path("fill.log") }));
    lastLook.clear();
    UseFolderEnum(&notingOps);
    WatchRemovals();
    helper.Go();
    DWORD start = GetTickCount();
    ClickButton(app.deleteButton);
    DWORD took = GetTickCount() - start;
    EXPECT_EQ(helper.Stop(), 0);
    PumpPending();

    int made = 0, inPlace = 0, inBin = 0, lost = 0;
    for (const HelperEvent& event : ReadHelperLog(home.Path("fill.log"))) {
        if (event.what != "made") continue;
        made++;
        const std::string& file = event.name;
        std::string relative = file.substr(tree.Root().size() + 1);
        if (ExistsWide(file)) {
            inPlace++;
        } else if (ExistsWide(TrashPath("files\\" + relative))) {
            inBin++;
            // Only a file that came after the last look into its folder may
            // go with it: one that was there already must have kept it.
            std::string folder = file.substr(0, file.rfind('\\'));
            EXPECT_TRUE(lastLook.count(folder) && event.after >= lastLook[folder])
                << "a folder that held a file when it was looked into went to the recycle bin: " << file;
        } else {
            lost++;
            ADD_FAILURE() << "lost: " << file;
        }
    }
    EXPECT_GT(made, 0);
    if (!recycle) EXPECT_EQ(inBin, 0) << "files went to the recycle bin in permanent mode";

    PathSet listed;
    for (const std::string& line : ListLines()) listed.insert(line);
    int keptTargets = 0, keptUnlisted = 0, deletedTargets = 0;
    for (size_t i = 0; i < names.size(); i++) {
        std::string folder = tree.Path(names[i]);
        if (ExistsWide(folder)) {
            EXPECT_EQ(i % 2, 0u) << "a folder nothing was added to stayed: " << folder;
            keptTargets++;
            if (!listed.count(folder) && RemovalReported(folder)) {
                keptUnlisted++;
                continue;
            }
            EXPECT_EQ(listed.count(folder), 1u) << folder;
            EXPECT_TRUE(IsSelected(folder)) << folder;
        } else {
            EXPECT_EQ(listed.count(folder), 0u) << folder;
            if (i % 2 == 0) deletedTargets++;
        }
    }
    EXPECT_EQ(listed.size(), (size_t)(keptTargets - keptUnlisted));
    printf("[ figures  ] recycle %d: the other process made %d files in %zu selected folders during a walk of "
           "%lu ms; %d in place, %d in the recycle bin with their folder, %d lost; %d of those folders kept "
           "(listed and selected but %d reported removed by Wine), %d deleted\n",
           recycle, made, (names.size() + 1) / 2, (unsigned long)took, inPlace, inBin, lost, keptTargets,
           keptUnlisted, deletedTargets);
}

INSTANTIATE_TEST_SUITE_P(Recycle, FaultDelete, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

namespace {

const ScreenRect Rect = { 60, 80, 700, 520 };
const std::string HeldFile = BlockBytes(MakeBlock(Rect, 0, 0, 1, 0, 0)) + HistoryBytes({ "C:\\qxnone\\old" });

// Starts the program, checks what it read, searches, changes an option and
// closes it: the program works and closes as always.
void RunOnce(const TempTree& home, bool readable)
{
    TempTree tree;
    tree.Dirs({ "empty" });
    ASSERT_EQ(StartApp(home.Root()), 1);
    EXPECT_EQ(HistoryEntries(), readable ? std::vector<std::string>{ "C:\\qxnone\\old" } : std::vector<std::string>{});
    EXPECT_EQ(app.settings.recycle, readable ? 1u : 0u);
    SearchFolder(tree.Root());
    EXPECT_EQ(ListLines(), std::vector<std::string>{ tree.Path("empty") });
    Command(IDM_TIPTIME);
    HWND mainWnd = app.mainWnd;
    CloseApp();
    EXPECT_FALSE(IsWindow(mainWnd));
}

}  // namespace

// Another process holds the settings file open without sharing it: the
// program starts with the defaults, works, closes, and leaves the file as it
// was; once the file is free again, the next run reads and saves it.
TEST(FaultSettings, FileHeldByAnotherProcess)
{
    TempTree home, tree;
    const std::string path = SettingsPath(home);
    WriteBytes(path, HeldFile);
    {
        StressHelper holder;
        ASSERT_TRUE(holder.Start("hold", 60, { path }));
        RunOnce(home, false);
        EXPECT_EQ(holder.Stop(), 0);
    }
    EXPECT_EQ(ReadBytes(path), HeldFile);

    tree.Dirs({ "later" });
    ASSERT_EQ(StartApp(home.Root()), 1);
    EXPECT_EQ(HistoryEntries(), std::vector<std::string>{ "C:\\qxnone\\old" });
    SearchFolder(tree.Root());
    CloseApp();
    EXPECT_EQ(FirstSavedEntry(path), tree.Root());
}

namespace {

// A settings file, or the folder it would be made in, that can't be written.
struct Unwritable {
    const char* name;
    bool fileExists;
    const char* protect;     // shell command on the file ($F) or folder ($D); NULL: the read-only attribute
    const char* unprotect;
    const char* notEnforced;
};

const Unwritable UnwritableCases[] = {
    { "ReadOnlyAttribute", true, NULL, NULL,
      "the superuser writes files with the read-only attribute (run it through tools/wine-no-overrides.sh)" },
    { "ImmutableFile", true, "chattr +i \"$F\"", "chattr -i \"$F\"", "no immutable files here (needs CAP_LINUX_IMMUTABLE)" },
    { "FolderWithoutWritePermission", false, "chmod a-w \"$D\"", "chmod u+w \"$D\"",
      "the superuser makes files in folders without write permission (run it through tools/wine-no-overrides.sh)" },
    { "ImmutableFolder", false, "chattr +i \"$D\"", "chattr -i \"$D\"", "no immutable folders here (needs CAP_LINUX_IMMUTABLE)" },
};

class FaultSettingsFile : public ::testing::TestWithParam<Unwritable> {};

// Lifts the protection again on every way out of the test.
struct Protection {
    const Unwritable& kind;
    std::string path, variables;
    Protection(const Unwritable& kind, const std::string& path, const TempTree& home)
        : kind(kind), path(path),
          variables("F=" + ShellQuoted(UnixPath(path)) + "; D=" + ShellQuoted(UnixPath(home.Root())) + "\n") {}
    bool Apply()
    {
        if (!kind.protect) return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY) != 0;
        return RunShell(variables + kind.protect);
    }
    ~Protection()
    {
        if (!kind.protect) SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        else RunShell(variables + kind.unprotect);
    }
};

// True when the protection binds this process: the file can't be opened for
// writing, or no file can be made in the folder.
bool Enforced(const Unwritable& kind, const std::string& path, const TempTree& home)
{
    std::string target = kind.fileExists ? path : home.Path("probe.tmp");
    HANDLE file = CreateFileA(target.c_str(), GENERIC_WRITE, 0, NULL, kind.fileExists ? OPEN_EXISTING : CREATE_NEW, 0,
                              NULL);
    if (file == INVALID_HANDLE_VALUE) return true;
    CloseHandle(file);
    if (!kind.fileExists) DeleteFileA(target.c_str());
    return false;
}

}  // namespace

// The program starts, works and closes normally, and the file stays as it
// was (or, in a folder where none can be made, there is still none).
TEST_P(FaultSettingsFile, CannotBeWritten)
{
    const Unwritable& kind = GetParam();
    TempTree home;
    const std::string path = SettingsPath(home);
    if (kind.fileExists) WriteBytes(path, HeldFile);
    {
        Protection protection(kind, path, home);
        if (!protection.Apply() || !Enforced(kind, path, home)) GTEST_SKIP() << kind.notEnforced;
        RunOnce(home, kind.fileExists);
    }
    EXPECT_EQ(ReadBytes(path), kind.fileExists ? HeldFile : "<missing>");
}

INSTANTIATE_TEST_SUITE_P(Kinds, FaultSettingsFile, ::testing::ValuesIn(UnwritableCases),
                         [](const ::testing::TestParamInfo<Unwritable>& info) { return info.param.name; });
