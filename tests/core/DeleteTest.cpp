// Deleting the folders of result lines: the check each folder passes right
// before it goes, what each outcome does to its line, and the walk over the
// selected lines as long work.
#include "CoreFixture.h"
#include "CoreState.h"

namespace {

enum LineAfter { LineRemoved, LineDeselected, LineSelected };

struct DeleteCase {
    const char* what;
    uint32_t recycle, dsktpIni;
    Texts tree;                     // holds the folder x, which the search lists alone
    std::function<void()> arrange;  // after the search, before the deletion
    Texts requests;                 // what the deletion asks of the files, as "kind x/..."
    LineAfter after;
    Texts left;                     // what is still there afterwards
    Texts trash;                    // what the recycle bin took
};

// A hook under which file arrives in x right before the request.
std::function<void()> FileArrives(FakeRequest before, const char* file)
{
    return [=] {
        fake.hook = [=](FakeRequest request, const std::string& path) {
            if (request == before && path == fake.Path("x")) fake.AddFile(fake.Path(file));
        };
    };
}

std::function<void()> Nothing()
{
    return [] {};
}

struct CoreDelete : CoreTest {
    // "kind x/y" with the relative path made whole.
    Texts Whole(const Texts& requests) const
    {
        Texts whole;
        for (const std::string& request : requests) {
            size_t blank = request.find(' ');
            whole.push_back(request.substr(0, blank + 1) + P(request.substr(blank + 1)));
        }
        return whole;
    }
    Texts Requests() const { return fake.Log({ "listing", "remove", "deleteFile", "recycle" }); }

    // Searches a tree of four empty folders a, b, c, d.
    void SearchFour()
    {
        fake.Build({ "a/", "b/", "c/", "d/" });
        Search(fake.root);
        fake.events.clear();
    }
};

}  // namespace

TEST_P(CoreDelete, EachOutcomeOfTheCheck)
{
    const DeleteCase cases[] = {
        { "for good: the removal is its own check", 0, 0, { "x/" }, Nothing(), { "remove x" }, LineRemoved, {}, {} },
        { "for good: a file arrived right before the removal", 0, 0, { "x/" },
          FileArrives(BeforeRemoveFolder, "x/new.txt"), { "remove x" }, LineSelected, { "x/new.txt" }, {} },
        { "Dsktp.ini for good: the ini by the name it has, then the folder", 0, 1, { "x/DeskTop.INI" }, Nothing(),
          { "listing x", "deleteFile x/DeskTop.INI", "remove x" }, LineRemoved, {}, {} },
        { "Dsktp.ini for good: a file arrived before the check", 0, 1, { "x/desktop.ini" },
          FileArrives(BeforeListing, "x/new.txt"), { "listing x" }, LineSelected, { "x/desktop.ini", "x/new.txt" }, {} },
        { "Dsktp.ini for good: a file arrived before the folder's removal", 0, 1, { "x/desktop.ini" },
          FileArrives(BeforeRemoveFolder, "x/new.txt"), { "listing x", "deleteFile x/desktop.ini", "remove x" },
          LineSelected, { "x/new.txt" }, {} },
        { "Dsktp.ini for good: the ini went, and an empty folder is not what was found", 0, 1, { "x/desktop.ini" },
          [] { fake.Remove(fake.Path("x/desktop.ini")); }, { "listing x" }, LineSelected, { "x" }, {} },
        { "Dsktp.ini for good: the listing breaks off after the ini", 0, 1, { "x/desktop.ini" },
          [] { fake.Find(fake.Path("x"))->breakAfter = 1; }, { "listing x" }, LineSelected, { "x/desktop.ini" }, {} },
        { "recycle: taken and gone", 1, 0, { "x/" }, Nothing(), { "listing x", "recycle x" }, LineRemoved, {}, { "x" } },
        { "recycle: reported done but still there", 1, 0, { "x/" }, [] { fake.recycleBehaviour = RecycleLeaves; },
          { "listing x", "recycle x" }, LineDeselected, { "x" }, {} },
        { "recycle: refused", 1, 0, { "x/" }, [] { fake.recycleBehaviour = RecycleRefuses; },
          { "listing x", "recycle x" }, LineSelected, { "x" }, {} },
        { "recycle: a file arrived before the check", 1, 0, { "x/" }, FileArrives(BeforeListing, "x/new.txt"),
          { "listing x" }, LineSelected, { "x/new.txt" }, {} },
        { "recycle: a file arriving after the check goes to the bin with the folder", 1, 0, { "x/" },
          FileArrives(BeforeRecycle, "x/new.txt"), { "listing x", "recycle x" }, LineRemoved, {}, { "x", "x/new.txt" } },
        { "recycle: the listing breaks off", 1, 0, { "x/" }, [] { fake.Find(fake.Path("x"))->breakAfter = 0; },
          { "listing x" }, LineSelected, { "x" }, {} },
        { "recycle: the folder can't be listed any more", 1, 0, { "x/" }, [] { fake.Find(fake.Path("x"))->unlistable = 1; },
          { "listing x" }, LineSelected, { "x" }, {} },
        { "recycle with Dsktp.ini: the folder goes with its ini", 1, 1, { "x/desktop.ini" }, Nothing(),
          { "listing x", "recycle x" }, LineRemoved, {}, { "x", "x/desktop.ini" } },
        { "Recycle 2: only bit 0 counts, for good", 2, 0, { "x/" }, Nothing(), { "remove x" }, LineRemoved, {}, {} },
        { "Recycle 3: recycled", 3, 0, { "x/" }, Nothing(), { "listing x", "recycle x" }, LineRemoved, {}, { "x" } },
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartFakeCore(*GetParam());
        core->settings.recycle = c.recycle;
        core->settings.dsktpIni = c.dsktpIni;
        fake.Build(c.tree);
        Search(fake.root);
        ASSERT_EQ(fake.LineTexts(), Ps({ "x" }));
        Select({ 0 });
        c.arrange();
        fake.events.clear();
        EXPECT_EQ(Command(IDC_DELETE), 1);
        EXPECT_EQ(Requests(), Whole(c.requests));
        if (c.after == LineRemoved) {
            EXPECT_EQ(fake.lines.size(), 0u);
            EXPECT_EQ(fake.status, "No Folder");
        } else {
            ASSERT_EQ(fake.lines.size(), 1u);
            EXPECT_EQ(fake.lines[0].selected, c.after == LineSelected);
            EXPECT_EQ(fake.status, c.after == LineSelected ? "1 / 1 Folders" : "0 / 1 Folders");
        }
        for (const std::string& path : c.left) EXPECT_TRUE(fake.Exists(P(path))) << path;
        if (c.left.empty()) EXPECT_FALSE(fake.Exists(P("x")));
        EXPECT_EQ(fake.trash, Ps(c.trash));
        EXPECT_EQ(fake.faults, Texts{});
        EXPECT_EQ(fake.openListings, 0);
    }
}

