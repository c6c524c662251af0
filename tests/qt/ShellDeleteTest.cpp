// Deleting from the Linux window, for good and into the trash, with folders
// that change right before their turn: nothing that is no longer empty is
// ever deleted, and nothing is lost.
#include "ShellHarness.h"
#include "ReadAhead.h"
#include "ResultList.h"
#include "../../core/Commands.h"
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The steps of one folder's deletion that a test's action can come right
// before, in the order a deletion takes them.
enum Step {
    BeforeOpen,         // the folder is opened for its deletion from the line's path
    BeforeCheck,        // the folder's listing for its check
    AfterCheck,         // that listing has just been read and closed
    BeforeSetAside,
    BeforeRemoval,
    BeforeTrash,
    BeforeRecheck,      // the listing of the folder in the trash
    BeforeUntrash,
    BeforeClose         // every step has been taken; the folder is let go
};

// An action for one step of one folder's deletion; it runs once.
struct Armed {
    Step step;
    std::string folder;
    std::function<void()> action;
};

// The shell's own table, the actions armed, and the deletion under way:
// the line of the folder being deleted and how many of its listings closed.
static const Port* shellPort;
static std::vector<Armed> armedActions;
static std::string deleting;
static int listingsClosed;

// Runs the actions armed for step of the folder being deleted.
static void RunArmed(Step step)
{
    for (Armed& armed : armedActions) {
        if (armed.step != step || armed.folder != deleting || !armed.action) continue;
        std::function<void()> action = std::move(armed.action);
        armed.action = nullptr;
        action();
    }
}

class DeleteTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        shellPort = &original;
        armedActions.clear();
        deleting.clear();
    }

    // Runs action right before step of the deletion of the folder at path,
    // in front of the shell's own entries of its table.
    void Before(Step step, const std::string& path, std::function<void()> action)
    {
        armedActions.push_back({ step, path, std::move(action) });
        table->openDeletion = [](const DeletionLine* line) {
            deleting.assign(line->path, (size_t)line->length);
            listingsClosed = 0;
            RunArmed(BeforeOpen);
            return shellPort->openDeletion(line);
        };
        table->listDeletion = [](void* folder) {
            RunArmed(listingsClosed == 0 ? BeforeCheck : BeforeRecheck);
            return shellPort->listDeletion(folder);
        };
        table->closeListing = [](void* listing) {
            shellPort->closeListing(listing);
            if (!deleting.empty() && ++listingsClosed == 1) RunArmed(AfterCheck);
        };
        table->setAsideFile = [](void* folder, const char* name) {
            RunArmed(BeforeSetAside);
            return shellPort->setAsideFile(folder, name);
        };
        table->removeDeletion = [](void* folder) {
            RunArmed(BeforeRemoval);
            return shellPort->removeDeletion(folder);
        };
        table->trashDeletion = [](void* folder) {
            RunArmed(BeforeTrash);
            return shellPort->trashDeletion(folder);
        };
        table->untrashDeletion = [](void* folder) {
            RunArmed(BeforeUntrash);
            return shellPort->untrashDeletion(folder);
        };
        table->closeDeletion = [](void* folder) {
            RunArmed(BeforeClose);
            shellPort->closeDeletion(folder);
            deleting.clear();
        };
    }

    // Right before step of the deletion of folder, adds file with content.
    void AddFileBefore(Step step, const std::string& folder, const std::string& file, const std::string& content = "x")
    {
        Before(step, tree.Path(folder), [this, file, content] { tree.File(file, content); });
    }

    std::string Trash(const std::string& relative) const
    {
        return std::string(getenv("XDG_DATA_HOME")) + "/Trash/" + relative;
    }

    bool Exists(const std::string& path) const
    {
        return access(path.c_str(), F_OK) == 0;
    }

    // Clicks the lines with these indices, as a user selects them.
    void SelectByClicks(const std::vector<int>& indices)
    {
        for (int index : indices)
            QTest::mouseClick(window->resultList()->viewport(), Qt::LeftButton, {},
                              window->resultList()->lineRect(index).center());
        Pump();
    }

    void SetRecycle(bool on)
    {
        if ((state.settings.recycle & 1) != (on ? 1u : 0u)) Trigger(IDM_RECYCLE);
    }

    // A unique name in the shared trash for this test's folders.
    std::string Tag() const
    {
        return tree.Root().substr(tree.Root().rfind('/') + 1);
    }
};

