// The result list under a mouse and keys driven by messages: points of its
// lines, mouse moves, the context menu, the clipboard and the tooltip's tool.
#pragma once
#include "Harness.h"
#include <string>
#include <vector>

// Makes the main window large enough for every line of a short list and moves
// the real pointer away from it, so that only the test's messages move the
// list's mouse state.
void PrepareListWindow();

// Where a message puts the mouse: a line (0 and up), the empty area below the
// last line, or a point above the list's client area.
enum { BelowLines = -1, AboveList = -2 };

// Client coordinates in the list: the middle of line where (or as above),
// moved down by dy pixels.
LPARAM ListPoint(int where, int dy = 0);

// Sends WM_MOUSEMOVE with the buttons keys to the list at ListPoint(where).
void MoveMouse(int where, WPARAM keys = 0);

// What the context menu showed while it was open.
struct MenuVisit {
    bool opened = false;
    bool isContextMenu = false;   // its first item is Open Self
    POINT topLeft = {};
    std::string contextLine;
    int contextLineLength = 0;
};

// Sends msg to the list and, if a menu opens, records it and then types
// choice in it (a mnemonic letter) or, with choice 0, closes it. Commands the
// menu posts are carried out before this returns.
MenuVisit SendAndVisitMenu(UINT msg, WPARAM wParam, LPARAM lParam, char choice = 0);

std::string ClipboardText();
void SetClipboardText(const std::string& text);

// The first queued WM_COMMAND for the main window, left in the queue; false
// when there is none.
bool PeekCommand(MSG* msg);

int ToolCount();
