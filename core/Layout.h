// Geometry of the main window as linear formulas in the layout unit U.
// Plain C++ without windows.h, so it is tested natively too.
#pragma once

struct ControlBox {
    int x, y, width, height;
};

// The seven controls in creation order.
enum LayoutSlot {
    SlotFolder, SlotSearch, SlotStatus, SlotOneStage, SlotDsktpIni, SlotDelete, SlotList,
    SlotCount
};

// U from a font description's height: from the icon-title font a negative
// height h gives 2 - h, from the stock font -h; a height of 0 or more is U.
int FontUnitFromHeight(int lfHeight, int fromIconTitleFont);

// The default client size: 23U + 24 by 6U + 36.
void DefaultClientSize(int unit, int* width, int* height);

// Where CreateControls puts the controls.
void CreationLayout(int unit, ControlBox boxes[SlotCount]);

// What LayoutControls makes of a client size W x H: the combo box and list
// sizes and the two buttons' positions. Sizes below 0 count as 0.
struct ResizeLayout {
    int folderWidth, folderHeight;
    int searchX, searchY;
    int deleteX, deleteY;
    int listWidth, listHeight;
};
void ComputeResizeLayout(int unit, unsigned int clientWidth, unsigned int clientHeight,
                         ResizeLayout* layout);

// The smallest client size the window may be sized to: 23U + 24 by 6U + 24.
void MinimumClientSize(int unit, int* width, int* height);

// The minimum tracking size of the outer window: the smallest client size
// with a frame of frameLeft at each side and the bottom and frameTop above.
void MinimumTrackSize(int unit, int frameLeft, int frameTop, int* width, int* height);

enum {
    SmallestFittedTextHeight = 6    // pixels: a text is drawn no smaller to fit its box
};

// The font height, in pixels, to draw a text in so that it fits a box
// boxWidth pixels wide: fontHeight itself when the text fits at it, else the
// greatest smaller height at which it fits, yet not below
// SmallestFittedTextHeight. widthAt measures the text at a height, in the
// platform's own text measuring.
int FittedTextHeight(int fontHeight, int boxWidth, int (*widthAt)(int height, void* context), void* context);
