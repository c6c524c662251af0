// The walk's verdicts and the order of its lines: the cases every platform
// shares, then what differs by the rules: path limits, names a Win32 path
// can't hold, drive roots and the POSIX root, links, and listings that fail.
#include "CoreFixture.h"
#include "CoreState.h"
#include "../shared/WalkCases.h"

namespace {

struct CoreWalk : CoreTest {
    // The texts the status line showed.
    Texts Statuses() const { return fake.Log("status"); }
};

}  // namespace

TEST_P(CoreWalk, SharedCases)
{
    for (const WalkCase& c : walkCases) {
        SCOPED_TRACE(c.name);
        StartFakeCore(*GetParam());
        fake.Build(c.tree);
        fake.SortListings();
        core->settings.dsktpIni = (uint32_t)c.dsktpIni;
        core->settings.oneStage = (uint32_t)c.oneStage;
        Search(fake.root);
        Texts expected;
        for (const std::string& line : c.lines) expected.push_back(P(line));
        EXPECT_EQ(fake.LineTexts(), expected);
        EXPECT_EQ(fake.status, expected.empty() ? "No Folder" : "0 / " + std::to_string(expected.size()) + " Folders");
        EXPECT_EQ(fake.history, Texts{ fake.root });
        EXPECT_EQ(fake.faults, Texts{});
    }
}

// One Stage lists the folder searched and its subfolders, and nothing deeper.
TEST_P(CoreWalk, OneStageListsTwoLevelsOnly)
{
    fake.Build({ "a/b/c/", "z/" });
    core->settings.oneStage = 1;
    Search(fake.root);
    EXPECT_EQ(fake.listings, Ps({ "", "a", "z" }));
    EXPECT_EQ(Statuses(), (Texts{ "Not yet", "1 / 2 Folders", "0 / 1 Folders" }));
}

// A subfolder whose path would pass the limit is an entry that is never
// entered, and so keeps its parent from being found.
TEST_P(CoreWalk, PathsAtTheLimit)
{
    const int limit = GetParam()->pathLimit;
    const char separator = GetParam()->separator;
    // Two parents 10 bytes below the limit: below a, a name that makes the
    // limit; below b, one that would pass it by one byte.
    std::string middle = P(std::string(limit - 10 - 2 - fake.root.size() - 1, 'm'));
    std::string a = middle + separator + "a", b = middle + separator + "b";
    ASSERT_EQ(a.size(), (size_t)limit - 10);
    std::string fits = a + separator + std::string(9, 'x'), tooLong = b + separator + std::string(10, 'y');
    fake.AddFolder(fits);
    fake.AddFolder(tooLong);
    Search(fake.root);
    EXPECT_EQ(fake.listings, (Texts{ fake.root, middle, a, fits, b }));
    ASSERT_EQ(fake.LineTexts(), Texts{ fits });
    EXPECT_EQ(fits.size(), (size_t)limit);
    EXPECT_EQ(Statuses(), (Texts{ "Not yet", "1 / 1 Folders", "0 / 1 Folders" }));
}

// The folder text at its longest is searched whole; one byte more does not fit it.
TEST_P(CoreWalk, TheLongestFolderText)
{
    const int longest = GetParam()->folderTextLimit - 1;
    std::string text = P(std::string(longest - fake.root.size() - 1, 'n'));
    ASSERT_EQ(text.size(), (size_t)longest);
    fake.AddFolder(text);
    Search(text);
    EXPECT_EQ(fake.LineTexts(), Texts{ text });
    EXPECT_EQ(fake.history, Texts{ text });

    fake.AddFolder(text + "n");
    fake.listings.clear();
    Search(text + "n");
    EXPECT_EQ(fake.listings, Texts{});
    EXPECT_EQ(fake.status, "Not yet");
}

// Win32 paths drop a trailing dot or blank, so such names are entries never
// entered there; POSIX names may end in anything.
TEST_P(CoreWalk, NamesEndingInADotOrABlank)
{
    fake.Build({ "dot./", "blank /", ".../", "keep/dot./", "ok/" });
    Search(fake.root);
    if (OnWin32()) EXPECT_EQ(fake.LineTexts(), Ps({ "ok" }));
    else EXPECT_EQ(fake.LineTexts(), Ps({ "dot.", "blank ", "...", "keep/dot.", "ok" }));
}

// A listing that breaks off is never found but counts as scanned; the
// subfolders it gave before the break are walked as any.
TEST_P(CoreWalk, ABrokenListingIsNeverFound)
{
    fake.Build({ "shaky/held.txt", "gone/", "ok/", "solo/shaky/", "partial/sub/", "partial/f.txt" });
    for (const char* broken : { "shaky", "gone", "solo/shaky" }) fake.Find(P(broken))->breakAfter = 0;
    fake.Find(P("partial"))->breakAfter = 1;
    Search(fake.root);
    EXPECT_EQ(fake.LineTexts(), Ps({ "ok", "partial/sub" }));
    // Scanned: shaky, gone, ok, solo\shaky, solo, partial\sub, partial, the root.
    EXPECT_EQ(Statuses(), (Texts{ "Not yet", "1 / 3 Folders", "2 / 6 Folders", "2 / 8 Folders", "0 / 2 Folders" }));
}

