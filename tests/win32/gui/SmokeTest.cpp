#include <gtest/gtest.h>
#include "Harness.h"

TEST(Smoke, FindsEmptyFoldersOfATree)
{
    TempTree home, tree;
    tree.Dirs({ "a/b", "c" });
    tree.File("d/file.txt");
    ASSERT_EQ(StartApp(home.Root()), 1);
    SearchFolder(tree.Root());
    EXPECT_EQ(ListLines(), (std::vector<std::string>{ tree.Path("a/b"), tree.Path("c") }));
    EXPECT_EQ(TextOf(app.statusText), "0 / 2 Folders");
    CloseApp();
}
