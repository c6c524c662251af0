// Deleting the folders of result lines: the check each folder passes right
// before it goes, what each outcome does to its line, and the walk over the
// selected lines as long work.
#include "CoreFixture.h"
#include "CoreState.h"
#include <algorithm>

namespace {

enum LineAfter { LineRemoved, LineDeselected, LineSelected };

// The rule sets a case holds for.
enum CaseRules { OnBoth, OnWin32Only, OnPosixOnly };

struct DeleteCase {
    const char* what;
    CaseRules rules;
    uint32_t recycle, dsktpIni;
    Texts tree;                     // holds the folder x, which the search lists alone
    std::function<void()> arrange;  // after the search, before the deletion
    Texts requests;                 // what the deletion asks of the files, as "kind x/..."
    LineAfter after;
    Texts left;                     // what is still there afterwards
    Texts trash;                    // what the recycle bin holds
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

// A hook under which x and y swap places right before the request, as a
// rename with RENAME_EXCHANGE swaps them.
std::function<void()> SwappedWithY(FakeRequest before)
{
    return [=] {
        fake.hook = [=](FakeRequest request, const std::string& path) {
            if (request != before || path != fake.Path("x")) return;
            fake.hook = nullptr;
            fake.Exchange(fake.Path("x"), fake.Path("y"));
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
    Texts Requests() const
    {
        return fake.Log({ "listing", "setAside", "remove", "drop", "putBack", "recycle", "untrash" });
    }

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
        { "for good: the removal is its own check", OnBoth, 0, 0, { "x/" }, Nothing(), { "remove x" }, LineRemoved, {},
          {} },
        { "for good: a file arrived right before the removal", OnBoth, 0, 0, { "x/" },
          FileArrives(BeforeRemoveFolder, "x/new.txt"), { "remove x" }, LineSelected, { "x/new.txt" }, {} },
        { "Dsktp.ini for good: the ini set aside by the name it has, the folder removed, the ini dropped", OnBoth, 0, 1,
          { "x/DeskTop.INI" }, Nothing(),
          { "listing x", "setAside x/DeskTop.INI", "remove x", "drop x/DeskTop.INI" }, LineRemoved, {}, {} },
        { "Dsktp.ini for good: a file arrived before the check", OnBoth, 0, 1, { "x/desktop.ini" },
          FileArrives(BeforeListing, "x/new.txt"), { "listing x" }, LineSelected, { "x/desktop.ini", "x/new.txt" }, {} },
        { "Dsktp.ini for good: a file arrived before the ini was set aside: the folder keeps both", OnBoth, 0, 1,
          { "x/desktop.ini" }, FileArrives(BeforeSetAside, "x/new.txt"),
          { "listing x", "setAside x/desktop.ini", "remove x", "putBack x/desktop.ini" }, LineSelected,
          { "x/desktop.ini", "x/new.txt" }, {} },
        { "Dsktp.ini for good: a file arrived before the folder's removal: the folder keeps both", OnBoth, 0, 1,
          { "x/desktop.ini" }, FileArrives(BeforeRemoveFolder, "x/new.txt"),
          { "listing x", "setAside x/desktop.ini", "remove x", "putBack x/desktop.ini" }, LineSelected,
          { "x/desktop.ini", "x/new.txt" }, {} },
        { "Dsktp.ini for good: swapped for another folder before the removal: both keep their own", OnBoth, 0, 1,
          { "x/desktop.ini", "y/desktop.ini", "y/other.txt" }, SwappedWithY(BeforeRemoveFolder),
          { "listing x", "setAside x/desktop.ini", "remove x", "putBack x/desktop.ini" }, LineSelected,
          { "x/desktop.ini", "x/other.txt", "y/desktop.ini" }, {} },
        { "Dsktp.ini for good: the removal reported done, but the folder stays: it keeps its ini", OnBoth, 0, 1,
          { "x/desktop.ini" }, [] { fake.removalLeaves = 1; },
          { "listing x", "setAside x/desktop.ini", "remove x", "putBack x/desktop.ini" }, LineSelected,
          { "x/desktop.ini" }, {} },
        { "Dsktp.ini for good: the ini went, and an empty folder is not what was found", OnBoth, 0, 1, { "x/desktop.ini" },
          [] { fake.Remove(fake.Path("x/desktop.ini")); }, { "listing x" }, LineSelected, { "x" }, {} },
        { "Dsktp.ini for good: the listing breaks off after the ini", OnBoth, 0, 1, { "x/desktop.ini" },
          [] { fake.Find(fake.Path("x"))->breakAfter = 1; }, { "listing x" }, LineSelected, { "x/desktop.ini" }, {} },
        { "recycle: taken out of reach and gone", OnWin32Only, 1, 0, { "x/" }, Nothing(), { "listing x", "recycle x" },
          LineRemoved, {}, { "x" } },
        { "recycle: moved, and still empty in the trash", OnPosixOnly, 1, 0, { "x/" }, Nothing(),
          { "listing x", "recycle x", "listing x" }, LineRemoved, {}, { "x" } },
        { "recycle: reported done but still there", OnBoth, 1, 0, { "x/" },
          [] { fake.recycleBehaviour = RecycleLeaves; }, { "listing x", "recycle x" }, LineDeselected, { "x" }, {} },
        { "recycle: refused", OnBoth, 1, 0, { "x/" }, [] { fake.recycleBehaviour = RecycleRefuses; },
          { "listing x", "recycle x" }, LineSelected, { "x" }, {} },
        { "recycle: a file arrived before the check", OnBoth, 1, 0, { "x/" }, FileArrives(BeforeListing, "x/new.txt"),
          { "listing x" }, LineSelected, { "x/new.txt" }, {} },
        { "recycle: a file arriving after the check goes to the bin with the folder, out of reach", OnWin32Only, 1, 0,
          { "x/" }, FileArrives(BeforeRecycle, "x/new.txt"), { "listing x", "recycle x" }, LineRemoved, {},
          { "x", "x/new.txt" } },
        { "recycle: a file arriving after the check is seen in the trash: the folder goes back with it", OnPosixOnly,
          1, 0, { "x/" }, FileArrives(BeforeRecycle, "x/new.txt"),
          { "listing x", "recycle x", "listing x", "untrash x" }, LineSelected, { "x/new.txt" }, {} },
        { "recycle: its name taken before it could go back: it stays in the trash", OnPosixOnly, 1, 0, { "x/" },
          [] {
              fake.hook = [](FakeRequest request, const std::string& path) {
                  if (request == BeforeRecycle && path == fake.Path("x")) fake.AddFile(fake.Path("x/new.txt"));
                  if (request == BeforeUntrash && path == fake.Path("x")) fake.AddFolder(fake.Path("x"));
              };
          },
          { "listing x", "recycle x", "listing x", "untrash x" }, LineSelected, { "x" }, { "x", "x/new.txt" } },
        { "recycle: swapped for a full folder right before the request: nothing goes", OnPosixOnly, 1, 0,
          { "x/", "y/other.txt" }, SwappedWithY(BeforeRecycle), { "listing x", "recycle x" }, LineSelected,
          { "x/other.txt", "y" }, {} },
        { "recycle: the listing breaks off", OnBoth, 1, 0, { "x/" }, [] { fake.Find(fake.Path("x"))->breakAfter = 0; },
          { "listing x" }, LineSelected, { "x" }, {} },
        { "recycle: the folder can't be listed any more", OnBoth, 1, 0, { "x/" },
          [] { fake.Find(fake.Path("x"))->unlistable = 1; }, { "listing x" }, LineSelected, { "x" }, {} },
        { "recycle with Dsktp.ini: the folder goes with its ini", OnWin32Only, 1, 1, { "x/desktop.ini" }, Nothing(),
          { "listing x", "recycle x" }, LineRemoved, {}, { "x", "x/desktop.ini" } },
        { "recycle with Dsktp.ini: the folder goes with its ini, checked again in the trash", OnPosixOnly, 1, 1,
          { "x/desktop.ini" }, Nothing(), { "listing x", "recycle x", "listing x" }, LineRemoved, {},
          { "x", "x/desktop.ini" } },
        { "recycle with Dsktp.ini: a second file seen in the trash: back with both", OnPosixOnly, 1, 1,
          { "x/desktop.ini" }, FileArrives(BeforeRecycle, "x/new.txt"),
          { "listing x", "recycle x", "listing x", "untrash x" }, LineSelected, { "x/desktop.ini", "x/new.txt" }, {} },
        { "Recycle 2: only bit 0 counts, for good", OnBoth, 2, 0, { "x/" }, Nothing(), { "remove x" }, LineRemoved, {},
          {} },
        { "Recycle 3: recycled", OnWin32Only, 3, 0, { "x/" }, Nothing(), { "listing x", "recycle x" }, LineRemoved, {},
          { "x" } },
    };
    for (const DeleteCase& c : cases) {
        if ((c.rules == OnWin32Only && !OnWin32()) || (c.rules == OnPosixOnly && OnWin32())) continue;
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
        // Nothing else is anywhere: no file set aside, nothing left over.
        Texts everything;
        for (const auto& node : fake.nodes)
            if (node.first.compare(0, fake.root.size() + 1, fake.root + GetParam()->separator) == 0)
                everything.push_back(node.first);
        Texts expected = Ps(c.left);
        for (const std::string& path : c.left)
            for (std::string parent = fake.Parent(P(path)); parent.size() > fake.root.size(); parent = fake.Parent(parent))
                expected.push_back(parent);
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(everything, expected);
        EXPECT_EQ(fake.trash, Ps(c.trash));
        EXPECT_EQ(fake.faults, Texts{});
        EXPECT_EQ(fake.openListings, 0);
        EXPECT_EQ(fake.openDeletions, 0);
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
        Texts recycled = { "listing x", "recycle x" };
        if (!OnWin32()) recycled.push_back("listing x");
        EXPECT_EQ(Requests(), c.inside ? Whole({ "remove x" }) : Whole(recycled));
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
        const std::string ini = deepest + GetParam()->separator + "desktop.ini";
        Texts expected = { "listing " + deepest };
        if (recycle) expected.push_back("recycle " + deepest);
        if (recycle && !OnWin32()) expected.push_back("listing " + deepest);
        if (!recycle) expected.insert(expected.end(), { "setAside " + ini, "remove " + deepest, "drop " + ini });
        // Compared whole, but never printed whole: the paths are thousands of bytes long.
        EXPECT_TRUE(Requests() == expected) << Requests().size() << " requests";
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
    // Each folder is opened below the walk's start, which may be reached through links.
    EXPECT_EQ(fake.deletionStarts, std::vector<int>(3, (int)fake.root.size()));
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
