// The result list under the mouse and its keys: hover tracking, drag
// toggling, the caret under the right button, the context menu's line, the
// times tip, and what Delete, Ctrl+A and Ctrl+C do.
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

// The keys of the result list, named by what they ask for.
enum ListKey {
    ListKeySelectAll = 1,   // Ctrl+A: select every line
    ListKeyCopyAll = 2,     // Ctrl+C: copy every line's path
    ListKeyDelete = 3       // Delete let go: delete the selected lines' folders
};

// Carries out a key of the result list. Selecting and copying happen between
// long operations only: while long work runs they do nothing. Delete posts
// the Delete command, which the busy gate turns into a cancel request while
// long work runs, as any command.
void PressListKey(int key);