// The folder searched, a folder on the way or the line's parent replaced
// after the search, by a link to a twin tree of the same names or by the
// twin itself (exchanged with RENAME_EXCHANGE), right before the first
// line's folder is opened: nothing of the twin is touched, nothing goes
// into the trash, and the lines stay selected, counted as moved.
TEST_F(DeleteTest, ADeletionActsOnlyInsideTheFolderSearched)
{
    enum Replacement { ByLink, ByExchange };
    const struct {
        const char* what;
        const char* folder;     // relative to the tree and to its twin
        Replacement by;
    } swaps[] = {
        { "the chosen folder by a link", "", ByLink },
        { "a middle folder by a link", "m", ByLink },
        { "the line's parent by a link", "m/p", ByLink },
        { "the chosen folder by exchange", "", ByExchange },
        { "a middle folder by exchange", "m", ByExchange },
        { "the line's parent by exchange", "m/p", ByExchange },
    };
    const std::string tag = Tag();
    auto in = [&](const char* tree, const std::string& relative) {
        return std::string(tree) + "/" + tag + (relative.empty() ? "" : "/" + relative);
    };
    for (bool trash : { false, true }) {
        SetRecycle(trash);
        if (!state.settings.dsktpIni) Click(window->dsktpIniBox());
        for (const auto& c : swaps) {
            SCOPED_TRACE(std::string(c.what) + (trash ? ", into the trash" : ", for good"));
            RemoveTree(tree.Path("searched"));
            RemoveTree(tree.Path("twin"));
            RemoveTree(tree.Path("old"));
            for (const char* v : { "v1", "v2" }) {
                tree.File(in("searched", std::string("m/p/") + v + "/desktop.ini"), "listed");
                tree.File(in("twin", std::string("m/p/") + v + "/desktop.ini"), "PRECIOUS");
            }
            Search(tree.Path(in("searched", "")));
            ASSERT_EQ(Lines().size(), 2u);
            Trigger(IDM_SELALL);
            std::string replaced = tree.Path(in("searched", c.folder));
            std::string twin = tree.Path(in("twin", c.folder));
            std::string old = tree.Path("old");
            bool swapped = false;
            Before(BeforeOpen, tree.Path(in("searched", "m/p/v2")), [&] {
                swapped = true;
                if (c.by == ByLink) {
                    ASSERT_EQ(rename(replaced.c_str(), old.c_str()), 0);
                    ASSERT_EQ(symlink(twin.c_str(), replaced.c_str()), 0);
                } else {
                    ASSERT_EQ(renameat2(AT_FDCWD, replaced.c_str(), AT_FDCWD, twin.c_str(), RENAME_EXCHANGE), 0);
                }
            });
            Click(window->deleteButton());
            Pump();
            ASSERT_TRUE(swapped);
            for (const char* v : { "v1", "v2" }) {
                // Wherever the twin's folders are now, each still holds its own file.
                std::string where = c.by == ByLink ? in("twin", std::string("m/p/") + v)
                                                   : in("searched", std::string("m/p/") + v);
                std::ifstream file(tree.Path(where + "/desktop.ini"));
                std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
                EXPECT_EQ(content, "PRECIOUS") << where;
                EXPECT_FALSE(Exists(Trash(std::string("files/") + v))) << "nothing went into the trash";
            }
            EXPECT_EQ(SelectedLines(), (std::vector<int>{ 0, 1 }));
            EXPECT_EQ(Status(), "2 Moved");
        }
    }
}

TEST_F(DeleteTest, ForGoodTheSelectedFoldersGoAndAChangedOneStays)
{
    std::string tag = Tag();
    tree.Make({ tag + "a/", tag + "b/", tag + "c/", tag + "d/" });
    Search(tree.Root());
    ASSERT_EQ(Lines().size(), 4u);
    SelectByClicks({ 0, 1, 3 });
    EXPECT_EQ(Status(), "3 / 4 Folders");
    ASSERT_TRUE(window->deleteButton()->isEnabled());
    // A file reaches b right before its removal: the file system refuses.
    AddFileBefore(BeforeRemoval, tag + "b", tag + "b/late.txt", "kept");
    Click(window->deleteButton());
    Pump();
    EXPECT_FALSE(tree.Exists(tag + "a"));
    EXPECT_FALSE(tree.Exists(tag + "d"));
    EXPECT_TRUE(tree.Exists(tag + "b/late.txt"));
    EXPECT_TRUE(tree.Exists(tag + "c"));
    EXPECT_EQ(Lines(), (std::vector<std::string>{ tree.Path(tag + "b"), tree.Path(tag + "c") }));
    EXPECT_EQ(SelectedLines(), std::vector<int>{ 0 }) << "the refused line stays selected";
    EXPECT_EQ(Status(), "1 / 2 Folders");
    EXPECT_EQ(window->deleteButton()->text(), "Delete");
}

