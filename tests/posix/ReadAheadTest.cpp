// Listings read ahead of a walk: the walk sees what it would read itself,
// whatever the workers met, and nothing of them outlives the walk.
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include "Listing.h"
#include "PosixTestSupport.h"
#include "ReadAhead.h"
#include "../../core/Search.h"

namespace {

// What a depth-first walk over the listing calls met, as the search walks:
// each folder's path, its entries in order ("/" after a folder), and how
// its listing ended, or "unlistable".
std::string Walk(const std::string& path, int followLink = 1)
{
    Listing* listing = OpenWalkFolder(path.c_str(), followLink);
    if (!listing) return path + " unlistable\n";
    std::string seen = path + ":";
    std::string below;
    const char* name;
    int isFolder;
    int step;
    while ((step = NextEntry(listing, &name, &isFolder)) == 1) {
        seen += std::string(" ") + name + (isFolder ? "/" : "");
        if (isFolder) below += Walk(path + "/" + name, 0);
    }
    CloseWalkFolder(listing);
    return seen + (step == 0 ? " end\n" : " broken\n") + below;
}

// 0 when the walk of root meets expected with each count of threads, both
// while the workers read and after they read it all; else 2 or 3, for a
// child's exit code.
int WalksAlike(const std::string& root, const std::string& expected, std::initializer_list<int> threadCounts)
{
    for (int threads : threadCounts) {
        SetReadAhead(threads, 0);
        if (Walk(root) != expected) return 2;
        StartReadAhead(root.c_str());
        AwaitReadAhead();
        if (Walk(root) != expected) return 3;
    }
    return 0;
}

std::function<void(const char*)> atFolder;

// What the read-ahead may hold beyond its byte budget: the node of one more
// folder the walk enters.
const size_t NodeSlack = 512;

void CallAtFolder(const char* path)
{
    if (atFolder) atFolder(path);
}

class PosixFilesReadAheadTest : public ScratchFolderTest {
protected:
    SettingsBlock noOptions = {};
    PosixFilesReadAheadTest() : ScratchFolderTest("quarnevix-readahead") {}
    void TearDown() override
    {
        WalkPlan everything = SearchPlan(&noOptions, &PosixRules);
        PlanReadAhead(&everything);
        SetReadAhead(0, 0);
        SetReadAheadSeam(nullptr);
        SetReadAheadWorkerSeam(nullptr);
        atFolder = nullptr;
        ScratchFolderTest::TearDown();
    }
    // Makes the folder and every folder on its way that is not there yet.
    void MakeFolders(const std::string& relative) const
    {
        for (size_t at = relative.find('/'); at != std::string::npos; at = relative.find('/', at + 1))
            mkdir(At(relative.substr(0, at)).c_str(), 0755);
        MakeFolder(relative);
    }
    void File(const std::string& relative) const { fclose(fopen(At(relative).c_str(), "w")); }
    // A tree of every kind of entry: files, links, empty and full folders,
    // a wide folder, and a chain deeper than a small budget.
    void MakeMixedTree() const
    {
        for (const char* folder : { "a/b/c", "a/d", "e", "wide", ".hidden/x" }) MakeFolders(folder);
        for (int i = 0; i < 40; i++) MakeFolders("wide/w" + std::to_string(100 + i) + (i % 3 ? "/in" : ""));
        std::string chain = "chain";
        for (int i = 0; i < 30; i++) chain += "/l" + std::to_string(i);
        MakeFolders(chain);
        File("a/d/file");
        File("top.txt");
        ASSERT_EQ(symlink(At("a").c_str(), At("e/link").c_str()), 0);
    }
};

// Every count of threads and every budget gives the walk the same calls,
// walking while the workers read and after they have read all they may;
// with 4 KB, the wide folder is too large to hold and left to the walk.
TEST_F(PosixFilesReadAheadTest, EveryThreadCountAndBudgetWalksAlike)
{
    MakeMixedTree();
    SetReadAhead(1, 0);
    std::string expected = Walk(root);
    std::string throughLink = Walk(At("e/link"));
    ASSERT_NE(expected.find("chain/l0/l1"), std::string::npos);
    const struct {
        int threads, listings;
        size_t bytes;
    } cases[] = { { 2, 0, 0 }, { 4, 0, 0 }, { 8, 0, 0 }, { 4, 1, 0 }, { 3, 5, 0 }, { 4, 0, 4096 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, budget " + std::to_string(c.listings) + " listings, " +
                     std::to_string(c.bytes) + " bytes");
        SetReadAhead(c.threads, c.listings, c.bytes);
        EXPECT_EQ(Walk(root), expected) << "walked while the workers read";
        size_t before = ListingsReadAhead();
        StartReadAhead(root.c_str());
        AwaitReadAhead();
        EXPECT_GT(ListingsReadAhead(), before) << "the workers read";
        EXPECT_EQ(Walk(root), expected) << "walked after they read";
        EXPECT_EQ(Walk(At("e/link")), throughLink) << "the walk's start is a link, followed";
    }
}

// The workers read what the walk's plan opens and nothing more: with One
// Stage, the start and the folders directly inside it.
TEST_F(PosixFilesReadAheadTest, OnlyWhatThePlanOpensIsRead)
{
    enum { Folders = 20 };
    for (int i = 0; i < Folders; i++) MakeFolders("s" + std::to_string(i) + "/deeper/deepest");
    SetReadAhead(1, 0);
    std::string expected = Walk(root);
    SettingsBlock settings = {};
    settings.oneStage = 1;
    WalkPlan plan = SearchPlan(&settings, &PosixRules);
    PlanReadAhead(&plan);
    SetReadAhead(4, 0);
    size_t before = ListingsReadAhead();
    StartReadAhead(root.c_str());
    AwaitReadAhead();
    EXPECT_EQ(ListingsReadAhead() - before, (size_t)Folders + 1) << "the start and the folders inside it";
    EXPECT_EQ(Walk(root), expected) << "what the plan leaves out the walk reads itself";
}

// A folder the program itself changed after the workers read it (a stopped
// deletion's file put back) is read again when the walk enters it: told
// before the walk entered any folder, and after it entered one, when the
// listings of the next ones were taken ahead already.
TEST_F(PosixFilesReadAheadTest, AFolderTheProgramChangedIsReadAgain)
{
    for (const char* folder : { "a", "b", "x", "z" }) MakeFolders(folder);
    for (int entered : { 0, 1 }) {
        SCOPED_TRACE(std::to_string(entered) + " folders entered first");
        unlink(At("x/desktop.ini").c_str());
        SetReadAhead(4, 0);
        StartReadAhead(root.c_str());
        AwaitReadAhead();
        Listing* start = OpenWalkFolder(root.c_str(), 1);
        ASSERT_NE(start, nullptr);
        std::string seen;
        const char* name;
        int isFolder;
        for (int i = 0; NextEntry(start, &name, &isFolder) == 1; i++) {
            if (i == entered) {
                File("x/desktop.ini");
                ForgetAheadListing(At("x").c_str());
            }
            Listing* listing = OpenWalkFolder(At(name).c_str(), 0);
            ASSERT_NE(listing, nullptr);
            const char* inner;
            while (NextEntry(listing, &inner, &isFolder) == 1) seen += std::string(name) + "/" + inner + " ";
            CloseWalkFolder(listing);
        }
        CloseWalkFolder(start);
        EXPECT_EQ(seen, "x/desktop.ini ");
    }
}

// Folders of many subfolders each, every one of them a larger listing than
// the byte budget leaves room for: the workers hold no more than the budget
// and its quarter more, whatever they take at once, and the walk reads the
// folders they leave it.
TEST_F(PosixFilesReadAheadTest, WideFoldersStayWithinTheByteBudget)
{
    enum { Folders = 4, Subfolders = 2000, Budget = 64 * 1024 };
    for (int i = 0; i < Folders; i++) {
        std::string folder = "g" + std::to_string(i);
        MakeFolder(folder);
        for (int j = 0; j < Subfolders; j++) MakeFolder(folder + "/e" + std::to_string(1000 + j));
    }
    SetReadAhead(1, 0);
    std::string expected = Walk(root);
    SetReadAhead(8, 0, Budget);
    MostBytesReadAhead();
    size_t before = ListingsReadAhead();
    StartReadAhead(root.c_str());
    AwaitReadAhead();
    EXPECT_EQ(Walk(root), expected);
    EXPECT_GT(ListingsReadAhead(), before) << "the workers read";
    size_t most = MostBytesReadAhead();
    EXPECT_GT(most, 0u);
    EXPECT_LE(most, (size_t)Budget + NodeSlack);
}

// A folder whose listing alone takes more than the byte budget: the walk
// reads it itself, and the workers read its subfolders ahead of the walk,
// piece by piece, within the budget all the way through.
TEST_F(PosixFilesReadAheadTest, AWideFolderIsReadAheadInPieces)
{
    enum { Subfolders = 6000, Budget = 64 * 1024, ReadAheadAtLeast = 100 };
    MakeFolder("a");
    MakeFolder("wide");
    for (int j = 0; j < Subfolders; j++) MakeFolder("wide/e" + std::to_string(100000 + j));
    MakeFolder("z");
    SetReadAhead(1, 0);
    std::string expected = Walk(root);
    SetReadAhead(4, 0, Budget);
    MostBytesReadAhead();
    size_t before = ListingsReadAhead(), atFirst = 0;
    SetReadAheadSeam(CallAtFolder);
    atFolder = [&](const char* path) {
        if (At("wide/e100000") != path) return;
        AwaitReadAhead();
        atFirst = ListingsReadAhead() - before;
    };
    EXPECT_EQ(Walk(root), expected);
    EXPECT_GE(atFirst, (size_t)ReadAheadAtLeast) << "its subfolders were read ahead of the walk";
    EXPECT_LE(MostBytesReadAhead(), (size_t)Budget + NodeSlack);
}

// Workers start only when there is a batch of folders to read: an empty
// folder and a few small ones are walked without any; a folder of many
// subfolders gets one as soon as its listing is known.
TEST_F(PosixFilesReadAheadTest, WorkersStartOnlyWhenThereIsSomethingToRead)
{
    MakeFolder("empty");
    for (const char* folder : { "few/a/x", "few/b", "few/c/y" }) MakeFolders(folder);
    for (int i = 0; i < 64; i++) MakeFolders("many/m" + std::to_string(100 + i) + "/in");
    static int most;
    SetReadAheadSeam([](const char*) { most = std::max(most, ReadAheadWorkers()); });
    SetReadAhead(8, 0);
    const struct {
        const char* folder;
        bool workers;
    } cases[] = { { "empty", false }, { "few", false }, { "many", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        most = 0;
        std::string walked = Walk(At(c.folder));
        EXPECT_EQ(walked.find("unlistable"), std::string::npos);
        EXPECT_EQ(most > 0, c.workers);
        EXPECT_EQ(ReadAheadWorkers(), 0) << "none outlives the walk";
    }
}

// The walk waits for a folder a worker is reading without spinning: its
// processor time stays near nothing while the read is held up.
TEST_F(PosixFilesReadAheadTest, AWalkWaitingForAWorkerSleeps)
{
    enum { Folders = 20, HeldMs = 200, MostBusyMs = 20 };
    for (int i = 0; i < Folders; i++) MakeFolder("f" + std::to_string(100 + i));
    static std::atomic<bool> held, release;
    held = release = false;
    SetReadAheadWorkerSeam([](const char* name) {
        if (strcmp(name, "f100") != 0) return;
        held = true;
        while (!release) usleep(1000);
    });
    SetReadAhead(2, 0);
    StartReadAhead(root.c_str());
    while (!held) usleep(1000);
    Listing* start = OpenWalkFolder(root.c_str(), 1);
    ASSERT_NE(start, nullptr);
    std::thread releaser([] {
        usleep(HeldMs * 1000);
        release = true;
    });
    struct timespec busyBefore, busyAfter, clockBefore, clockAfter;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &busyBefore);
    clock_gettime(CLOCK_MONOTONIC, &clockBefore);
    Listing* waited = OpenWalkFolder(At("f100").c_str(), 0);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &busyAfter);
    clock_gettime(CLOCK_MONOTONIC, &clockAfter);
    releaser.join();
    auto ms = [](const timespec& a, const timespec& b) {
        return (b.tv_sec - a.tv_sec) * 1000.0 + (b.tv_nsec - a.tv_nsec) / 1e6;
    };
    EXPECT_NE(waited, nullptr);
    EXPECT_GE(ms(clockBefore, clockAfter), HeldMs / 2) << "the walk waited for the worker's read";
    EXPECT_LT(ms(busyBefore, busyAfter), MostBusyMs) << "and slept meanwhile";
    CloseWalkFolder(start);
    EXPECT_EQ(ReadAheadWorkers(), 0);
}

