// The clamp and popup arithmetic of the window placement. The input is the
// window rectangle, the work area, half the caption height and the popup's
// start, size and screen extent, as signed 32-bit fields, little-endian.
#include "PlacementMath.h"
#include "FuzzSupport.h"

static int64_t Centre(int64_t low, int64_t high)
{
    return (low + high) / 2;
}

static int64_t Distance(int64_t a, int64_t b)
{
    return a > b ? a - b : b - a;
}

// The value within +-2^29, far beyond any screen but with room for every sum.
static int32_t Moderate(int32_t value)
{
    return value / 4;
}

static void Order(int32_t* low, int32_t* high)
{
    if (*low > *high) {
        int32_t t = *low;
        *low = *high;
        *high = t;
    }
}

static PlaceRect Moved(const PlaceRect& r, int32_t left, int32_t top)
{
    PlaceRect moved = { left, top, left + (r.right - r.left), top + (r.bottom - r.top) };
    return moved;
}

// Coordinates as the system reports them: ordered rectangles of moderate size.
static void CheckClamp(PlaceRect r, PlaceRect w, int32_t captionHalf)
{
    r = { Moderate(r.left), Moderate(r.top), Moderate(r.right), Moderate(r.bottom) };
    w = { Moderate(w.left), Moderate(w.top), Moderate(w.right), Moderate(w.bottom) };
    Order(&r.left, &r.right);
    Order(&r.top, &r.bottom);
    Order(&w.left, &w.right);
    Order(&w.top, &w.bottom);
    captionHalf = (int32_t)((uint32_t)captionHalf % 64);

    int32_t left, top;
    ClampedPosition(&r, &w, captionHalf, &left, &top);
    PlaceRect n = Moved(r, left, top);

    // Horizontally the centre is pulled onto the work area's nearer edge.
    int64_t cx = Centre(r.left, r.right), ncx = Centre(n.left, n.right);
    if (cx < w.left) FUZZ_CHECK(n.left > r.left && Distance(ncx, w.left) <= 1);
    else if (cx > w.right) FUZZ_CHECK(n.left < r.left && Distance(ncx, w.right) <= 1);
    else FUZZ_CHECK(n.left == r.left);

    // Vertically the top is held at most half a caption above the work area,
    // or else the centre is pulled up onto its bottom edge.
    int64_t topLimit = (int64_t)w.top - captionHalf;
    int64_t cy = Centre(r.top, r.bottom), ncy = Centre(n.top, n.bottom);
    if (r.top < topLimit) FUZZ_CHECK(n.top == topLimit);
    else if (cy > w.bottom) FUZZ_CHECK(n.top < r.top && Distance(ncy, w.bottom) <= 1);
    else FUZZ_CHECK(n.top == r.top);

    // Each move comes back as a move of its own and is clamped again; for a
    // window no taller than the work area and a caption, twice over, that
    // settles within two more rounds.
    if ((int64_t)r.bottom - r.top > 2 * ((int64_t)w.bottom - topLimit)) return;
    for (int round = 0; round < 2; round++) {
        ClampedPosition(&n, &w, captionHalf, &left, &top);
        n = Moved(n, left, top);
    }
    ClampedPosition(&n, &w, captionHalf, &left, &top);
    FUZZ_CHECK(left == n.left && top == n.top);
}

static void CheckPopup(int32_t start, int32_t size, int32_t extent)
{
    // A screen extent and a dialog size as the system gives them: the dialog
    // stays at start when it ends before the edge, else it ends at the edge.
    extent = (int32_t)((uint32_t)extent % 65536);
    size = (int32_t)((uint32_t)size % 65536);
    start = Moderate(start);
    int32_t placed = PopupCoordinate(start, size, extent);
    int64_t end = (int64_t)start + size;
    if (end >= 0 && end < extent) FUZZ_CHECK(placed == start);
    else FUZZ_CHECK((int64_t)placed + size == extent);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FieldReader reader = { data, size, 0 };
    PlaceRect r, w;
    r.left = ReadI32(&reader);
    r.top = ReadI32(&reader);
    r.right = ReadI32(&reader);
    r.bottom = ReadI32(&reader);
    w.left = ReadI32(&reader);
    w.top = ReadI32(&reader);
    w.right = ReadI32(&reader);
    w.bottom = ReadI32(&reader);
    int32_t captionHalf = ReadI32(&reader);
    int32_t start = ReadI32(&reader);
    int32_t popupSize = ReadI32(&reader);
    int32_t extent = ReadI32(&reader);

    // Any values at all, as a settings file may hold: defined arithmetic only.
    int32_t left, top;
    ClampedPosition(&r, &w, captionHalf, &left, &top);
    PopupCoordinate(start, popupSize, extent);

    CheckClamp(r, w, captionHalf);
    CheckPopup(start, popupSize, extent);
    return 0;
}
