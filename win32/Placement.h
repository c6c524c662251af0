// Keeping the main window on a monitor, recording its normal-state rectangle,
// and placing the dialogs at its client corner.
#pragma once
#include <windows.h>

// Records the window's rectangle while it is shown in its normal state,
// pulling it back onto a monitor first when it moved (msg WM_MOVE).
void TrackWindowRect(UINT msg);

// Moves a window that has a corner off every monitor back toward the work
// area of the monitor nearest to its centre.
void ClampToMonitor(HWND hwnd);

// The outer rectangle the window stored in windowRect is first shown at:
// no larger than the work area of the monitor nearest to its centre, and
// pulled onto the monitors as a move is.
void StoredShowingRect(RECT* shown);

// Gives the dialog just opened the program's icon, puts it at the main
// window's client corner and, when asked, selects the folder of the combo box.
void PlacePopup(WPARAM preselect);
