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

class DeleteTest : public ShellTest {
protected:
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

// The shell's own table, for the entries a test stands in front of.
static const Port* realPort;
static TempTree* trees;
static std::string tags;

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
    realPort = &original;
    trees = &tree;
    tags = tag;
    table->removeFolder = [](const char* path) {
        if (std::string(path) == trees->Path(tags + "b")) trees->File(tags + "b/late.txt", "kept");
        return realPort->removeFolder(path);
    };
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
    trees = &tree;
    tags = tag;
    realPort = &original;
    table->openListing = [](char* path, int length, int followLink) {
        if (std::string(path, length) == trees->Path(tags + "keep")) trees->File(tags + "keep/new.txt");
        return realPort->openListing(path, length, followLink);
    };
    table->recycleFolder = [](const char* path) {
        if (std::string(path) == trees->Path(tags + "late")) trees->File(tags + "late/after-check.txt", "data");
        return realPort->recycleFolder(path);
    };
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
    trees = &tree;
    tags = tag;
    realPort = &original;
    table->openListing = [](char* path, int length, int followLink) {
        if (std::string(path, length) == trees->Path(tags + "b")) trees->File(tags + "b/other.txt");
        return realPort->openListing(path, length, followLink);
    };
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
