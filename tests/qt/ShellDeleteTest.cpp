// Deleting from the Linux window, for good and into the trash, with folders
// that change right before their turn: nothing that is no longer empty is
// ever deleted, and nothing is lost.
#include "ShellHarness.h"
#include "ResultList.h"
#include "../../res/resource.h"
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <stdlib.h>

namespace {

// The entries of the shell's table a test stands in front of.
enum Entry { Listing, Removal, TrashRequest };
const int EntryCount = TrashRequest + 1;

// The file a stand-in adds, and the folder it waits for; both relative to the
// test's tree.
struct LateFile {
    std::string folder;
    std::string file;
    std::string content;
};

// The shell's own table, the test's tree and each stand-in's file.
static const Port* realPort;
static TempTree* trees;
static LateFile lateFiles[EntryCount];

// Adds the entry's file when path is the folder it waits for.
static void AddLateFile(Entry entry, const std::string& path)
{
    const LateFile& late = lateFiles[entry];
    if (path == trees->Path(late.folder)) trees->File(late.file, late.content);
}

class DeleteTest : public ShellTest {
protected:
    // Right before entry is called for folder, adds file with content, then
    // calls through to the shell's own entry.
    void AddFileBefore(Entry entry, const std::string& folder, const std::string& file,
                       const std::string& content = "x")
    {
        realPort = &original;
        trees = &tree;
        lateFiles[entry] = { folder, file, content };
        switch (entry) {
        case Listing:
            table->openListing = [](char* path, int length, int followLink) {
                AddLateFile(Listing, std::string(path, length));
                return realPort->openListing(path, length, followLink);
            };
            break;
        case Removal:
            table->removeFolder = [](const char* path) {
                AddLateFile(Removal, path);
                return realPort->removeFolder(path);
            };
            break;
        case TrashRequest:
            table->recycleFolder = [](const char* path) {
                AddLateFile(TrashRequest, path);
                return realPort->recycleFolder(path);
            };
            break;
        }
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
    AddFileBefore(Removal, tag + "b", tag + "b/late.txt", "kept");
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
    // goes to the trash with the file in it, nothing lost.
    AddFileBefore(Listing, tag + "keep", tag + "keep/new.txt");
    AddFileBefore(TrashRequest, tag + "late", tag + "late/after-check.txt", "data");
    Click(window->deleteButton());
    Pump();
    EXPECT_TRUE(tree.Exists(tag + "keep/new.txt"));
    for (const char* name : { "late", "moved", "gone" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(tree.Exists(tag + name));
        EXPECT_TRUE(Exists(Trash("files/" + tag + name)));
        EXPECT_TRUE(Exists(Trash("info/" + tag + name + ".trashinfo")));
    }
    EXPECT_TRUE(Exists(Trash("files/" + tag + "late/after-check.txt")));
    EXPECT_EQ(Lines(), std::vector<std::string>{ tree.Path(tag + "keep") });
    EXPECT_EQ(SelectedLines(), std::vector<int>{ 0 });
}

TEST_F(DeleteTest, AFolderInsideTheTrashIsRemovedForGood)
{
    std::string inside = Trash("files/" + Tag() + "-inside");
    ASSERT_EQ(system(("mkdir -p '" + inside + "/empty'").c_str()), 0);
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
    AddFileBefore(Listing, tag + "b", tag + "b/other.txt");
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

}  // namespace