// A folder inside a recycle bin is deleted for good even with Recycle on:
// the bin can't take what it holds already.
TEST_P(CoreDelete, InsideARecycleBinForGood)
{
    const struct {
        const char* win32;
        const char* posix;
        bool inside;
    } cases[] = {
        { "C:\\Recycled", "/trash", true },
        { "c:\\rEcYcLeD\\sub", "/trash/sub", true },
        { "C:\\Recycler", "/trashcan", false },
    };
    for (const auto& c : cases) {
        std::string bin = OnWin32() ? c.win32 : c.posix;
        SCOPED_TRACE(bin);
        StartFakeCore(*GetParam());
        core->settings.recycle = 1;
        fake.root = bin;
        fake.Build({ "x/" });
        Search(bin);
        Select({ 0 });
        fake.events.clear();
        Command(IDC_DELETE);
        EXPECT_EQ(Requests(), c.inside ? Whole({ "remove x" }) : Whole({ "listing x", "recycle x" }));
        EXPECT_EQ(fake.lines.size(), 0u);
    }
}

// A folder at the longest path the walk enters is checked and deleted like
// any: for good with its desktop.ini, or into the recycle bin.
TEST_P(CoreDelete, FoldersAtThePathLimit)
{
    const int limit = GetParam()->pathLimit;
    const std::string deepest = P(std::string(limit - fake.root.size() - 1, 'z'));
    for (uint32_t recycle : { 0u, 1u }) {
        SCOPED_TRACE(recycle);
        StartFakeCore(*GetParam());
        core->settings.recycle = recycle;
        core->settings.dsktpIni = 1;
        fake.AddFile(deepest + GetParam()->separator + "desktop.ini");
        Search(fake.root);
        ASSERT_EQ(fake.LineTexts(), Texts{ deepest });
        ASSERT_EQ(deepest.size(), (size_t)limit);
        Select({ 0 });
        fake.events.clear();
        Command(IDC_DELETE);
        Texts expected = { "listing " + deepest };
        if (recycle) expected.push_back("recycle " + deepest);
        else expected.insert(expected.end(), { "deleteFile " + deepest + GetParam()->separator + "desktop.ini",
                                               "remove " + deepest });
        EXPECT_EQ(Requests(), expected);
        EXPECT_EQ(fake.lines.size(), 0u);
        EXPECT_FALSE(fake.Exists(deepest));
    }
}

