// The Win32 program's one state record: the core's state, then the windows,
// handles and buffers of the Win32 shell.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "../core/Commands.h"
#include "../core/CoreState.h"
#include "../res/resource.h"

// Private messages; both lie above 0x8000, so the outer loop lets ordinary
// messages overtake them.
#define WM_PLACEPOPUP    0x8002
#define WM_SETFOLDERTEXT 0x800A

enum {
    PathLimit = Win32PathLimit,         // longest path the search enters
    PathBufferSize = Win32PathLimit + 4,// the path, then "\*" and two zero bytes
    FolderTextLimit = Win32FolderTextLimit, // texts read from controls, with their zero byte
    ExePathSize = MAX_PATH,
    // A folder's path with a separator and a name of up to 12 bytes behind
    // it, or its parent's with the same.
    DeletionPathSize = Win32PathLimit + 14,
    NoHoverLine = Win32NoHoverLine,
    StatusFontCount = 32                // smaller UI fonts kept for the status line, one per height
};
static_assert((int)PathBufferSize <= (int)PathCapacity, "the core's working path holds a Win32 pattern");

struct AppState : CoreState {
    WIN32_FIND_DATAA findData;  // the entry the folder listing delivered last
    int firstEntryPending;      // the listing just opened has its first entry in findData
    HGLOBAL clipboardBlock;     // the block being filled for the clipboard

    const char* deletionPath;   // the folder being deleted, as its line names it
    int deletionLength;
    char deletionFile[DeletionPathSize];   // the file set aside: where it was in the folder,
    char deletionAside[DeletionPathSize];  // and where it is beside the folder; empty: none

    UINT menuTrack;             // bits 0-15 highlighted item id, bit 16 right button seen
    int clampDepth;             // clamps running, nested through their own moves

    HWND tooltipWnd;
    TOOLINFOA toolInfo;

    HWND mainWnd;
    HWND folderCombo;
    HWND searchButton;
    HWND statusText;
    HWND deleteButton;
    HWND listBox;
    HWND oneStageCheck;         // needed during start-up only
    HWND dsktpIniCheck;
    HDC listDC;
    WNDPROC oldListProc;
    HFONT uiFont;
    HFONT statusFonts[StatusFontCount]; // the UI font made smaller for status texts too wide for
                                        // it, at heights from SmallestFittedTextHeight up; made as needed
    int statusFontHeight;       // the height of the one of them drawn in last; 0 before any
    int fontUnit;
    int frameLeft;
    int frameTop;
    HICON appIcon;
    HINSTANCE instance;
};

extern AppState app;
