#include <gtest/gtest.h>
#include "Layout.h"
#include <algorithm>
#include <vector>

TEST(Layout, UnitFromFontHeight)
{
    const struct { int height; int iconTitle; int unit; } cases[] = {
        { -12, 1, 14 },   // the icon-title font adds 2 to a negative height
        { -12, 0, 12 },   // the stock font does not
        { 13, 1, 13 },
        { 13, 0, 13 },
        { 0, 1, 0 },
        { -1, 1, 3 },
        { -2147483647 - 1, 1, 2147483647 },   // no overflow at the far end
        { -2147483647 - 1, 0, 2147483647 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.iconTitle);
        EXPECT_EQ(FontUnitFromHeight(c.height, c.iconTitle), c.unit);
    }
}

TEST(Layout, DefaultClientSize)
{
    int width, height;
    DefaultClientSize(14, &width, &height);
    EXPECT_EQ(width, 346);
    EXPECT_EQ(height, 120);
    DefaultClientSize(12, &width, &height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 108);
}

TEST(Layout, CreationLayoutAtUnit14)
{
    ControlBox boxes[SlotCount];
    CreationLayout(14, boxes);
    const struct { LayoutSlot slot; ControlBox box; } expected[] = {
        { SlotFolder,   { 4, 4, 270, 230 } },
        { SlotSearch,   { 280, 4, 56, 22 } },
        { SlotStatus,   { 0, 36, 130, 18 } },
        { SlotOneStage, { 130, 36, 77, 18 } },
        { SlotDsktpIni, { 210, 36, 76, 18 } },
        { SlotDelete,   { 280, 30, 56, 22 } },
        { SlotList,     { 4, 56, 330, 60 } },
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.slot);
        const ControlBox& box = boxes[e.slot];
        EXPECT_EQ(box.x, e.box.x);
        EXPECT_EQ(box.y, e.box.y);
        EXPECT_EQ(box.width, e.box.width);
        EXPECT_EQ(box.height, e.box.height);
    }
}

TEST(Layout, ResizeLayoutAtTheDefaultClientSize)
{
    ResizeLayout layout;
    ComputeResizeLayout(14, 346, 120, &layout);
    EXPECT_EQ(layout.folderWidth, 276);
    EXPECT_EQ(layout.folderHeight, 230);
    EXPECT_EQ(layout.searchX, 286);
    EXPECT_EQ(layout.searchY, 4);
    EXPECT_EQ(layout.deleteX, 286);
    EXPECT_EQ(layout.deleteY, 30);
    EXPECT_EQ(layout.listWidth, 338);
    EXPECT_EQ(layout.listHeight, 60);
}

TEST(Layout, MinimisedSizesCountAsZero)
{
    ResizeLayout layout;
    ComputeResizeLayout(14, 0, 0, &layout);
    EXPECT_EQ(layout.folderWidth, 0);
    EXPECT_EQ(layout.listWidth, 0);
    EXPECT_EQ(layout.listHeight, 0);
    // The largest size a size message carries.
    ComputeResizeLayout(14, 0xFFFF, 0xFFFF, &layout);
    EXPECT_EQ(layout.listWidth, 0xFFFF - 8);
    EXPECT_EQ(layout.listHeight, 0xFFFF - 60);
}

TEST(Layout, MinimumTrackSizeLeavesTheListFourUnitsLessEight)
{
    const int unit = 14, frameLeft = 4, frameTop = 50;
    int width, height;
    MinimumClientSize(unit, &width, &height);
    EXPECT_EQ(width, 346);
    EXPECT_EQ(height, 108);
    MinimumTrackSize(unit, frameLeft, frameTop, &width, &height);
    EXPECT_EQ(width, 346 + 8);
    EXPECT_EQ(height, 108 + 50 + 4);
    // With the bottom edge as thick as the left one, the client area left over.
    ResizeLayout layout;
    ComputeResizeLayout(unit, width - 2 * frameLeft, height - frameTop - frameLeft, &layout);
    EXPECT_EQ(layout.listHeight, 4 * unit - 8);
    EXPECT_EQ(layout.listWidth, 23 * unit + 16);
}

namespace {

// A text's width at each height, from a table: past its end, the last width.
struct WidthTable {
    std::vector<int> widths;    // widths[h] is the width at height h
    std::vector<int> asked;
};

int WidthAt(int height, void* context)
{
    WidthTable* table = static_cast<WidthTable*>(context);
    table->asked.push_back(height);
    return table->widths[std::min<size_t>(size_t(height), table->widths.size() - 1)];
}

}  // namespace

// A text that fits keeps the font's height, measured once; one that does
// not is drawn at the greatest smaller height that fits, also where the
// widths do not grow in step with the height; none smaller than six pixels.
TEST(Layout, FittedTextHeight)
{
    //                    height:  0  1  2  3   4   5   6   7   8   9  10  11  12  13   14   15
    const std::vector<int> steady{ 0, 9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 99, 108, 117, 126, 135 };
    const std::vector<int> uneven{ 0, 9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 99, 100, 150, 150, 150 };
    const struct {
        const std::vector<int>* widths;
        int fontHeight, boxWidth, fitted;
    } cases[] = {
        { &steady, 15, 135, 15 },   // fits exactly
        { &steady, 15, 500, 15 },
        { &steady, 15, 134, 14 },   // one pixel too wide
        { &steady, 15, 100, 11 },
        { &uneven, 15, 120, 12 },   // the proportional guess (11) is not the greatest that fits
        { &uneven, 15, 99, 11 },
        { &steady, 15, 20, 6 },     // no height fits: the smallest
        { &steady, 15, 0, 6 },
        { &steady, 15, -5, 6 },
        { &steady, 6, 10, 6 },      // a font no larger than the smallest stays as it is
        { &steady, 3, 10, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.fontHeight << " box " << c.boxWidth);
        WidthTable table{ *c.widths, {} };
        EXPECT_EQ(FittedTextHeight(c.fontHeight, c.boxWidth, WidthAt, &table), c.fitted);
        if (c.fitted == c.fontHeight && c.fontHeight > SmallestFittedTextHeight) EXPECT_EQ(table.asked.size(), 1u);
    }
}
