// The Linux window's settings file and folder history: the file byte for
// byte as on Win32, damaged files, picks from the history.
#include "ShellHarness.h"
#include "FolderCombo.h"
#include "ResultList.h"
#include "../../core/Commands.h"
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QTest>
#include <fstream>
#include <memory>
#include <atomic>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <thread>
#include <sstream>
#include <stdint.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SettingsTest : public ShellTest {
protected:
    std::string ReadFile() const
    {
        std::ifstream in(settingsPath, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    void WriteFile(const std::string& bytes) const
    {
        std::ofstream(settingsPath, std::ios::binary) << bytes;
    }

    // Closes and opens the window again, as the next run does.
    void Restart()
    {
        CloseWindow();
        OpenWindow();
    }

    // A 48-byte block with these fields.
    static std::string Block(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t dsktpIni,
                             uint32_t topMost, uint32_t recycle, uint32_t tipTime, uint32_t oneStage)
    {
        int32_t rect[4] = { left, top, right, bottom };
        uint32_t flags[5] = { dsktpIni, topMost, recycle, tipTime, oneStage };
        std::string block((const char*)rect, 16);
        block += std::string((const char*)flags, 20);
        block += std::string(12, '\0');
        return block;
    }

    // Picks history entry index from the open list, as a click does.
    void Pick(int index)
    {
        FolderCombo* combo = window->folderCombo();
        combo->showPopup();
        Pump();
        QAbstractItemView* view = combo->view();
        QRect item = view->visualRect(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        Pump();
    }
};

TEST_F(SettingsTest, WithoutAFileTheDefaults)
{
    EXPECT_EQ(ReadFile(), "");
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(FolderText(), "");
    EXPECT_EQ(state.settings.dsktpIni | state.settings.topMost | state.settings.recycle | state.settings.tipTime |
                  state.settings.oneStage, 0u);
    EXPECT_FALSE(window->oneStageBox()->isChecked());
}

TEST_F(SettingsTest, TheFileRoundTripsByteForByte)
{
    tree.Make({ "one/", "two/", "three\xff/" });
    Search(tree.Path("one"));
    Search(tree.Path("two"));
    Search(tree.Path("three\xff"));
    Search(tree.Path("one"));   // moves to the top; one copy stays
    EXPECT_EQ(History(), (std::vector<std::string>{ tree.Path("one"), tree.Path("three\xff"), tree.Path("two") }));
    Trigger(IDM_RECYCLE);
    Click(window->oneStageBox());
    Restart();

    std::string bytes = ReadFile();
    ASSERT_GE(bytes.size(), 48u);
    const ScreenRect& r = state.settings.windowRect;
    EXPECT_EQ(bytes.substr(0, 48), Block(r.left, r.top, r.right, r.bottom, 0, 0, 1, 0, 1));
    EXPECT_EQ(bytes.substr(48), tree.Path("one") + '\0' + tree.Path("three\xff") + '\0' + tree.Path("two") + '\0');
    EXPECT_EQ(History(), (std::vector<std::string>{ tree.Path("one"), tree.Path("three\xff"), tree.Path("two") }));
    EXPECT_EQ(FolderText(), tree.Path("one"));
    EXPECT_TRUE(window->oneStageBox()->isChecked());
    EXPECT_TRUE(window->action(IDM_RECYCLE)->isChecked() || state.settings.recycle == 1u);
    EXPECT_GT(r.right, r.left);
    EXPECT_GT(r.bottom, r.top);
}

TEST_F(SettingsTest, DamagedFilesLoadWhatTheyCanAndNothingElse)
{
    const std::string full = Block(10, 20, 400, 300, 1, 0, 1, 0, 0);
    std::string forty;
    for (int i = 0; i < 40; i++) forty += "/f" + std::to_string(i) + '\0';
    static const char junk[] = "\0\0" "1x\0 /a\0/b\0./c\0\xe9/d\0/cut";
    std::vector<std::string> first32;
    for (int i = 0; i < 32; i++) first32.push_back("/f" + std::to_string(i));
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> history;
        uint32_t dsktpIni;
    } const cases[] = {
        { "only the block", full, {}, 1 },
        { "a short file replaces only its own bytes", full.substr(0, 18), {}, 1 },
        { "bytes that are no entry are skipped", full + std::string(junk, sizeof(junk) - 1), { "/b" }, 1 },
        { "at most 32 entries", full + forty, first32, 1 },
        { "an entry longer than a path can be", full + "/" + std::string(4096, 'p') + '\0' + "/after" + '\0', { "/after" }, 1 },
        { "no block at all", "", {}, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CloseWindow();
        WriteFile(c.bytes);
        OpenWindow();
        EXPECT_EQ(History(), c.history);
        EXPECT_EQ(state.settings.dsktpIni, c.dsktpIni);
        EXPECT_EQ(window->dsktpIniBox()->isChecked(), c.dsktpIni != 0);
    }
}

TEST_F(SettingsTest, AFileThatCantBeWrittenIsLeftAsItWas)
{
    const std::string before = Block(0, 0, 300, 200, 0, 0, 0, 0, 0) + "/kept" + '\0';
    WriteFile(before);
    chmod(settingsPath.c_str(), 0444);
    if (access(settingsPath.c_str(), W_OK) == 0) GTEST_SKIP() << "file permissions do not bind here (root with its overrides)";
    Restart();
    Search(tree.Root());
    CloseWindow();
    EXPECT_EQ(ReadFile(), before);
    chmod(settingsPath.c_str(), 0644);
    OpenWindow();
}

TEST_F(SettingsTest, HistoryPicksWithAndWithoutShift)
{
    tree.Make({ "a/", "b/", "c/" });
    for (const char* name : { "a", "b", "c" }) Search(tree.Path(name));
    ASSERT_EQ(History(), (std::vector<std::string>{ tree.Path("c"), tree.Path("b"), tree.Path("a") }));
    ASSERT_EQ(Lines().size(), 1u);
    // Entry 0 keeps the list; another entry empties it and fills the text.
    Pick(0);
    EXPECT_EQ(Lines().size(), 1u);
    Pick(2);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Status(), "Not yet");
    EXPECT_EQ(FolderText(), tree.Path("a"));
    // With Shift the entry goes, and the text comes back as it was.
    window->folderCombo()->setFolderBytes(QByteArray("typed"));
    shiftHeld = true;
    Pick(1);
    shiftHeld = false;
    Pump(20);
    EXPECT_EQ(History(), (std::vector<std::string>{ tree.Path("c"), tree.Path("a") }));
    EXPECT_EQ(FolderText(), "typed");
}

// Watches a FIFO from another thread while the program runs: it counts the
// opens for reading it finds waiting (and lets them go on to an end of
// file) and the bytes written into it (taking them, so a waiting writer
// goes on too). Nothing the program does may be seen here.
class FifoWatch {
public:
    explicit FifoWatch(const std::string& path) : path(path), thread([this] { Watch(); }) {}
    ~FifoWatch() { Stop(); }
    void Stop()
    {
        stop = true;
        if (thread.joinable()) thread.join();
    }
    std::atomic<int> readers{ 0 };
    std::atomic<int> bytesWritten{ 0 };

private:
    void Watch()
    {
        while (!stop) {
            // Only a reader that has it open lets a non-blocking writer open it.
            int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                readers++;
                close(writer);
            }
            int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (reader >= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                char bytes[4096];
                ssize_t got;
                while ((got = read(reader, bytes, sizeof(bytes))) > 0) bytesWritten += (int)got;
                close(reader);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::string path;
    std::atomic<bool> stop{ false };
    std::thread thread;
};

// A settings place that is no regular file, a link to one or not: it counts
// as no file at start, and is never opened, at start or at the save.
TEST_F(SettingsTest, APlaceThatIsNoFileIsLeftAlone)
{
    const struct {
        const char* what;
        std::function<void(const std::string& place)> make;
        mode_t kind;
    } cases[] = {
        { "a FIFO", [](const std::string& place) { ASSERT_EQ(mkfifo(place.c_str(), 0644), 0); }, S_IFIFO },
        { "a folder", [](const std::string& place) { ASSERT_EQ(mkdir(place.c_str(), 0755), 0); }, S_IFDIR },
        { "a link to a device", [](const std::string& place) { ASSERT_EQ(symlink("/dev/zero", place.c_str()), 0); },
          S_IFCHR },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloseWindow();
        RemoveTree(settingsPath);
        c.make(settingsPath);
        std::unique_ptr<FifoWatch> watch;
        if (c.kind == S_IFIFO) watch.reset(new FifoWatch(settingsPath));
        tree.Make({ "a/" });
        OpenWindow();
        // Defaults, as without a file: the window keeps its own size.
        EXPECT_GT(state.settings.windowRect.right, state.settings.windowRect.left);
        EXPECT_TRUE(History().empty());
        Search(tree.Path("a"));
        CloseWindow();
        if (watch) {
            watch->Stop();
            EXPECT_EQ(watch->readers, 0) << "the program opened it to read and waited";
            EXPECT_EQ(watch->bytesWritten, 0) << "the program wrote the settings into it";
        }
        struct stat st;
        ASSERT_EQ(stat(settingsPath.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.kind) << "left as it was";
        OpenWindow();
    }
    CloseWindow();
    RemoveTree(settingsPath);
    OpenWindow();
}

// A link the user made to a settings file elsewhere stays a link: the file it
// leads to is read and written whole beside itself, and a write that fails
// half way leaves it as it was; a link that leads nowhere makes no file.
TEST_F(SettingsTest, ALinkToTheFileStaysALink)
{
    const std::string own = tree.Path("own");
    ASSERT_EQ(mkdir(own.c_str(), 0755), 0);
    const std::string target = own + "/my.qnf";
    const std::string before = Block(5, 6, 405, 306, 1, 0, 0, 0, 0) + "/kept/entry/one" + '\0' + "/kept/entry/two" + '\0';
    CloseWindow();
    std::ofstream(target, std::ios::binary) << before;
    unlink(settingsPath.c_str());
    ASSERT_EQ(symlink(target.c_str(), settingsPath.c_str()), 0);
    OpenWindow();
    EXPECT_EQ(History(), (std::vector<std::string>{ "/kept/entry/one", "/kept/entry/two" }));
    EXPECT_EQ(state.settings.dsktpIni, 1u);

    // Written whole: a write cut short by the file size limit leaves it as it
    // was, although the history has a new entry to write.
    tree.Make({ "newer/" });
    Search(tree.Path("newer"));
    struct rlimit limit, small = { 60, 60 };
    getrlimit(RLIMIT_FSIZE, &limit);
    small.rlim_max = limit.rlim_max;
    signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    CloseWindow();
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string now;
    {
        std::ifstream in(target, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        now = bytes.str();
    }
    EXPECT_EQ(now, before) << "the file was cut or overwritten in part";

    // Written, and still the user's link.
    OpenWindow();
    Search(tree.Path("newer"));
    CloseWindow();
    struct stat st;
    ASSERT_EQ(lstat(settingsPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    std::ifstream in(target, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str().substr(48), tree.Path("newer") + '\0' + "/kept/entry/one" + '\0' + "/kept/entry/two" + '\0');
    DIR* folder = opendir(own.c_str());
    std::vector<std::string> names;
    while (const dirent* entry = readdir(folder))
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    closedir(folder);
    EXPECT_EQ(names, std::vector<std::string>{ "my.qnf" }) << "nothing stray beside it";

    // A link that leads nowhere: defaults, and no file made at its end.
    unlink(target.c_str());
    OpenWindow();
    EXPECT_TRUE(History().empty());
    CloseWindow();
    EXPECT_NE(access(target.c_str(), F_OK), 0) << "the save made a file at the link's end";
    ASSERT_EQ(lstat(settingsPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    unlink(settingsPath.c_str());
    OpenWindow();
}

}  // namespace
