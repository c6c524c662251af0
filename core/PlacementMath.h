// Arithmetic of the window placement. Plain C++ without windows.h.
#pragma once
#include <stdint.h>

struct PlaceRect {
    int32_t left, top, right, bottom;
};

// Where a window r that has a corner off every monitor is moved: its centre
// pulled onto the work area horizontally, its top held at most captionHalf
// above the work area or else its centre pulled up onto the bottom edge.
// Writes the new top-left corner.
void ClampedPosition(const PlaceRect* r, const PlaceRect* work, int32_t captionHalf,
                     int32_t* left, int32_t* top);

// One coordinate of a popup: start (the main window's client corner) unless
// start + size, taken unsigned, is not below the screen extent; then
// extent - size. The unsigned test also sends a negative sum to the far edge.
int32_t PopupCoordinate(int32_t start, int32_t size, int32_t screenExtent);

// A screen as the shell sees it: its whole rectangle and its work area.
struct PlaceScreen {
    PlaceRect area;
    PlaceRect work;
};

// The width and height a window stored as r is shown at: each as stored,
// bounded by the work area's, and none below 0.
void BoundedSize(const PlaceRect* r, const PlaceRect* work, int32_t* width, int32_t* height);

// The index of the screen whose rectangle holds the point (right and bottom
// edges outside it), or -1 on none.
int ScreenAt(int32_t x, int32_t y, const PlaceScreen* screens, int count);

// The index of the screen nearest to the point (the first of equals); -1
// when there are none.
int NearestScreen(int32_t x, int32_t y, const PlaceScreen* screens, int count);

// When the top-left or the bottom-right corner of a window's outer
// rectangle r lies on no screen, writes where ClampedPosition pulls it
// toward the work area of the screen nearest to its centre, and gives 1;
// 0 when it stays where it is.
int PullOntoScreens(const PlaceRect* r, const PlaceScreen* screens, int count, int32_t captionHalf,
                    int32_t* left, int32_t* top);

// The outer rectangle a window stored as r is first shown at: its size
// bounded by the work area of the screen nearest to its centre, then pulled
// onto the screens as a move would pull it.
void StoredWindowPlace(const PlaceRect* r, const PlaceScreen* screens, int count, int32_t captionHalf,
                       PlaceRect* shown);
