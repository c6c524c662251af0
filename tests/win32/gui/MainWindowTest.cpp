// The main window: its controls and their geometry in the layout unit, the
// menus, the right-button choice of menu items, activation, the About box,
// the option boxes, the outer loop and start-up.
#include <gtest/gtest.h>
#include "SearchProbe.h"
#include "../../../core/Menus.h"
#include "../../shared/PortEntries.h"

namespace {

typedef std::vector<std::string> Lines;

// Each test starts the program with a home of its own and SetUp asserts the return value 1, so a
// failed start stops the test before its body runs. TearDown closes the program while home and
// tree still exist, because gtest runs it before the fixture's members are destroyed.
struct MainWindowTest : testing::Test {
    TempTree home, tree;
    void SetUp() override { ASSERT_EQ(StartApp(home.Root()), 1); }
    void TearDown() override { CloseApp(); }
};

// GetWindowRect answers in screen coordinates. Mapping from NULL (the screen) to the main window
// turns them into its client coordinates, with the RECT handled as an array of two points, hence
// the count of 2.
RECT ClientRectOf(HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(NULL, app.mainWnd, (POINT*)&r, 2);
    return r;
}

// Where the controls stand: as created, until a size message for a client
// size W x H lays four of them out again.
void ExpectLayout(int W, int H, bool created = false)
{
    const int U = app.fontUnit;
    // The created position and the laid-out one differ even at the same client size. With U = 16
    // the created width is 23 * 16 + 24 = 392: the two right-hand buttons stand at 19 * 16 + 14 =
    // 318 as created, but at 392 - 64 - 4 = 324 after a size message. A test must therefore say
    // which state it expects.
    const int right = created ? 19 * U + 14 : W - 4 * U - 4;
    // A height of -1 leaves the height unchecked, as a combo box works out its own from its font.
    // The status text and the two check boxes have no term in W, H or created, so they must stay
    // put at every size. The list's height is the same in both states at the created size: H = 6U
    // + 36 gives H - 2U - 32 = 4U + 4.
    const struct { const char* name; HWND wnd; int x, y, width, height; } controls[] = {
        { "folder", app.folderCombo, 4, 4, created ? 19 * U + 4 : W - 4 * U - 14, -1 },
        { "search", app.searchButton, right, 4, 4 * U, U + 8 },
        { "status", app.statusText, 0, U + 22, 9 * U + 4, U + 4 },
        { "one stage", app.oneStageCheck, 9 * U + 4, U + 22, 5 * U + 7, U + 4 },
        { "dsktp.ini", app.dsktpIniCheck, 14 * U + 14, U + 22, 5 * U + 6, U + 4 },
        { "delete", app.deleteButton, right, U + 16, 4 * U, U + 8 },
        { "list", app.listBox, 4, 2 * U + 28, created ? 23 * U + 8 : std::max(W - 8, 0),
          created ? 4 * U + 4 : std::max(H - 2 * U - 32, 0) },
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        RECT r = ClientRectOf(c.wnd);
        EXPECT_EQ(r.left, c.x);
        EXPECT_EQ(r.top, c.y);
        // In a very narrow window W - 4U - 14 goes below zero, and a window's width can't, so the
        // expected value is cut off at 0.
        EXPECT_EQ(r.right - r.left, std::max(c.width, 0));
        if (c.height >= 0) EXPECT_EQ(r.bottom - r.top, c.height);
    }
}

// A client rectangle always starts at 0, 0, so its right and bottom edges are the width and the
// height.
SIZE ClientSize()
{
    RECT r;
    GetClientRect(app.mainWnd, &r);
    return { r.right, r.bottom };
}

}  // namespace

TEST_F(MainWindowTest, ControlsFollowTheLayoutUnit)
{
    const int U = app.fontUnit;
    ASSERT_GT(U, 0);
    SIZE client = ClientSize();
    EXPECT_EQ(client.cx, 23 * U + 24);
    EXPECT_EQ(client.cy, 6 * U + 36);
    // Shown at the size it was created with: no size message has laid it out.
    ExpectLayout(client.cx, client.cy, true);
    // Windows sends no size message when the size stays as it is, so one is sent by hand. It shows
    // the laid-out positions at the created size, apart from any effect of a real resize.
    SendMessageA(app.mainWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.cx, client.cy));
    ExpectLayout(client.cx, client.cy);
    SetWindowPos(app.mainWnd, NULL, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER);
    client = ClientSize();
    // Makes sure that the window did grow. If 700 pixels were no wider than the created client
    // area, the last check would say little about controls that stretch or move with the right
    // edge.
    ASSERT_GT(client.cx, 23 * U + 24);
    ExpectLayout(client.cx, client.cy);
}

