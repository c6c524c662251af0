// The program without a window, run in a child process on real folder
// trees, with a seam in front of its file calls where a test needs the disk
// to change at one step of the work.
#include "../posix/PosixTestSupport.h"
#include "../../cli/ScriptMode.h"
#include "../../cli/ScriptState.h"
#include <fcntl.h>
#include <functional>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <fstream>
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

// The seam: called with the step's name before the real call.
std::function<void(const char* step)> seam;

void* SeamOpenListing(char* path, int length, int followLink)
{
    seam("openListing");
    return real.openListing(path, length, followLink);
}

void* SeamOpenDeletion(const DeletionLine* line)
{
    seam("openDeletion");
    void* folder = real.openDeletion(line);
    seam("opened");
    return folder;
}

int SeamRemoveDeletion(void* folder)
{
    seam("removeDeletion");
    return real.removeDeletion(folder);
}

int SeamTrashDeletion(void* folder)
{
    seam("trashDeletion");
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
                  const std::string& input = "")
    {
        std::string in = At("in"), out = At("out"), err = At("err");
        std::ofstream(in, std::ios::binary) << input;
        fflush(nullptr);
        pid_t child = fork();
        if (child == 0) {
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
                symlink(At("other").c_str(), At("tree/b").c_str());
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

}  // namespace
