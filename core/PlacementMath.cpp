#include "PlacementMath.h"

void ClampedPosition(const PlaceRect* r, const PlaceRect* work, int32_t captionHalf,
                     int32_t* left, int32_t* top)
{
    // 64-bit intermediates: coordinates from a settings file may be anything.
    int64_t x = r->left, y = r->top;
    int64_t cx = ((int64_t)r->left + r->right) / 2;
    int64_t cy = ((int64_t)r->top + r->bottom) / 2;
    if (cx < work->left) x += work->left - cx;
    else if (cx > work->right) x -= cx - work->right;
    if (r->top < (int64_t)work->top - captionHalf) y = (int64_t)work->top - captionHalf;
    else if (cy > work->bottom) y -= cy - work->bottom;
    *left = (int32_t)x;
    *top = (int32_t)y;
}

int32_t PopupCoordinate(int32_t start, int32_t size, int32_t screenExtent)
{
    uint32_t end = (uint32_t)start + (uint32_t)size;
    // Unsigned like the test, so that extreme values wrap instead of overflowing.
    if (end >= (uint32_t)screenExtent) return (int32_t)((uint32_t)screenExtent - (uint32_t)size);
    return start;
}

// A span as a size of its own: high - low, within 0 and the 32-bit maximum.
static int32_t SpanWithin(int32_t low, int32_t high, int64_t limit)
{
    int64_t span = (int64_t)high - low;
    if (span > limit) span = limit;
    return span < 0 ? 0 : (int32_t)span;
}

void BoundedSize(const PlaceRect* r, const PlaceRect* work, int32_t* width, int32_t* height)
{
    *width = SpanWithin(r->left, r->right, SpanWithin(work->left, work->right, INT32_MAX));
    *height = SpanWithin(r->top, r->bottom, SpanWithin(work->top, work->bottom, INT32_MAX));
}

int ScreenAt(int32_t x, int32_t y, const PlaceScreen* screens, int count)
{
    for (int i = 0; i < count; i++) {
        const PlaceRect& a = screens[i].area;
        if (x >= a.left && x < a.right && y >= a.top && y < a.bottom) return i;
    }
    return -1;
}

// How far a coordinate lies outside a span, at most 2^31 - 1, so that two
// such distances squared and added stay within 64 bits.
static uint64_t DistanceOutside(int32_t value, int32_t low, int32_t high)
{
    int64_t distance = value < low ? (int64_t)low - value : value >= high ? (int64_t)value - high + 1 : 0;
    return (uint64_t)(distance > INT32_MAX ? INT32_MAX : distance);
}

int NearestScreen(int32_t x, int32_t y, const PlaceScreen* screens, int count)
{
    int nearest = -1;
    uint64_t best = 0;
    for (int i = 0; i < count; i++) {
        const PlaceRect& a = screens[i].area;
        uint64_t dx = DistanceOutside(x, a.left, a.right), dy = DistanceOutside(y, a.top, a.bottom);
        uint64_t distance = dx * dx + dy * dy;
        if (nearest < 0 || distance < best) {
            nearest = i;
            best = distance;
        }
    }
    return nearest;
}

int PullOntoScreens(const PlaceRect* r, const PlaceScreen* screens, int count, int32_t captionHalf,
                    int32_t* left, int32_t* top)
{
    if (ScreenAt(r->left, r->top, screens, count) >= 0 && ScreenAt(r->right, r->bottom, screens, count) >= 0)
        return 0;
    int32_t cx = (int32_t)(((int64_t)r->left + r->right) / 2);
    int32_t cy = (int32_t)(((int64_t)r->top + r->bottom) / 2);
    int nearest = NearestScreen(cx, cy, screens, count);
    if (nearest < 0) return 0;
    ClampedPosition(r, &screens[nearest].work, captionHalf, left, top);
    return 1;
}

void StoredWindowPlace(const PlaceRect* r, const PlaceScreen* screens, int count, int32_t captionHalf,
                       PlaceRect* shown)
{
    *shown = *r;
    int32_t cx = (int32_t)(((int64_t)r->left + r->right) / 2);
    int32_t cy = (int32_t)(((int64_t)r->top + r->bottom) / 2);
    int nearest = NearestScreen(cx, cy, screens, count);
    if (nearest < 0) return;
    int32_t width, height;
    BoundedSize(r, &screens[nearest].work, &width, &height);
    // The bounded size from the stored corner, kept within 32 bits.
    int64_t right = (int64_t)r->left + width, bottom = (int64_t)r->top + height;
    if (right > INT32_MAX) {
        shown->left = INT32_MAX - width;
        right = INT32_MAX;
    }
    if (bottom > INT32_MAX) {
        shown->top = INT32_MAX - height;
        bottom = INT32_MAX;
    }
    shown->right = (int32_t)right;
    shown->bottom = (int32_t)bottom;
    int32_t left, top;
    if (!PullOntoScreens(shown, screens, count, captionHalf, &left, &top)) return;
    // ClampedPosition moves by at most the distance to the work area: the
    // moved rectangle keeps its size within 32 bits.
    int64_t movedRight = (int64_t)left + width, movedBottom = (int64_t)top + height;
    shown->left = left;
    shown->top = top;
    shown->right = (int32_t)(movedRight > INT32_MAX ? INT32_MAX : movedRight);
    shown->bottom = (int32_t)(movedBottom > INT32_MAX ? INT32_MAX : movedBottom);
}
