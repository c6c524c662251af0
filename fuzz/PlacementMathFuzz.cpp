// The clamp and popup arithmetic of the window placement, and the Linux
// window's first showing at a stored rectangle. The input is the window
// rectangle, the work area, half the caption height, the popup's start,
// size and screen extent, then up to four screens (each its rectangle and
// its work area), as signed 32-bit fields, little-endian.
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

enum {
    MaxScreens = 4
};

// A screen as the system reports one: of moderate coordinates, its work
// area ordered and within its rectangle.
static PlaceScreen Reported(PlaceScreen s)
{
    s.area = { Moderate(s.area.left), Moderate(s.area.top), Moderate(s.area.right), Moderate(s.area.bottom) };
    s.work = { Moderate(s.work.left), Moderate(s.work.top), Moderate(s.work.right), Moderate(s.work.bottom) };
    Order(&s.area.left, &s.area.right);
    Order(&s.area.top, &s.area.bottom);
    s.work.left = s.work.left < s.area.left || s.work.left > s.area.right ? s.area.left : s.work.left;
    s.work.top = s.work.top < s.area.top || s.work.top > s.area.bottom ? s.area.top : s.work.top;
    s.work.right = s.work.right < s.work.left || s.work.right > s.area.right ? s.area.right : s.work.right;
    s.work.bottom = s.work.bottom < s.work.top || s.work.bottom > s.area.bottom ? s.area.bottom : s.work.bottom;
    return s;
}

// The first showing at a stored rectangle, as the Linux window makes it:
// never larger than the work area of the screen nearest to the stored
// centre, and, when moved, moved as a move's clamp moves it.
static void CheckStoredPlace(const PlaceRect& stored, const PlaceScreen* given, int count, int32_t captionHalf)
{
    // Any screens at all: defined arithmetic only.
    PlaceRect shown;
    StoredWindowPlace(&stored, given, count, captionHalf, &shown);
    int32_t left, top;
    PullOntoScreens(&stored, given, count, captionHalf, &left, &top);
    if (count == 0) {
        FUZZ_CHECK(NearestScreen(0, 0, given, 0) == -1);
        FUZZ_CHECK(shown.left == stored.left && shown.right == stored.right);
        return;
    }

    PlaceScreen screens[MaxScreens];
    for (int i = 0; i < count; i++) screens[i] = Reported(given[i]);
    captionHalf = (int32_t)((uint32_t)captionHalf % 64);
    StoredWindowPlace(&stored, screens, count, captionHalf, &shown);
    int32_t cx = (int32_t)(((int64_t)stored.left + stored.right) / 2);
    int32_t cy = (int32_t)(((int64_t)stored.top + stored.bottom) / 2);
    int nearest = NearestScreen(cx, cy, screens, count);
    FUZZ_CHECK(nearest >= 0 && nearest < count);
    // A point on a screen is nearest to that screen or to one as near.
    int at = ScreenAt(cx, cy, screens, count);
    if (at >= 0) FUZZ_CHECK(ScreenAt(cx, cy, &screens[nearest], 1) == 0);

    const PlaceRect& work = screens[nearest].work;
    int64_t width = (int64_t)shown.right - shown.left, height = (int64_t)shown.bottom - shown.top;
    FUZZ_CHECK(width >= 0 && width <= (int64_t)work.right - work.left);
    FUZZ_CHECK(height >= 0 && height <= (int64_t)work.bottom - work.top);
    // A size that fits the work area is kept.
    int64_t storedWidth = (int64_t)stored.right - stored.left, storedHeight = (int64_t)stored.bottom - stored.top;
    if (storedWidth >= 0 && storedWidth <= (int64_t)work.right - work.left) FUZZ_CHECK(width == storedWidth);
    if (storedHeight >= 0 && storedHeight <= (int64_t)work.bottom - work.top) FUZZ_CHECK(height == storedHeight);
    int32_t boundedWidth, boundedHeight;
    BoundedSize(&stored, &work, &boundedWidth, &boundedHeight);
    FUZZ_CHECK(boundedWidth == width && boundedHeight == height);

    // A rectangle whose two corners lie on screens is shown where it was
    // stored; any other is moved as the clamp moves its bounded self.
    PlaceRect bounded = { stored.left, stored.top, (int32_t)(stored.left + (int64_t)width), (int32_t)(stored.top + (int64_t)height) };
    if ((int64_t)stored.left + width > INT32_MAX || (int64_t)stored.top + height > INT32_MAX) return;
    if (PullOntoScreens(&bounded, screens, count, captionHalf, &left, &top)) FUZZ_CHECK(shown.left == left && shown.top == top);
    else FUZZ_CHECK(shown.left == stored.left && shown.top == stored.top);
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

    PlaceScreen screens[MaxScreens];
    int count = 0;
    while (count < MaxScreens && reader.pos + 32 <= reader.size) {
        PlaceScreen& s = screens[count++];
        int32_t* fields[] = { &s.area.left, &s.area.top, &s.area.right, &s.area.bottom,
                              &s.work.left, &s.work.top, &s.work.right, &s.work.bottom };
        for (int32_t* field : fields) *field = ReadI32(&reader);
    }
    CheckStoredPlace(r, screens, count, captionHalf);
    return 0;
}
