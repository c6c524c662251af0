#include <gtest/gtest.h>
#include "Harness.h"
#include "WalkProbe.h"
#include "FaultSupport.h"
#include <map>
#include <set>

namespace {

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A handle that keeps a file or folder open without letting it be deleted.
struct Held {
    HANDLE handle;
    explicit Held(const std::string& path, DWORD creation = OPEN_EXISTING)
        : handle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                             creation, FILE_FLAG_BACKUP_SEMANTICS, NULL)) {}
    ~Held() { Release(); }
    void Release()
    {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
};

// The program runs in a current folder of its own that holds a file and a
// folder, so that a deletion that ever resolves against the current folder
// shows, and hits nothing else.
class DeleteTest : public ::testing::Test {
protected:
    TempTree home, tree, workDir;
    char previousDir[MAX_PATH] = {};
    void SetUp() override
    {
        workDir.File("canary.txt");
        workDir.Dirs({ "canaryDir" });
        GetCurrentDirectoryA(sizeof(previousDir), previousDir);
        SetCurrentDirectoryA(workDir.Root().c_str());
        ASSERT_EQ(StartApp(home.Root()), 1);
    }
    void TearDown() override
    {
        StopProbe();
        CloseApp();
        SetCurrentDirectoryA(previousDir);
        EXPECT_TRUE(workDir.Exists("canary.txt")) << "a file of the current folder was deleted";
        EXPECT_TRUE(workDir.Exists("canaryDir")) << "a folder of the current folder was deleted";
    }
};

class DeleteModes : public DeleteTest, public ::testing::WithParamInterface<bool> {};

}  // namespace

TEST_F(DeleteTest, WalkRemovesTheSelectedFoldersForGoodAndKeepsTheOthers)
{
    std::string tag = Tag(tree);
    tree.Dirs({ tag + "a", tag + "b", tag + "c", tag + "d" });
    tree.File("full/file.txt");
    SearchFolder(tree.Root());
    ASSERT_EQ(ListLines().size(), 4u);
    SelectPaths({ tree.Path(tag + "a"), tree.Path(tag + "c") });
    EXPECT_TRUE(IsWindowEnabled(app.deleteButton));

    ClickButton(app.deleteButton);

    EXPECT_FALSE(tree.Exists(tag + "a"));
    EXPECT_FALSE(tree.Exists(tag + "c"));
    EXPECT_TRUE(tree.Exists(tag + "b"));
    EXPECT_TRUE(tree.Exists(tag + "d"));
    EXPECT_EQ(ListLines(), (std::vector<std::string>{ tree.Path(tag + "b"), tree.Path(tag + "d") }));
    EXPECT_TRUE(SelectedLines().empty());
    EXPECT_EQ(app.resultCount, 2u);
    EXPECT_EQ(TextOf(app.statusText), "0 / 2 Folders");
    EXPECT_FALSE(IsWindowEnabled(app.deleteButton));
    EXPECT_EQ(TextOf(app.deleteButton), "Delete");
    // Permanent: nothing went to the recycle bin.
    EXPECT_EQ(TrashedFrom(tag + "a"), "");
    EXPECT_EQ(TrashedFrom(tag + "c"), "");
}

// The folder enumeration with a change of the tree the first time a
// listing closes: the moment right after a deletion read its folder.
struct SwapOnClose {
    static std::function<void()> swap;
    static BOOL WINAPI Close(HANDLE find)
    {
        BOOL closed = SystemFolderEnum()->findClose(find);
        if (swap) {
            auto once = swap;
            swap = nullptr;
            once();
        }
        return closed;
    }
};
std::function<void()> SwapOnClose::swap;