// A folder read ahead while empty and filled before the walk reached it is
// listed, as it was read; its deletion reads it again and keeps it.
TEST_F(DeleteTest, AFolderFilledAfterItWasReadAheadStays)
{
    static std::string filled;
    tree.Make({ "a/", "b/" });
    filled = tree.Path("b/late.txt");
    SetReadAhead(4, 0);
    SetReadAheadSeam([](const char* path) {
        if (strcmp(strrchr(path, '/'), "/a") != 0) return;
        AwaitReadAhead();
        fclose(fopen(filled.c_str(), "w"));
    });
    Search(tree.Root());
    SetReadAheadSeam(nullptr);
    SetReadAhead(0, 0);
    ASSERT_TRUE(tree.Exists("b/late.txt"));
    ASSERT_EQ(Lines(), (std::vector<std::string>{ tree.Path("a"), tree.Path("b") }));
    Trigger(IDM_SELALL);
    Click(window->deleteButton());
    Pump();
    EXPECT_FALSE(tree.Exists("a"));
    EXPECT_TRUE(tree.Exists("b/late.txt"));
    EXPECT_EQ(Lines(), std::vector<std::string>{ tree.Path("b") });
}

TEST_F(DeleteTest, IntoTheTrashWithItsInfoAndNothingLost)
{
    std::string tag = Tag();
    tree.Make({ tag + "keep/", tag + "late/", tag + "moved/", tag + "gone/" });
    SetRecycle(true);
    Search(tree.Root());
    ASSERT_EQ(Lines().size(), 4u);
    Trigger(IDM_SELALL);
    Pump();
    // A file reaches "keep" right before its check: it is not trashed. One
    // reaches "late" after the check, right before the request: the folder
    // is seen holding it in the trash and goes back, the file in it.
    AddFileBefore(BeforeCheck, tag + "keep", tag + "keep/new.txt");
    AddFileBefore(BeforeTrash, tag + "late", tag + "late/after-check.txt", "data");
    Click(window->deleteButton());
    Pump();
    EXPECT_TRUE(tree.Exists(tag + "keep/new.txt"));
    EXPECT_TRUE(tree.Exists(tag + "late/after-check.txt"));
    EXPECT_FALSE(Exists(Trash("files/" + tag + "late")));
    EXPECT_FALSE(Exists(Trash("info/" + tag + "late.trashinfo")));
    for (const char* name : { "moved", "gone" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(tree.Exists(tag + name));
        EXPECT_TRUE(Exists(Trash("files/" + tag + name)));
        EXPECT_TRUE(Exists(Trash("info/" + tag + name + ".trashinfo")));
    }
    EXPECT_EQ(Lines(), (std::vector<std::string>{ tree.Path(tag + "keep"), tree.Path(tag + "late") }));
    EXPECT_EQ(SelectedLines(), (std::vector<int>{ 0, 1 }));
}

TEST_F(DeleteTest, AFolderInsideTheTrashIsRemovedForGood)
{
    std::string inside = Trash("files/" + Tag() + "-inside");
    ASSERT_EQ(system(("mkdir -p '" + inside + "/empty'").c_str()), 0);
    // An "empty" another test trashed would stand for a second trip.
    RemoveTree(Trash("files/empty"));
    SetRecycle(true);
    Search(inside);
    ASSERT_EQ(Lines(), std::vector<std::string>{ inside + "/empty" });
    Trigger(IDM_SELALL);
    Pump();
    Click(window->deleteButton());
    Pump();
    EXPECT_FALSE(Exists(inside + "/empty"));
    EXPECT_FALSE(Exists(Trash("files/empty"))) << "it did not go to the trash a second time";
    RemoveTree(inside);
}

// Folders of the user's own that are only named like a trash go to the
// trash like any; only this user's real trash folders count as the trash.
TEST_F(DeleteTest, FoldersNamedLikeATrashGoToTheTrash)
{
    RemoveTree(Trash(""));
    std::string uid = std::to_string(geteuid());
    tree.Make({ ".Trash-2024/photos/empty/", ".Trash/7/x/empty/", ".Trash-" + uid + "/files/empty/", "Trash/files/empty/" });
    SetRecycle(true);
    Search(tree.Root());
    ASSERT_EQ(Lines().size(), 4u);
    Trigger(IDM_SELALL);
    Pump();
    Click(window->deleteButton());
    Pump();
    EXPECT_TRUE(Lines().empty());
    std::vector<std::string> trashed;
    for (const std::string& name : { std::string("empty"), std::string("empty.2"), std::string("empty.3"),
                                     std::string("empty.4") })
        if (Exists(Trash("files/" + name)) && Exists(Trash("info/" + name + ".trashinfo"))) trashed.push_back(name);
    EXPECT_EQ(trashed.size(), 4u) << "all four went to the home trash, none was deleted for good";
    RemoveTree(Trash(""));
}

// A folder inside the trash at the top of its own mount is deleted for good,
// as one inside the home trash is. Needs root, for a mount of its own.
TEST_F(DeleteTest, AFolderInsideTheMountsTrashIsRemovedForGood)
{
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of its own here (" << strerror(errno) << "); it needs root";
    std::string top = tree.Path("disk");
    ASSERT_EQ(mkdir(top.c_str(), 0755), 0);
    ASSERT_EQ(mount("qxtrash", top.c_str(), "tmpfs", 0, "size=1m"), 0) << strerror(errno);
    std::string own = top + "/.Trash-" + std::to_string(geteuid());
    std::string shared = top + "/.Trash";
    tree.Make({ "disk/.Trash-" + std::to_string(geteuid()) + "/files/old/empty/", "disk/.Trash/" + std::to_string(geteuid()) + "/files/old/empty/", "disk/kept/empty/" });
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    SetRecycle(true);
    Search(top);
    ASSERT_EQ(Lines().size(), 3u);
    Trigger(IDM_SELALL);
    Pump();
    Click(window->deleteButton());
    Pump();
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(Exists(own + "/files/old/empty"));
    EXPECT_FALSE(Exists(shared + "/" + std::to_string(geteuid()) + "/files/old/empty"));
    // Neither went to a trash a second time; the other went to the mount's trash.
    EXPECT_FALSE(Exists(own + "/files/empty.2"));
    EXPECT_TRUE(Exists(shared + "/" + std::to_string(geteuid()) + "/files/empty") || Exists(own + "/files/empty"));
    EXPECT_FALSE(Exists(Trash("files/empty")));
    EXPECT_EQ(umount2(top.c_str(), MNT_DETACH), 0);
}

TEST_F(DeleteTest, DsktpIniFoldersGoWithTheirOneFileOnly)
{
    std::string tag = Tag();
    tree.Make({ tag + "a/Desktop.INI", tag + "b/desktop.ini" });
    Click(window->dsktpIniBox());
    Search(tree.Root());
    ASSERT_EQ(Lines().size(), 2u);
    Trigger(IDM_SELALL);
    Pump();
    // b gains a second file right before its check: it stays whole.
    AddFileBefore(BeforeCheck, tag + "b", tag + "b/other.txt");
    Click(window->deleteButton());
    Pump();
    EXPECT_FALSE(tree.Exists(tag + "a")) << "the file's own name, in its own case, was deleted";
    EXPECT_TRUE(tree.Exists(tag + "b/desktop.ini"));
    EXPECT_TRUE(tree.Exists(tag + "b/other.txt"));
    EXPECT_EQ(Lines(), std::vector<std::string>{ tree.Path(tag + "b") });
}

TEST_F(DeleteTest, TheContextMenusLineAloneWhetherSelectedOrNot)
{
    tree.Make({ "a/", "b/", "c/" });
    Search(tree.Root());
    SelectByClicks({ 0 });
    // The mouse over line 2, then Dele Folder from its menu.
    QTest::mouseMove(window->resultList()->viewport(), window->resultList()->lineRect(2).center());
    Pump();
    ASSERT_EQ(state.hoverIndex, 2u);
    Trigger(IDM_DELEFOLDER);
    Pump();
    EXPECT_FALSE(tree.Exists("c"));
    EXPECT_TRUE(tree.Exists("a"));
    EXPECT_EQ(Lines(), (std::vector<std::string>{ tree.Path("a"), tree.Path("b") }));
    EXPECT_EQ(SelectedLines(), std::vector<int>{ 0 });
    EXPECT_EQ(Status(), "1 / 2 Folders");
}

// What a racer does to the listed folder x at one step of its deletion.
enum Race {
    AddsFile,               // puts a file into it by its path
    SwapsForLink,           // swaps it with a link to a folder outside (RENAME_EXCHANGE)
    SwapsForFullFolder,     // swaps it with a folder that holds a file
    AddsFileByHandle        // a writer that found it before it moved puts a file into it
};

// Who a file or folder is, to find it again wherever it went.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
};