const int GrowthDeadlineMs = 10000;

// Reads that wait for the device, as on a cold disk: more workers are
// started while every one waits and more folders wait than they hold, and
// every one of them ends with the walk; a count asked for is kept.
TEST_F(PosixFilesReadAheadTest, ReadsThatWaitStartMoreWorkers)
{
    SetReadAhead(0, 0);
    if (ReadAheadThreads() < 2) GTEST_SKIP() << "one core: the machine's count reads nothing ahead";
    for (int i = 0; i < 20; i++)
        for (int j = 0; j < 20; j++) MakeFolders("d" + std::to_string(100 + i) + "/e" + std::to_string(100 + j));
    SetReadAhead(1, 0);
    std::string expected = Walk(root);
    SetReadAheadWorkerSeam([](const char*) { usleep(1000); });
    // The walk, whose own reads don't wait, is held at its start while the
    // workers read (a deadline only bounds a failure).
    static int most, awaited;
    SetReadAheadSeam([](const char*) {
        for (int waited = 0; ReadAheadWorkers() < awaited && waited < GrowthDeadlineMs; waited++) usleep(1000);
        most = std::max(most, ReadAheadWorkers());
    });
    // The count asked by SetReadAhead, or by the environment.
    const struct {
        int threads;
        const char* environment;
        bool grows;
    } cases[] = { { 0, nullptr, true }, { 2, nullptr, false }, { 0, "64", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads asked, QUARNEVIX_THREADS " +
                     (c.environment ? c.environment : "unset"));
        if (c.environment) setenv("QUARNEVIX_THREADS", c.environment, 1);
        else unsetenv("QUARNEVIX_THREADS");
        SetReadAhead(c.threads, 0);
        int asked = c.environment ? atoi(c.environment) : c.threads;
        awaited = c.grows ? ReadAheadThreads() + 1 : asked;
        most = 0;
        EXPECT_EQ(Walk(root), expected);
        if (c.grows) EXPECT_GT(most, ReadAheadThreads()) << "more workers than at the start";
        else EXPECT_EQ(most, asked) << "as many as asked, and no more";
        EXPECT_EQ(ReadAheadWorkers(), 0) << "every worker ended";
    }
    unsetenv("QUARNEVIX_THREADS");
}