TEST_F(MainWindowTest, ControlsHaveTheirClassesTextsAndStyles)
{
    // The combo box and the list keep their scroll bar styles to themselves,
    // and the combo box draws its own edge.
    const LONG scrollBars = WS_VSCROLL | WS_HSCROLL;
    // The table gives the exact style expected of each control, so a changed creation flag shows
    // up here. An exStyle of -1 means that the extended style is not compared, which is used for
    // the combo box. The scroll bar bits are masked out of every style, and WS_EX_NOPARENTNOTIFY
    // out of every extended style, before the comparison.
    const struct { HWND wnd; const char* className; const char* text; LONG style; LONG exStyle; int id; } controls[] = {
        { app.folderCombo, "ComboBox", "", 0x50000A42, -1, IDC_FOLDER },
        { app.searchButton, "Button", "Search", 0x50000F00, WS_EX_STATICEDGE, IDC_SEARCH },
        { app.statusText, "Static", "Not yet", 0x50000001, 0, IDC_STATUS },
        { app.oneStageCheck, "Button", "One Stage", 0x50000003, 0, IDC_ONESTAGE },
        { app.dsktpIniCheck, "Button", "Dsktp.ini", 0x50000003, 0, IDC_DSKTPINI },
        { app.deleteButton, "Button", "Delete", 0x58000F00, WS_EX_STATICEDGE, IDC_DELETE },
        { app.listBox, "ListBox", "", 0x54000149, WS_EX_CLIENTEDGE, IDC_LIST },
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.text);
        char className[64] = {};
        GetClassNameA(c.wnd, className, sizeof(className));
        // Window class names are not case-sensitive, and the system may report a control's class
        // in another case than the one written here.
        EXPECT_STRCASEEQ(className, c.className);
        EXPECT_EQ(TextOf(c.wnd), c.text);
        EXPECT_EQ(GetWindowLongA(c.wnd, GWL_STYLE) & ~scrollBars, c.style);
        if (c.exStyle >= 0) EXPECT_EQ(GetWindowLongA(c.wnd, GWL_EXSTYLE) & ~WS_EX_NOPARENTNOTIFY, c.exStyle);
        EXPECT_EQ(GetDlgCtrlID(c.wnd), c.id);
        EXPECT_EQ((HFONT)SendMessageA(c.wnd, WM_GETFONT, 0, 0), app.uiFont);
    }
    EXPECT_EQ(TextOf(app.mainWnd), "Quarnevix");
    EXPECT_EQ(GetWindowLongA(app.mainWnd, GWL_EXSTYLE) & 0x318, 0x310);   // not topmost by default
    EXPECT_EQ(GetWindowLongA(app.mainWnd, GWL_STYLE) & 0x02CF0000, 0x02CF0000);
}

// Asks for a frame far below the minimum and checks what the window makes of it. The smallest
// client height, 6U + 24, is 12 less than the created 6U + 36, so the list shrinks as well: with U
// = 16 the client is 120 high and the list 120 - 32 - 32 = 56, which is 4 * 16 - 8.
TEST_F(MainWindowTest, TheFrameStopsAtTheMinimumTrackingSize)
{
    const int U = app.fontUnit;
    SetWindowPos(app.mainWnd, NULL, 0, 0, 20, 20, SWP_NOMOVE | SWP_NOZORDER);
    RECT window;
    GetWindowRect(app.mainWnd, &window);
    // The outer size is the client size plus the frame: frameLeft counts once for each side and
    // once more for the bottom edge, while frameTop takes in everything above the client area.
    EXPECT_EQ(window.right - window.left, 23 * U + 24 + 2 * app.frameLeft);
    EXPECT_EQ(window.bottom - window.top, 6 * U + 24 + app.frameTop + app.frameLeft);
    SIZE client = ClientSize();
    EXPECT_EQ(client.cx, 23 * U + 24);
    EXPECT_EQ(client.cy, 6 * U + 24);
    RECT list = ClientRectOf(app.listBox);
    EXPECT_EQ(list.bottom - list.top, 4 * U - 8);
}

TEST_F(MainWindowTest, MinimisingEmptiesTheFlexibleControlsAndRestoringLaysThemOut)
{
    SIZE before = ClientSize();
    // A minimised window gets a size message with a client area of 0 x 0. The folder's width, the
    // list's width and the list's height then come out negative and must end as 0.
    ShowWindow(app.mainWnd, SW_MINIMIZE);
    PumpPending();
    RECT combo = ClientRectOf(app.folderCombo), list = ClientRectOf(app.listBox);
    EXPECT_EQ(combo.right - combo.left, 0);
    EXPECT_EQ(list.right - list.left, 0);
    EXPECT_EQ(list.bottom - list.top, 0);
    ShowWindow(app.mainWnd, SW_RESTORE);
    PumpPending();
    EXPECT_EQ(ClientSize().cx, before.cx);
    // The size is the created one again, but restoring has sent a size message, so the laid-out
    // positions are expected and not the created ones.
    ExpectLayout(before.cx, before.cy);
}

