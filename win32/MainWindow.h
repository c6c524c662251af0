// The main window, its seven controls and their geometry.
#pragma once
#include <windows.h>

// The UI font, the layout unit, the frame sizes, the default rectangle and
// the main window; FALSE when no font description can be read or no window is made.
BOOL CreateMainWindow();

// The seven controls, the list's device context and its subclassing.
void CreateControls();

// The check boxes from the settings, and the first showing at the stored
// rectangle and z-order.
void ShowMainWindow();

// Repeats the Top Most z-order request when the main window's topmost style
// did not follow it, as under Wine for a window that owns a popup; Windows
// follows the first request, and this goes no further than the check.
void EnsureTopMost();

// Lays the combo box, the two buttons and the list out for a client size.
void LayoutControls(unsigned int width, unsigned int height);

// The minimum tracking size of the outer window.
void AnswerMinMaxInfo(MINMAXINFO* info);

// The z-order position that puts the main window among the topmost windows
// (on 1) or among the ordinary ones (on 0).
HWND TopMostOrder(int on);
