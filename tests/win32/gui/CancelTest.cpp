// Cancelling a running search with keys, commands and close requests, and
// what the search leaves behind afterwards.
#include <gtest/gtest.h>
#include "SearchProbe.h"
#include <algorithm>

namespace {

typedef std::vector<std::string> Lines;

const int FolderCount = 30;
// The walk starts enumerating f09 as its 11th folder; f09 is found and the
// pump after its status refresh takes what the test posted meanwhile.
const int ActAt = 11;

struct CancelTest : testing::Test {
    TempTree home, tree;
    void SetUp() override
    {
        for (int i = 0; i < FolderCount; i++) tree.Dirs({ Name(i) });
        // The cancel's pause is the counted short one; one test keeps the real one.
        ASSERT_EQ(StartApp(home.Root()), 1);
        SetForegroundWindow(app.mainWnd);
        SearchProbe::Install();
        StatusLog::Start();
    }
    void TearDown() override { CloseApp(); }

    // Takes the real pause: "Canceled" then holds the window still for its length.
    void UseTheRealPause()
    {
        UseRealPause();
        realPause = true;
    }
    bool realPause = false;

    static std::string Name(int i) { return (i < 10 ? "f0" : "f") + std::to_string(i); }

    // Searches the tree, doing action when the walk reaches folder number at.
    void SearchActing(std::function<void()> action, int at = ActAt)
    {
        SendMessageA(app.folderCombo, CB_RESETCONTENT, 0, 0);
        SearchProbe::Install();
        SearchProbe::OnEnumerate([=](int count) { if (count == at) action(); });
        StatusLog::Start();
        RequestedPauses().clear();
        SearchFolder(tree.Root());
        PumpPending();
    }

    // Checks what a cancelled search leaves: the lines so far, "Canceled" for
    // the pause (the real one at its length, else the one asked for), then the counts, and the history only when lines were found.
    void ExpectCancelled(size_t selected = 0)
    {
        Lines lines = ListLines();
        EXPECT_LT(lines.size(), (size_t)FolderCount);
        for (size_t i = 0; i < lines.size(); i++) EXPECT_EQ(lines[i], tree.Path(Name((int)i)));
        const std::vector<StatusLog::Entry>& log = StatusLog::Entries();
        size_t canceled = 0;
        while (canceled < log.size() && log[canceled].text != "Canceled") canceled++;
        ASSERT_LT(canceled + 1, log.size()) << "no \"Canceled\" followed by the counts";
        if (realPause) EXPECT_GE(log[canceled + 1].tick - log[canceled].tick, 805u);
        else EXPECT_EQ(RequestedPauses(), std::vector<int>{ CancelPauseMs });
        std::string counts = lines.empty() ? "No Folder"
            : std::to_string(selected) + " / " + std::to_string(lines.size()) + " Folders";
        EXPECT_EQ(log.back().text, counts);
        EXPECT_EQ(canceled + 2, log.size());
        EXPECT_EQ(TextOf(app.searchButton), "Search");
        EXPECT_EQ(app.busy, (int)Idle);
        EXPECT_EQ(HistoryCount(), lines.empty() ? 0 : 1);
        if (!lines.empty()) EXPECT_EQ(HistoryEntry(0), tree.Root());
    }

    void ExpectFinished()
    {
        EXPECT_EQ(ListLines().size(), (size_t)FolderCount);
        Lines texts = StatusLog::Texts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Canceled"), 0);
        EXPECT_EQ(TextOf(app.statusText), "0 / 30 Folders");
        EXPECT_EQ(HistoryEntry(0), tree.Root());
    }
};

void Post(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam = 0)
{
    PostMessageA(wnd, msg, wParam, lParam);
}

void Type(BYTE key, BYTE modifier)
{
    if (modifier) keybd_event(modifier, 0, 0, 0);
    keybd_event(key, 0, 0, 0);
    keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
    if (modifier) keybd_event(modifier, 0, KEYEVENTF_KEYUP, 0);
}

}  // namespace

