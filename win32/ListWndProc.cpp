// The result list's subclass: hover tracking, drag toggling, the caret under
// the right button, the context menu, its keys and the times tooltip.
#include "AppState.h"
#include "WindowProcs.h"
#include "../core/ListInput.h"

enum {
    ContextMenuPosition = 4,    // the blank fifth pop-up of the menu bar
    CtrlA = 1,                  // the characters Ctrl+A and Ctrl+C give
    CtrlC = 3
};

// Opens the context menu for the line under the mouse.
static void OnListContextMenu(LPARAM lParam)
{
    if (!PrepareContextMenu()) return;
    HMENU menu = GetSubMenu(GetMenu(app.mainWnd), ContextMenuPosition);
    TrackPopupMenu(menu, 0, (short)LOWORD(lParam), (short)HIWORD(lParam), 0, app.mainWnd, NULL);
}

// Follows the mouse over the lines; the core ignores it during long work.
static void OnListMouseMove(WPARAM keys, LPARAM lParam)
{
    UINT hit = (UINT)SendMessageW(app.listBox, LB_ITEMFROMPOINT, 0, lParam);
    int buttons = 0;
    if (keys & MK_LBUTTON) buttons |= ListLeftButton;
    if (keys & MK_RBUTTON) buttons |= ListRightButton;
    ListMouseMove(buttons, hit);
}

// The list's own procedure gets every message this one does not consume.
LRESULT CALLBACK ListWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CONTEXTMENU:
        OnListContextMenu(lParam);
        return 0;
    case WM_KEYUP:
        if (wParam != VK_DELETE) break;
        PressListKey(ListKeyDelete);
        return 0;
    case WM_CHAR:
        if (wParam == CtrlA) {
            PressListKey(ListKeySelectAll);
            return 0;
        }
        if (wParam == CtrlC) {
            PressListKey(ListKeyCopyAll);
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        OnListMouseMove(wParam, lParam);
        break;
    case WM_LBUTTONDOWN:
        PostMessageW(app.mainWnd, WM_COMMAND, MAKEWPARAM(IDC_LIST, LBN_SELCHANGE), 0);
        break;
    case WM_RBUTTONDOWN:
        ListRightPress();
        break;
    }
    return CallWindowProcW(app.oldListProc, hwnd, msg, wParam, lParam);
}
