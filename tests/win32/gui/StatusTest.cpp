// The status line and the Delete button after searches, selection changes
// and resets.
#include <gtest/gtest.h>
#include "SearchProbe.h"

namespace {

struct StatusTest : testing::Test {
    TempTree home, tree;
    void SetUp() override
    {
        tree.Dirs({ "a", "b", "c" });
        ASSERT_EQ(StartApp(home.Root()), 1);
        SearchFolder(tree.Root());
        ASSERT_EQ(ListLines().size(), 3u);
    }
    void TearDown() override { CloseApp(); }

    void ClickLine(int index)
    {
        RECT item;
        SendMessageA(app.listBox, LB_GETITEMRECT, index, (LPARAM)&item);
        LPARAM at = MAKELPARAM(item.left + 2, (item.top + item.bottom) / 2);
        PostMessageA(app.listBox, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(app.listBox, WM_LBUTTONUP, 0, at);
        PumpPending();
    }

    void NotifySelection()
    {
        SendMessageA(app.mainWnd, WM_COMMAND, MAKEWPARAM(IDC_LIST, LBN_SELCHANGE), (LPARAM)app.listBox);
    }

    void ExpectStatus(const std::string& text, bool deleteEnabled)
    {
        EXPECT_EQ(TextOf(app.statusText), text);
        EXPECT_EQ(IsWindowEnabled(app.deleteButton) != 0, deleteEnabled);
    }
};

}  // namespace

TEST_F(StatusTest, ASearchEndsWithNothingSelectedAndDeleteDisabled)
{
    ExpectStatus("0 / 3 Folders", false);
}

TEST_F(StatusTest, ClicksOnALineToggleItAndTheDeleteButton)
{
    ClickLine(1);
    EXPECT_EQ(SelectedLines(), (std::vector<int>{ 1 }));
    ExpectStatus("1 / 3 Folders", true);
    ClickLine(1);
    EXPECT_EQ(SelectedLines(), std::vector<int>{});
    ExpectStatus("0 / 3 Folders", false);
}

TEST_F(StatusTest, ASelectionNoticeRecountsTheSelectedLines)
{
    SendMessageA(app.listBox, LB_SETSEL, TRUE, 0);
    SendMessageA(app.listBox, LB_SETSEL, TRUE, 2);
    NotifySelection();
    ExpectStatus("2 / 3 Folders", true);
    SendMessageA(app.listBox, LB_SETSEL, FALSE, -1);
    NotifySelection();
    ExpectStatus("0 / 3 Folders", false);
}

TEST_F(StatusTest, AResetEmptiesTheListAndAFollowingNoticeSaysNoFolder)
{
    SendMessageA(app.listBox, LB_SETSEL, TRUE, 0);
    NotifySelection();
    ASSERT_TRUE(IsWindowEnabled(app.deleteButton));
    SendMessageA(app.dsktpIniCheck, BM_CLICK, 0, 0);
    EXPECT_EQ(ListLines().size(), 0u);
    EXPECT_EQ(SendMessageA(app.listBox, LB_GETHORIZONTALEXTENT, 0, 0), 0);
    ExpectStatus("Not yet", false);
    NotifySelection();
    ExpectStatus("No Folder", false);
}

namespace {

// The width of a text in the font the status line now draws in, and its client width.
void MeasureStatus(const std::string& text, int* textWidth, int* boxWidth)
{
    HDC dc = GetDC(app.statusText);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(app.statusText, WM_GETFONT, 0, 0));
    SIZE size = { 0, 0 };
    GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &size);
    SelectObject(dc, old);
    ReleaseDC(app.statusText, dc);
    RECT box;
    GetClientRect(app.statusText, &box);
    *textWidth = size.cx;
    *boxWidth = box.right;
}

}  // namespace

// Every status text is drawn whole: one that fits in the UI font is drawn in
// it, one that the static would cut is drawn in a smaller font that fits.
TEST_F(StatusTest, EveryCountIsDrawnWhole)
{
    const struct {
        const char* text;
        bool fitsTheUiFont;
    } cases[] = {
        { "3 / 3 Folders", true },
        { "4294967295 / 4294967295 Folders", false },
        { "67234 / 4294967295 Folders", false },
        { "No Folder", true },
        { "99999999 / 4294967295 Folders", false },
        { "Canceled", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        port->setStatus(c.text);
        EXPECT_EQ(TextOf(app.statusText), c.text);
        HFONT shown = (HFONT)SendMessageA(app.statusText, WM_GETFONT, 0, 0);
        EXPECT_EQ(shown == app.uiFont, c.fitsTheUiFont);
        int textWidth, boxWidth;
        MeasureStatus(c.text, &textWidth, &boxWidth);
        EXPECT_LE(textWidth, boxWidth);
    }
}