TEST_F(CancelTest, KeysAndCommandsCancel)
{
    const struct {
        const char* name;
        std::function<void()> action;
        size_t exactLines;   // what a message taken at once leaves; 0: any
    } cases[] = {
        { "Escape for the list", [] { Post(app.listBox, WM_KEYDOWN, VK_ESCAPE); }, 10 },
        { "X for the combo box", [] { Post(app.folderCombo, WM_KEYDOWN, 'X'); }, 10 },
        { "Escape for the main window", [] { Post(app.mainWnd, WM_KEYDOWN, VK_ESCAPE); }, 10 },
        { "Search clicked", [] { Post(app.mainWnd, WM_COMMAND, MAKEWPARAM(IDC_SEARCH, BN_CLICKED), (LPARAM)app.searchButton); }, 10 },
        { "a menu command", [] { Post(app.mainWnd, WM_COMMAND, IDM_RECYCLE); }, 10 },
        { "the combo box's text edited", [] { Post(app.mainWnd, WM_COMMAND, MAKEWPARAM(IDC_FOLDER, CBN_EDITUPDATE), (LPARAM)app.folderCombo); }, 10 },
        { "the drop-down opened", [] { Post(app.mainWnd, WM_COMMAND, MAKEWPARAM(IDC_FOLDER, CBN_DROPDOWN), (LPARAM)app.folderCombo); }, 10 },
        { "a check box clicked", [] { Post(app.mainWnd, WM_COMMAND, MAKEWPARAM(IDC_ONESTAGE, BN_CLICKED), (LPARAM)app.oneStageCheck); }, 10 },
        { "two commands at once", [] {
              Post(app.mainWnd, WM_COMMAND, IDM_EXIT);
              Post(app.mainWnd, WM_COMMAND, IDM_TOPMOST);
          }, 10 },
        { "Escape typed", [] { Type(VK_ESCAPE, 0); }, 0 },
        { "Shift+X typed", [] { Type('X', VK_SHIFT); }, 0 },
        { "Ctrl+X typed", [] { Type('X', VK_CONTROL); }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetFocus(app.listBox);
        uint32_t recycle = app.settings.recycle, topMost = app.settings.topMost, oneStage = app.settings.oneStage;
        SearchActing(c.action);
        ExpectCancelled();
        if (c.exactLines) EXPECT_EQ(ListLines().size(), c.exactLines);
        // No command was carried out: no option changed, no close, no new search.
        EXPECT_EQ(app.settings.recycle, recycle);
        EXPECT_EQ(app.settings.topMost, topMost);
        EXPECT_EQ(app.settings.oneStage, oneStage);
        EXPECT_TRUE(IsWindow(app.mainWnd));
        EXPECT_EQ(std::count(SearchProbe::Patterns().begin(), SearchProbe::Patterns().end(), tree.Root() + "\\*"), 1);
    }
}

TEST_F(CancelTest, ACancelBeforeAnyLineLeavesNoHistory)
{
    UseTheRealPause();
    SearchActing([] { Post(app.listBox, WM_KEYDOWN, VK_ESCAPE); }, 1);
    EXPECT_EQ(ListLines(), Lines{});
    ExpectCancelled();
}

TEST_F(CancelTest, AClickOnALineSelectsItAndCancels)
{
    SearchActing([] {
        RECT item;
        SendMessageA(app.listBox, LB_GETITEMRECT, SendMessageA(app.listBox, LB_GETTOPINDEX, 0, 0), (LPARAM)&item);
        LPARAM at = MAKELPARAM(item.left + 2, (item.top + item.bottom) / 2);
        Post(app.listBox, WM_LBUTTONDOWN, MK_LBUTTON, at);
        Post(app.listBox, WM_LBUTTONUP, 0, at);
    });
    ExpectCancelled(1);
    EXPECT_EQ(SelectedLines().size(), 1u);
}

TEST_F(CancelTest, FocusChangesAndOtherKeysDoNotCancel)
{
    const struct {
        const char* name;
        std::function<void()> action;
    } cases[] = {
        { "combo box focus codes", [] {
              Post(app.mainWnd, WM_COMMAND, MAKEWPARAM(IDC_FOLDER, CBN_SETFOCUS), (LPARAM)app.folderCombo);
              Post(app.mainWnd, WM_COMMAND, MAKEWPARAM(IDC_FOLDER, CBN_KILLFOCUS), (LPARAM)app.folderCombo);
              Post(app.mainWnd, WM_COMMAND, MAKEWPARAM(IDC_FOLDER, CBN_EDITCHANGE), (LPARAM)app.folderCombo);
          } },
        { "list and button codes 3 to 5", [] {
              Post(app.mainWnd, WM_COMMAND, MAKEWPARAM(IDC_LIST, LBN_SELCANCEL), (LPARAM)app.listBox);
              Post(app.mainWnd, WM_COMMAND, MAKEWPARAM(IDC_LIST, LBN_SETFOCUS), (LPARAM)app.listBox);
              Post(app.mainWnd, WM_COMMAND, MAKEWPARAM(IDC_SEARCH, BN_DOUBLECLICKED), (LPARAM)app.searchButton);
          } },
        { "the focus moved into the combo box", [] { SetFocus(app.folderCombo); } },
        { "Alt+X", [] { Post(app.listBox, WM_SYSKEYDOWN, 'X', 0x20000000); } },
        { "other keys", [] { Post(app.listBox, WM_KEYDOWN, 'Y'); Post(app.listBox, WM_KEYDOWN, VK_RETURN); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetFocus(app.listBox);
        SearchActing(c.action);
        ExpectFinished();
    }
}

TEST_F(CancelTest, KeysTypedDuringTheSearchGiveNoCharacters)
{
    SendMessageA(app.folderCombo, CB_RESETCONTENT, 0, 0);
    SetWindowTextA(app.folderCombo, tree.Root().c_str());
    SearchProbe::OnEnumerate([](int count) { if (count == ActAt) Type('A', 0); });
    SetFocus(app.folderCombo);
    ClickButton(app.searchButton);
    PumpPending();
    ExpectFinished();
    EXPECT_EQ(TextOf(app.folderCombo), tree.Root());
}

TEST_F(CancelTest, ACloseRequestIsRefusedWhileSearchingAndHonouredAfterwards)
{
    SearchActing([] { Post(app.mainWnd, WM_SYSCOMMAND, SC_CLOSE); });
    ExpectCancelled();
    EXPECT_TRUE(IsWindowVisible(app.mainWnd));
    PostMessageA(app.mainWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(PumpUntilQuit(5000));
    EXPECT_FALSE(IsWindow(app.mainWnd));
    EXPECT_TRUE(home.Exists("Quarnevix.qnf"));
}

TEST_F(CancelTest, TheEndOfTheLogOnIsRefusedWhileSearchingAndGrantedAfterwards)
{
    LRESULT during = -1;
    SearchActing([&] { during = SendMessageA(app.mainWnd, WM_QUERYENDSESSION, 0, 0); });
    EXPECT_EQ(during, 0);
    ExpectCancelled();
    EXPECT_EQ(SendMessageA(app.mainWnd, WM_QUERYENDSESSION, 0, 0), 1);
    EXPECT_FALSE(IsWindow(app.mainWnd));
    EXPECT_TRUE(PumpUntilQuit(5000));
}

TEST_F(CancelTest, APostedCloseStopsTheSearchAndThenClosesTheWindow)
{
    SendMessageA(app.folderCombo, CB_RESETCONTENT, 0, 0);
    SearchProbe::OnEnumerate([](int count) { if (count == ActAt) Post(app.mainWnd, WM_CLOSE, 0); });
    SetWindowTextA(app.folderCombo, tree.Root().c_str());
    ClickButton(app.searchButton);
    // Stopped at once: no pause, no final counts, the caption left as it was.
    EXPECT_EQ(ListLines().size(), 10u);
    EXPECT_EQ(StatusLog::Texts().back(), "10 / 10 Folders");
    EXPECT_EQ(TextOf(app.searchButton), "---");
    EXPECT_EQ(app.busy, (int)Idle);
    EXPECT_EQ(HistoryCount(), 0);
    EXPECT_TRUE(IsWindow(app.mainWnd));
    EXPECT_TRUE(PumpUntilQuit(5000));
    EXPECT_FALSE(IsWindow(app.mainWnd));
}

TEST_F(CancelTest, AQuitDuringTheSearchEndsTheOuterLoop)
{
    SearchProbe::OnEnumerate([](int count) { if (count == ActAt) PostQuitMessage(0); });
    SetWindowTextA(app.folderCombo, tree.Root().c_str());
    ClickButton(app.searchButton);
    EXPECT_EQ(ListLines().size(), 10u);
    EXPECT_EQ(TextOf(app.searchButton), "---");
    EXPECT_FALSE(PumpPending());
}

namespace {

int handled;

LRESULT CALLBACK CountHandled(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_USER + 7) {
        handled++;
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

TEST_F(CancelTest, EachPumpHandlesAtMostFiveMessages)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = CountHandled;
    wc.lpszClassName = "QxCountHandled";
    RegisterClassA(&wc);
    HWND counter = CreateWindowA("QxCountHandled", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    handled = 0;
    std::vector<int> seen;
    SearchProbe::OnEnumerate([&](int count) {
        if (count == ActAt)
            for (int i = 0; i < 12; i++) PostMessageA(counter, WM_USER + 7, 0, 0);
        if (count > ActAt && count <= ActAt + 2) seen.push_back(handled);
    });
    SetWindowTextA(app.folderCombo, tree.Root().c_str());
    ClickButton(app.searchButton);
    // f09's status refresh and f10's start pump 5 each; f11's start takes the rest.
    EXPECT_EQ(seen, (std::vector<int>{ 10, 12 }));
    ExpectFinished();
    DestroyWindow(counter);
}