Identity IdentityOf(const std::string& path)
{
    Identity id;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) id = { st.st_dev, st.st_ino };
    return id;
}

bool operator==(const Identity& a, const Identity& b)
{
    return a.device == b.device && a.inode == b.inode;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return in ? text.str() : "<missing>";
}

class RaceTest : public DeleteTest {
protected:
    // The tree of one race: the listed folder x (with its desktop.ini in the
    // Dsktp.ini mode), a folder outside with a desktop.ini of its own and a
    // link to it, and a folder that holds a file.
    void MakeRaceTree(bool dsktpIni)
    {
        tree.Make({ "x/" });
        if (dsktpIni) tree.File("x/desktop.ini", "[x]");
        tree.File("outside/desktop.ini", "[outside]");
        tree.File("outside/keep.txt", "keep");
        tree.File("full/kept.txt", "full");
        ASSERT_EQ(symlink(tree.Path("outside").c_str(), tree.Path("link").c_str()), 0);
        checked = IdentityOf(tree.Path("x"));
        fullFolder = IdentityOf(tree.Path("full"));
        checkedMode = ModeOf(tree.Path("x"));
    }

    // The action of race on x.
    std::function<void()> Racer(Race race)
    {
        std::string x = tree.Path("x");
        switch (race) {
        case AddsFile:
            return [this, x] { raced = lateFileMade = WriteNew(x + "/late.txt", "late"); };
        case SwapsForLink:
            return [this, x] { raced = Exchange(x, tree.Path("link")); };
        case SwapsForFullFolder:
            return [this, x] { raced = Exchange(x, tree.Path("full")); };
        case AddsFileByHandle: {
            // As a writer whose lookup of the path came just before the move,
            // or that works in the folder.
            int folder = open(x.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            return [this, folder] {
                raced = lateFileMade = WriteNewFileAt(folder, "late.txt", "late");
                close(folder);
            };
        }
        }
        return nullptr;
    }

    static bool WriteNew(const std::string& path, const std::string& text)
    {
        return WriteNewFileAt(AT_FDCWD, path, text);
    }

    static bool Exchange(const std::string& a, const std::string& b)
    {
        return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
    }

    // Where the folder with identity id is now: in the tree, in the trash,
    // or "" when it is gone.
    std::string Find(const Identity& id) const
    {
        for (const char* name : { "x", "link", "full" })
            if (IdentityOf(tree.Path(name)) == id) return tree.Path(name);
        for (const std::string& name : EntriesIn(Trash("files")))
            if (IdentityOf(Trash("files/" + name)) == id) return Trash("files/" + name);
        return "";
    }

    // Deletes x, the one line, as the Delete button does.
    void DeleteTheLine()
    {
        ASSERT_EQ(Lines(), std::vector<std::string>{ tree.Path("x") });
        Trigger(IDM_SELALL);
        Pump();
        Click(window->deleteButton());
        Pump();
    }

    // Whatever raced, nothing outside x was touched and nothing was lost:
    // x went, as it was found, and its line with it, or x stayed with all
    // it holds, and so did its line, selected.
    void ExpectNothingTakenThatShouldStay(bool dsktpIni, bool done)
    {
        EXPECT_EQ(ReadText(tree.Path("outside/desktop.ini")), "[outside]");
        EXPECT_EQ(ReadText(tree.Path("outside/keep.txt")), "keep");
        std::string full = Find(fullFolder);
        ASSERT_NE(full, "") << "the full folder is gone";
        EXPECT_EQ(full.compare(0, tree.Root().size(), tree.Root()), 0) << "the full folder went to the trash";
        EXPECT_EQ(ReadText(full + "/kept.txt"), "full");
        std::string checkedNow = Find(checked);
        bool inTrash = !checkedNow.empty() && checkedNow.compare(0, tree.Root().size(), tree.Root()) != 0;
        if (!checkedNow.empty()) EXPECT_EQ(ModeOf(checkedNow), checkedMode) << "the folder keeps its permissions";
        if (lateFileMade) {
            ASSERT_NE(checkedNow, "") << "the racer's file went with its folder";
            EXPECT_EQ(ReadText(checkedNow + "/late.txt"), "late");
            EXPECT_FALSE(inTrash) << "a folder that took in a file went to the trash";
        }
        EXPECT_EQ(Lines().empty(), done);
        if (done) {
            if (inTrash) {
                std::vector<std::string> found;
                if (dsktpIni) found.push_back("desktop.ini");
                EXPECT_EQ(EntriesIn(checkedNow), found) << "in the trash, it holds what was found in it";
            }
        } else {
            EXPECT_EQ(SelectedLines(), std::vector<int>{ 0 });
            ASSERT_NE(checkedNow, "") << "the folder is gone, its line kept";
            EXPECT_FALSE(inTrash);
            if (dsktpIni) EXPECT_EQ(ReadText(checkedNow + "/desktop.ini"), "[x]") << "a folder kept keeps its desktop.ini";
        }
        // Nothing stray beside the folders, and every folder in the trash has its info file.
        for (const std::string& name : EntriesIn(tree.Root()))
            EXPECT_TRUE(name == "full" || name == "link" || name == "outside" || name == "x") << name << " is stray";
        std::vector<std::string> infos;
        for (const std::string& name : EntriesIn(Trash("files"))) infos.push_back(name + ".trashinfo");
        EXPECT_EQ(EntriesIn(Trash("info")), infos);
    }

    static mode_t ModeOf(const std::string& path)
    {
        struct stat st;
        return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
    }

    Identity checked, fullFolder;
    mode_t checkedMode = 0;
    bool lateFileMade = false;      // the racer's file was made
    bool raced = false;             // the racer's action took effect
};

}  // namespace

