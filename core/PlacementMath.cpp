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
