#include <gtest/gtest.h>
#include "ListPointer.h"

namespace {

// Five empty folders, searched; the list shows them as lines 0 to 4.
class ListInput : public ::testing::Test {
protected:
    TempTree home, tree;
    std::vector<std::string> lines;

    void SetUp() override
    {
        tree.Dirs({ "a", "b", "c", "d", "e" });
        ASSERT_EQ(StartApp(home.Root()), 1);
        PrepareListWindow();
        SearchFolder(tree.Root());
        lines = ListLines();
        ASSERT_EQ(lines.size(), 5u);
    }

    void TearDown() override { CloseApp(); }

    int Caret() { return (int)SendMessageA(app.listBox, LB_GETCARETINDEX, 0, 0); }

    std::string Status(size_t selected)
    {
        return std::to_string(selected) + " / 5 Folders";
    }
};

struct MouseStep {
    UINT msg;
    WPARAM keys;
    int where;
    int dy;                     // pixels below the middle of the line
    std::vector<int> selected;  // after the message
};

void RunSteps(const MouseStep* steps, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        const MouseStep& step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        SendMessageA(app.listBox, step.msg, step.keys, ListPoint(step.where, step.dy));
        PumpPending();
        EXPECT_EQ(SelectedLines(), step.selected);
        std::string status = std::to_string(step.selected.size()) + " / 5 Folders";
        EXPECT_EQ(TextOf(app.statusText), status);
        EXPECT_EQ(IsWindowEnabled(app.deleteButton) != 0, !step.selected.empty());
    }
}

TEST_F(ListInput, DragWithTheLeftButtonTogglesEachLineEnteredOncePerEntry)
{
    const MouseStep steps[] = {
        { WM_MOUSEMOVE, 0, 0, 0, {} },
        { WM_LBUTTONDOWN, MK_LBUTTON, 0, 0, { 0 } },                 // the list's own click
        { WM_MOUSEMOVE, MK_LBUTTON, 0, 3, { 0 } },                   // still line 0
        { WM_MOUSEMOVE, MK_LBUTTON, 1, 0, { 0, 1 } },
        { WM_MOUSEMOVE, MK_LBUTTON, 1, -3, { 0, 1 } },
        { WM_MOUSEMOVE, MK_LBUTTON, 3, 0, { 0, 1, 3 } },             // line 2 skipped
        { WM_MOUSEMOVE, MK_LBUTTON, 2, 0, { 0, 1, 2, 3 } },
        { WM_MOUSEMOVE, MK_LBUTTON, 1, 0, { 0, 2, 3 } },             // entered again
        { WM_MOUSEMOVE, MK_LBUTTON, BelowLines, 0, { 0, 2, 3 } },
        { WM_MOUSEMOVE, MK_LBUTTON, BelowLines, 30, { 0, 2, 3 } },
        { WM_MOUSEMOVE, MK_LBUTTON, AboveList, 0, { 0, 2, 3 } },
        { WM_MOUSEMOVE, MK_LBUTTON, 0, 0, { 2, 3 } },                // back after leaving
        { WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, 4, 0, { 2, 3, 4 } },
        { WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON | MK_SHIFT, 3, 0, { 2, 4 } },
        { WM_LBUTTONUP, 0, 3, 0, { 2, 4 } },
        { WM_MOUSEMOVE, 0, 1, 0, { 2, 4 } },
    };
    RunSteps(steps, sizeof(steps) / sizeof(steps[0]));
}

TEST_F(ListInput, PressAndMoveWithinALineRightAfterASearchToggleItTwice)
{
    EXPECT_EQ(app.hoverIndex, 0x20000u);
    const MouseStep steps[] = {
        { WM_LBUTTONDOWN, MK_LBUTTON, 2, 0, { 2 } },
        { WM_MOUSEMOVE, MK_LBUTTON, 2, 2, {} },
        { WM_MOUSEMOVE, MK_LBUTTON, 2, 4, {} },
        { WM_LBUTTONUP, 0, 2, 4, {} },
    };
    RunSteps(steps, sizeof(steps) / sizeof(steps[0]));
}

