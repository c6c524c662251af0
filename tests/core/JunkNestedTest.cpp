// Folders that only look full: with Ignore junk files, junk files count as
// no entry; with Nested folders, a folder of such folders is found itself,
// one line for its tree. The search, the status and the tip, and the
// deletion's order and its races, against the fake port.
#include "CoreFixture.h"
#include "CoreState.h"
#include "ListInput.h"
#include "Settings.h"
#include <algorithm>

namespace {

struct CoreJunkNested : CoreTest {
    // Turns the two options on or off as the Set'g items do, and keeps the default list.
    void Options(bool junk, bool nested)
    {
        core->settings.ignoreJunk = junk;
        core->settings.nested = nested;
        SetDefaultJunkList(&core->junkList);
    }

    // The lines found under root, relative, each with the folders it stands for.
    Texts Found() const
    {
        Texts found;
        for (const FakeLine& line : fake.lines) {
            std::string relative = line.text.size() > fake.root.size() ? line.text.substr(fake.root.size() + 1) : "";
            std::replace(relative.begin(), relative.end(), fake.rules.separator, '/');
            found.push_back(relative + " " + std::to_string(line.origin.folders));
        }
        return found;
    }
};

// What the verdict makes of a folder x beside a file that keeps the
// searched folder itself from being found.
TEST_P(CoreJunkNested, JunkFilesCountAsNoEntry)
{
    const struct {
        const char* what;
        bool junk, dsktpIni;
        Texts x;                // x's entries; "name/" a folder, "name@" a link
        bool found;
    } cases[] = {
        { "off: a junk file is an entry", false, false, { "Thumbs.db" }, false },
        { "an exact name", true, false, { "Thumbs.db" }, true },
        { "in any ASCII case", true, false, { "THUMBS.DB", ".ds_store" }, true },
        { "a prefix name", true, false, { "._photo.jpg", "._" }, true },
        { "all on the list", true, false, { ".DS_Store", "desktop.ini", ".directory", "ehthumbs.db" }, true },
        { "and one other file", true, false, { "Thumbs.db", "notes.txt" }, false },
        { "a longer name is none", true, false, { "Thumbs.dbx" }, false },
        { "a folder named like one", true, false, { "Thumbs.db/", "Thumbs.db/f" }, false },
        { "a link named like one", true, false, { ".DS_Store@" }, false },
        { "Dsktp.ini keeps its rule: desktop.ini alone", true, true, { "desktop.ini" }, true },
        { "Dsktp.ini keeps its rule: and a junk file", true, true, { "desktop.ini", "Thumbs.db" }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartFakeCore(*GetParam());
        fake.Build({ "keep.txt", "x/" });
        for (const std::string& entry : c.x) {
            if (entry.back() == '/') fake.AddFolder(P("x/" + entry.substr(0, entry.size() - 1)));
            else if (entry.back() == '@') fake.AddLink(P("x/" + entry.substr(0, entry.size() - 1)), P("keep.txt"));
            else fake.AddFile(P("x/" + entry));
        }
        Options(c.junk, false);
        core->settings.dsktpIni = c.dsktpIni;
        Search(fake.root);
        EXPECT_EQ(fake.LineTexts(), c.found ? Ps({ "x" }) : Texts{});
    }
}

// Nested: a folder whose entries all qualify is found itself, one line for
// its tree, in the order the walk finds it; One Stage bounds what it sees.
TEST_P(CoreJunkNested, NestedFoldersAreOneLineForTheirTree)
{
    const struct {
        const char* what;
        bool junk, oneStage;
        Texts tree;
        Texts found;            // "relative folders"
    } cases[] = {
        { "a chain of empty folders", false, false, { "keep.txt", "a/b/c/" }, { "a 3" } },
        { "a wide tree", false, false, { "keep.txt", "a/b/", "a/c/", "a/d/e/" }, { "a 5" } },
        { "one branch holds a file", false, false, { "keep.txt", "a/b/", "a/c/f.txt", "d/" }, { "a/b 1", "d 1" } },
        { "walk order between them", false, false, { "keep.txt", "a/x/y/", "b/f.txt", "b/z/", "c/" },
          { "a 3", "b/z 1", "c 1" } },
        { "junk files below, ignored", true, false, { "keep.txt", "a/b/Thumbs.db", "a/.DS_Store" }, { "a 2" } },
        { "junk files below, not ignored", false, false, { "keep.txt", "a/b/Thumbs.db", "a/c/" }, { "a/c 1" } },
        { "the chosen folder itself", false, false, { "a/b/", "c/" }, { " 4" } },
        { "One Stage: nothing deeper is seen", false, true, { "keep.txt", "a/b/", "c/" }, { "c 1" } },
        { "One Stage: the chosen folder of empty ones", false, true, { "a/", "c/" }, { " 3" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartFakeCore(*GetParam());
        fake.Build(c.tree);
        fake.SortListings();
        Options(c.junk, true);
        core->settings.oneStage = c.oneStage;
        Search(fake.root);
        Texts found = Found();
        // The chosen folder's line is the root itself.
        EXPECT_EQ(found, c.found);
        uint32_t folders = 0;
        for (const FakeLine& line : fake.lines) folders += line.origin.folders;
        EXPECT_EQ(fake.status, folders ? "0 / " + std::to_string(folders) + " Folders" : "No Folder")
            << "the status counts folders";
    }
}

// With both off nothing changes: a folder of empty folders is not found,
// junk files are entries, and the status counts lines.
TEST_P(CoreJunkNested, BothOffFindAsBefore)
{
    fake.Build({ "keep.txt", "a/b/", "a/c/", "j/Thumbs.db" });
    fake.SortListings();
    Search(fake.root);
    EXPECT_EQ(Found(), (Texts{ "a/b 1", "a/c 1" }));
    EXPECT_EQ(fake.status, "0 / 2 Folders");
}

// A nested line's tip says how many folders it stands for.
TEST_P(CoreJunkNested, TheTipCountsTheFoldersOfALine)
{
    fake.Build({ "keep.txt", "a/b/c/", "d/" });
    fake.SortListings();
    Options(false, true);
    core->settings.tipTime = 1;
    Search(fake.root);
    ASSERT_EQ(Found(), (Texts{ "a 3", "d 1" }));
    ListMouseMove(0, 0);
    EXPECT_NE(fake.tipText.find("3 Folders"), std::string::npos) << fake.tipText;
    ListMouseMove(0, 1);
    EXPECT_EQ(fake.tipText.find("Folders"), std::string::npos) << "a line of one folder says nothing more";
}

INSTANTIATE_TEST_SUITE_P(Rules, CoreJunkNested, testing::ValuesIn(BothRules), RulesName);

}  // namespace
