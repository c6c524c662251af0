#include "Layout.h"

int FontUnitFromHeight(int lfHeight, int fromIconTitleFont)
{
    if (lfHeight >= 0) return lfHeight;
    long long unit = fromIconTitleFont ? 2 - (long long)lfHeight : -(long long)lfHeight;
    return unit > 0x7FFFFFFF ? 0x7FFFFFFF : (int)unit;
}

void DefaultClientSize(int unit, int* width, int* height)
{
    *width = 23 * unit + 24;
    *height = 6 * unit + 36;
}

void CreationLayout(int u, ControlBox boxes[SlotCount])
{
    boxes[SlotFolder]   = { 4,           4,          19 * u + 4, 16 * u + 6 };
    boxes[SlotSearch]   = { 19 * u + 14, 4,          4 * u,      u + 8 };
    boxes[SlotStatus]   = { 0,           u + 22,     9 * u + 4,  u + 4 };
    boxes[SlotOneStage] = { 9 * u + 4,   u + 22,     5 * u + 7,  u + 4 };
    boxes[SlotDsktpIni] = { 14 * u + 14, u + 22,     5 * u + 6,  u + 4 };
    boxes[SlotDelete]   = { 19 * u + 14, u + 16,     4 * u,      u + 8 };
    boxes[SlotList]     = { 4,           2 * u + 28, 23 * u + 8, 4 * u + 4 };
}

static int NotBelowZero(long long value)
{
    return value < 0 ? 0 : (int)value;
}

void ComputeResizeLayout(int u, unsigned int w, unsigned int h, ResizeLayout* layout)
{
    long long width = w, height = h, unit = u;
    layout->folderWidth = NotBelowZero(width - 4 * unit - 14);
    layout->folderHeight = NotBelowZero(16 * unit + 6);
    layout->searchX = (int)(width - 4 * unit - 4);
    layout->searchY = 4;
    layout->deleteX = (int)(width - 4 * unit - 4);
    layout->deleteY = u + 16;
    layout->listWidth = NotBelowZero(width - 8);
    layout->listHeight = NotBelowZero(height - 2 * unit - 32);
}

void MinimumClientSize(int u, int* width, int* height)
{
    *width = 23 * u + 24;
    *height = 6 * u + 24;
}

void MinimumTrackSize(int u, int frameLeft, int frameTop, int* width, int* height)
{
    MinimumClientSize(u, width, height);
    *width += 2 * frameLeft;
    *height += frameTop + frameLeft;
}

int FittedTextHeight(int fontHeight, int boxWidth, int (*widthAt)(int height, void* context), void* context)
{
    if (fontHeight <= SmallestFittedTextHeight) return fontHeight;
    const int width = widthAt(fontHeight, context);
    if (width <= boxWidth) return fontHeight;
    // A text's width grows about in step with its height: start there, then
    // step to the greatest height that fits, as hinting may round either way.
    long long guess = boxWidth > 0 ? (long long)fontHeight * boxWidth / width : 0;
    const long long smallest = SmallestFittedTextHeight;
    int height = (int)(guess < smallest ? smallest : guess >= fontHeight ? fontHeight - 1 : guess);
    while (height > SmallestFittedTextHeight && widthAt(height, context) > boxWidth) height--;
    while (height + 1 < fontHeight && widthAt(height + 1, context) <= boxWidth) height++;
    return height;
}