// The walk goes over the lines last to first, one pump per line, under its
// busy caption, and deletes only the selected ones.
TEST_P(CoreDelete, WalkOverTheSelectedLines)
{
    SearchFour();
    Select({ 0, 2, 3 });
    fake.events.clear();
    fake.pumpSteps = 0;
    Command(IDC_DELETE);
    EXPECT_EQ(Requests(), Whole({ "remove d", "remove c", "remove a" }));
    EXPECT_EQ(fake.pumpSteps, 4);
    EXPECT_EQ(fake.Log("deleteCaption"), (Texts{ "---", "Delete" }));
    EXPECT_EQ(fake.LineTexts(), Ps({ "b" }));
    EXPECT_EQ(fake.Log("status"), Texts{ "0 / 1 Folders" });
    EXPECT_EQ(fake.deleteEnabled, 0);
    EXPECT_EQ(core->busy, (int)Idle);

    fake.events.clear();
    fake.pumpSteps = 0;
    Command(IDC_DELETE);
    EXPECT_EQ(Requests(), Texts{});
    EXPECT_EQ(fake.pumpSteps, 1);
}

// The context menu's Delete takes the line under the mouse, selected or not,
// outside long work; off the lines it does nothing.
TEST_P(CoreDelete, TheMenuLineOnly)
{
    SearchFour();
    Select({ 0 });
    fake.events.clear();
    core->hoverIndex = 1;
    Command(IDM_DELEFOLDER);
    EXPECT_EQ(Requests(), Whole({ "remove b" }));
    EXPECT_EQ(fake.LineTexts(), Ps({ "a", "c", "d" }));
    EXPECT_EQ(fake.SelectedLines(), std::vector<int>{ 0 });
    EXPECT_EQ(fake.Log("status"), Texts{ "1 / 3 Folders" });
    EXPECT_EQ(fake.Log("hold"), Texts{});
    EXPECT_EQ(fake.Log("deleteCaption"), Texts{});

    fake.events.clear();
    core->hoverIndex = GetParam()->noHoverLine;
    Command(IDM_DELEFOLDER);
    EXPECT_EQ(fake.events.size(), 0u);
}

// Cancelled, the walk keeps what it did and stops at the next line; closing
// stops it without the final counts.
TEST_P(CoreDelete, CancelAndCloseStopTheWalk)
{
    for (int closing : { 0, 1 }) {
        SCOPED_TRACE(closing);
        StartFakeCore(*GetParam());
        SearchFour();
        Select({ 0, 1, 2, 3 });
        fake.events.clear();
        fake.pumpSteps = 0;
        fake.pump = PumpMeets(2, closing ? PumpClosing : PumpCancelKey);
        Command(IDC_DELETE);
        EXPECT_EQ(Requests(), Whole({ "remove d", "remove c" }));
        EXPECT_EQ(fake.LineTexts(), Ps({ "a", "b" }));
        EXPECT_EQ(fake.SelectedLines(), (std::vector<int>{ 0, 1 }));
        EXPECT_EQ(fake.deleteCaption, "Delete");
        EXPECT_EQ(core->busy, (int)Idle);
        if (closing) {
            EXPECT_EQ(fake.Log("status"), Texts{});
            EXPECT_EQ(fake.pauses, std::vector<int>{});
        } else {
            EXPECT_EQ(fake.Log("status"), (Texts{ "Canceled", "2 / 2 Folders" }));
            EXPECT_EQ(fake.pauses, std::vector<int>{ CancelPauseMs });
        }
    }
}

// On an empty list Delete does nothing at all.
TEST_P(CoreDelete, AnEmptyListDoesNothing)
{
    Command(IDC_DELETE);
    EXPECT_EQ(fake.events.size(), 0u);
    EXPECT_EQ(fake.pumpSteps, 0);
}

INSTANTIATE_TEST_SUITE_P(, CoreDelete, testing::ValuesIn(BothRules), RulesName);
