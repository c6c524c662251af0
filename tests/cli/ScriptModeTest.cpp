// The program without a window, run in a child process on real folder
// trees, with a seam in front of its file calls where a test needs the disk
// to change at one step of the work.
#include "../posix/PosixTestSupport.h"
#include "../../cli/ScriptMode.h"
#include "../../cli/ScriptState.h"
#include "../shared/PortEntries.h"
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QX_THREAD_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define QX_THREAD_SANITIZED 1
#endif

namespace {

#ifdef QX_THREAD_SANITIZED
constexpr bool ThreadSanitized = true;
#else
constexpr bool ThreadSanitized = false;
#endif

// What one run gave.
struct ScriptRun {
    int exitCode = -1;      // -1 when it did not exit
    int signal = 0;         // the signal that ended it, 0 none
    std::string out, err;
};

// The file calls as the POSIX layer gives them, for a seam to go on to.
Port real;

// The seam: called with the step's name before the real call. While it
// runs, seamFolder names the folder the step is on, by its path when it
// was opened for deletion ("" none), and seamName the file it sets aside.
std::function<void(const char* step)> seam;
std::string seamFolder, seamName;
std::map<void*, std::string> deletionFolders;

// Calls the seam for step on the folder opened for deletion as folder.
void SeamOn(const char* step, void* folder, const char* name = "")
{
    auto known = deletionFolders.find(folder);
    seamFolder = known == deletionFolders.end() ? "" : known->second;
    seamName = name;
    seam(step);
}

void* SeamOpenListing(char* path, int length, int followLink)
{
    seam("openListing");
    return real.openListing(path, length, followLink);
}

void* SeamOpenDeletion(const DeletionLine* line)
{
    seam("openDeletion");
    void* folder = real.openDeletion(line);
    if (folder) deletionFolders[folder].assign(line->path, (size_t)line->length);
    seam("opened");
    return folder;
}

void* SeamOpenDeletionChild(void* folder, const char* name)
{
    void* child = real.openDeletionChild(folder, name);
    if (child) deletionFolders[child] = deletionFolders[folder] + "/" + name;
    return child;
}

void* SeamListDeletion(void* folder)
{
    SeamOn("listDeletion", folder);
    return real.listDeletion(folder);
}

void SeamCloseDeletion(void* folder)
{
    real.closeDeletion(folder);
    deletionFolders.erase(folder);      // the port may give the handle to the next folder
}

int SeamRemoveDeletion(void* folder)
{
    SeamOn("removeDeletion", folder);
    int removed = real.removeDeletion(folder);
    SeamOn("removed", folder);
    return removed;
}

int SeamSetAsideFile(void* folder, const char* name)
{
    SeamOn("setAsideFile", folder, name);
    int done = real.setAsideFile(folder, name);
    SeamOn("setAside", folder, name);
    return done;
}

void SeamDropSetAside(void* folder)
{
    SeamOn("dropSetAside", folder);
    real.dropSetAside(folder);
    SeamOn("dropped", folder);
}

int SeamTrashDeletion(void* folder)
{
    SeamOn("trashDeletion", folder);
    return real.trashDeletion(folder);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ScriptMode : public ScratchFolderTest {
protected:
    ScriptMode() : ScratchFolderTest("ScriptModeTest") {}

    void SetUp() override
    {
        // The program runs in a child forked without exec, where its
        // read-ahead starts threads and a signal must end it at once:
        // ThreadSanitizer follows neither (it holds signals back to its own
        // safe points), so these run in the other builds only.
        if (ThreadSanitized) GTEST_SKIP() << "a forked child is not followed by ThreadSanitizer";
        ScratchFolderTest::SetUp();
        MakeFolder("tree");
        MakeFolder("home");
    }

    // Runs quarnevix with args in a child, its standard input input, with
    // the seam onStep in front of its file calls.
    ScriptRun RunScript(std::vector<std::string> args, const std::function<void(const char*)>& onStep = nullptr,
                  const std::string& input = "", const std::function<void()>& inChild = nullptr)
    {
        std::string in = At("in"), out = At("out"), err = At("err");
        std::ofstream(in, std::ios::binary) << input;
        fflush(nullptr);
        pid_t child = fork();
        if (child == 0) {
            if (inChild) inChild();
            dup2(open(in.c_str(), O_RDONLY), 0);
            dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            setenv("HOME", At("home").c_str(), 1);
            setenv("XDG_DATA_HOME", At("home/data").c_str(), 1);
            seam = onStep ? onStep : [](const char*) {};
            Port* calls = ScriptFileCalls();
            real = *calls;
            calls->openListing = SeamOpenListing;
            calls->openDeletion = SeamOpenDeletion;
            calls->removeDeletion = SeamRemoveDeletion;
            calls->trashDeletion = SeamTrashDeletion;
            calls->setAsideFile = SeamSetAsideFile;
            calls->dropSetAside = SeamDropSetAside;
            calls->openDeletionChild = SeamOpenDeletionChild;
            calls->listDeletion = SeamListDeletion;
            calls->closeDeletion = SeamCloseDeletion;
            std::vector<char*> argv = { const_cast<char*>("quarnevix") };
            for (std::string& arg : args) argv.push_back(&arg[0]);
            argv.push_back(nullptr);
            int code = RunScriptMode((int)argv.size() - 1, argv.data());
            fflush(nullptr);
            _exit(code);
        }
        ScriptRun run;
        int status = 0;
        if (waitpid(child, &status, 0) == child) {
            if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
            if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
        }
        run.out = ReadFile(out);
        run.err = ReadFile(err);
        return run;
    }

    bool Exists(const std::string& relative) const
    {
        struct stat st;
        return lstat(At(relative).c_str(), &st) == 0;
    }

    void MakeFile(const std::string& relative) const { std::ofstream(At(relative)) << "kept"; }
};

// With --nested a line stands for its whole tree, and the folders below it
// are no lines of their own: --list prints the lines the window lists, and
// --delete prints only the lines whose trees it deleted.
TEST_F(ScriptMode, NestedLinesAreTheTopsOfTheirTrees)
{
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> out;   // relative to tree, in the order printed
        bool deletes;
    } cases[] = {
        { "--list", { "--list", "--nested" }, { "a", "e" }, false },
        { "--list with junk", { "--list", "--nested", "--junk-default" }, { "a", "e", "j" }, false },
        { "--list with One Stage", { "--list", "--nested", "--one-stage" }, { "e" }, false },
        { "a dry run", { "--delete", "--dry-run", "--nested" }, { "e", "a" }, false },
        { "for good", { "--delete", "--nested" }, { "e", "a" }, true },
        { "into the trash", { "--delete", "--trash", "--nested" }, { "e", "a" }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveTree(At("tree"));
        RemoveTree(At("home/data"));
        for (const char* folder : { "tree", "tree/a", "tree/a/b", "tree/a/b/c", "tree/a/d", "tree/e", "tree/j" })
            MakeFolder(folder);
        MakeFile("tree/keep");
        MakeFile("tree/j/Thumbs.db");
        std::vector<std::string> args = c.args;
        args.push_back(At("tree"));
        ScriptRun run = RunScript(args);
        std::string out;
        for (const std::string& line : c.out) out += At("tree/" + line) + "\n";
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, out);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(EntriesIn(At("tree")), c.deletes ? (std::vector<std::string>{ "j", "keep" })
                                                 : (std::vector<std::string>{ "a", "e", "j", "keep" }));
        if (c.args[1] == "--trash")
            EXPECT_EQ(EntriesIn(At("home/data/Trash/files")), (std::vector<std::string>{ "a", "e" }));
    }
}

// A nested tree or a folder of junk files that changes at one step of its
// deletion: the line is named as left, whatever arrived stays where it
// came, the folders removed below a folder that stays stay removed, and
// nothing outside the tree is touched.
TEST_F(ScriptMode, ATreeThatChangesOnTheWayIsLeft)
{
    const struct {
        const char* what;
        std::vector<std::string> options;
        const char* step;
        const char* folder;     // the folder of the step, relative to tree
        const char* name;       // the file set aside, for a set-aside step
        const char* change;     // "file": a file arrives in the folder; "link" or "folder": Thumbs.db becomes one
        std::vector<std::string> after;     // the names in tree/top and tree/top/x afterwards
    } cases[] = {
        { "nested for good: a file at the deepest level before its removal", { "--nested" }, "removeDeletion",
          "top/x/y", "", "file", { "x", "x/y" } },
        { "nested into the trash: a file at the deepest level after the check", { "--nested", "--trash" },
          "trashDeletion", "top", "", "file", { "w", "x", "x/y", "x/y2" } },
        { "junk for good: Thumbs.db becomes a link before it is set aside", { "--nested", "--junk-default" },
          "setAsideFile", "top/x/y", "Thumbs.db", "link", { "x", "x/y" } },
        { "junk for good: Thumbs.db becomes a folder before it is set aside", { "--nested", "--junk-default" },
          "setAsideFile", "top/x/y", "Thumbs.db", "folder", { "x", "x/y" } },
        { "junk into the trash: Thumbs.db becomes a link after the check",
          { "--nested", "--junk-default", "--trash" }, "trashDeletion", "top", "", "link", { "w", "x", "x/y", "x/y2" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* folder : { "tree", "outside", "home/data" }) RemoveTree(At(folder));
        for (const char* folder : { "tree", "tree/top", "tree/top/w", "tree/top/x", "tree/top/x/y", "tree/top/x/y2",
                                    "outside" })
            MakeFolder(folder);
        MakeFile("tree/keep");
        MakeFile("outside/precious");
        bool junk = std::find(c.options.begin(), c.options.end(), "--junk-default") != c.options.end();
        if (junk) MakeFile("tree/top/x/y/Thumbs.db");
        const std::string y = At("tree/top/x/y");
        bool changed = false;
        std::vector<std::string> args = { "--delete" };
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(At("tree"));
        ScriptRun run = RunScript(args, [&](const char* step) {
            if (changed || strcmp(step, c.step) != 0 || seamFolder != At(std::string("tree/") + c.folder)
                || seamName != c.name)
                return;
            changed = true;
            bool done = true;
            if (strcmp(c.change, "file") == 0) {
                std::ofstream(y + "/late") << "late";
            } else {
                done = rename((y + "/Thumbs.db").c_str(), At("outside/moved").c_str()) == 0;
                if (strcmp(c.change, "link") == 0) done = done && symlink(At("outside/precious").c_str(), (y + "/Thumbs.db").c_str()) == 0;
                else done = done && mkdir((y + "/Thumbs.db").c_str(), 0755) == 0;
            }
            if (!done) _exit(ChildCannotDrop);
        });
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.find("quarnevix: " + At("tree/top") + ": left: not empty"), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        std::vector<std::string> after;
        for (const char* folder : { "tree/top", "tree/top/x" })
            for (const std::string& name : EntriesIn(At(folder)))
                after.push_back((strcmp(folder, "tree/top") == 0 ? "" : "x/") + name);
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, c.after);
        if (strcmp(c.change, "file") == 0) EXPECT_EQ(ReadFile(y + "/late"), "late");
        if (strcmp(c.change, "link") == 0) EXPECT_EQ(ReadFile(y + "/Thumbs.db"), "kept") << "the link, leading outside";
        if (strcmp(c.change, "folder") == 0) EXPECT_TRUE(Exists("tree/top/x/y/Thumbs.db/"));
        EXPECT_EQ(ReadFile(At("outside/precious")), "kept");
        EXPECT_EQ(EntriesIn(At("tree")), (std::vector<std::string>{ "keep", "top" })) << "nothing set aside is left";
        EXPECT_EQ(EntriesIn(At("home/data/Trash/files")), std::vector<std::string>{});
    }
}

// Late changes while a folder is deleted: each one keeps what it reached.
TEST_F(ScriptMode, FoldersThatChangeOnTheWayAreLeft)
{
    const struct {
        const char* name;
        std::vector<std::string> options;
        const char* step;       // where the change comes
        int link;               // 1: the folder becomes a link to another empty folder; 0: a file arrives in it
        const char* reason;
    } cases[] = {
        { "a file before the check", {}, "opened", 0, "left: not empty" },
        { "a file before the check, Dsktp.ini", { "--dsktp-ini" }, "opened", 0, "left: not empty" },
        { "a file before the check, trash", { "--trash" }, "opened", 0, "left: not empty" },
        { "a file after the check, Dsktp.ini", { "--dsktp-ini" }, "removeDeletion", 0, "left: not empty" },
        { "a file after the check, trash", { "--trash" }, "trashDeletion", 0, "left: not empty" },
        { "a link", {}, "openDeletion", 1, "left: no folder there" },
        { "a link, trash", { "--trash" }, "openDeletion", 1, "left: no folder there" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveTree(At("tree"));
        RemoveTree(At("other"));
        MakeFolder("tree");
        MakeFolder("tree/a");
        MakeFolder("tree/b");
        MakeFolder("other");
        // With Dsktp.ini the search is after folders that hold only that file.
        int dsktpIni = !c.options.empty() && c.options[0] == "--dsktp-ini";
        if (dsktpIni) {
            MakeFile("tree/a/desktop.ini");
            MakeFile("tree/b/desktop.ini");
        }
        std::vector<std::string> args = { "--delete" };
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(At("tree"));
        int calls = 0;
        ScriptRun run = RunScript(args, [&](const char* step) {
            // The last found is deleted first: tree/b, then tree/a.
            if (strcmp(step, c.step) != 0 || calls++ != 0) return;
            if (c.link) {
                rename(At("tree/b").c_str(), At("moved").c_str());
                EXPECT_EQ(symlink(At("other").c_str(), At("tree/b").c_str()), 0);
            } else {
                MakeFile("tree/b/new");
            }
        });
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, At("tree/a") + "\n");
        EXPECT_EQ(run.err.find("quarnevix: " + At("tree/b") + ": " + c.reason), 0u) << run.err;
        EXPECT_FALSE(Exists("tree/a"));
        EXPECT_TRUE(Exists(c.link ? "other" : "tree/b/new"));
        if (dsktpIni) EXPECT_TRUE(Exists("tree/b/desktop.ini"));
        RemoveTree(At("moved"));
    }
}

// FOLDER, a folder on the way or a line's parent replaced after the search
// within one run (by a link to a twin tree, or by the twin itself through
// RENAME_EXCHANGE), right before the first line's folder is opened: every
// line is left and named, the twin keeps every file, and the run ends with 1.
TEST_F(ScriptMode, ADeletionActsOnlyInsideTheFolderSearched)
{
    const struct {
        const char* what;
        const char* folder;     // relative to tree and to its twin
        bool link;              // else exchanged
    } swaps[] = {
        { "FOLDER by a link", "", true },        { "a middle folder by a link", "/m", true },
        { "the parent by a link", "/m/p", true }, { "FOLDER by exchange", "", false },
        { "a middle folder by exchange", "/m", false }, { "the parent by exchange", "/m/p", false },
    };
    for (const char* mode : { "--dsktp-ini", "--trash" }) {
        for (const auto& c : swaps) {
            SCOPED_TRACE(std::string(c.what) + " " + mode);
            for (const char* folder : { "tree", "twin", "old" }) RemoveTree(At(folder));
            for (const char* folder : { "tree/m/p/v1", "tree/m/p/v2", "twin/m/p/v1", "twin/m/p/v2" }) {
                std::string path = folder;
                for (size_t at = path.find('/'); at != std::string::npos; at = path.find('/', at + 1))
                    mkdir(At(path.substr(0, at)).c_str(), 0755);
                MakeFolder(path);
                if (strcmp(mode, "--dsktp-ini") == 0)
                    std::ofstream(At(path + "/desktop.ini")) << (path[1] == 'w' ? "PRECIOUS" : "listed");
            }
            std::string replaced = At(std::string("tree") + c.folder), twin = At(std::string("twin") + c.folder);
            bool swapped = false;
            ScriptRun run = RunScript({ "--delete", mode, At("tree") }, [&](const char* step) {
                if (strcmp(step, "openDeletion") != 0 || swapped) return;
                swapped = true;
                // The child ends with a test's failure unless the swap is made.
                bool done = c.link ? rename(replaced.c_str(), At("old").c_str()) == 0
                                         && symlink(twin.c_str(), replaced.c_str()) == 0
                                   : renameat2(AT_FDCWD, replaced.c_str(), AT_FDCWD, twin.c_str(), RENAME_EXCHANGE) == 0;
                if (!done) _exit(ChildCannotDrop);
            });
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.out, "");
            for (const char* v : { "v1", "v2" })
                EXPECT_NE(run.err.find(At("tree/m/p/") + v + ": left: no longer inside the folder searched"),
                          std::string::npos) << run.err;
            // Whichever name the twin's folders have now, each holds what it held.
            std::string twinNow = c.link ? "twin" : "tree";
            for (const char* v : { "v1", "v2" }) {
                std::string folder = twinNow + "/m/p/" + v;
                EXPECT_TRUE(Exists(folder)) << folder;
                if (strcmp(mode, "--dsktp-ini") == 0) EXPECT_EQ(ReadFile(At(folder + "/desktop.ini")), "PRECIOUS");
            }
        }
    }
}

