// The Win32 program's one state record: the core's state, then the windows,
// handles and buffers of the Win32 shell.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "../core/Commands.h"
#include "../core/CoreState.h"
#include "../core/Texts.h"
#include "../res/resource.h"
#include "WideText.h"

// Private messages; both lie above 0x8000, so the outer loop lets ordinary
// messages overtake them.
#define WM_PLACEPOPUP    0x8002
#define WM_SETFOLDERTEXT 0x800A

// The main window's class and title.
inline constexpr WCHAR ProgramClassName[] = L"" PROGRAM_NAME;

enum {
    // The limits of texts as the ANSI code page counts them (WideText.h):
    // what the program held before its texts were Unicode, so that every
    // text it keeps fits where it fitted then.
    PathLimit = Win32PathLimit,         // longest path the search enters
    PathBufferSize = Win32PathLimit + 4,// the path, then "\*" and two zero bytes
    FolderTextLimit = Win32FolderTextLimit, // texts read from controls, with their zero byte
    // The same limits in the core's UTF-8 bytes: every byte the code page
    // counts stands for at least one UTF-16 unit.
    Utf8PathLimit = Win32PathLimit * Utf8BytesPerUnit,
    Utf8FolderTextSize = (Win32FolderTextLimit - 1) * Utf8BytesPerUnit + 1,
    // A folder's path in UTF-16 with a separator and a name of up to 12
    // units behind it, or its parent's with the same; and a name.
    WidePathSize = Utf8PathLimit + 16,
    EntryNameSize = MAX_PATH * Utf8BytesPerUnit,
    NoHoverLine = Win32NoHoverLine,
    StatusFontCount = 32,               // smaller UI fonts kept for the status line, one per height
    // Folders open for deletion at once: a line's folder and the subfolders
    // below it down to the deepest, each a separator and a character longer.
    DeletionDepthMax = PathLimit / 2 + 1
};
static_assert((int)Utf8PathLimit + 4 <= (int)PathCapacity, "the core's working path holds a Win32 pattern");

// A folder held open by a deletion: its handle, shared for reading and
// writing but not for deletion, so that while it is held nobody renames,
// moves or removes it; and who it is.
struct HeldFolder {
    HANDLE handle;              // INVALID_HANDLE_VALUE while it is not held
    FolderId id;
};

// One folder open for deletion: a line's folder, or a subfolder opened
// inside the innermost one open. Its path is the head of deletionWide.
struct DeletionTarget {
    int length;                 // its path's UTF-16 units at the head of deletionWide
    HeldFolder folder;          // the folder, let go only for its own removal
    HeldFolder aside;           // its set-aside folder, while the deletion holds it
    int asideMade;              // 1: the deletion made its set-aside folder, which holds what it set aside
    int faultReason;            // the LeftReason of its last step that failed,
    int faultError;             // and the system's error code behind it
};

// The id of the folder a walk's listing opened last, taken as it was listed.
struct ListedFolder {
    HANDLE find;
    FolderId id;
};

// The parent of the line listed last, and who it was.
struct ParentSeen {
    WCHAR path[WidePathSize];
    int length;                 // 0: none
    FolderId id;
};

struct AppState : CoreState {
    WIN32_FIND_DATAW findData;  // the entry the folder listing delivered last
    char entryName[EntryNameSize];  // its name, as the core reads it
    int firstEntryPending;      // the listing just opened has its first entry in findData
    WCHAR widePath[WidePathSize];   // a path of the core's, for the file call at hand

    const char* deletionPath;   // the line being deleted, as the list names it
    WCHAR deletionWide[WidePathSize];   // the path of the innermost folder open for deletion
    DeletionTarget deletions[DeletionDepthMax]; // the folders open for deletion, outermost first
    int deletionDepth;          // how many are open
    HANDLE deletionWay[DeletionDepthMax];   // the walk's start and each folder below it down to the
    int deletionWayDepth;       // line's parent, held while the line's folder is open; how many
    ListedFolder listed;
    ParentSeen parentSeen;
    int openFaultReason;        // why the last opening of a folder for deletion opened none,
    int openFaultError;         // and the system's error code behind it

    UINT menuTrack;             // bits 0-15 highlighted item id, bit 16 right button seen
    int clampDepth;             // clamps running, nested through their own moves

    HWND tooltipWnd;
    TOOLINFOW toolInfo;
    WCHAR toolText[TipTextSize];        // the tip's text as the tool holds it
    WCHAR dialogStart[MAX_PATH];        // the folder the folder dialog is asked to select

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

// 1 when a text of units UTF-16 units fits the folder text: its code-page
// form takes at most 259 bytes, as every folder text did before the texts
// were Unicode, and still does in the settings file.
inline int FitsFolderText(const WCHAR* text, int units)
{
    return units < FolderTextLimit && FitsCodePage(text, units, FolderTextLimit - 1);
}