// Every listing the walk is given tells who the folder listed is, whoever
// read it: as stat says while nothing changes, and the folder that was
// read after it was replaced.
TEST_F(PosixFilesReadAheadTest, ListingsReadAheadTellWhoTheirFolderIs)
{
    MakeMixedTree();
    static std::string mismatches;
    static int checked;
    // Checks each listing against the folder at its path now.
    std::function<void(const std::string&, int)> walk = [&](const std::string& path, int followLink) {
        Listing* listing = OpenWalkFolder(path.c_str(), followLink);
        if (!listing) return;
        uint64_t device, inode;
        ListingFolderId(listing, &device, &inode);
        struct stat st;
        if (stat(path.c_str(), &st) != 0 || st.st_dev != device || st.st_ino != inode) mismatches += path + "\n";
        checked++;
        const char* name;
        int isFolder;
        while (NextEntry(listing, &name, &isFolder) == 1)
            if (isFolder) walk(path + "/" + name, 0);
        CloseWalkFolder(listing);
    };
    for (int threads : { 1, 4 }) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        SetReadAhead(threads, 0);
        for (bool readFirst : { false, true }) {
            if (readFirst) {
                StartReadAhead(root.c_str());
                AwaitReadAhead();
            }
            mismatches.clear();
            checked = 0;
            walk(root, 1);
            EXPECT_GT(checked, 40);
            EXPECT_EQ(mismatches, "");
        }
    }
    // A folder replaced after it was read ahead: its listing tells the
    // folder read, not the one there now (kept elsewhere, so that no new
    // folder can have its inode).
    MakeFolders("b/c");
    struct stat read;
    ASSERT_EQ(stat(At("b/c").c_str(), &read), 0);
    SetReadAhead(4, 0);
    StartReadAhead(root.c_str());
    AwaitReadAhead();
    ASSERT_EQ(rename(At("b").c_str(), At("b.gone").c_str()), 0);
    MakeFolders("b/c");
    Listing* start = OpenWalkFolder(root.c_str(), 1);
    ASSERT_NE(start, nullptr);
    Listing* b = OpenWalkFolder(At("b").c_str(), 0);
    ASSERT_NE(b, nullptr);
    Listing* c = OpenWalkFolder(At("b/c").c_str(), 0);
    ASSERT_NE(c, nullptr);
    uint64_t device, inode;
    ListingFolderId(c, &device, &inode);
    EXPECT_EQ(device, (uint64_t)read.st_dev);
    EXPECT_EQ(inode, (uint64_t)read.st_ino);
    CloseWalkFolder(start);
}