// A racer acts between the check and each later step, on one folder per
// case; the folder goes only as it was checked, and nothing else goes.
TEST_F(RaceTest, EveryStepAfterTheCheck)
{
    const struct {
        const char* what;
        bool recycle, dsktpIni;
        Step step;
        Race race;
        bool done;
    } cases[] = {
        { "for good", false, false, BeforeRemoval, AddsFile, false },
        { "for good", false, false, BeforeRemoval, SwapsForLink, false },
        { "for good", false, false, BeforeRemoval, SwapsForFullFolder, false },
        { "Dsktp.ini for good", false, true, AfterCheck, AddsFile, false },
        { "Dsktp.ini for good", false, true, AfterCheck, SwapsForLink, false },
        { "Dsktp.ini for good", false, true, AfterCheck, SwapsForFullFolder, false },
        { "Dsktp.ini for good", false, true, BeforeSetAside, SwapsForLink, false },
        { "Dsktp.ini for good", false, true, BeforeRemoval, AddsFile, false },
        { "Dsktp.ini for good", false, true, BeforeRemoval, SwapsForLink, false },
        { "Dsktp.ini for good", false, true, BeforeRemoval, SwapsForFullFolder, false },
        { "trash", true, false, AfterCheck, AddsFile, false },
        { "trash", true, false, AfterCheck, SwapsForLink, false },
        { "trash", true, false, AfterCheck, SwapsForFullFolder, false },
        // Once in the trash, the folder is out of the racer's reach by its path.
        { "trash", true, false, BeforeRecheck, AddsFile, true },
        { "trash", true, false, BeforeRecheck, SwapsForFullFolder, true },
        // A writer that found it before it moved is held off until it is let go.
        { "trash", true, false, BeforeRecheck, AddsFileByHandle, true },
        { "trash", true, false, BeforeClose, AddsFileByHandle, true },
        { "Dsktp.ini into the trash", true, true, BeforeClose, AddsFileByHandle, true },
        { "Dsktp.ini into the trash", true, true, AfterCheck, AddsFile, false },
        { "Dsktp.ini into the trash", true, true, AfterCheck, SwapsForLink, false },
        { "Dsktp.ini into the trash", true, true, AfterCheck, SwapsForFullFolder, false },
    };
    const char* const stepNames[] = { "before it is opened", "before the check", "after the check", "before the set-aside",
                                      "before the removal", "before the trash", "before the recheck",
                                      "before the untrash", "before it is let go" };
    const char* const raceNames[] = { "adds a file", "swaps it for a link", "swaps it for a full folder",
                                      "adds a file through a handle found before" };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + stepNames[c.step] + ", the racer " + raceNames[c.race]);
        RemoveTree(Trash(""));
        RemoveTree(tree.Root());
        ASSERT_EQ(mkdir(tree.Root().c_str(), 0700), 0);
        lateFileMade = raced = false;
        MakeRaceTree(c.dsktpIni);
        SetRecycle(c.recycle);
        if (window->dsktpIniBox()->isChecked() != c.dsktpIni) Click(window->dsktpIniBox());
        Search(tree.Root());
        armedActions.clear();
        Before(c.step, tree.Path("x"), Racer(c.race));
        DeleteTheLine();
        EXPECT_FALSE(armedActions[0].action) << "the racer never ran";
        bool reachable = c.race == AddsFileByHandle ? !c.recycle : c.step != BeforeRecheck;
        EXPECT_EQ(raced, reachable) << "the racer could reach the folder";
        ExpectNothingTakenThatShouldStay(c.dsktpIni, c.done);
        if (::testing::Test::HasFailure()) break;
    }
    RemoveTree(Trash(""));
}

