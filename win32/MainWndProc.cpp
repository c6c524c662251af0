// The main window procedure: every message and command of the main window is
// handled here or handed to the core or to the shell's routine that owns it.
#include "AppState.h"
#include "MainWindow.h"
#include "Placement.h"
#include "WindowProcs.h"
#include "../core/Commands.h"
#include "../core/History.h"
#include "../core/LongWork.h"
#include "../core/Menus.h"
#include "../core/Settings.h"
#include <shellapi.h>

enum {
    // WM_MENUSELECT: an item that can't be chosen this way (MF_GRAYED |
    // MF_DISABLED | MF_POPUP), and the flags of a menu that closes.
    MenuItemNotChoosable = MF_GRAYED | MF_DISABLED | MF_POPUP,
    MenuClosingFlags = 0xFFFF,
    MenuTrackItem = 0xFFFF,         // menuTrack: the item highlighted last
    MenuTrackArmed = 0x10000,       // menuTrack: the right button was seen down on it
    FirstCommandId = 0x8000,        // every command id of the program lies above
    RightButtonMark = 1             // a command's lParam when the right button chose it
};

// Saves the settings, hands the list its own procedure back and destroys the
// window; the result tells the system whether the log-on may end. During
// long work the request is refused and cancels the work.
static LRESULT OnOrderlyClose(HWND hwnd, UINT msg)
{
    if (!AdmitClose()) return 0;
    SaveSettings();
    ReleaseDC(app.listBox, app.listDC);
    SetWindowLongW(app.listBox, GWL_WNDPROC, (LONG)app.oldListProc);
    DestroyWindow(hwnd);
    return msg == WM_QUERYENDSESSION;
}

// Grays and ticks the items of the pop-up at position of the menu bar as
// the core's menu table says: the Edit items on an empty list, the Set'g
// options by their state.
static void OnInitMenuPopup(HMENU popup, int position)
{
    app.menuTrack = 0;
    if (position < 0 || position >= MenuCount) return;
    PrepareMenu(position);
    int count;
    const MenuItem* items = MenuItemsOf(position, &count);
    for (const MenuItem* item = items; item < items + count; item++) {
        if (!item->id) continue;    // a separator
        int state = MenuItemState(item->id);
        EnableMenuItem(popup, item->id, MF_BYCOMMAND | (state & ItemGrayed ? MF_GRAYED : MF_ENABLED));
        if (item->tickable)
            CheckMenuItem(popup, item->id, MF_BYCOMMAND | (state & ItemTicked ? MF_CHECKED : MF_UNCHECKED));
    }
}

// Follows the highlighted menu item for the right-button activation.
static void OnMenuSelect(WPARAM wParam)
{
    UINT id = LOWORD(wParam);
    UINT flags = HIWORD(wParam);
    if ((flags & MenuItemNotChoosable) == 0) app.menuTrack = id;
    else if (flags == MenuClosingFlags && (app.menuTrack & MenuTrackArmed)) return;
    else app.menuTrack = 0;
}

// Arms the highlighted item while the right button is down, and carries it
// out once the button has gone up: Alt closes the menu, then the command.
static void OnEnterIdle(WPARAM wParam, HWND hwnd)
{
    if (wParam != MSGF_MENU) return;
    if (GetAsyncKeyState(VK_RBUTTON) & 0x8000) {
        app.menuTrack |= MenuTrackArmed;
        return;
    }
    UINT id = app.menuTrack & MenuTrackItem;
    if (!(app.menuTrack & MenuTrackArmed) || id <= FirstCommandId) return;
    PostMessageW(hwnd, WM_KEYDOWN, VK_MENU, 0);
    PostMessageW(hwnd, WM_KEYUP, VK_MENU, 0);
    PostMessageW(hwnd, WM_COMMAND, id, RightButtonMark);
}

// A folder dropped onto the window: the first item only. Its path is taken
// into a buffer of its own, as a drop can arrive while long work uses
// the working path; the size query comes first, because the copy reports only
// what it copied, and a path too long for the folder text is not taken at all.
static void OnDropFiles(HDROP drop)
{
    WCHAR dropped[FolderTextLimit];
    char text[Utf8FolderTextSize];
    UINT needed = DragQueryFileW(drop, 0, NULL, 0);
    UINT units = needed < FolderTextLimit ? DragQueryFileW(drop, 0, dropped, FolderTextLimit) : 0;
    DragFinish(drop);
    if (units == 0 || !FitsFolderText(dropped, (int)units)) return;
    int length = Utf8FromWide(dropped, (int)units, text, sizeof(text));
    if (length > 0) DropFolder(text, length);
}

// A control's notification code in the program's terms. The codes 3 to 5
// (LBN_SELCANCEL, LBN_SETFOCUS, LBN_KILLFOCUS; CBN_SETFOCUS, CBN_KILLFOCUS,
// CBN_EDITCHANGE; BN_UNHILITE, BN_DISABLE, BN_DOUBLECLICKED) tell of the
// focus moving and the like; a menu command comes with code 0, as a click.
static int NotificationOf(UINT code)
{
    switch (code) {
    case BN_CLICKED:    return NotifyClicked;
    case LBN_SELCHANGE: return NotifySelectionChanged;
    case CBN_DROPDOWN:  return NotifyListOpens;
    case CBN_CLOSEUP:   return NotifyListCloses;
    }
    return code >= LBN_SELCANCEL && code <= LBN_KILLFOCUS ? NotifyFocusOnly : NotifyOther;
}

// Carries out a command the busy gate let through; a check box sends its
// state along, a menu command the right-button mark.
static LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    int arg = (int)lParam;
    if (id == IDC_DSKTPINI || id == IDC_ONESTAGE) arg = (int)SendMessageW((HWND)lParam, BM_GETCHECK, 0, 0);
    if (CarryOutCommand(id, NotificationOf(HIWORD(wParam)), arg)) return 0;
    return DefWindowProcW(hwnd, WM_COMMAND, wParam, lParam);
}

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_MOVE:
        TrackWindowRect(msg);
        return 0;
    case WM_SIZE:
        LayoutControls(LOWORD(lParam), HIWORD(lParam));
        TrackWindowRect(msg);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) & (WA_ACTIVE | WA_CLICKACTIVE)) SetFocus(app.listBox);
        return 0;
    case WM_CLOSE:
        return OnOrderlyClose(hwnd, msg);
    case WM_QUERYENDSESSION:
        return OnOrderlyClose(hwnd, msg);
    case WM_GETMINMAXINFO:
        AnswerMinMaxInfo((MINMAXINFO*)lParam);
        return 0;
    case WM_COMMAND:
        if (!AdmitCommand(NotificationOf(HIWORD(wParam)))) return 0;
        return OnCommand(hwnd, wParam, lParam);
    case WM_INITMENUPOPUP:
        OnInitMenuPopup((HMENU)wParam, LOWORD(lParam));
        return 0;
    case WM_MENUSELECT:
        OnMenuSelect(wParam);
        return 0;
    case WM_ENTERIDLE:
        OnEnterIdle(wParam, hwnd);
        return 0;
    case WM_DROPFILES:
        OnDropFiles((HDROP)wParam);
        return 0;
    case WM_PLACEPOPUP:
        PlacePopup(wParam);
        return 0;
    case WM_SETFOLDERTEXT:
        FolderTextRefresh((int)lParam);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}