// A tree deeper than the descriptors the process may open, each level
// with a folder to enter last: every level's handle is wanted at once, and
// past the budget the walk reads on by path. It walks as with one thread.
TEST_F(PosixFilesReadAheadTest, ADeepTreeWithFewDescriptorsWalksAlike)
{
    enum { Levels = 200, Descriptors = 64 };
    std::string level;   // the folder at the depth reached, below the start
    for (int i = 0; i < Levels; i++) {
        std::string prefix = level.empty() ? "" : level + "/";
        MakeFolder(prefix + "a");
        MakeFolder(prefix + "z");
        level = prefix + "a";
    }
    SetReadAhead(1, 0);
    std::string expected = Walk(root);
    ASSERT_EQ(expected.find("unlistable"), std::string::npos);
    int code = RunInChild(nullptr, [&] {
        struct rlimit limit = { Descriptors, Descriptors };
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 1;
        return WalksAlike(root, expected, { 2, 6 });
    });
    ASSERT_NE(code, -1) << "the child did not exit";
    EXPECT_EQ(code, 0);
}

// Changes made to a folder after the workers read it and before the walk
// enters it: the walk lists what was read, and goes on below as it can.
TEST_F(PosixFilesReadAheadTest, FoldersChangedAfterTheyWereReadAhead)
{
    const struct {
        const char* what;
        std::function<void(const std::string& folder, const std::string& elsewhere)> change;
    } cases[] = {
        { "removed", [](const std::string& folder, const std::string&) { RemoveTree(folder); } },
        { "replaced by a link",
          [](const std::string& folder, const std::string& elsewhere) {
              RemoveTree(folder);
              ASSERT_EQ(symlink(elsewhere.c_str(), folder.c_str()), 0);
          } },
        { "filled", [](const std::string& folder, const std::string&) {
              fclose(fopen((folder + "/late").c_str(), "w")); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* folder : { "a", "b", "elsewhere" }) RemoveTree(At(folder));
        MakeFolder("a");
        MakeFolders("b/c");
        MakeFolders("elsewhere/other");
        SetReadAhead(1, 0);
        std::string expected = Walk(root);
        SetReadAhead(4, 0);
        SetReadAheadSeam(CallAtFolder);
        bool changed = false;
        atFolder = [&](const char* path) {
            if (At("a") != path) return;
            AwaitReadAhead();
            c.change(At("b"), At("elsewhere"));
            changed = true;
        };
        EXPECT_EQ(Walk(root), expected);
        EXPECT_TRUE(changed) << "the walk was given the folder read ahead";
        atFolder = nullptr;
    }
}

// A folder a worker can't open is unlistable to the walk, as it is
// without workers, and its siblings are walked all the same.
TEST_F(PosixFilesReadAheadTest, AnUnreadableFolderMetByAWorker)
{
    MakeFolders("a/in");
    MakeFolders("locked/inside");
    MakeFolders("z/in");
    ASSERT_EQ(chmod(At("locked").c_str(), 0), 0);
    std::string locked = At("locked");
    int code = RunInChild(locked.c_str(), [&] {
        SetReadAhead(1, 0);
        std::string expected = Walk(root);
        if (expected.find(locked + " unlistable") == std::string::npos) return 1;
        return WalksAlike(root, expected, { 2, 8 });
    });
    chmod(locked.c_str(), 0700);
    if (code == ChildCannotDrop) GTEST_SKIP() << "permission bits do not hold here";
    EXPECT_EQ(code, 0);
}

// A walk that stops early, its listings closed from the start down, leaves
// no worker running and nothing read after; the next walk starts afresh.
TEST_F(PosixFilesReadAheadTest, AWalkStoppedWhileWorkersReadLeavesNothing)
{
    for (int i = 0; i < 60; i++)
        for (int j = 0; j < 20; j++) MakeFolders("d" + std::to_string(i) + "/e" + std::to_string(j));
    SetReadAhead(1, 0);
    std::string expected = Walk(At("d1"));
    SetReadAhead(8, 0);
    Listing* start = OpenWalkFolder(root.c_str(), 1);
    ASSERT_NE(start, nullptr);
    const char* name;
    int isFolder;
    ASSERT_EQ(NextEntry(start, &name, &isFolder), 1);
    Listing* inner = OpenWalkFolder((root + "/" + name).c_str(), 0);
    ASSERT_NE(inner, nullptr);
    EXPECT_GT(ReadAheadWorkers(), 0);
    CloseWalkFolder(start);
    EXPECT_EQ(ReadAheadWorkers(), 0) << "every worker ended";
    size_t read = ListingsReadAhead();
    usleep(20000);
    EXPECT_EQ(ListingsReadAhead(), read) << "nothing read after";
    EXPECT_EQ(Walk(At("d1")), expected);
}

}  // namespace