// A Dsktp.ini deletion killed at each of its steps leaves the folder as it
// was, or gone whole, or its file in the set-aside folder beside it that
// names it; the next run puts the file back, or finishes the deletion, and
// says so.
TEST_F(ScriptMode, AKillAtAnyStepLeavesWhatTheNextRunPutsRight)
{
    const struct {
        const char* step;           // killed right there
        bool folderThere;           // afterwards
        const char* nextSays;       // the next run's word on it; "" none
    } cases[] = {
        { "openDeletion", true, "" },
        { "setAsideFile", true, "" },
        { "setAside", true, "are back in it" },
        { "removed", false, "gone: the deletion that was stopped is finished" },
        { "dropped", false, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        RemoveTree(At("tree"));
        MakeFolder("tree");
        MakeFolder("tree/v1");
        std::ofstream(At("tree/v1/desktop.ini")) << "listed";
        ScriptRun killed = RunScript({ "--delete", "--dsktp-ini", At("tree") }, [&](const char* step) {
            if (strcmp(step, c.step) == 0) raise(SIGKILL);
        });
        ASSERT_EQ(killed.signal, SIGKILL);
        // What is left names the folder its file belongs to, or is the folder as it was.
        std::vector<std::string> left = EntriesIn(At("tree"));
        for (const std::string& name : left)
            EXPECT_TRUE(name == "v1" || name == ".quarnevix-v1") << name;
        EXPECT_EQ(Exists("tree/v1"), c.folderThere);

        ScriptRun next = RunScript({ "--list", "--dsktp-ini", At("tree") });
        EXPECT_EQ(next.exitCode, 0) << next.err;
        EXPECT_EQ(next.out, c.folderThere ? At("tree/v1") + "\n" : "");
        if (*c.nextSays) EXPECT_NE(next.err.find(c.nextSays), std::string::npos) << next.err;
        else EXPECT_EQ(next.err, "");
        EXPECT_FALSE(Exists("tree/.quarnevix-v1"));
        if (c.folderThere) EXPECT_EQ(ReadFile(At("tree/v1/desktop.ini")), "listed");
    }
}

// --one-file-system passes by a file system mounted inside FOLDER: its
// folder is an entry of its parent, and nothing on it is listed.
TEST_F(ScriptMode, OneFileSystemStaysOnFolders)
{
    MakeFolder("tree/mnt");
    MakeFolder("tree/plain");
    std::string mountPoint = At("tree/mnt");
    auto mountInside = [&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || mount("qxvolume", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
            _exit(ChildCannotDrop);
        mkdir((mountPoint + "/inner").c_str(), 0755);
    };
    ScriptRun across = RunScript({ "--list", At("tree") }, nullptr, "", mountInside);
    if (across.exitCode == ChildCannotDrop) GTEST_SKIP() << "no mount namespace here (not root?)";
    EXPECT_EQ(across.out, At("tree/mnt/inner") + "\n" + At("tree/plain") + "\n");
    ScriptRun staying = RunScript({ "--list", "--one-file-system", At("tree") }, nullptr, "", mountInside);
    EXPECT_EQ(staying.exitCode, 0) << staying.err;
    EXPECT_EQ(staying.out, At("tree/plain") + "\n");
    EXPECT_EQ(staying.err, "");
}

// A subfolder whose path would pass the limit is named and left a plain
// entry: its parent is not listed, and the run ends with 1.
TEST_F(ScriptMode, APathPastTheLimitIsNamed)
{
    // Made one name at a time from the folder above, as no path reaches it.
    const std::string name(200, 'd');
    int fd = open(At("tree").c_str(), O_RDONLY | O_DIRECTORY);
    std::string path = At("tree");
    while (path.size() + 1 + name.size() < (size_t)PATH_MAX) {
        ASSERT_EQ(mkdirat(fd, name.c_str(), 0755), 0);
        int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = next;
        path += "/" + name;
    }
    ASSERT_EQ(mkdirat(fd, name.c_str(), 0755), 0);
    close(fd);
    ScriptRun run = RunScript({ "--list", At("tree") });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(": skipped: its path is longer than 4095 bytes"), std::string::npos) << run.err.substr(0, 300);
    EXPECT_LT(run.err.size(), 400u) << "the path is quoted shortened";
    RemoveTree(At("tree"));
    MakeFolder("tree");
}

// Ctrl+C stops the work at the next folder: what was printed stays printed
// and is all that was done.
TEST_F(ScriptMode, InterruptStopsAtTheNextFolder)
{
    const int folders = 6;
    std::string all;
    for (int i = 0; i < folders; i++) {
        std::string name = "tree/" + std::to_string(i);
        MakeFolder(name);
        all += At(name) + "\n";
    }
    const struct {
        const char* action;
        const char* step;
        int at;                 // the call of step that comes with the signal
        int printed;            // lines printed before the work stops
    } cases[] = {
        { "--list", "openListing", 3, 2 },      // the start is the first folder listed
        { "--delete", "openListing", 3, 0 },    // stopped while searching: nothing deleted
        { "--delete", "removeDeletion", 2, 2 }, // the one in hand is deleted, no further
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.step);
        int calls = 0;
        ScriptRun run = RunScript({ c.action, At("tree") }, [&](const char* step) {
            if (strcmp(step, c.step) == 0 && ++calls == c.at) raise(SIGINT);
        });
        EXPECT_EQ(run.signal, SIGINT);
        EXPECT_EQ(run.err, "");
        int gone = 0;
        for (int i = 0; i < folders; i++) gone += !Exists("tree/" + std::to_string(i));
        if (strcmp(c.action, "--list") == 0) {
            EXPECT_EQ(run.out, all.substr(0, run.out.size()));
            EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), c.printed);
            EXPECT_EQ(gone, 0);
        } else {
            EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), c.printed);
            EXPECT_EQ(gone, c.printed);
            for (int i = 0; i < folders; i++)
                if (!Exists("tree/" + std::to_string(i))) MakeFolder("tree/" + std::to_string(i));
        }
    }
}

// Every entry the core calls is filled, by the same part lists as the
// window shells' ports.
TEST(ScriptPort, FillsEveryEntry)
{
    EXPECT_EQ(EmptyPortEntries(*ScriptPort()), std::vector<size_t>());
}

}  // namespace