TEST_F(ListInput, RightButtonMovesTheCaretAndTheFocusButNoSelection)
{
    SendMessageA(app.listBox, LB_SETSEL, TRUE, 0);
    SendMessageA(app.listBox, LB_SETSEL, TRUE, 3);
    SetFocus(app.folderCombo);
    MoveMouse(1);
    ASSERT_NE(Caret(), 1);
    struct {
        UINT msg;
        WPARAM keys;
        int where;
        int caret;
    } const steps[] = {
        { WM_RBUTTONDOWN, MK_RBUTTON, 1, 1 },
        { WM_MOUSEMOVE, MK_RBUTTON, 2, 2 },
        { WM_MOUSEMOVE, MK_RBUTTON, 4, 4 },
        { WM_MOUSEMOVE, MK_RBUTTON, BelowLines, 4 },   // names no line: refused
        { WM_MOUSEMOVE, MK_RBUTTON, AboveList, 4 },
        { WM_MOUSEMOVE, MK_RBUTTON, 0, 0 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE("caret " + std::to_string(step.caret));
        SendMessageA(app.listBox, step.msg, step.keys, ListPoint(step.where));
        EXPECT_EQ(Caret(), step.caret);
        EXPECT_EQ(SelectedLines(), (std::vector<int>{ 0, 3 }));
    }
    EXPECT_EQ(GetFocus(), app.listBox);
}

TEST_F(ListInput, ContextMenuOpensForTheLineUnderTheMouse)
{
    SendMessageA(app.listBox, LB_SETSEL, TRUE, 1);

    // A right click: the press moves the caret, the release asks for the menu.
    MoveMouse(3);
    SetFocus(app.folderCombo);
    SendMessageA(app.listBox, WM_RBUTTONDOWN, MK_RBUTTON, ListPoint(3));
    EXPECT_EQ(Caret(), 3);
    EXPECT_EQ(GetFocus(), app.listBox);
    MenuVisit click = SendAndVisitMenu(WM_RBUTTONUP, 0, ListPoint(3));
    EXPECT_TRUE(click.opened);
    EXPECT_TRUE(click.isContextMenu);
    EXPECT_EQ(click.contextLine, lines[3]);
    EXPECT_EQ(click.contextLineLength, (int)lines[3].size());

    // A request at a screen point opens the menu there, for a selected line too.
    MoveMouse(1);
    MenuVisit atPoint = SendAndVisitMenu(WM_CONTEXTMENU, (WPARAM)app.listBox, MAKELPARAM(300, 200));
    EXPECT_TRUE(atPoint.opened);
    EXPECT_EQ(atPoint.topLeft.x, 300);
    EXPECT_EQ(atPoint.topLeft.y, 200);
    EXPECT_EQ(atPoint.contextLine, lines[1]);

    // From the keyboard: the line of the last mouse position.
    MoveMouse(4);
    MenuVisit fromKeys = SendAndVisitMenu(WM_CONTEXTMENU, (WPARAM)app.listBox, MAKELPARAM(-1, -1));
    EXPECT_TRUE(fromKeys.opened);
    EXPECT_EQ(fromKeys.contextLine, lines[4]);
    EXPECT_EQ(fromKeys.contextLineLength, (int)lines[4].size());
}

TEST_F(ListInput, NoMenuWhereNoLineIsUnderTheMouse)
{
    // Right after a search, before the mouse has moved over the list.
    MenuVisit afterSearch = SendAndVisitMenu(WM_CONTEXTMENU, (WPARAM)app.listBox, MAKELPARAM(300, 200));
    EXPECT_FALSE(afterSearch.opened);

    // Below the last line: named nowhere, the caret stays, no menu.
    MoveMouse(2);
    MoveMouse(BelowLines);
    EXPECT_EQ(app.hoverIndex, 0x10004u);
    SendMessageA(app.listBox, WM_RBUTTONDOWN, MK_RBUTTON, ListPoint(BelowLines));
    EXPECT_EQ(Caret(), 4);
    MenuVisit below = SendAndVisitMenu(WM_RBUTTONUP, 0, ListPoint(BelowLines));
    EXPECT_FALSE(below.opened);

    // Above the list.
    MoveMouse(AboveList);
    MenuVisit outside = SendAndVisitMenu(WM_CONTEXTMENU, (WPARAM)app.listBox, MAKELPARAM(300, 200));
    EXPECT_FALSE(outside.opened);
}

TEST_F(ListInput, ContextMenuCommandsActOnTheLineUnderTheMouseSelectedOrNot)
{
    SendMessageA(app.listBox, LB_SETSEL, TRUE, 0);
    SendMessageA(app.listBox, LB_SETSEL, TRUE, 1);
    UpdateStatus(StatusRefresh);

    // Copy Line, for an unselected and a selected line; Cancel does nothing.
    struct {
        int line;
        char choice;
        std::string clipboard;
    } const copies[] = {
        { 3, 'c', lines[3] },
        { 1, 'c', lines[1] },
        { 2, 'x', lines[1] },
    };
    for (const auto& copy : copies) {
        SCOPED_TRACE(std::string("line ") + std::to_string(copy.line) + " choice " + copy.choice);
        MoveMouse(copy.line);
        MenuVisit visit = SendAndVisitMenu(WM_CONTEXTMENU, (WPARAM)app.listBox, MAKELPARAM(300, 200), copy.choice);
        EXPECT_TRUE(visit.opened);
        EXPECT_EQ(ClipboardText(), copy.clipboard);
    }
    EXPECT_EQ(ListLines(), lines);

    // Dele Folder: the unselected line 2, then the selected line 0.
    MoveMouse(2);
    SendAndVisitMenu(WM_CONTEXTMENU, (WPARAM)app.listBox, MAKELPARAM(300, 200), 'd');
    EXPECT_FALSE(tree.Exists("c"));
    EXPECT_EQ(ListLines(), (std::vector<std::string>{ lines[0], lines[1], lines[3], lines[4] }));
    EXPECT_EQ(SelectedLines(), (std::vector<int>{ 0, 1 }));
    MoveMouse(0);
    SendAndVisitMenu(WM_CONTEXTMENU, (WPARAM)app.listBox, MAKELPARAM(300, 200), 'd');
    EXPECT_FALSE(tree.Exists("a"));
    EXPECT_EQ(ListLines(), (std::vector<std::string>{ lines[1], lines[3], lines[4] }));
    EXPECT_TRUE(tree.Exists("b") && tree.Exists("d") && tree.Exists("e"));
}

TEST_F(ListInput, DeleteKeyReleasePostsTheDeleteCommandEvenWithTheButtonDisabled)
{
    ASSERT_FALSE(IsWindowEnabled(app.deleteButton));
    SendMessageA(app.listBox, WM_KEYDOWN, VK_DELETE, 0);
    MSG msg;
    EXPECT_FALSE(PeekCommand(&msg));
    SendMessageA(app.listBox, WM_KEYUP, VK_DELETE, 0xC0000001);
    ASSERT_TRUE(PeekCommand(&msg));
    EXPECT_EQ(msg.wParam, (WPARAM)IDC_DELETE);
    EXPECT_EQ(msg.lParam, 1);
    PumpPending();
    EXPECT_EQ(ListLines(), lines);   // nothing selected, nothing deleted

    // A line selected without a status refresh: the button is still disabled.
    SendMessageA(app.listBox, LB_SETSEL, TRUE, 1);
    ASSERT_FALSE(IsWindowEnabled(app.deleteButton));
    SendMessageA(app.listBox, WM_KEYUP, VK_DELETE, 0xC0000001);
    PumpPending();
    EXPECT_FALSE(tree.Exists("b"));
    EXPECT_EQ(ListLines(), (std::vector<std::string>{ lines[0], lines[2], lines[3], lines[4] }));
}

TEST_F(ListInput, CtrlASelectsEveryLineBeforeItReturns)
{
    SendMessageA(app.listBox, WM_CHAR, 1, 0x1E0001);
    EXPECT_EQ(SelectedLines(), (std::vector<int>{ 0, 1, 2, 3, 4 }));
    EXPECT_EQ(TextOf(app.statusText), Status(5));
    EXPECT_EQ(app.busy, Idle);
    MSG msg;
    EXPECT_FALSE(PeekCommand(&msg));
}

TEST_F(ListInput, CtrlCCopiesEveryLineSelectedOrNot)
{
    SendMessageA(app.listBox, LB_SETSEL, TRUE, 2);
    SetClipboardText("before");
    SendMessageA(app.listBox, WM_CHAR, 3, 0x2E0001);
    EXPECT_EQ(ClipboardText(), lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n" + lines[3] + "\r\n" + lines[4]);
    EXPECT_EQ(SelectedLines(), (std::vector<int>{ 2 }));
}

// Ctrl+A and Ctrl+C that reach the list while Sel&Rev walks the lines do
// nothing: the walk runs to its end, and nothing is copied.
TEST_F(ListInput, CtrlAAndCtrlCDoNothingDuringALongOperation)
{
    const struct {
        WPARAM character;
        LPARAM keyData;
    } keys[] = { { 1, 0x1E0001 }, { 3, 0x2E0001 } };
    for (const auto& key : keys) {
        SCOPED_TRACE("character " + std::to_string(key.character));
        SetClipboardText("before");
        Command(IDM_SELCLR);
        PostMessageA(app.listBox, WM_CHAR, key.character, key.keyData);
        Command(IDM_SELREV);
        MSG msg;
        EXPECT_FALSE(PeekMessageA(&msg, app.listBox, WM_CHAR, WM_CHAR, PM_NOREMOVE));
        EXPECT_EQ(SelectedLines(), (std::vector<int>{ 0, 1, 2, 3, 4 }));
        EXPECT_EQ(TextOf(app.statusText), Status(5));
        EXPECT_EQ(ClipboardText(), "before");
    }
}

TEST_F(ListInput, OtherKeysKeepTheListBoxBehaviour)
{
    SetClipboardText("before");
    struct {
        UINT msg;
        WPARAM key;
        int caret;
        std::vector<int> selected;
    } const keys[] = {
        { WM_KEYDOWN, VK_HOME, 0, {} },
        { WM_KEYDOWN, VK_DOWN, 1, {} },
        { WM_KEYDOWN, VK_SPACE, 1, { 1 } },
        { WM_CHAR, ' ', 1, { 1 } },
        { WM_KEYUP, VK_SPACE, 1, { 1 } },
        { WM_KEYDOWN, VK_END, 4, { 1 } },
        { WM_KEYUP, 'A', 4, { 1 } },
        { WM_CHAR, 'a', 4, { 1 } },
        { WM_CHAR, 22, 4, { 1 } },   // Ctrl+V
    };
    for (const auto& key : keys) {
        SCOPED_TRACE("message " + std::to_string(key.msg) + " key " + std::to_string(key.key));
        SendMessageA(app.listBox, key.msg, key.key, 1);
        EXPECT_EQ(Caret(), key.caret);
        EXPECT_EQ(SelectedLines(), key.selected);
    }
    MSG msg;
    EXPECT_FALSE(PeekCommand(&msg));
    EXPECT_EQ(ClipboardText(), "before");
}

TEST_F(ListInput, LeftButtonPressPostsTheSelectionNotice)
{
    SendMessageA(app.listBox, WM_LBUTTONDOWN, MK_LBUTTON, ListPoint(1));
    SendMessageA(app.listBox, WM_LBUTTONUP, 0, ListPoint(1));
    MSG msg;
    ASSERT_TRUE(PeekCommand(&msg));
    EXPECT_EQ(msg.wParam, (WPARAM)0x18106);
    EXPECT_EQ(msg.lParam, 0);
    PumpPending();

    // A press below the lines changes nothing in the list box; only the
    // notice refreshes the status after a change the list did not report.
    SendMessageA(app.listBox, LB_SETSEL, TRUE, 3);
    ASSERT_EQ(TextOf(app.statusText), Status(1));
    SendMessageA(app.listBox, WM_LBUTTONDOWN, MK_LBUTTON, ListPoint(BelowLines));
    SendMessageA(app.listBox, WM_LBUTTONUP, 0, ListPoint(BelowLines));
    EXPECT_EQ(TextOf(app.statusText), Status(1));
    PumpPending();
    EXPECT_EQ(TextOf(app.statusText), Status(2));
}

TEST_F(ListInput, MouseMovesDoNothingDuringALongOperation)
{
    Command(IDM_TIPTIME);
    MoveMouse(4);
    ASSERT_EQ(ToolCount(), 1);
    RECT toolRect = app.toolInfo.rect;

    // Moves that arrive while Sel&Rev walks the lines, from the last one up.
    PostMessageA(app.listBox, WM_MOUSEMOVE, MK_LBUTTON, ListPoint(0));
    PostMessageA(app.listBox, WM_MOUSEMOVE, MK_RBUTTON, ListPoint(1));
    PostMessageA(app.listBox, WM_MOUSEMOVE, 0, ListPoint(2));
    Command(IDM_SELREV);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, app.listBox, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE));
    EXPECT_EQ(app.hoverIndex, 4u);
    EXPECT_EQ(SelectedLines(), (std::vector<int>{ 0, 1, 2, 3, 4 }));
    EXPECT_EQ(ToolCount(), 1);
    EXPECT_TRUE(EqualRect(&app.toolInfo.rect, &toolRect));
}

}  // namespace
