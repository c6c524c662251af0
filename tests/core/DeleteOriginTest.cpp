// A deletion acts only inside the folder that was searched: each line's
// folder, its parent and the walk's start must be the ones the search met.
// And what a stopped deletion set aside is put back by the next search or
// deletion that meets it, or finished when its folder is gone.
#include "CoreFixture.h"
#include "CoreState.h"

namespace {

struct CoreOrigin : CoreTest {
    // The folder searched, and a twin outside it with the same names.
    void BuildTwins()
    {
        fake.Build({ "tree/m/p/x/", "tree/keep.txt", "other/m/p/x/", "other/keep.txt" });
    }

    // Searches tree, selects its one line and deletes it after arrange.
    void DeleteAfter(const std::function<void()>& arrange)
    {
        Search(P("tree"));
        ASSERT_EQ(fake.LineTexts(), Ps({ "tree/m/p/x" }));
        Select({ 0 });
        arrange();
        fake.outcomes.clear();
        Command(IDC_DELETE);
    }

    // The name of the set-aside folder of folder (a relative path) beside it.
    std::string AsideOf(const std::string& parent, const std::string& name) const
    {
        return parent + "/" + GetParam()->setAsidePrefix + name;
    }
};

// Whatever moved since the search, the line is left, selected, named as
// moved, and nothing outside the folder searched is touched.
TEST_P(CoreOrigin, ALineWhoseWayChangedIsLeft)
{
    const struct {
        const char* what;
        std::function<void()> arrange;
        bool deleted;
    } cases[] = {
        { "nothing changed", [] {}, true },
        { "the chosen folder renamed, its twin at its name",
          [this] {
              fake.Move(P("tree"), P("tree.old"));
              fake.Move(P("other"), P("tree"));
          },
          false },
        { "the chosen folder swapped for a link to its twin",
          [this] {
              fake.Move(P("tree"), P("tree.old"));
              fake.AddLink(P("tree"), P("other"));
          },
          false },
        { "a middle folder exchanged with the twin's", [this] { fake.Exchange(P("tree/m"), P("other/m")); }, false },
        { "the line's parent exchanged with the twin's", [this] { fake.Exchange(P("tree/m/p"), P("other/m/p")); },
          false },
        { "the folder itself exchanged with the twin's",
          [this] { fake.Exchange(P("tree/m/p/x"), P("other/m/p/x")); }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartFakeCore(*GetParam());
        BuildTwins();
        DeleteAfter(c.arrange);
        if (c.deleted) {
            EXPECT_EQ(fake.lines.size(), 0u);
            EXPECT_EQ(fake.outcomes, Texts{});
            EXPECT_FALSE(fake.Exists(P("tree/m/p/x")));
            EXPECT_EQ(fake.status, "No Folder");
            continue;
        }
        EXPECT_EQ(fake.SelectedLines(), std::vector<int>{ 0 }) << "the line stays, selected";
        EXPECT_EQ(fake.outcomes, Texts{ "left moved " + P("tree/m/p/x") });
        EXPECT_EQ(fake.status, "1 Moved");
        // Both folders named x are still there, wherever they went.
        int xs = 0;
        for (const auto& node : fake.nodes) xs += node.first.size() > 2 && node.first.substr(node.first.size() - 2) == fake.rules.separator + std::string("x");
        EXPECT_EQ(xs, 2);
    }
}

// The walk meets a set-aside folder a stopped deletion left: the file goes
// back into its folder before the folder is judged, or, the folder gone,
// the set-aside folder goes; one that holds anything else stays.
TEST_P(CoreOrigin, TheWalkPutsBackWhatAStoppedDeletionSetAside)
{
    const struct {
        const char* what;
        Texts tree;
        Texts lines;            // found with Dsktp.ini
        Texts outcomes;
        Texts there, gone;
    } cases[] = {
        { "the folder is there, emptied", { "p/x/", "aside/desktop.ini" }, { "p/x" }, { "restored p/x" },
          { "p/x/desktop.ini" }, { "aside" } },
        { "the folder is gone", { "p/y/desktop.ini", "aside/desktop.ini" }, { "p/y" }, { "finished p/x" },
          {}, { "aside", "p/x" } },
        { "it holds a file of another name", { "p/y/desktop.ini", "aside/desktop.ini", "aside/notes.txt" },
          { "p/y" }, {}, { "aside/notes.txt", "aside/desktop.ini" }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartFakeCore(*GetParam());
        const std::string aside = AsideOf("p", "x");
        Texts tree;
        for (std::string entry : c.tree) {
            if (entry.compare(0, 6, "aside/") == 0) entry = aside + entry.substr(5);
            tree.push_back(entry);
        }
        fake.Build(tree);
        fake.SortListings();
        core->settings.dsktpIni = 1;
        Search(P("p"));
        EXPECT_EQ(fake.LineTexts(), Ps(c.lines));
        Texts outcomes;
        for (const std::string& outcome : c.outcomes) {
            size_t blank = outcome.find(' ');
            outcomes.push_back(outcome.substr(0, blank + 1) + P(outcome.substr(blank + 1)));
        }
        EXPECT_EQ(fake.outcomes, outcomes);
        for (std::string path : c.there) {
            if (path.compare(0, 6, "aside/") == 0) path = aside + path.substr(5);
            EXPECT_TRUE(fake.Exists(P(path))) << path;
        }
        for (std::string path : c.gone) {
            if (path == "aside") path = aside;
            EXPECT_FALSE(fake.Exists(P(path))) << path;
        }
    }
}

// A deletion that meets what a stopped deletion set aside beside its folder
// puts it back first: the folder holds its file again, and stays.
TEST_P(CoreOrigin, ADeletionPutsBackFirst)
{
    fake.Build({ "p/x/" });
    Search(P("p"));
    ASSERT_EQ(fake.LineTexts(), Ps({ "p/x" }));
    Select({ 0 });
    fake.AddFolder(P(AsideOf("p", "x")));
    fake.AddFile(P(AsideOf("p", "x") + "/desktop.ini"));
    Command(IDC_DELETE);
    EXPECT_EQ(fake.outcomes, (Texts{ "restored " + P("p/x"), "left not-empty " + P("p/x") }));
    EXPECT_TRUE(fake.Exists(P("p/x/desktop.ini")));
    EXPECT_FALSE(fake.Exists(P(AsideOf("p", "x"))));
    EXPECT_EQ(fake.SelectedLines(), std::vector<int>{ 0 });
}

INSTANTIATE_TEST_SUITE_P(Rules, CoreOrigin, testing::ValuesIn(BothRules), RulesName);

}  // namespace
