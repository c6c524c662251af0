// The main window procedure: every message and command of the main window is
// handled here or handed to the core or to the shell's routine that owns it.
#include "AppState.h"
#include "MainWindow.h"
#include "Placement.h"
#include "WindowProcs.h"
#include "../core/Commands.h"
#include "../core/History.h"
#include "../core/LongWork.h"
#include <shellapi.h>

enum {
    MenuPositionEdit = 1,           // the Edit pop-up's place in the menu bar
    MenuPositionSetg = 2,           // the Set'g pop-up's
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
    SetWindowLongA(app.listBox, GWL_WNDPROC, (LONG)app.oldListProc);
    DestroyWindow(hwnd);
    return msg == WM_QUERYENDSESSION;
}

// Grays the Edit items on an empty list and ticks the Set'g options.
static void OnInitMenuPopup(HMENU popup, int position)
{
    app.menuTrack = 0;
    if (position == MenuPositionEdit) {
        UINT state = EditItemsEnabled() ? MF_ENABLED : MF_GRAYED;
        for (UINT id = IDM_SELREV; id <= IDM_COPY; id++)
            EnableMenuItem(popup, id, MF_BYCOMMAND | state);
    } else if (position == MenuPositionSetg) {
        PrepareSetgMenu();
        for (int index = 0; index < 3; index++)
            CheckMenuItem(popup, IDM_TOPMOST + index,
                          MF_BYCOMMAND | (OptionTicked(index) ? MF_CHECKED : MF_UNCHECKED));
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
    PostMessageA(hwnd, WM_KEYDOWN, VK_MENU, 0);
    PostMessageA(hwnd, WM_KEYUP, VK_MENU, 0);
    PostMessageA(hwnd, WM_COMMAND, id, RightButtonMark);
}

// A folder dropped onto the window: the first item only. Its path is taken
// into a buffer of its own, as a drop can arrive while long work uses
// pathBuffer; the size query comes first, because the copy reports only
// what it copied, and a path too long for the buffer is not taken at all.
static void OnDropFiles(HDROP drop)
{
    char dropped[FolderTextLimit];
    UINT needed = DragQueryFileA(drop, 0, NULL, 0);
    UINT length = needed < sizeof(dropped) ? DragQueryFileA(drop, 0, dropped, sizeof(dropped)) : 0;
    DragFinish(drop);
    if (length > 0) DropFolder(dropped, (int)length);
}

// Carries out a command the busy gate let through; a check box sends its
// state along, a menu command the right-button mark.
static LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    int arg = (int)lParam;
    if (id == IDC_DSKTPINI || id == IDC_ONESTAGE) arg = (int)SendMessageA((HWND)lParam, BM_GETCHECK, 0, 0);
    if (CarryOutCommand(id, HIWORD(wParam), arg)) return 0;
    return DefWindowProcA(hwnd, WM_COMMAND, wParam, lParam);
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
        if (!AdmitCommand(HIWORD(wParam))) return 0;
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
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
