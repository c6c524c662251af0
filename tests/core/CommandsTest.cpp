// The command table, the Set'g options and menu, and what start-up takes
// from the command line.
#include "CoreFixture.h"
#include "CoreState.h"
#include "ListInput.h"
#include "Menus.h"
#include "Startup.h"
#include <string.h>

namespace {

struct CoreCommands : CoreTest {
    // Lines a, b, c, d with a selected, the context menu open on b.
    void Arrange()
    {
        fake.Build({ "a/", "b/", "c/", "d/" });
        Search(fake.root);
        Select({ 0 });
        core->hoverIndex = 1;
        ASSERT_EQ(PrepareContextMenu(), 1);
        fake.events.clear();
        fake.listings.clear();
    }
};

}  // namespace

// Each id does its own thing; what is not the program's returns 0 and
// changes nothing, so that the shell passes it on.
TEST_P(CoreCommands, EachIdDoesItsThing)
{
    const std::string chosen = P("chosen");
    struct Case {
        const char* what;
        unsigned id;
        int code, arg;
        int result;
        std::function<void()> check;
    };
    const Case cases[] = {
        { "Search", IDC_SEARCH, NotifyClicked, 0, 1, [&] { EXPECT_EQ(fake.listings.size(), 5u); } },
        { "Dsktp.ini box", IDC_DSKTPINI, NotifyClicked, 1, 1, [] {
              EXPECT_EQ(core->settings.dsktpIni, 1u);
              EXPECT_EQ(fake.lines.size(), 0u);
              EXPECT_EQ(fake.status, "Not yet");
          } },
        { "One Stage box", IDC_ONESTAGE, NotifyClicked, 1, 1, [] {
              EXPECT_EQ(core->settings.oneStage, 1u);
              EXPECT_EQ(fake.lines.size(), 0u);
          } },
        { "Delete", IDC_DELETE, NotifyClicked, 0, 1, [&] { EXPECT_EQ(fake.LineTexts(), Ps({ "b", "c", "d" })); } },
        { "Delete on the menu", IDM_DELEFOLDER, NotifyClicked, 0, 1, [&] { EXPECT_EQ(fake.LineTexts(), Ps({ "a", "c", "d" })); } },
        { "F&older, preselected", IDM_FOLDER, NotifyClicked, 1, 1, [&] {
              EXPECT_EQ(fake.choosePreselect, 1);
              EXPECT_EQ(fake.folderText, chosen);
              EXPECT_EQ(fake.lines.size(), 0u);
          } },
        { "Exit", IDM_EXIT, NotifyClicked, 0, 1, [] { EXPECT_EQ(fake.closeRequests, 1); } },
        { "SelRe&v", IDM_SELREV, NotifyClicked, 0, 1, [] { EXPECT_EQ(fake.SelectedLines(), (std::vector<int>{ 1, 2, 3 })); } },
        { "Sel&All", IDM_SELALL, NotifyClicked, 0, 1, [] { EXPECT_EQ(fake.SelectedLines().size(), 4u); } },
        { "SelCl&r", IDM_SELCLR, NotifyClicked, 0, 1, [] { EXPECT_EQ(fake.SelectedLines().size(), 0u); } },
        { "Copy", IDM_COPY, NotifyClicked, 0, 1, [] { EXPECT_EQ(fake.clipboardPuts, 1); } },
        { "Top Most", IDM_TOPMOST, NotifyClicked, 0, 1, [] { EXPECT_EQ(fake.topMost, 1); } },
        { "Recycle", IDM_RECYCLE, NotifyClicked, 0, 1, [] { EXPECT_EQ(core->settings.recycle, 1u); } },
        { "Tip Time", IDM_TIPTIME, NotifyClicked, 0, 1, [] { EXPECT_EQ(fake.tipActive, 1); } },
        { "Help", IDM_HELP, NotifyClicked, 0, 1, [] { EXPECT_EQ(fake.helpOpened, 1); } },
        { "About", IDM_ABOUT, NotifyClicked, 0, 1, [] { EXPECT_EQ(fake.aboutShown, 1); } },
        { "Open", IDM_OPENSELF, NotifyClicked, 0, 1, [&] { EXPECT_EQ(fake.opened, Ps({ "b" })); } },
        { "Open the parent", IDM_OPENFOLDER, NotifyClicked, 0, 1, [&] { EXPECT_EQ(fake.revealed, Ps({ "b" })); } },
        { "Copy line", IDM_COPYLINE, NotifyClicked, 0, 1, [&] { EXPECT_EQ(fake.clipboard, P("b")); } },
        { "the history list opens", IDC_FOLDER, NotifyListOpens, 0, 1, [] {} },
        { "the history list closes", IDC_FOLDER, NotifyListCloses, 0, 1, [] {} },
        { "the list's selection notice", IDC_LIST, NotifySelectionChanged, 0, 1, [] {
              EXPECT_EQ(fake.Log("status"), Texts{ "1 / 4 Folders" });
          } },
        { "another notice of the folder box", IDC_FOLDER, NotifyFocusOnly, 0, 0, [] {} },
        { "the folder box's selection notice", IDC_FOLDER, NotifySelectionChanged, 0, 0, [] {} },
        { "another notice of the list", IDC_LIST, NotifyClicked, 0, 0, [] {} },
        { "Cancel", IDM_CANCEL, NotifyClicked, 0, 0, [] {} },
        { "the status line", IDC_STATUS, NotifyClicked, 0, 0, [] {} },
        { "id 0", 0, NotifyClicked, 0, 0, [] {} },
        { "an id of another program", 12345, NotifyClicked, 0, 0, [] {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartFakeCore(*GetParam());
        Arrange();
        fake.chosenFolder = chosen;
        EXPECT_EQ(CarryOutCommand(c.id, c.code, c.arg), c.result);
        c.check();
        if (c.result == 0) {
            EXPECT_EQ(fake.events.size(), 0u);
            EXPECT_EQ(fake.lines.size(), 4u);
        }
    }
}

// The folder dialog cancelled changes nothing; Open only hands on a folder.
TEST_P(CoreCommands, DialogsAndOpenKeepToFolders)
{
    Arrange();
    Command(IDM_FOLDER, NotifyClicked, 0);
    EXPECT_EQ(fake.choosePreselect, 0);
    EXPECT_EQ(fake.lines.size(), 4u);
    EXPECT_EQ(fake.Log("folder"), Texts{});

    fake.Remove(P("b"));
    Command(IDM_OPENSELF);
    fake.AddFile(P("b"));
    Command(IDM_OPENSELF);
    EXPECT_EQ(fake.opened, Texts{});
}

// A Set'g command flips bit 0 of its option, whatever the rest holds, and
// applies Top Most and Tip Time at once.
TEST_P(CoreCommands, SetgTogglesFlipBitZero)
{
    const uint32_t stored[] = { 0, 1, 2, 3, 0xFFFFFFFEu, 0xFFFFFFFFu };
    for (uint32_t value : stored) {
        SCOPED_TRACE(value);
        const uint32_t flipped = (value & 1) ^ 1;
        core->settings.topMost = core->settings.recycle = core->settings.tipTime = value;
        fake.events.clear();
        for (unsigned id : { IDM_TOPMOST, IDM_RECYCLE, IDM_TIPTIME }) EXPECT_EQ(Command(id), 1);
        EXPECT_EQ(core->settings.topMost, flipped);
        EXPECT_EQ(core->settings.recycle, flipped);
        EXPECT_EQ(core->settings.tipTime, flipped);
        EXPECT_EQ(fake.Log({ "topMost", "tipActive" }),
                  (Texts{ "topMost " + std::to_string(flipped), "tipActive " + std::to_string(flipped) }));
        for (unsigned id : { IDM_TOPMOST, IDM_RECYCLE, IDM_TIPTIME })
            EXPECT_EQ(MenuItemState(id), flipped ? (int)ItemTicked : 0);
    }
}

// As the Set'g menu opens its options are reduced to bit 0, and Top Most is
// applied again.
TEST_P(CoreCommands, SetgMenuReducesToBitZero)
{
    core->settings.topMost = 2;
    core->settings.recycle = 3;
    core->settings.tipTime = 0xFFFFFFFFu;
    EXPECT_EQ(MenuItemState(IDM_TOPMOST), 0);
    PrepareMenu(SetgMenu);
    EXPECT_EQ(core->settings.topMost, 0u);
    EXPECT_EQ(core->settings.recycle, 1u);
    EXPECT_EQ(core->settings.tipTime, 1u);
    EXPECT_EQ(fake.Log("topMost"), Texts{ "0" });
    EXPECT_EQ(MenuItemState(IDM_RECYCLE), (int)ItemTicked);
    EXPECT_EQ(MenuItemState(IDM_TIPTIME), (int)ItemTicked);
    // The other menus need nothing as they open.
    fake.events.clear();
    for (int menu : { FileMenu, EditMenu, HelpMenu, ListMenu }) PrepareMenu(menu);
    EXPECT_EQ(fake.events.size(), 0u);
}

// The menu table holds each menu's items in one run, the menus in order.
TEST(MenuTable, EachMenuInOneRunInOrder)
{
    int total = 0;
    for (int menu = 0; menu < MenuCount; menu++) {
        int count;
        const MenuItem* items = MenuItemsOf(menu, &count);
        EXPECT_EQ(items, menuItems + total) << menu;
        EXPECT_GT(count, 0) << menu;
        total += count;
    }
    EXPECT_EQ(total, menuItemCount);
}

// The Edit menu is enabled while the list has lines; the other items but
// the Set'g options are never grayed or ticked.
TEST_P(CoreCommands, EditItemsFollowTheList)
{
    const unsigned editItems[] = { IDM_SELREV, IDM_SELALL, IDM_SELCLR, IDM_COPY };
    for (unsigned id : editItems) EXPECT_EQ(MenuItemState(id), ItemGrayed);
    fake.Build({ "a/" });
    Search(fake.root);
    for (unsigned id : editItems) EXPECT_EQ(MenuItemState(id), 0);
    for (unsigned id : { IDM_FOLDER, IDM_EXIT, IDM_HELP, IDM_ABOUT, IDM_OPENSELF, IDM_OPENFOLDER, IDM_COPYLINE,
                         IDM_CANCEL, IDM_DELEFOLDER })
        EXPECT_EQ(MenuItemState(id), 0);
    Command(IDC_ONESTAGE, NotifyClicked, 0);
    for (unsigned id : editItems) EXPECT_EQ(MenuItemState(id), ItemGrayed);
}

// The program path and the start folder from a Win32 command line, within
// the rules' limits: a program path too long leaves no sibling files, a start
// folder too long for the folder text is dropped rather than cut.
TEST_P(CoreCommands, TakeCommandLine)
{
    const int exeLimit = GetParam()->exePathLimit, textLimit = GetParam()->folderTextLimit;
    const std::string longestExe = "C:\\" + std::string(exeLimit - 1 - 3 - 4, 'p') + ".exe";
    const std::string longestFolder = "D:\\" + std::string(textLimit - 1 - 3, 'f');
    const struct {
        std::string line;
        int taken;
        std::string exe, sibling, folder;
    } cases[] = {
        { "\"C:\\Prog\\Q.exe\" D:\\Data", 1, "C:\\Prog\\Q.exe", "C:\\Prog\\Q.qnf", "D:\\Data" },
        { "C:\\Prog\\Q.EXE", 1, "C:\\Prog\\Q.EXE", "C:\\Prog\\Q.qnf", "" },
        { "\"C:\\My Prog\\q.exe\"  \"D:\\With Blank\"", 1, "C:\\My Prog\\q.exe", "C:\\My Prog\\q.qnf", "D:\\With Blank" },
        { "C:\\Prog\\Q.com D:\\Data", 0, "", "", "" },
        { longestExe + " " + longestFolder, 1, longestExe, longestExe.substr(0, longestExe.size() - 3) + "qnf",
          longestFolder },
        { "p" + longestExe + " " + longestFolder + "f", 1, "", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        StartFakeCore(*GetParam());
        std::vector<char> folder(textLimit, 'x');
        EXPECT_EQ(TakeCommandLine(c.line.c_str(), folder.data(), textLimit), c.taken);
        if (!c.taken) continue;
        EXPECT_EQ(core->exePath, c.exe);
        EXPECT_EQ(folder.data(), c.folder);
        std::vector<char> sibling(ExePathCapacity);
        EXPECT_EQ(SiblingPath(sibling.data(), (int)sibling.size(), "qnf"), !c.sibling.empty());
        EXPECT_EQ(sibling.data(), c.sibling);
    }
}

// Start-up searches only a start folder that names a folder and fits the
// folder text: it becomes the folder text, and the search is posted.
TEST_P(CoreCommands, SearchAtStartOnlyForAFolder)
{
    const std::string longest = P(std::string(GetParam()->folderTextLimit - 1 - fake.root.size() - 1, 'f'));
    const struct {
        std::string folder;
        int searched;
    } cases[] = {
        { P("folder"), 1 },
        { P("file.txt"), 0 },
        { P("missing"), 0 },
        { "", 0 },
        { longest, 1 },
        { longest + "f", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.substr(0, 40));
        StartFakeCore(*GetParam());
        fake.Build({ "folder/", "file.txt" });
        fake.AddFolder(longest);
        fake.AddFolder(longest + "f");
        EXPECT_EQ(ShouldSearchAtStart(c.folder.c_str()), c.searched);
        EXPECT_EQ(SearchAtStart(c.folder.c_str()), c.searched);
        EXPECT_EQ(fake.folderText, c.searched ? c.folder : "");
        ASSERT_EQ(fake.postedCommands.size(), (size_t)c.searched);
        if (!c.searched) continue;
        EXPECT_EQ(fake.postedCommands[0].id, (unsigned)IDC_SEARCH);
        fake.DeliverCommands();
        EXPECT_EQ(fake.listings.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(, CoreCommands, testing::ValuesIn(BothRules), RulesName);