// A folder on the way to a line that is renamed away and replaced, or
// exchanged with its twin's, between the search and the deletion or right
// after the deletion read the line's folder, leaves the line: nothing of the
// twin's tree is touched, in any mode, and the status line counts it.
TEST_F(DeleteTest, ADeletionActsOnlyInsideTheFolderSearched)
{
    enum Change { None, Rename, Link, Exchange };
    enum Moment { BeforeDeletion, AfterItsRead };
    const struct {
        const char* what;
        const char* folder;     // relative to the searched folder and to its twin
        Change by;
        Moment when;
    } changes[] = {
        { "nothing changed", "", None, BeforeDeletion },
        { "the chosen folder renamed and its twin moved to its name", "", Rename, BeforeDeletion },
        { "the chosen folder replaced by a link to its twin", "", Link, BeforeDeletion },
        { "a middle folder replaced by a link to its twin", "m", Link, BeforeDeletion },
        { "a middle folder exchanged with its twin", "m", Exchange, BeforeDeletion },
        { "the line's parent exchanged with its twin", "m\\p", Exchange, BeforeDeletion },
        { "the line's parent exchanged once the folder was read", "m\\p", Exchange, AfterItsRead },
    };
    const struct {
        const char* what;
        bool recycle, dsktpIni;
    } modes[] = {
        { "for good", false, false },
        { "into the recycle bin", true, false },
        { "Dsktp.ini", false, true },
        { "Dsktp.ini into the recycle bin", true, true },
    };
    const FolderEnumOps swapOnClose = { SystemFolderEnum()->findFirst, SystemFolderEnum()->findNext,
                                        SwapOnClose::Close };
    int round = 0;
    for (const auto& mode : modes) {
        SetRecycle(mode.recycle);
        SetDsktpIni(mode.dsktpIni);
        for (const auto& c : changes) {
            // Only a deletion that reads the folder before it acts has a moment after its read.
            if (c.when == AfterItsRead && !mode.recycle && !mode.dsktpIni) continue;
            SCOPED_TRACE(std::string(c.what) + ", " + mode.what);
            std::string tag = Tag(tree) + std::to_string(round++);
            std::string searched = tree.Path(tag + "searched"), twin = tree.Path(tag + "twin");
            std::string line = searched + "\\m\\p\\" + tag + "v";
            std::string leaf = "\\m\\p\\" + tag + "v";
            if (mode.dsktpIni) {
                tree.File(tag + "searched" + leaf + "\\desktop.ini", "listed");
                tree.File(tag + "twin" + leaf + "\\desktop.ini", "PRECIOUS");
            } else {
                tree.Dirs({ tag + "searched" + leaf, tag + "twin" + leaf });
            }
            SearchFolder(searched);
            ASSERT_EQ(ListLines(), std::vector<std::string>{ line });
            Command(IDM_SELALL);
            std::string replaced = searched + (*c.folder ? std::string("\\") + c.folder : "");
            std::string itsTwin = twin + (*c.folder ? std::string("\\") + c.folder : "");
            std::string old = tree.Path(tag + "old");
            bool changed = false;
            auto change = [&] {
                changed = true;
                if (c.by == Rename) {
                    ASSERT_TRUE(MoveFileA(replaced.c_str(), old.c_str()));
                    ASSERT_TRUE(MoveFileA(itsTwin.c_str(), replaced.c_str()));
                } else if (c.by == Link) {
                    ASSERT_TRUE(MoveFileA(replaced.c_str(), old.c_str()));
                    ASSERT_TRUE(RunShell("ln -s " + ShellQuoted(UnixPath(itsTwin)) + " " +
                                         ShellQuoted(UnixPath(replaced))));
                } else if (c.by == Exchange) {
                    ASSERT_TRUE(MoveFileA(replaced.c_str(), old.c_str()));
                    ASSERT_TRUE(MoveFileA(itsTwin.c_str(), replaced.c_str()));
                    ASSERT_TRUE(MoveFileA(old.c_str(), itsTwin.c_str()));
                }
            };
            if (c.when == BeforeDeletion) {
                change();
            } else {
                SwapOnClose::swap = change;
                UseFolderEnum(&swapOnClose);
            }

            ClickButton(app.deleteButton);
            UseFolderEnum(NULL);
            SwapOnClose::swap = nullptr;

            ASSERT_TRUE(changed || c.by == None);
            // Where the twin's folder stands now: in its own tree, or where the searched one stood.
            std::string twinFolder = (c.by == Link ? twin : c.by == None ? twin : searched) + leaf;
            EXPECT_TRUE(IsFolder(twinFolder)) << twinFolder;
            EXPECT_EQ(TrashedFrom(tag + "v").find(UnixPath(twin)), std::string::npos);
            if (mode.dsktpIni) {
                EXPECT_EQ(NamesIn(twinFolder), std::set<std::string>{ "desktop.ini" });
                EXPECT_EQ(ReadFileText(twinFolder + "\\desktop.ini"), "PRECIOUS");
            } else {
                EXPECT_TRUE(NamesIn(twinFolder).empty());
            }
            if (c.by == None) {
                EXPECT_FALSE(Exists(line));
                EXPECT_TRUE(ListLines().empty());
                EXPECT_EQ(TextOf(app.statusText), "No Folder");
            } else {
                EXPECT_EQ(ListLines(), std::vector<std::string>{ line });
                EXPECT_EQ(SelectedLines(), std::vector<int>{ 0 });
                EXPECT_EQ(TextOf(app.statusText), "1 Moved");
            }
            RemoveTreeUnix(old);
        }
    }
}

