/*
 * Tables of plain numbers check the arithmetic that places windows and popups, with no real window
 * or monitor involved. ClampedPosition pulls a position back by the window's centre and top edge,
 * while PopupCoordinate handles one axis at a time against a screen extent. StoredWindowPlace
 * first bounds a stored rectangle's size and then pulls it back in the same way, over an array of
 * screens. ScreenAt and NearestScreen answer with an index into such an array, or -1. The tests
 * share nothing but the two range ends, so they can run in any order.
 */
#include <gtest/gtest.h>
#include <stdint.h>
#include "PlacementMath.h"

namespace {

// With these ends, Max - Min is 4294967295 and Max + Max nearly as much, so widths and centre sums
// taken in 32 bits would overflow.
const int32_t Min = INT32_MIN;
const int32_t Max = INT32_MAX;

}  // namespace

// A 1280 x 1024 screen with a 40-pixel task bar at the bottom, a second
// monitor left of it, and half a caption of 9 pixels.
TEST(ClampedPosition, Table)
{
    const PlaceRect primary = { 0, 0, 1280, 984 };
    const PlaceRect leftMonitor = { -1920, 0, 0, 1040 };
    struct Case {
        const char* what;
        PlaceRect work;
        PlaceRect window;
        int32_t left, top;
    };
    // The centre is what must stay inside, so half a window may hang out: 1000 to 1600 has its
    // centre at 1300, 20 past 1280, and left becomes 980. The top may rise to 9 above the work
    // area, which keeps part of the caption within reach. In the whole-range case Min + Max is -1,
    // which halves to 0, just inside, so left stays Min.
    const Case cases[] = {
        { "centre past the right edge comes to rest on it", primary, { 1000, 100, 1600, 500 }, 980, 100 },
        { "centre past the bottom edge comes to rest on it", primary, { 100, 800, 700, 1200 }, 100, 784 },
        { "bottom below the screen, centre above the work area's bottom", primary, { 100, 700, 700, 1100 }, 100, 700 },
        { "top above the screen is held half a caption up", primary, { 100, -50, 700, 350 }, 100, -9 },
        { "top exactly half a caption up stays", primary, { 100, -9, 700, 391 }, 100, -9 },
        { "top one more pixel up is pulled down", primary, { 100, -10, 700, 390 }, 100, -9 },
        { "centre left of the work area", primary, { -500, 100, 100, 500 }, -300, 100 },
        { "past the right and above at once", primary, { 1000, -100, 1600, 300 }, 980, -9 },
        { "the top rule goes before the bottom rule", primary, { 0, -100, 600, 3000 }, 0, -9 },
        { "a monitor at negative coordinates", leftMonitor, { -2500, 100, -1900, 500 }, -2220, 100 },
        // (-601 + 0) / 2 is -300 toward zero, not -301.
        { "an odd negative sum rounds toward zero", primary, { -601, 0, 0, 400 }, -301, 0 },
        { "a centre inside leaves the position alone", primary, { 10, 20, 500, 300 }, 10, 20 },
        // Sums beyond 32 bits, as a settings file may hold.
        { "coordinates near the top of the range", primary, { Max - 10, 0, Max, 100 }, 1275, 0 },
        { "the whole range", primary, { Min, Min, Max, Max }, Min, -9 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Values no case expects, so an output left unwritten fails even where the position should
        // stay as it was.
        int32_t left = 12345, top = 12345;
        ClampedPosition(&c.window, &c.work, 9, &left, &top);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(top, c.top);
    }
}

// The far edge, start + size, is compared as an unsigned number, and a popup beyond the extent is
// set to extent - size.
TEST(PopupCoordinate, UnsignedEdgeTable)
{
    struct Case {
        const char* what;
        int32_t start, size, extent;
        int32_t expected;
    };
    // For example 881 + 400 is 1281, one too many, which gives 1280 - 400 = 880. A sum of -1
    // becomes 4294967295 and also gives 880, while a sum of 0 is within the extent and keeps -400.
    const Case cases[] = {
        { "inside the screen", 100, 400, 1280, 100 },
        { "ending one pixel short of the edge", 879, 400, 1280, 879 },
        { "ending one pixel past the edge", 881, 400, 1280, 880 },
        { "far past the edge", 1200, 400, 1280, 880 },
        { "wider than the screen", 0, 1500, 1280, -220 },
        { "left of the screen with a positive sum stays", -100, 400, 1280, -100 },
        { "a negative sum goes to the far edge", -500, 400, 1280, 880 },
        { "a sum of -1", -401, 400, 1280, 880 },
        { "a sum of 0", -400, 400, 1280, -400 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PopupCoordinate(c.start, c.size, c.extent), c.expected);
    }
}

// A 1280 x 1024 primary screen with a 40-pixel task bar, and a 1920 x 1080
// screen left of it with its own 40-pixel bar; half a caption of 9 pixels.
TEST(StoredWindowPlace, Table)
{
    // Each screen is its full bounds followed by its work area without the bar.
    const PlaceScreen screens[] = {
        { { 0, 0, 1280, 1024 }, { 0, 0, 1280, 984 } },
        { { -1920, 0, 0, 1080 }, { -1920, 0, 0, 1040 } },
    };
    struct Case {
        const char* what;
        PlaceRect stored;
        PlaceRect shown;
    };
    // The off-screen window is 346 by 139 with its centre at 2173, 1569; moving that to 1280, 984
    // gives 1107, 915 at the same size. In the whole-range case the size comes from the first
    // screen, 1280 by 984, but the pull-back from the left one: -1920 - 640 is -2560.
    const Case cases[] = {
        { "on the screen it stays", { 100, 50, 446, 189 }, { 100, 50, 446, 189 } },
        { "on the left screen it stays", { -1800, 50, -1454, 189 }, { -1800, 50, -1454, 189 } },
        { "off every screen: pulled back as a move is", { 2000, 1500, 2346, 1639 }, { 1107, 915, 1453, 1054 } },
        { "larger than the work area: bounded by it", { 0, 0, Max, Max }, { 0, 0, 1280, 984 } },
        { "the whole range: bounded, then pulled back", { Min, Min, Max, Max }, { -2560, -9, -1280, 975 } },
        { "larger on the left screen: bounded by that one's", { -1920, 0, -1, Max }, { -1920, 0, -1, 1040 } },
        { "reversed corners: no size", { 700, 500, 200, 150 }, { 700, 500, 700, 500 } },
        { "near the top of the range: kept within it", { Max - 10, Max - 10, Max, Max }, { 1275, 979, 1285, 989 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaceRect shown = { 1, 2, 3, 4 };
        StoredWindowPlace(&c.stored, screens, 2, 9, &shown);
        EXPECT_EQ(shown.left, c.shown.left);
        EXPECT_EQ(shown.top, c.shown.top);
        EXPECT_EQ(shown.right, c.shown.right);
        EXPECT_EQ(shown.bottom, c.shown.bottom);
    }
    // With no screen known, the stored rectangle as it is.
    PlaceRect shown;
    // Bounding or pulling back would alter this rectangle, so an unchanged right edge shows that
    // neither happened.
    const PlaceRect stored = { Min, Min, Max, Max };
    StoredWindowPlace(&stored, screens, 0, 9, &shown);
    EXPECT_EQ(shown.right, Max);
}

// The screen a point lies on, right and bottom edges outside; the nearest
// screen also for points at the far ends of the range.
TEST(StoredWindowPlace, ScreenAtAndNearest)
{
    const PlaceScreen screens[] = {
        { { 0, 0, 1280, 1024 }, { 0, 0, 1280, 984 } },
        { { -1920, 0, 0, 1080 }, { -1920, 0, 0, 1040 } },
    };
    // Full bounds count here, not work areas: 1279, 1023 lies behind the task bar and is still on
    // screen 0. Below both screens the gaps decide: 100, 1100 is about 76 under screen 0 but 100
    // beside and 20 under screen 1, so 0 is nearer.
    const struct {
        int32_t x, y;
        int at, nearest;
    } cases[] = {
        { 0, 0, 0, 0 }, { 1279, 1023, 0, 0 }, { 1280, 500, -1, 0 }, { -1, 500, 1, 1 },
        { -1920, 1079, 1, 1 }, { 500, 1024, -1, 0 }, { -100, 1100, -1, 1 }, { 100, 1100, -1, 0 },
        { Max, Max, -1, 0 }, { Min, Min, -1, 1 }, { Min, Max, -1, 1 }, { Max, Min, -1, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(ScreenAt(c.x, c.y, screens, 2), c.at);
        EXPECT_EQ(NearestScreen(c.x, c.y, screens, 2), c.nearest);
    }
    // With no screens there is no index to give, so a caller has to test for -1 before using the
    // result.
    EXPECT_EQ(NearestScreen(0, 0, screens, 0), -1);
}
