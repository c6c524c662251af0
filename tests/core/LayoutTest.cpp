#include <gtest/gtest.h>
#include "Layout.h"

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
    MinimumTrackSize(unit, frameLeft, frameTop, &width, &height);
    EXPECT_EQ(width, 346 + 8);
    EXPECT_EQ(height, 108 + 50 + 4);
    // With the bottom edge as thick as the left one, the client area left over.
    ResizeLayout layout;
    ComputeResizeLayout(unit, width - 2 * frameLeft, height - frameTop - frameLeft, &layout);
    EXPECT_EQ(layout.listHeight, 4 * unit - 8);
    EXPECT_EQ(layout.listWidth, 23 * unit + 16);
}