TEST_F(DeleteTest, RecycleSendsTheFoldersToTheRecycleBin)
{
    std::string tag = Tag(tree);
    tree.Dirs({ tag + "a", tag + "b", tag + "c" });
    SetRecycle(true);
    SearchFolder(tree.Root());
    SelectPaths({ tree.Path(tag + "a"), tree.Path(tag + "c") });

    ClickButton(app.deleteButton);

    EXPECT_EQ(ListLines(), (std::vector<std::string>{ tree.Path(tag + "b") }));
    EXPECT_TRUE(tree.Exists(tag + "b"));
    for (const char* name : { "a", "c" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(tree.Exists(tag + name));
        EXPECT_EQ(TrashedFrom(tag + name), UnixPath(tree.Path(tag + name)));
    }
    EXPECT_EQ(TrashedFrom(tag + "b"), "");
    EXPECT_EQ(TextOf(app.statusText), "0 / 1 Folders");
}

TEST_F(DeleteTest, InsideARecycledFolderRecycleStillDeletesForGood)
{
    // The rule looks at the fourth to twelfth characters, so the folder must
    // lie directly in a drive's root.
    std::string bin = "C:\\Recycled";
    bool made = CreateDirectoryA(bin.c_str(), NULL) != 0;
    std::string root = bin + "\\" + Tag(tree);
    std::string old = root + "\\old";
    CreateDirectoryA(root.c_str(), NULL);
    CreateDirectoryA(old.c_str(), NULL);
    SetRecycle(true);
    SearchFolder(root);
    ASSERT_EQ(ListLines(), (std::vector<std::string>{ old }));
    SelectPaths({ old });

    ClickButton(app.deleteButton);

    EXPECT_FALSE(Exists(old));
    EXPECT_EQ(TrashedFrom("old"), "");
    EXPECT_TRUE(ListLines().empty());
    EXPECT_EQ(TextOf(app.statusText), "No Folder");
    RemoveTree(root);
    if (made) RemoveDirectoryA(bin.c_str());
}

// Lines whose folders no longer are as the search found them: none of them is
// deleted, and each stays listed and selected as a failed request.
TEST_P(DeleteModes, FoldersThatChangedSinceTheSearchAreKept)
{
    bool recycle = GetParam();
    std::string tag = Tag(tree);
    tree.Dirs({ tag + "empty", tag + "gained", tag + "gainedDir", tag + "vanished", tag + "replaced",
                tag + "lockedInside", tag + "heldOpen" });
    SetRecycle(recycle);
    SearchFolder(tree.Root());
    ASSERT_EQ(ListLines().size(), 7u);
    tree.File(tag + "gained/new.txt", "new since the search");
    tree.Dirs({ tag + "gainedDir/sub" });
    RemoveDirectoryA(tree.Path(tag + "vanished").c_str());
    RemoveDirectoryA(tree.Path(tag + "replaced").c_str());
    tree.File(tag + "replaced", "a file where the folder was");
    Held lockedFile(tree.Path(tag + "lockedInside/open.txt"), CREATE_NEW);
    Held heldFolder(tree.Path(tag + "heldOpen"));
    Command(IDM_SELALL);
    ASSERT_EQ(SelectedLines().size(), 7u);

    ClickButton(app.deleteButton);

    EXPECT_FALSE(tree.Exists(tag + "empty"));
    EXPECT_EQ(ReadFileText(tree.Path(tag + "gained/new.txt")), "new since the search");
    EXPECT_TRUE(tree.Exists(tag + "gainedDir/sub"));
    EXPECT_EQ(ReadFileText(tree.Path(tag + "replaced")), "a file where the folder was");
    EXPECT_TRUE(tree.Exists(tag + "lockedInside/open.txt"));
    EXPECT_TRUE(tree.Exists(tag + "heldOpen"));
    std::vector<std::string> kept = { "gained", "gainedDir", "vanished", "replaced", "lockedInside", "heldOpen" };
    for (const std::string& name : kept) {
        SCOPED_TRACE(name);
        EXPECT_GE(LineOf(tree.Path(tag + name)), 0);
        EXPECT_TRUE(IsSelected(tree.Path(tag + name)));
        EXPECT_EQ(TrashedFrom(tag + name), "");
    }
    EXPECT_EQ(LineOf(tree.Path(tag + "empty")), -1);
    EXPECT_EQ(TextOf(app.statusText), "6 / 6 Folders");
    EXPECT_TRUE(IsWindowEnabled(app.deleteButton));
}

// A file that arrives after the last look into the folder, right before the
// delete request, is never lost: it stays in place, or goes into the recycle
// bin together with its folder.
TEST_P(DeleteModes, AFileArrivingRightAfterTheCheckIsNotLost)
{
    bool recycle = GetParam();
    std::string tag = Tag(tree);
    tree.Dirs({ tag + "plain", tag + "late" });
    SetRecycle(recycle);
    SearchFolder(tree.Root());
    ASSERT_EQ(ListLines().size(), 2u);

    const std::string target = tree.Path(tag + "late");
    LateFile late(target, "late.txt", "arrived late");
    Command(IDM_SELALL);
    // Deleting for good, the removal is its own check, so the file comes in
    // the pump call just before the folder's turn (the walk goes from the
    // last line, "plain", to the first).
    WalkProbe probe;
    if (!recycle) {
        probe.onDispatch = [&](int dispatched) {
            if (dispatched == 1) late.PutNow();
        };
        StartProbe(&probe);
    }

    ClickButton(app.deleteButton);
    StopProbe();

    ASSERT_FALSE(late.Armed()) << "the file never arrived before the folder's deletion";
    EXPECT_FALSE(tree.Exists(tag + "plain"));
    if (recycle) {
        EXPECT_EQ(TrashedFrom(tag + "late"), UnixPath(target));
        EXPECT_EQ(ReadFileText(TrashPath("files\\" + tag + "late\\late.txt")), "arrived late");
    } else {
        EXPECT_EQ(ReadFileText(target + "\\late.txt"), "arrived late");
        EXPECT_GE(LineOf(target), 0);
        EXPECT_TRUE(IsSelected(target));
    }
}

// A file that arrives in a desktop.ini-only folder right after its check,
// while it is deleted for good: the folder stays, and keeps its desktop.ini
// with all it holds, whatever the file system reports of the removal.
TEST_F(DeleteTest, ADsktpIniFolderThatGainsAFileKeepsItsDesktopIni)
{
    std::string tag = Tag(tree);
    tree.File(tag + "plain/desktop.ini", "[plain]");
    tree.File(tag + "late/desktop.ini", "[late]");
    SetFileAttributesA(tree.Path(tag + "late/desktop.ini").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    SetDsktpIni(true);
    SearchFolder(tree.Root());
    ASSERT_EQ(ListLines().size(), 2u);

    static std::string target;
    static std::map<HANDLE, std::string> patterns;
    static bool armed;
    target = tree.Path(tag + "late");
    patterns.clear();
    armed = true;
    struct Ops {
        static HANDLE WINAPI First(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
        {
            HANDLE find = SystemFolderEnum()->findFirst(pattern, data);
            if (find != INVALID_HANDLE_VALUE) patterns[find] = Utf8(pattern);
            return find;
        }
        static BOOL WINAPI Close(HANDLE find)
        {
            std::string pattern = patterns[find];
            patterns.erase(find);
            BOOL closed = FindClose(find);
            if (armed && pattern == target + "\\*") {
                armed = false;
                HANDLE file = CreateFileA((target + "\\late.txt").c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
                DWORD written;
                WriteFile(file, "arrived late", 12, &written, NULL);
                CloseHandle(file);
            }
            return closed;
        }
    };
    static const FolderEnumOps ops = { Ops::First, FindNextFileW, Ops::Close };
    UseFolderEnum(&ops);
    Command(IDM_SELALL);

    ClickButton(app.deleteButton);

    ASSERT_FALSE(armed) << "the file never arrived after the check";
    EXPECT_FALSE(tree.Exists(tag + "plain"));
    EXPECT_EQ(ReadFileText(target + "\\desktop.ini"), "[late]");
    EXPECT_EQ(GetFileAttributesA((target + "\\desktop.ini").c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
              (DWORD)(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(ReadFileText(target + "\\late.txt"), "arrived late");
    EXPECT_EQ(ListLines(), std::vector<std::string>{ target });
    EXPECT_TRUE(IsSelected(target));
    // Nothing was left beside the folders.
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((tree.Root() + "\\*").c_str(), &found);
    std::set<std::string> names;
    if (find != INVALID_HANDLE_VALUE) {
        do names.insert(found.cFileName);
        while (FindNextFileA(find, &found));
        FindClose(find);
    }
    EXPECT_EQ(names, (std::set<std::string>{ ".", "..", tag + "late" }));
}

// Folders that hold only desktop.ini: that file and its folder go, in any
// state of its attributes; a folder that gained a second entry, or whose
// desktop.ini is in use, stays with all it holds.
TEST_P(DeleteModes, DsktpIniFoldersAreDeletedWithTheirOnlyFile)
{
    bool recycle = GetParam();
    std::string tag = Tag(tree);
    tree.File(tag + "plain/desktop.ini", "[.ShellClassInfo]");
    tree.File(tag + "guarded/DESKTOP.INI", "[.ShellClassInfo]");
    SetFileAttributesA(tree.Path(tag + "guarded/DESKTOP.INI").c_str(),
                       FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    tree.File(tag + "gained/desktop.ini", "[.ShellClassInfo]");
    tree.File(tag + "inUse/desktop.ini", "[in use]");
    SetFileAttributesA(tree.Path(tag + "inUse/desktop.ini").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    tree.Dirs({ tag + "empty" });
    SetRecycle(recycle);
    SetDsktpIni(true);
    SearchFolder(tree.Root());
    ASSERT_EQ(ListLines().size(), 4u);
    tree.File(tag + "gained/notes.txt", "second file");
    Held iniInUse(tree.Path(tag + "inUse/desktop.ini"));
    DWORD iniAttributes = GetFileAttributesA(tree.Path(tag + "inUse/desktop.ini").c_str());
    Command(IDM_SELALL);

    ClickButton(app.deleteButton);

    EXPECT_FALSE(tree.Exists(tag + "plain"));
    EXPECT_FALSE(tree.Exists(tag + "guarded"));
    EXPECT_TRUE(tree.Exists(tag + "empty"));
    EXPECT_EQ(ReadFileText(tree.Path(tag + "gained/desktop.ini")), "[.ShellClassInfo]");
    EXPECT_EQ(ReadFileText(tree.Path(tag + "gained/notes.txt")), "second file");
    EXPECT_TRUE(IsSelected(tree.Path(tag + "gained")));
    std::vector<std::string> lines = { tree.Path(tag + "gained") };
    if (recycle) {
        EXPECT_EQ(ReadFileText(TrashPath("files\\" + tag + "plain\\desktop.ini")), "[.ShellClassInfo]");
        EXPECT_EQ(TrashedFrom(tag + "guarded"), UnixPath(tree.Path(tag + "guarded")));
    } else {
        EXPECT_EQ(TrashedFrom(tag + "plain"), "");
        EXPECT_EQ(ReadFileText(tree.Path(tag + "inUse/desktop.ini")), "[in use]");
        EXPECT_EQ(GetFileAttributesA(tree.Path(tag + "inUse/desktop.ini").c_str()), iniAttributes);
        EXPECT_TRUE(IsSelected(tree.Path(tag + "inUse")));
        lines.push_back(tree.Path(tag + "inUse"));
    }
    EXPECT_EQ(ListLines(), lines);
}

INSTANTIATE_TEST_SUITE_P(Recycle, DeleteModes, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

TEST_F(DeleteTest, DeleFolderDeletesTheLineUnderTheMenuOnly)
{
    tree.Dirs({ "a", "b", "c" });
    SearchFolder(tree.Root());
    SelectPaths({ tree.Path("a"), tree.Path("c") });
    TextRecorder captions(app.deleteButton);
    app.hoverIndex = (UINT)LineOf(tree.Path("b"));

    Command(IDM_DELEFOLDER);

    EXPECT_FALSE(tree.Exists("b"));
    EXPECT_TRUE(tree.Exists("a"));
    EXPECT_TRUE(tree.Exists("c"));
    EXPECT_EQ(ListLines(), (std::vector<std::string>{ tree.Path("a"), tree.Path("c") }));
    EXPECT_EQ(SelectedLines(), (std::vector<int>{ 0, 1 }));
    EXPECT_EQ(TextOf(app.statusText), "2 / 2 Folders");
    EXPECT_TRUE(captions.texts.empty());
    EXPECT_EQ(app.busy, Idle);

    // A value that names no line: nothing at all, not even a refresh.
    TextRecorder status(app.statusText);
    for (UINT value : { (UINT)NoHoverLine, 2u, 0x10001u }) {
        app.hoverIndex = value;
        Command(IDM_DELEFOLDER);
    }
    EXPECT_TRUE(status.texts.empty());
    EXPECT_TRUE(tree.Exists("a"));
    EXPECT_TRUE(tree.Exists("c"));
    EXPECT_EQ(ListLines().size(), 2u);
}

TEST_F(DeleteTest, DeleteOnAnEmptyListDoesNothing)
{
    TextRecorder status(app.statusText), captions(app.deleteButton);
    PostMessageA(app.listBox, WM_KEYUP, VK_DELETE, 1);
    PumpPending();
    ClickButton(app.deleteButton);
    EXPECT_TRUE(status.texts.empty());
    EXPECT_TRUE(captions.texts.empty());
    EXPECT_EQ(TextOf(app.statusText), "Not yet");
    EXPECT_EQ(app.busy, Idle);
}

TEST_F(DeleteTest, WalkPumpsOncePerLineUnderItsBusyCaption)
{
    tree.Dirs({ "a", "b", "c", "d", "e", "f", "g" });
    tree.File("x/file.txt");
    SearchFolder(tree.Root());
    ASSERT_EQ(ListLines().size(), 7u);
    for (bool withSelection : { false, true }) {
        SCOPED_TRACE(withSelection);
        if (withSelection) SelectPaths({ tree.Path("b"), tree.Path("f") });
        size_t lines = ListLines().size();
        WalkProbe probe;
        TextRecorder status(app.statusText), captions(app.deleteButton);
        StartProbe(&probe);
        // The Delete key of the list, which also works while the button is disabled.
        PostMessageA(app.listBox, WM_KEYUP, VK_DELETE, 1);
        PumpPending();

        EXPECT_EQ(probe.dispatched, 5 * (int)lines);
        EXPECT_EQ(std::set<std::string>(probe.deleteCaptions.begin(), probe.deleteCaptions.end()),
                  std::set<std::string>{ "---" });
        EXPECT_EQ(std::set<int>(probe.busyValues.begin(), probe.busyValues.end()), std::set<int>{ Busy });
        EXPECT_EQ(captions.texts, (std::vector<std::string>{ "---", "Delete" }));
        EXPECT_EQ(TextOf(app.deleteButton), "Delete");
        EXPECT_EQ(app.busy, Idle);
        EXPECT_EQ(status.texts.size(), 1u);
    }
    EXPECT_EQ(ListLines().size(), 5u);
    EXPECT_FALSE(tree.Exists("b"));
    EXPECT_FALSE(tree.Exists("f"));
    EXPECT_TRUE(tree.Exists("a"));
    EXPECT_EQ(TextOf(app.statusText), "0 / 5 Folders");
}

// Cancelling stops the walk after the line it has just handled; what was
// deleted stays deleted, the rest stays listed and selected.
TEST_F(DeleteTest, CancelStopsTheWalkAndKeepsWhatWasDone)
{
    std::vector<std::string> names;
    for (int i = 0; i < 30; i++) names.push_back("f" + std::to_string(100 + i));
    tree.Dirs(names);
    SearchFolder(tree.Root());
    ASSERT_EQ(ListLines().size(), 30u);
    struct Trigger {
        const char* name;
        std::function<void()> cancel;
    };
    const Trigger triggers[] = {
        { "Escape", [] { PostKey(VK_ESCAPE); } },
        { "X", [] { PostKey('X'); } },
        { "Delete button", [] { PostMessageA(app.mainWnd, WM_COMMAND, MAKEWPARAM(IDC_DELETE, BN_CLICKED), (LPARAM)app.deleteButton); } },
        { "close box", [] { PostMessageA(app.mainWnd, WM_SYSCOMMAND, SC_CLOSE, 0); } },
    };
    size_t left = 30;
    for (const Trigger& trigger : triggers) {
        SCOPED_TRACE(trigger.name);
        Command(IDM_SELALL);
        WalkProbe probe;
        // At the probe's third message in the pump's fourth call: the walk has
        // visited four lines when the request comes.
        probe.onDispatch = [&](int n) {
            if (n == 18) trigger.cancel();
        };
        TextRecorder status(app.statusText);
        StartProbe(&probe);
        RequestedPauses().clear();
        ClickButton(app.deleteButton);
        PumpPending();

        left -= 4;
        EXPECT_EQ(probe.PumpCalls(), 4);
        EXPECT_EQ(RequestedPauses(), std::vector<int>{ 811 });
        ASSERT_EQ(ListLines().size(), left);
        for (size_t i = 0; i < names.size(); i++)
            EXPECT_EQ(tree.Exists(names[i]), i < left) << names[i];
        EXPECT_EQ(SelectedLines().size(), left);
        std::string counts = std::to_string(left) + " / " + std::to_string(left) + " Folders";
        EXPECT_EQ(status.texts, (std::vector<std::string>{ "Canceled", counts }));
        EXPECT_EQ(TextOf(app.deleteButton), "Delete");
        EXPECT_EQ(app.busy, Idle);
        EXPECT_TRUE(IsWindow(app.mainWnd));
    }
}

// A close or quit message taken by the pump ends the walk at once: the
// caption comes back, the counts are not refreshed, and the request is then
// carried out.
TEST_F(DeleteTest, ClosingStopsTheWalkWithoutARefresh)
{
    tree.Dirs({ "a", "b", "c", "d", "e", "f" });
    SearchFolder(tree.Root());
    Command(IDM_SELALL);
    WalkProbe probe;
    probe.onDispatch = [](int n) {
        if (n == 8) PostMessageA(app.mainWnd, WM_CLOSE, 0, 0);
    };
    TextRecorder status(app.statusText), captions(app.deleteButton);
    StartProbe(&probe);
    ClickButton(app.deleteButton);

    EXPECT_EQ(probe.PumpCalls(), 2);
    EXPECT_EQ(ListLines().size(), 4u);
    EXPECT_FALSE(tree.Exists("f"));
    EXPECT_FALSE(tree.Exists("e"));
    EXPECT_TRUE(tree.Exists("d"));
    EXPECT_TRUE(status.texts.empty());
    EXPECT_EQ(captions.texts, (std::vector<std::string>{ "---", "Delete" }));
    EXPECT_EQ(app.busy, Idle);
    PumpPending();
    EXPECT_FALSE(IsWindow(app.mainWnd));
}

// Thousands of lines of every kind at once: real empty folders, folders that
// gained a file, folders that are gone, empty lines, lines too long for a
// path. The walk pumps at every line, deletes only the empty folders, and a
// cancel stops it at once.
TEST_F(DeleteTest, ALongListOfMixedLinesStaysSafeAndResponsive)
{
    std::vector<std::string> empty, full;
    for (int i = 0; i < 300; i++) empty.push_back("e" + std::to_string(1000 + i));
    for (int i = 0; i < 100; i++) full.push_back("n" + std::to_string(1000 + i));
    tree.Dirs(empty);
    tree.Dirs(full);
    SearchFolder(tree.Root());
    ASSERT_EQ(ListLines().size(), 400u);
    for (const std::string& name : full) tree.File(name + "/kept.txt", name);
    auto add = [](const std::string& line) { SendMessageA(app.listBox, LB_ADDSTRING, 0, (LPARAM)line.c_str()); };
    SendMessageA(app.listBox, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < 3000; i++) add(tree.Path("gone" + std::to_string(i)));
    for (int i = 0; i < 500; i++) add("");
    // Longer than any line the deletion reads: the core's UTF-8 bound of the walk's limit.
    std::string longName(Utf8PathLimit + 40 - tree.Root().size(), 'L');
    std::string limitName(PathLimit - 1 - tree.Root().size(), 'M');
    for (int i = 0; i < 50; i++) add(tree.Path(longName));
    for (int i = 0; i < 50; i++) add(tree.Path(limitName));
    SendMessageA(app.listBox, WM_SETREDRAW, TRUE, 0);
    UpdateStatus(StatusRecount);
    const int total = 4000;
    ASSERT_EQ(app.resultCount, (UINT)total);

    // One line at a time from the context menu: an empty line, a line too long.
    TextRecorder status(app.statusText);
    app.hoverIndex = (UINT)(400 + 3000);
    Command(IDM_DELEFOLDER);
    app.hoverIndex = (UINT)(total - 60);
    Command(IDM_DELEFOLDER);
    EXPECT_EQ(status.texts, (std::vector<std::string>{ "0 / 4000 Folders" }));

    SendMessageA(app.listBox, LB_SETSEL, TRUE, -1);
    WalkProbe probe;
    StartProbe(&probe);
    DWORD start = GetTickCount();
    ClickButton(app.deleteButton);
    DWORD took = GetTickCount() - start;
    PumpPending();
    printf("[ figures  ] walk over %d lines: %lu ms\n", total, (unsigned long)took);

    EXPECT_EQ(probe.dispatched, 5 * total);
    const int left = total - 300;
    std::vector<std::string> lines = ListLines();
    EXPECT_EQ(lines.size(), (size_t)left);
    EXPECT_EQ(SelectedLines().size(), (size_t)left);
    std::set<std::string> listed(lines.begin(), lines.end());
    for (const std::string& name : empty) EXPECT_FALSE(tree.Exists(name)) << name;
    for (const std::string& name : full) {
        EXPECT_EQ(ReadFileText(tree.Path(name + "/kept.txt")), name);
        EXPECT_EQ(listed.count(tree.Path(name)), 1u) << name;
    }
    EXPECT_EQ(TextOf(app.statusText), std::to_string(left) + " / " + std::to_string(left) + " Folders");

    WalkProbe cancelled;
    cancelled.onDispatch = [](int n) {
        if (n == 5 * 1000 - 2) PostKey(VK_ESCAPE);
    };
    StartProbe(&cancelled);
    ClickButton(app.deleteButton);
    PumpPending();
    EXPECT_EQ(cancelled.PumpCalls(), 1000);
    EXPECT_EQ(ListLines().size(), (size_t)left);
    EXPECT_EQ(TextOf(app.statusText), std::to_string(left) + " / " + std::to_string(left) + " Folders");
}

// A folder the file system will not remove (its parent is immutable) stays on
// disk in both modes. Through the shell it also stays listed. Removed for good,
// Wine reports the removal as done (it unlinks only when the handle closes),
// and a removal reported done is taken as done: the line goes.
TEST_P(DeleteModes, AProtectedFolderStaysListed)
{
    bool recycle = GetParam();
    std::string tag = Tag(tree);
    tree.Dirs({ tag + "locked/inner", tag + "free" });
    SetRecycle(recycle);
    SearchFolder(tree.Root());
    ASSERT_EQ(ListLines().size(), 2u);
    std::string locked = tree.Path(tag + "locked");
    std::string probeFile = locked + "\\probe";
    auto canCreate = [&] {
        HANDLE file = CreateFileA(probeFile.c_str(), GENERIC_WRITE, 0, NULL, OPEN_ALWAYS, 0, NULL);
        if (file == INVALID_HANDLE_VALUE) return false;
        CloseHandle(file);
        DeleteFileA(probeFile.c_str());
        return true;
    };
    std::string unixLocked = ShellQuoted(UnixPath(locked));
    if (!RunShell("chattr +i " + unixLocked) || canCreate()) {
        RunShell("chattr -i " + unixLocked);
        GTEST_SKIP() << "no immutable folders here (chattr +i needs CAP_LINUX_IMMUTABLE)";
    }
    Command(IDM_SELALL);

    ClickButton(app.deleteButton);

    bool innerKept = tree.Exists(tag + "locked/inner");
    bool listed = LineOf(tree.Path(tag + "locked/inner")) >= 0;
    bool selected = IsSelected(tree.Path(tag + "locked/inner"));
    EXPECT_TRUE(RunShell("chattr -i " + unixLocked) && canCreate());
    EXPECT_TRUE(innerKept);
    if (recycle) EXPECT_TRUE(listed);
    printf("[ figures  ] protected folder, recycle %d: kept %d, listed %d, selected %d\n", recycle, innerKept, listed,
           selected);
    EXPECT_FALSE(tree.Exists(tag + "free"));
    EXPECT_EQ(TrashedFrom(tag + "inner"), "");
}

// Another thread keeps putting files into some of the selected folders and
// taking them out again while the walk runs, so that those folders keep
// turning from empty to not empty. Not one of its files may vanish, and every
// folder still there stays listed, unless its removal was reported done
// (WatchRemovals says when Wine does so).
TEST_F(DeleteTest, FilesCreatedDuringTheWalkAreNeverLost)
{
    std::vector<std::string> names;
    for (int i = 0; i < 400; i++) names.push_back("c" + std::to_string(1000 + i));
    tree.Dirs(names);
    SearchFolder(tree.Root());
    ASSERT_EQ(ListLines().size(), 400u);
    Command(IDM_SELALL);

    struct Target {
        std::string folder;
        bool holdsFile = false;
        bool gone = false;
        int created = 0;
    };
    static std::vector<Target> targets;
    static volatile LONG stop;
    static volatile LONG lost;
    WatchRemovals();
    targets.clear();
    stop = 0;
    lost = 0;
    for (size_t i = 0; i < names.size(); i += 4) {
        Target target;
        target.folder = tree.Path(names[i]);
        targets.push_back(target);
    }
    struct Writer {
        static DWORD WINAPI Run(void*)
        {
            while (!stop) {
                for (Target& target : targets) {
                    if (target.gone) continue;
                    std::string file = target.folder + "\\t.txt";
                    if (!target.holdsFile) {
                        HANDLE handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
                        if (handle != INVALID_HANDLE_VALUE) {
                            CloseHandle(handle);
                            target.holdsFile = true;
                            target.created++;
                        } else if (GetLastError() == ERROR_PATH_NOT_FOUND) {
                            target.gone = true;
                        }
                    } else if (DeleteFileA(file.c_str())) {
                        target.holdsFile = false;
                    } else {
                        InterlockedIncrement(&lost);   // taken away with its folder
                        target.holdsFile = false;
                        target.gone = true;
                    }
                }
            }
            return 0;
        }
    };
    HANDLE writer = CreateThread(NULL, 0, Writer::Run, NULL, 0, NULL);
    Sleep(20);
    DWORD start = GetTickCount();
    ClickButton(app.deleteButton);
    DWORD took = GetTickCount() - start;
    InterlockedExchange(&stop, 1);
    WaitForSingleObject(writer, INFINITE);
    CloseHandle(writer);
    PumpPending();

    EXPECT_EQ(lost, 0);
    int kept = 0, keptSelected = 0, keptUnlisted = 0, deletedTargets = 0, created = 0;
    for (const Target& target : targets) {
        created += target.created;
        bool exists = Exists(target.folder);
        if (target.holdsFile) EXPECT_TRUE(Exists(target.folder + "\\t.txt")) << target.folder;
        if (exists) {
            kept++;
            if (LineOf(target.folder) < 0) {
                keptUnlisted++;
                EXPECT_TRUE(RemovalReported(target.folder)) << target.folder << " unlisted, its removal never reported";
            }
            if (IsSelected(target.folder)) keptSelected++;
        } else {
            deletedTargets++;
            EXPECT_EQ(LineOf(target.folder), -1) << target.folder;
        }
    }
    for (size_t i = 0; i < names.size(); i++)
        if (i % 4 != 0) EXPECT_FALSE(tree.Exists(names[i])) << names[i];
    printf("[ figures  ] %d files created in %zu folders during the walk, %ld lost; %d of those folders kept "
           "(%d still selected, %d reported removed by Wine), %d deleted while empty; walk %lu ms\n",
           created, targets.size(), (long)lost, kept, keptSelected, keptUnlisted, deletedTargets,
           (unsigned long)took);
}
