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

namespace {

// The status line's pixels as the screen shows them, one 0xRRGGBB value per
// pixel, top row first.
std::vector<uint32_t> StatusPixels()
{
    RedrawWindow(app.statusText, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    PumpPending();   // an idle message check hands what was drawn to the screen
    RECT box;
    GetClientRect(app.statusText, &box);
    POINT corner = { 0, 0 };
    ClientToScreen(app.statusText, &corner);
    HDC screen = GetDC(NULL);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = box.right;
    info.bmiHeader.biHeight = -box.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, box.right, box.bottom, screen, corner.x, corner.y, SRCCOPY);
    GdiFlush();
    std::vector<uint32_t> pixels((const uint32_t*)bits, (const uint32_t*)bits + box.right * box.bottom);
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(NULL, screen);
    return pixels;
}

// The width of a text in the UI font made height pixels high.
int WidthAtHeight(const std::string& text, int height)
{
    LOGFONTA description;
    GetObjectA(app.uiFont, sizeof(description), &description);
    description.lfHeight = -height;
    description.lfWidth = 0;
    HFONT font = CreateFontIndirectA(&description);
    HDC dc = GetDC(app.statusText);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size = { 0, 0 };
    GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &size);
    SelectObject(dc, old);
    ReleaseDC(app.statusText, dc);
    DeleteObject(font);
    return size.cx;
}

}  // namespace

// A count too wide for the status line is drawn in the UI font at the
// greatest height at which it fits, and looks the same whatever text came
// before it; one that fits looks as it always did.
TEST_F(StatusTest, ACountLooksTheSameWhateverCameBefore)
{
    const char* texts[] = {
        "1234567 / 12345678 Folders",
        "123456 / 1234567 Folders",
        "67234 / 199762 Folders",
        "0 / 3 Folders",
    };
    const char* before[] = { "No Folder", "4294967295 / 4294967295 Folders", "99999999 / 4294967295 Folders" };
    RECT box;
    GetClientRect(app.statusText, &box);
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::vector<uint32_t> first;
        for (const char* earlier : before) {
            SCOPED_TRACE(std::string("after ") + earlier);
            port->setStatus(earlier);
            port->setStatus(text);
            std::vector<uint32_t> pixels = StatusPixels();
            if (first.empty()) first = pixels;
            EXPECT_TRUE(pixels == first) << "drawn otherwise than after " << before[0];
        }
        LOGFONTA shown;
        GetObjectA((HFONT)SendMessageA(app.statusText, WM_GETFONT, 0, 0), sizeof(shown), &shown);
        LOGFONTA ui;
        GetObjectA(app.uiFont, sizeof(ui), &ui);
        if (shown.lfHeight == ui.lfHeight) continue;
        const int height = -shown.lfHeight;
        EXPECT_LE(WidthAtHeight(text, height), box.right);
        EXPECT_GT(WidthAtHeight(text, height + 1), box.right) << "drawn smaller than it needs";
    }
}
