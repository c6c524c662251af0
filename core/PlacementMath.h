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
