// The result list under the mouse: hover tracking, drag toggling, the caret
// under the right button, the context menu's line and the times tip.
#pragma once
#include <stdint.h>

// Mouse buttons held during a move.
enum {
    ListLeftButton = 1,
    ListRightButton = 2
};

// The mouse moved to the point whose hit-test value is hit while buttons
// were held. Nothing happens during long work.
void ListMouseMove(int buttons, uint32_t hit);

// The right button went down: the caret goes to the line under the mouse.
void ListRightPress();

// 1 when the context menu is to open for the line under the mouse; its text
// is then in contextLine.
int PrepareContextMenu();