// The failing listings every shell's tests make too: a folder that can't be
// listed is not scanned and is an entry of its parent; a listing that breaks
// off is never found.
TEST_P(CoreWalk, SharedFailingCases)
{
    for (const FailingWalkCase& c : failingWalkCases) {
        SCOPED_TRACE(c.name);
        StartFakeCore(*GetParam());
        fake.Build(c.tree);
        fake.SortListings();
        for (const std::string& folder : c.unlistable) fake.Find(P(folder))->unlistable = 1;
        for (const std::string& folder : c.broken) fake.Find(P(folder))->breakAfter = 0;
        Search(fake.root);
        Texts expected;
        for (const std::string& line : c.lines) expected.push_back(P(line));
        EXPECT_EQ(fake.LineTexts(), expected);
        EXPECT_EQ(Statuses(), c.statuses);
    }
}

// Only the folder searched is followed when it is a link; a link inside is a
// plain entry that keeps its folder from being found.
TEST_P(CoreWalk, LinksAreFollowedOnlyAtTheStart)
{
    fake.Build({ "real/e/", "holder/" });
    fake.AddLink(P("ln"), P("real"));
    fake.AddLink(P("holder/back"), P("real"));
    Search(P("ln"));
    EXPECT_EQ(fake.LineTexts(), Ps({ "ln/e" }));
    EXPECT_EQ(fake.listingFollows, (std::vector<int>{ 1, 0 }));

    Search(fake.root);
    EXPECT_EQ(fake.LineTexts(), Ps({ "real/e" }));
    for (const std::string& listed : fake.listings) EXPECT_NE(listed, P("holder/back"));
}

// A new line takes the caret, and the scrolling width is set once, from the
// widest line, when the walk is over.
TEST_P(CoreWalk, CaretAndExtent)
{
    fake.Build({ "a/", "bbbbbbbbbbbb/", "c/WWWW/", "d/" });
    Search(fake.root);
    EXPECT_EQ(fake.Log("caret"), (Texts{ "0", "1", "2", "3" }));
    EXPECT_EQ(fake.Log("extent"), (Texts{ "0", std::to_string(FakeByteWidth * P("bbbbbbbbbbbb").size() + 4) }));
    EXPECT_EQ(fake.listFocused, 1);
    EXPECT_EQ(core->hoverIndex, GetParam()->noHoverLine);
}

INSTANTIATE_TEST_SUITE_P(, CoreWalk, testing::ValuesIn(BothRules), RulesName);

namespace {

struct RootCase {
    const char* text;        // the folder text
    Texts tree;              // entries below the root named by the first listing
    const char* firstListing;
    Texts lines;
    const char* history;
};

void RunRootCases(const std::vector<RootCase>& cases, const PathRules& rules)
{
    for (const RootCase& c : cases) {
        SCOPED_TRACE(c.text);
        StartFakeCore(rules);
        fake.Remove(fake.root);
        fake.root = c.firstListing;
        fake.Build(c.tree);
        fake.folderText = c.text;
        CarryOutCommand(IDC_SEARCH, NotifyClicked, 0);
        ASSERT_FALSE(fake.listings.empty());
        EXPECT_EQ(fake.listings[0], c.firstListing);
        EXPECT_EQ(fake.LineTexts(), c.lines);
        EXPECT_EQ(fake.history, Texts{ c.history });
        EXPECT_EQ(fake.faults, Texts{});
        EXPECT_EQ(fake.openListings, 0);
    }
}

}  // namespace

// A three-byte Win32 text is a drive root, walked from its third byte; an
// empty root is listed with its backslash, never as "D:".
TEST(CoreWalkRoots, Win32DriveRoots)
{
    RunRootCases({
        { "D:\\", { "Old/", "Full/f.txt" }, "D:\\", { "D:\\Old" }, "D:\\" },
        { "D:", { "Old/", "Full/f.txt" }, "D:\\", { "D:\\Old" }, "D:\\" },
        { "abc", { "Old/", "full/f" }, "ab", { "ab\\Old" }, "ab\\" },
        { "ab", { "Old/", "full/f" }, "ab", { "ab\\Old" }, "ab\\" },
        { "ab\\", { "Old/", "full/f" }, "ab", { "ab\\Old" }, "ab\\" },
        { "E:\\", {}, "E:\\", { "E:\\" }, "E:\\" },
        { "E:", {}, "E:\\", { "E:\\" }, "E:\\" },
        // Past three bytes a trailing backslash is the user's, and stays in every line.
        { "C:\\work\\", { "Old/", "full/f" }, "C:\\work", { "C:\\work\\\\Old" }, "C:\\work\\" },
    }, Win32Rules);
}

// The POSIX root walks from "/" without doubling it; trailing slashes are not
// doubled into the lines, and the history keeps the text as typed.
TEST(CoreWalkRoots, PosixRoots)
{
    RunRootCases({
        { "/", { "x/", "y/f" }, "/", { "/x" }, "/" },
        { "//", { "x/", "y/f" }, "/", { "/x" }, "//" },
        { "/", {}, "/", { "/" }, "/" },
        { "//", {}, "/", { "/" }, "//" },
        { "/work/", { "x/", "y/f" }, "/work", { "/work/x" }, "/work/" },
        { "/work//", { "x/", "y/f" }, "/work", { "/work/x" }, "/work//" },
        { "/work//", {}, "/work", { "/work" }, "/work//" },
        // A relative text is no root on POSIX: it is walked as it stands.
        { "abc", { "Old/", "full/f" }, "abc", { "abc/Old" }, "abc" },
    }, PosixRules);
}