// Put back from the trash, a folder whose name was taken meanwhile stays in
// the trash, restorable with its info file; its line stays selected.
TEST_F(RaceTest, ANameTakenMeanwhileKeepsItInTheTrash)
{
    RemoveTree(Trash(""));
    MakeRaceTree(false);
    SetRecycle(true);
    Search(tree.Root());
    Before(AfterCheck, tree.Path("x"), Racer(AddsFile));
    Before(BeforeUntrash, tree.Path("x"), [this] { ASSERT_EQ(mkdir(tree.Path("x").c_str(), 0755), 0); });
    DeleteTheLine();
    ASSERT_TRUE(lateFileMade);
    std::string checkedNow = Find(checked);
    EXPECT_EQ(checkedNow, Trash("files/x"));
    EXPECT_EQ(ReadText(checkedNow + "/late.txt"), "late");
    EXPECT_EQ(EntriesIn(Trash("info")), std::vector<std::string>{ "x.trashinfo" });
    EXPECT_EQ(Lines(), std::vector<std::string>{ tree.Path("x") });
    EXPECT_EQ(SelectedLines(), std::vector<int>{ 0 });
    RemoveTree(Trash(""));
}

// A file system mounted on the folder between the check and the next step:
// the mount's root is another folder, so nothing goes, and the folder under
// the mount keeps all it held. Needs root, for a mount of its own.
TEST_F(RaceTest, AMountPointIsNeverTaken)
{
    // The test's thread gets a mount namespace of its own, so the mounts go
    // with the process whatever happens.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of its own here (" << strerror(errno) << "); it needs root";
    const struct {
        const char* what;
        bool recycle, dsktpIni;
        Step step;
    } cases[] = {
        { "for good", false, false, BeforeRemoval },
        { "Dsktp.ini for good", false, true, AfterCheck },
        { "Dsktp.ini for good", false, true, BeforeRemoval },
        { "trash", true, false, AfterCheck },
        { "Dsktp.ini into the trash", true, true, AfterCheck },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveTree(Trash(""));
        RemoveTree(tree.Root());
        ASSERT_EQ(mkdir(tree.Root().c_str(), 0700), 0);
        MakeRaceTree(c.dsktpIni);
        SetRecycle(c.recycle);
        if (window->dsktpIniBox()->isChecked() != c.dsktpIni) Click(window->dsktpIniBox());
        Search(tree.Root());
        armedActions.clear();
        std::string x = tree.Path("x");
        bool mounted = false;
        Before(c.step, x, [&] {
            mounted = mount("qxrace", x.c_str(), "tmpfs", 0, "size=64k") == 0;
            if (mounted) WriteNew(x + "/on-the-mount.txt", "mounted");
        });
        DeleteTheLine();
        ASSERT_TRUE(mounted) << strerror(errno);
        EXPECT_EQ(ReadText(x + "/on-the-mount.txt"), "mounted");
        EXPECT_EQ(umount2(x.c_str(), MNT_DETACH), 0);
        ExpectNothingTakenThatShouldStay(c.dsktpIni, false);
        EXPECT_EQ(Find(checked), x);
    }
    RemoveTree(Trash(""));
}