TEST_F(MainWindowTest, TheEditMenuIsGrayedOnAnEmptyList)
{
    HMENU edit = GetSubMenu(GetMenu(app.mainWnd), 1);
    const UINT items[] = { IDM_SELREV, IDM_SELALL, IDM_SELCLR, IDM_COPY };
    // Opening the pop-up is imitated by the message that Windows sends before it shows one. The
    // low word of lParam is the pop-up's position in the bar, 1 for Edit, and the program sets the
    // items' state on this message.
    SendMessageA(app.mainWnd, WM_INITMENUPOPUP, (WPARAM)edit, 1);
    for (UINT id : items) EXPECT_EQ(GetMenuState(edit, id, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED) << id;
    tree.Dirs({ "a" });
    SearchFolder(tree.Root());
    SendMessageA(app.mainWnd, WM_INITMENUPOPUP, (WPARAM)edit, 1);
    for (UINT id : items) EXPECT_EQ(GetMenuState(edit, id, MF_BYCOMMAND) & MF_GRAYED, 0u) << id;
    // The Edit menu at any other position is left alone.
    SendMessageA(app.dsktpIniCheck, BM_CLICK, 0, 0);
    // The click above has emptied the list, so handling this message as the Edit menu's would gray
    // the items. They keep the enabled state from the opening before, which shows that position 0
    // is not taken for Edit.
    SendMessageA(app.mainWnd, WM_INITMENUPOPUP, (WPARAM)edit, 0);
    for (UINT id : items) EXPECT_EQ(GetMenuState(edit, id, MF_BYCOMMAND) & MF_GRAYED, 0u) << id;
}

// The shell fills every entry of its port that the core calls.
TEST_F(MainWindowTest, ThePortHasEveryEntryFilled)
{
    // Comparing with an empty vector, not just a count of 0, lets a failure print the numbers
    // returned.
    EXPECT_EQ(EmptyPortEntries(*Win32Port()), std::vector<size_t>());
}

// The menu resource the build writes from the core's menu table is that
// table, item for item, as the window loads it: the pop-ups' titles, each
// item's text, id and place, the separators; the list's context menu is
// the last pop-up.
TEST_F(MainWindowTest, TheMenuResourceIsTheMenuTable)
{
    HMENU bar = GetMenu(app.mainWnd);
    ASSERT_EQ(GetMenuItemCount(bar), (int)MenuCount);
    for (int menu = 0; menu < MenuCount; menu++) {
        SCOPED_TRACE(menu);
        char text[64] = {};
        GetMenuStringA(bar, menu, text, sizeof(text), MF_BYPOSITION);
        EXPECT_STREQ(text, menuTitles[menu]);
        HMENU popup = GetSubMenu(bar, menu);
        ASSERT_TRUE(popup);
        int count;
        const MenuItem* items = MenuItemsOf(menu, &count);
        // The counts must agree before the loop, since one index is used both as the position in
        // the loaded pop-up and as the row in the table.
        ASSERT_EQ(GetMenuItemCount(popup), count);
        for (int i = 0; i < count; i++) {
            SCOPED_TRACE(i);
            char itemText[64] = {};
            // The structure is built afresh for every item because GetMenuItemInfo overwrites cch
            // with the length of the text it found. A reused one would offer too small a buffer
            // for the next, longer text.
            MENUITEMINFOA info = {};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
            info.dwTypeData = itemText;
            info.cch = sizeof(itemText);
            ASSERT_TRUE(GetMenuItemInfoA(popup, i, TRUE, &info));
            // A table row without a text stands for a separator. It has no text or id worth
            // comparing, so the loop goes on after this check.
            EXPECT_EQ((info.fType & MFT_SEPARATOR) != 0, items[i].text == nullptr);
            if (!items[i].text) continue;
            EXPECT_STREQ(itemText, items[i].text);
            EXPECT_EQ(info.wID, items[i].id);
        }
    }
}

namespace {

// The z-order places asked for the main window. A place asked for twice in a
// row counts once: under Wine the program repeats a Top Most request that did
// not take (see TopMostTurnsTheWindowTopmostAndBack for what a user sees).
std::vector<HWND> zOrderAsked;
// Shared by ZOrderAskedBy, which sets and removes the hook, and RecordZOrder, which needs the
// handle to pass calls on.
HHOOK zOrderHook;

// Runs before each message sent to a window of this thread reaches its window procedure. It notes
// requests, not results, so a request counts even when the window manager does not follow it.
LRESULT CALLBACK RecordZOrder(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* call = (const CWPSTRUCT*)lParam;
    if (code == HC_ACTION && call->hwnd == app.mainWnd && call->message == WM_WINDOWPOSCHANGING) {
        const WINDOWPOS* pos = (const WINDOWPOS*)call->lParam;
        // The two special places count even when SWP_NOZORDER is set. For any other place the flag
        // means that the call moves or sizes the window without asking for a new order.
        bool asked = !(pos->flags & SWP_NOZORDER) || pos->hwndInsertAfter == HWND_TOPMOST ||
                     pos->hwndInsertAfter == HWND_NOTOPMOST;
        // Only the last noted place is compared. TOPMOST, TOPMOST, NOTOPMOST is noted as two
        // requests, but TOPMOST, NOTOPMOST, TOPMOST as three.
        bool repeated = !zOrderAsked.empty() && zOrderAsked.back() == pos->hwndInsertAfter;
        if (asked && !repeated) zOrderAsked.push_back(pos->hwndInsertAfter);
    }
    return CallNextHookEx(zOrderHook, code, wParam, lParam);
}

// Runs the action with the hook in place and returns the places asked for meanwhile. Only this
// thread is watched, and only until the action returns, so messages left in the queue don't count.
// An ASSERT that fails inside the action leaves just the lambda, and the hook is still removed.
std::vector<HWND> ZOrderAskedBy(std::function<void()> action)
{
    zOrderAsked.clear();
    zOrderHook = SetWindowsHookExA(WH_CALLWNDPROC, RecordZOrder, NULL, GetCurrentThreadId());
    action();
    UnhookWindowsHookEx(zOrderHook);
    return zOrderAsked;
}

}  // namespace

TEST_F(MainWindowTest, TheSetgMenuReducesTheOptionsToBitZeroAndTicksThem)
{
    HMENU setg = GetSubMenu(GetMenu(app.mainWnd), 2);
    auto openSetg = [&] { SendMessageA(app.mainWnd, WM_INITMENUPOPUP, (WPARAM)setg, 2); };
    // These values tell a reduction to bit 0 from a test for nonzero: 3 becomes 1, 2 becomes 0 and
    // 0xFFFFFFFF becomes 1. menuTrack starts nonzero so that its reset by the opening can be seen.
    app.settings.topMost = 3;
    app.settings.recycle = 2;
    app.settings.tipTime = 0xFFFFFFFF;
    app.menuTrack = 0x19C49;
    EXPECT_EQ(ZOrderAskedBy(openSetg), std::vector<HWND>{ HWND_TOPMOST });
    EXPECT_EQ(app.menuTrack, 0u);
    EXPECT_EQ(app.settings.topMost, 1u);
    EXPECT_EQ(app.settings.recycle, 0u);
    EXPECT_EQ(app.settings.tipTime, 1u);
    EXPECT_EQ(GetMenuState(setg, IDM_TOPMOST, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED);
    EXPECT_EQ(GetMenuState(setg, IDM_RECYCLE, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(setg, IDM_TIPTIME, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED);

    EXPECT_EQ(ZOrderAskedBy([] { Command(IDM_TOPMOST); }), std::vector<HWND>{ HWND_NOTOPMOST });
    EXPECT_EQ(app.settings.topMost, 0u);
    EXPECT_FALSE(GetWindowLongA(app.mainWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // The Recycle command has nothing to do with the window's place, so an empty record is
    // expected while the option still goes from 0 to 1.
    EXPECT_EQ(ZOrderAskedBy([] { Command(IDM_RECYCLE); }), std::vector<HWND>{});
    EXPECT_EQ(app.settings.recycle, 1u);
    // Each opening ticks the options again and applies the stored z-order.
    EXPECT_EQ(ZOrderAskedBy(openSetg), std::vector<HWND>{ HWND_NOTOPMOST });
    EXPECT_EQ(GetMenuState(setg, IDM_TOPMOST, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(setg, IDM_RECYCLE, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED);
    // Other pop-ups leave the z-order alone.
    EXPECT_EQ(ZOrderAskedBy([&] { SendMessageA(app.mainWnd, WM_INITMENUPOPUP, (WPARAM)setg, 3); }),
              std::vector<HWND>{});
}

namespace {

bool IsTopMost(HWND wnd)
{
    return (GetWindowLongA(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

// Whether upper lies above lower in the z-order.
bool IsAbove(HWND upper, HWND lower)
{
    // GW_HWNDPREV gives the next window further up, so the walk climbs from lower to the top of
    // the order, where it gets NULL. A window is not counted as above itself, because the walk
    // starts one step up.
    for (HWND wnd = GetWindow(lower, GW_HWNDPREV); wnd; wnd = GetWindow(wnd, GW_HWNDPREV))
        if (wnd == upper) return true;
    return false;
}

}  // namespace

// Top Most as a user sees it: the main window's topmost style follows the
// command and each opening of the Set'g menu, both ways, although the window
// owns the times tooltip (Wine keeps such a window among the ordinary windows
// unless the program works around it). The tooltip stays owned by the main
// window and above it, and the tick follows the option.
TEST_F(MainWindowTest, TopMostTurnsTheWindowTopmostAndBack)
{
    HMENU setg = GetSubMenu(GetMenu(app.mainWnd), 2);
    auto openSetg = [&] { SendMessageA(app.mainWnd, WM_INITMENUPOPUP, (WPARAM)setg, 2); };
    ASSERT_NE(app.tooltipWnd, (HWND)NULL);
    ASSERT_EQ(GetWindow(app.tooltipWnd, GW_OWNER), app.mainWnd);
    ASSERT_FALSE(IsTopMost(app.mainWnd));
    // The steps run in order in one program, and each builds on the state left by the one before:
    // a command toggles, so "command off" turns Top Most off only because the steps before it left
    // it on. Adding or moving a step changes what the later ones should expect.
    const struct {
        const char* what;
        std::function<void()> action;
        bool topMost;
    } steps[] = {
        { "command on", [] { Command(IDM_TOPMOST); }, true },
        { "menu opened while on", openSetg, true },
        { "command off", [] { Command(IDM_TOPMOST); }, false },
        { "menu opened while off", openSetg, false },
        { "command on again", [] { Command(IDM_TOPMOST); }, true },
        // Another program may move the window; the next opening puts it back.
        { "menu opened after a move among the ordinary windows",
          [&] {
              // Puts the window back among the ordinary ones behind the program's back, with the
              // option still at 1. The opening that follows must therefore apply the stored option
              // even though its value has not changed.
              SetWindowPos(app.mainWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
              ASSERT_FALSE(IsTopMost(app.mainWnd));
              openSetg();
          },
          true },
        // A stored value the menu has not seen yet, set both ways.
        { "menu opened on a cleared option", [&] { app.settings.topMost = 0; openSetg(); }, false },
        { "menu opened on a set option", [&] { app.settings.topMost = 3; openSetg(); }, true },
        { "command off again", [] { Command(IDM_TOPMOST); }, false },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.action();
        EXPECT_EQ(IsTopMost(app.mainWnd), step.topMost);
        // The option is compared with a plain 0 or 1 after every step, also after the one that
        // stores 3.
        EXPECT_EQ(app.settings.topMost, step.topMost ? 1u : 0u);
        EXPECT_EQ(GetWindow(app.tooltipWnd, GW_OWNER), app.mainWnd);
        EXPECT_TRUE(IsAbove(app.tooltipWnd, app.mainWnd));
        // The ticks are set when the menu opens, so it is opened once more before the tick is
        // read. This second opening must also leave the window's topmost state as the step made
        // it.
        openSetg();
        EXPECT_EQ(GetMenuState(setg, IDM_TOPMOST, MF_BYCOMMAND) & MF_CHECKED, step.topMost ? (UINT)MF_CHECKED : 0u);
        EXPECT_EQ(IsTopMost(app.mainWnd), step.topMost);
    }
}

// A command that comes before the menu has reduced a stored value, as one
// sent by another program may, still toggles bit 0 to a plain 0 or 1.
TEST_F(MainWindowTest, ASetgCommandBeforeTheMenuTogglesBitZero)
{
    // In 2 bit 0 is clear, so toggling must give 1; flipping the bit in place would leave 3. In
    // the same way 3 below must become 0 and not 2.
    app.settings.topMost = 2;
    EXPECT_EQ(ZOrderAskedBy([] { Command(IDM_TOPMOST); }), std::vector<HWND>{ HWND_TOPMOST });
    EXPECT_EQ(app.settings.topMost, 1u);
    app.settings.recycle = 3;
    Command(IDM_RECYCLE);
    EXPECT_EQ(app.settings.recycle, 0u);
}

// Does without the fixture, since the settings file must be there before the program starts and
// each stored value needs a start of its own. A new home for every value keeps what one run saves
// on closing away from the next.
TEST(StoredTopMost, OnlyBitZeroOfTheStoredValueCounts)
{
    for (uint32_t stored : { 3u, 2u, 1u, 0u }) {
        SCOPED_TRACE(stored);
        TempTree home;
        SettingsBlock block = {};
        block.windowRect = { 10, 10, 500, 300 };
        block.topMost = stored;
        HANDLE file = CreateFileA((home.Root() + "\\Quarnevix.qnf").c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD written;
        WriteFile(file, &block, sizeof(block), &written, NULL);
        // The file was opened with no sharing, so the program could not read it until this handle
        // is closed.
        CloseHandle(file);
        // The hook compares with app.mainWnd, so requests made during the start count from the
        // moment that variable holds the new window.
        std::vector<HWND> asked = ZOrderAskedBy([&] { ASSERT_EQ(StartApp(home.Root()), 1); });
        ASSERT_FALSE(asked.empty());
        // The first request noted must already follow bit 0: a stored 2 asks for NOTOPMOST
        // although it is not zero.
        EXPECT_EQ(asked[0], (stored & 1) ? HWND_TOPMOST : HWND_NOTOPMOST);
        EXPECT_EQ((GetWindowLongA(app.mainWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, (stored & 1) != 0);
        CloseApp();
    }
}

namespace {

// Presses or releases the right mouse button over the status line, where a
// click means nothing to the program.
bool RightButton(bool down)
{
    RECT r;
    GetWindowRect(app.statusText, &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    mouse_event(down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP, 0, 0, 0, 0);
    // The injected event takes a while to show in the key state, so the state is polled for up to
    // 100 * 5 = 500 ms. A return of false means that it never arrived, which the caller takes as a
    // button that can't be driven here.
    for (int i = 0; i < 100; i++) {
        if (((GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0) == down) return true;
        Sleep(5);
    }
    return false;
}

// One step of what an open menu tells its owner.
struct MenuStep {
    enum Kind { Select, Closing, Idle, Down, Up, Open, DialogIdle } kind;
    // The id and the flags matter to Select alone. The other kinds leave them out, and they are
    // then zero.
    UINT id;
    UINT flags;
};

// The messages the right-button choice posted to the main window, as
// "message wParam lParam"; other queued messages are handled.
Lines TakePosted()
{
    Lines posted;
    MSG msg;
    // The key and command messages are taken out without being dispatched, so a choice is noted
    // but never carried out and the options stay the same from one case to the next. Everything
    // else goes to its window as usual.
    while (PeekMessageA(&msg, app.mainWnd, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_COMMAND)
            posted.push_back(std::to_string(msg.message) + " " + std::to_string(msg.wParam) + " " +
                             std::to_string(msg.lParam));
        else DispatchMessageA(&msg);
    }
    PumpPending();
    return posted;
}

Lines Fired(UINT id)
{
    // These are WM_KEYDOWN and WM_KEYUP of VK_MENU, then WM_COMMAND with the item's id. The 1 in
    // lParam marks a choice made with the right button.
    return { "256 18 0", "257 18 0", "273 " + std::to_string(id) + " 1" };
}

}  // namespace

TEST_F(MainWindowTest, ARightClickOnAnEnabledItemChoosesIt)
{
    // A trial press and release finds out whether the button's state can be driven at all, and
    // leaves it released for the first case. The messages of the trial are then cleared away, or
    // they would mix with that case's.
    if (!RightButton(true) || !RightButton(false)) GTEST_SKIP() << "the right button's state cannot be driven here";
    TakePosted();
    HMENU setg = GetSubMenu(GetMenu(app.mainWnd), 2);
    typedef MenuStep S;
    // The button is looked at only when the menu goes idle, so a choice takes two idle steps: one
    // that sees the button down on the item and one that sees it up again. Highlighting another
    // item or opening a pop-up in between drops the press, while the closing notice does not. The
    // two ids at the boundary show that 0x8000 is not chosen and 0x8001 is. An idle notice from a
    // dialog does not count.
    const struct {
        const char* name;
        std::vector<MenuStep> steps;
        Lines posted;
    } cases[] = {
        { "pressed and released on an item", { { S::Select, IDM_RECYCLE }, { S::Down }, { S::Idle }, { S::Up }, { S::Idle } }, Fired(IDM_RECYCLE) },
        { "never pressed", { { S::Select, IDM_RECYCLE }, { S::Idle }, { S::Idle } }, {} },
        { "still held", { { S::Select, IDM_RECYCLE }, { S::Down }, { S::Idle }, { S::Idle } }, {} },
        { "the menu's closing notice keeps it armed", { { S::Select, IDM_RECYCLE }, { S::Down }, { S::Idle }, { S::Closing }, { S::Up }, { S::Idle } }, Fired(IDM_RECYCLE) },
        { "another item highlighted", { { S::Select, IDM_RECYCLE }, { S::Down }, { S::Idle }, { S::Select, IDM_ABOUT }, { S::Up }, { S::Idle } }, {} },
        { "a pop-up opened", { { S::Select, IDM_RECYCLE }, { S::Down }, { S::Idle }, { S::Open }, { S::Up }, { S::Idle } }, {} },
        { "a grayed item", { { S::Select, IDM_SELALL, MF_GRAYED }, { S::Down }, { S::Idle }, { S::Up }, { S::Idle } }, {} },
        { "a disabled item", { { S::Select, IDM_SELALL, MF_DISABLED }, { S::Down }, { S::Idle }, { S::Up }, { S::Idle } }, {} },
        { "a pop-up item", { { S::Select, 2, MF_POPUP }, { S::Down }, { S::Idle }, { S::Up }, { S::Idle } }, {} },
        { "a separator", { { S::Select, 0, MF_SEPARATOR }, { S::Down }, { S::Idle }, { S::Up }, { S::Idle } }, {} },
        { "an id of 0x8000", { { S::Select, 0x8000 }, { S::Down }, { S::Idle }, { S::Up }, { S::Idle } }, {} },
        { "an id of 0x8001", { { S::Select, 0x8001 }, { S::Down }, { S::Idle }, { S::Up }, { S::Idle } }, Fired(0x8001) },
        { "a checked item", { { S::Select, IDM_TOPMOST, MF_CHECKED | MF_HILITE }, { S::Down }, { S::Idle }, { S::Up }, { S::Idle } }, Fired(IDM_TOPMOST) },
        { "idle in a dialog", { { S::Select, IDM_RECYCLE }, { S::Down }, { S::Idle }, { S::Up }, { S::DialogIdle } }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case begins with an opening, which clears the tracking that the previous case left
        // behind.
        SendMessageA(app.mainWnd, WM_INITMENUPOPUP, (WPARAM)setg, 2);
        for (const MenuStep& step : c.steps) {
            switch (step.kind) {
            case S::Select:
                SendMessageA(app.mainWnd, WM_MENUSELECT, MAKEWPARAM(step.id, step.flags | MF_HILITE), (LPARAM)setg);
                break;
            case S::Closing: SendMessageA(app.mainWnd, WM_MENUSELECT, 0xFFFF0000, 0); break;
            case S::Idle: SendMessageA(app.mainWnd, WM_ENTERIDLE, MSGF_MENU, (LPARAM)app.mainWnd); break;
            case S::DialogIdle: SendMessageA(app.mainWnd, WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)app.mainWnd); break;
            case S::Down: ASSERT_TRUE(RightButton(true)); break;
            case S::Up: ASSERT_TRUE(RightButton(false)); break;
            case S::Open: SendMessageA(app.mainWnd, WM_INITMENUPOPUP, (WPARAM)setg, 2); break;
            }
        }
        // Cases such as "still held" end with the button down. It is released here so that the
        // next case starts with it up; no idle message follows, so this release chooses nothing.
        RightButton(false);
        EXPECT_EQ(TakePosted(), c.posted);
    }
}

// Takes up where the cases above stop: the same three messages are posted and this time
// dispatched. Recycle must toggle exactly once, so the 1 in lParam must not keep the command from
// being recognised.
TEST_F(MainWindowTest, TheChosenItemIsCarriedOutMarkedAsFromTheRightButton)
{
    uint32_t recycle = app.settings.recycle;
    PostMessageA(app.mainWnd, WM_KEYDOWN, VK_MENU, 0);
    PostMessageA(app.mainWnd, WM_KEYUP, VK_MENU, 0);
    PostMessageA(app.mainWnd, WM_COMMAND, IDM_RECYCLE, 1);
    PumpPending();
    EXPECT_EQ(app.settings.recycle, recycle ^ 1);
    // Cancel (X) only closes the menu.
    PostMessageA(app.mainWnd, WM_COMMAND, IDM_CANCEL, 1);
    PumpPending();
    EXPECT_TRUE(IsWindow(app.mainWnd));
}

TEST_F(MainWindowTest, ActivationPutsTheFocusIntoTheList)
{
    // The low word of wParam holds the kind of activation and the high word whether the window is
    // minimised. The third case sets both, so comparing the whole of wParam with WA_ACTIVE would
    // miss it.
    const struct { WPARAM wParam; bool toList; } cases[] = {
        { WA_ACTIVE, true },
        { WA_CLICKACTIVE, true },
        { MAKEWPARAM(WA_ACTIVE, TRUE), true },   // minimised or not
        { WA_INACTIVE, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wParam);
        SetFocus(app.folderCombo);
        // The focus is read back because a combo box with an edit field passes it on to that
        // field, so it need not be the combo box itself.
        HWND before = GetFocus();
        ASSERT_NE(before, app.listBox);
        EXPECT_EQ(SendMessageA(app.mainWnd, WM_ACTIVATE, c.wParam, 0), 0);
        EXPECT_EQ(GetFocus(), c.toList ? app.listBox : before);
    }
    // A real switch from another window and back.
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 400, 400, 50, 50,
                                 NULL, NULL, NULL, NULL);
    SetFocus(app.folderCombo);
    // The cases above send the message by hand. Here Windows sends it, as another window of this
    // thread becomes active and then gives way to the main window.
    SetActiveWindow(other);
    PumpPending();
    SetActiveWindow(app.mainWnd);
    PumpPending();
    EXPECT_EQ(GetFocus(), app.listBox);
    DestroyWindow(other);
}

namespace {

std::string aboutTitle;
HWND aboutOwner;

// Looks for a visible dialog box; "#32770" is the class name Windows gives them. The title and the
// owner are read before the box is told to close, as they can't be asked for once it is gone.
// Returning FALSE ends the enumeration.
BOOL CALLBACK FindAbout(HWND wnd, LPARAM)
{
    char className[16] = {};
    GetClassNameA(wnd, className, sizeof(className));
    if (strcmp(className, "#32770") != 0 || !IsWindowVisible(wnd)) return TRUE;
    aboutTitle = TextOf(wnd);
    aboutOwner = GetWindow(wnd, GW_OWNER);
    PostMessageA(wnd, WM_COMMAND, IDOK, 0);
    return FALSE;
}

void CALLBACK CloseAbout(HWND, UINT, UINT_PTR timer, DWORD)
{
    // EnumThreadWindows returns what the callback returned last. TRUE means that no box was up yet
    // and the timer tries again, while FALSE means that it was found and the timer has done its
    // work.
    if (!EnumThreadWindows(GetCurrentThreadId(), FindAbout, 0)) KillTimer(NULL, timer);
}

}  // namespace

TEST_F(MainWindowTest, TheAboutBoxIsOwnedByTheMainWindow)
{
    aboutTitle.clear();
    aboutOwner = NULL;
    // The timer must be set first, because the SendMessage below does not return until the box is
    // closed. The box's own message loop dispatches the timer meanwhile, and CloseAbout runs from
    // there.
    UINT_PTR timer = SetTimer(NULL, 0, 50, CloseAbout);
    EXPECT_EQ(SendMessageA(app.mainWnd, WM_COMMAND, IDM_ABOUT, 0), 0);
    // Covers the case that no box ever came up and the timer is still running. If CloseAbout has
    // stopped it already, this call merely fails.
    KillTimer(NULL, timer);
    EXPECT_EQ(aboutTitle, "Quarnevix  1.620");
    EXPECT_EQ(aboutOwner, app.mainWnd);
}

TEST_F(MainWindowTest, TheOptionBoxesStoreTheirStateAndResetTheList)
{
    tree.Dirs({ "a" });
    tree.File("b/desktop.ini");
    const struct { HWND box; uint32_t* option; } boxes[] = {
        { app.oneStageCheck, &app.settings.oneStage },
        { app.dsktpIniCheck, &app.settings.dsktpIni },
    };
    for (const auto& b : boxes) {
        // Each box is clicked on and then off again, so the second box is tried with the first one
        // cleared.
        for (uint32_t expected : { 1u, 0u }) {
            SearchFolder(tree.Root());
            ASSERT_EQ(ListLines().size(), 1u);
            // Comes after the search, so that only patterns asked for by the click itself would
            // show up in the check below.
            SearchProbe::Install();
            SendMessageA(b.box, BM_CLICK, 0, 0);
            PumpPending();
            EXPECT_EQ(*b.option, expected);
            EXPECT_EQ(ListLines(), Lines{});
            EXPECT_EQ(TextOf(app.statusText), "Not yet");
            EXPECT_FALSE(IsWindowEnabled(app.deleteButton));
            EXPECT_EQ(SearchProbe::Patterns(), Lines{});   // nothing is searched
        }
    }
}

TEST_F(MainWindowTest, ExitClosesAndSavesWhileIdle)
{
    Command(IDM_EXIT);
    EXPECT_TRUE(IsWindow(app.mainWnd));   // posted, carried out by the loop
    EXPECT_TRUE(PumpUntilQuit(5000));
    EXPECT_FALSE(IsWindow(app.mainWnd));
    EXPECT_TRUE(home.Exists("Quarnevix.qnf"));
}

namespace {

std::vector<UINT> received;

// Notes every message from WM_USER up and leaves the rest to Windows. Handling one of 0x8000 or
// more posts WM_USER + 100, which lines up behind what is already queued, is noted in its turn and
// then quits the loop. A test can thus see what was delivered after the held message.
LRESULT CALLBACK Recorder(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg >= WM_USER) {
        received.push_back(msg);
        if (msg >= 0x8000) PostMessageA(hwnd, WM_USER + 100, 0, 0);   // ends the loop soon after
        if (msg == WM_USER + 100) PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void CALLBACK QuitLoop(HWND, UINT, UINT_PTR, DWORD)
{
    PostQuitMessage(0);
}

// Runs the outer loop over what was posted to a recording window; a timer
// ends a loop that would otherwise wait.
std::vector<UINT> RunLoop(const std::vector<UINT>& posted, bool quitAfter)
{
    // The class stays registered after the first call. Later registrations fail, and the window is
    // created from the class that is already there.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Recorder;
    wc.lpszClassName = "QxLoopRecorder";
    RegisterClassA(&wc);
    // A message-only window is never shown and gets no broadcasts, so the record holds just what
    // the tests and the recorder post.
    HWND wnd = CreateWindowA("QxLoopRecorder", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    received.clear();
    for (UINT msg : posted) PostMessageA(wnd, msg, 0, 0);
    // Windows hands out the quit only when no posted message is left, so it comes behind
    // everything in posted, wherever the loop has got to.
    if (quitAfter) PostQuitMessage(0);
    UINT_PTR guard = SetTimer(wnd, 1, 3000, QuitLoop);
    RunMessageLoop();
    KillTimer(wnd, guard);
    DestroyWindow(wnd);
    return received;
}

}  // namespace

TEST(OuterLoop, OrdinaryMessagesOvertakeAHeldPrivateOne)
{
    const UINT U = WM_USER;
    // The message 0x8001 is held while five others pass it, and is then delivered although U + 6
    // is still waiting. The U + 100 posted on its delivery comes last.
    EXPECT_EQ(RunLoop({ 0x8001, U + 1, U + 2, U + 3, U + 4, U + 5, U + 6 }, false),
              (std::vector<UINT>{ U + 1, U + 2, U + 3, U + 4, U + 5, 0x8001, U + 6, U + 100 }));
    // With fewer than five others the held message is delivered once the queue runs empty.
    EXPECT_EQ(RunLoop({ 0x8000, U + 1 }, false), (std::vector<UINT>{ U + 1, 0x8000, U + 100 }));
    // 0x7FFF lies just below the held range and keeps its place. The recorder posts no end for it,
    // so the test posts U + 100 itself.
    EXPECT_EQ(RunLoop({ 0x7FFF, U + 1, U + 100 }, false), (std::vector<UINT>{ 0x7FFF, U + 1, U + 100 }));
}

TEST(OuterLoop, AQuitBehindAHeldMessageEndsTheLoopWithoutIt)
{
    const UINT U = WM_USER;
    // Both ordinary messages pass the held one, then the loop meets the quit and ends. The held
    // message is dropped, not delivered late.
    EXPECT_EQ(RunLoop({ WM_PLACEPOPUP, U + 1, U + 2 }, true), (std::vector<UINT>{ U + 1, U + 2 }));
    EXPECT_EQ(RunLoop({ WM_SETFOLDERTEXT }, true), std::vector<UINT>{});
    // A quit that one of the overtaking messages brings about.
    EXPECT_EQ(RunLoop({ 0x8000, U + 100, U + 1 }, false), (std::vector<UINT>{ U + 100, U + 1 }));
}

// Unlike MainWindowTest this starts nothing in SetUp, as each test needs its own command line.
// CloseApp therefore also runs after tests whose program never opened a window or has already
// quit.
struct StartUpTest : testing::Test {
    TempTree home, tree;
    void TearDown() override { CloseApp(); }
};

TEST_F(StartUpTest, AQuotedFolderWithABlankIsSearchedAtOnce)
{
    tree.Dirs({ "my data/empty" });
    ASSERT_EQ(StartApp(home.Root(), "\"" + tree.Path("my data") + "\""), 1);
    EXPECT_EQ(TextOf(app.folderCombo), tree.Path("my data"));
    EXPECT_EQ(ListLines(), (Lines{ tree.Path("my data/empty") }));
    EXPECT_EQ(TextOf(app.searchButton), "Search");
    EXPECT_EQ(GetFocus(), app.listBox);
}

TEST_F(StartUpTest, TheStartFolderReplacesTheHistoryEntryShown)
{
    tree.Dirs({ "first/x", "second/y" });
    ASSERT_EQ(StartApp(home.Root()), 1);
    // The first run only serves to put a folder into the saved history. After the second start
    // that folder must have moved down to entry 1, below the start folder.
    SearchFolder(tree.Path("first"));
    CloseApp();
    ASSERT_EQ(StartApp(home.Root(), tree.Path("second")), 1);
    EXPECT_EQ(TextOf(app.folderCombo), tree.Path("second"));
    EXPECT_EQ(ListLines(), (Lines{ tree.Path("second/y") }));
    EXPECT_EQ(HistoryEntry(0), tree.Path("second"));
    EXPECT_EQ(HistoryEntry(1), tree.Path("first"));
}

TEST_F(StartUpTest, AStartFolderThatIsNoFolderStartsNoSearch)
{
    tree.File("file.txt");
    tree.Dirs({ "a" });
    const std::string args[] = {
        tree.Path("file.txt"),
        tree.Path("nothing"),
        "\"" + tree.Path("a") + "\" ",          // ends with a quote and a blank
        "\"" + tree.Path("a") + "\"\"",         // one of two closing quotes removed
        tree.Path("a") + "\\" + std::string(300, 'z'),
    };
    for (const std::string& arg : args) {
        SCOPED_TRACE(arg);
        ASSERT_EQ(StartApp(home.Root(), arg), 1);
        // Gives a search that was wrongly posted 100 ms to run; without the wait the checks could
        // pass just because it had not started.
        PumpFor(100);
        EXPECT_EQ(ListLines(), Lines{});
        EXPECT_EQ(TextOf(app.statusText), "Not yet");
        EXPECT_EQ(TextOf(app.folderCombo), "");
        CloseApp();
    }
}

TEST_F(StartUpTest, ShiftHeldAtStartUpOnlyClears)
{
    tree.Dirs({ "a" });
    std::string line = "\"" + home.Root() + "\\Quarnevix.exe\" " + tree.Root();
    // StartProgram leaves the posted search in the queue until the test pumps messages, which
    // gives the time to press Shift before it runs.
    ASSERT_EQ(StartProgram(line.c_str()), 1);
    // The window's first activation syncs the key state with the display's
    // keyboard; the posted search waits meanwhile.
    // Key input goes to the foreground window's queue.
    SetForegroundWindow(app.mainWnd);
    MSG msg;
    for (int i = 0; i < 50; i++) {
        // Two filters of 0 mean no filter, and PM_NOREMOVE leaves the search in the queue. The
        // call still lets sent messages through, so the activation can settle over the 50 * 10 =
        // 500 ms.
        PeekMessageA(&msg, NULL, WM_NULL, WM_NULL, PM_NOREMOVE);
        Sleep(10);
    }
    if (!PressKey(VK_SHIFT, true)) {
        // The press may have got through in part or late, so Shift is released before the test is
        // left.
        PressKey(VK_SHIFT, false);
        GTEST_SKIP() << "the Shift key's state cannot be driven here";
    }
    PumpPending();
    // A focus event from the display can sync the key state back to the
    // display's own keyboard, where Shift is up: then nothing can be said.
    bool stillHeld = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
    // Released before the checks, so that a failing one does not leave Shift down for the tests
    // that follow.
    PressKey(VK_SHIFT, false);
    PumpPending();
    // Skips only when Shift was found up and the list has lines, which means that a search ran.
    // With an empty list the checks below hold their ground whatever the key did.
    if (!stillHeld && !ListLines().empty()) GTEST_SKIP() << "the display released Shift before the search ran";
    EXPECT_EQ(TextOf(app.folderCombo), tree.Root());
    EXPECT_EQ(ListLines(), Lines{});
    EXPECT_EQ(TextOf(app.statusText), "Not yet");
    EXPECT_EQ(HistoryCount(), 0);
}

TEST_F(StartUpTest, NoExeInTheCommandLineEndsBeforeAnyWindow)
{
    // The command line names no .exe, so the start returns 0. The two checks that follow make sure
    // that no window was made on the way, neither one the program remembers nor one it lost track
    // of.
    EXPECT_EQ(StartProgram("prog"), 0);
    EXPECT_EQ(app.mainWnd, (HWND)NULL);
    EXPECT_EQ(FindWindowA("Quarnevix", NULL), (HWND)NULL);
}

TEST_F(StartUpTest, AProgramPathTooLongForItsSiblingsRunsWithoutThem)
{
    tree.Dirs({ "a" });
    // The 300 letters take the program's path past the 260 characters of an ANSI path. exePath is
    // then left empty, not cut short, while the folder behind the path is still read and searched.
    std::string line = "\"" + home.Root() + "\\" + std::string(300, 'p') + ".exe\" " + tree.Root();
    ASSERT_EQ(StartProgram(line.c_str()), 1);
    PumpPending();
    EXPECT_EQ(app.exePath[0], 0);
    EXPECT_EQ(ListLines(), (Lines{ tree.Path("a") }));
    Command(IDM_EXIT);
    EXPECT_TRUE(PumpUntilQuit(5000));
}

TEST_F(StartUpTest, TheProgramPathKeepsItsCaseAndNamesTheSettingsFile)
{
    tree.Dirs({ "a" });
    // The upper-case ending tests two things: .EXE is recognised like .exe, and the path is kept
    // as typed. The settings file takes the program's name with the ending replaced, so Tool.EXE
    // gives Tool.qnf.
    std::string line = home.Root() + "\\Tool.EXE " + tree.Root();
    ASSERT_EQ(StartProgram(line.c_str()), 1);
    PumpPending();
    EXPECT_EQ(std::string(app.exePath), home.Root() + "\\Tool.EXE");
    Command(IDM_EXIT);
    EXPECT_TRUE(PumpUntilQuit(5000));
    EXPECT_TRUE(home.Exists("Tool.qnf"));
}
