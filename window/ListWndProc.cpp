// The result list's subclass: hover tracking, drag toggling, the caret under
// the right button, the context menu, its keys and the times tooltip.
#include "../core/AppState.h"

// 1 when a hit-test value names a line of the list.
static int NamesLine(UINT value)
{
    return value < app.resultCount;
}

// Opens the context menu for the line under the mouse.
static void OnListContextMenu(LPARAM lParam)
{
    if (!NamesLine(app.hoverIndex)) return;
    app.contextLineLength = ReadListLine((int)app.hoverIndex, app.contextLine, sizeof(app.contextLine));
    if (app.contextLineLength < 0) return;
    HMENU menu = GetSubMenu(GetMenu(app.mainWnd), 4);
    TrackPopupMenu(menu, 0, (short)LOWORD(lParam), (short)HIWORD(lParam), 0, app.mainWnd, NULL);
}

// Follows the mouse over the lines while the program is idle.
static void OnListMouseMove(WPARAM buttons, LPARAM lParam)
{
    if (app.busy != Idle) return;
    UINT value = (UINT)SendMessageA(app.listBox, LB_ITEMFROMPOINT, 0, lParam);
    if (value == app.hoverIndex) return;
    app.hoverIndex = value;
    if (buttons & MK_LBUTTON) {
        if (!NamesLine(value)) return;
        BOOL selected = SendMessageA(app.listBox, LB_GETSEL, value, 0) != 0;
        SendMessageA(app.listBox, LB_SETSEL, !selected, value);
        UpdateStatus(2);
    } else if (buttons & MK_RBUTTON) {
        SendMessageA(app.listBox, LB_SETCARETINDEX, value, FALSE);
    } else if (app.settings.tipTime & 1) {
        RemoveTimesTool();
        if (NamesLine(value)) AddTimesTool((int)value);
    }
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
        PostMessageA(app.mainWnd, WM_COMMAND, IDC_DELETE, 1);
        return 0;
    case WM_CHAR:
        if (wParam == 1) {   // Ctrl+A
            MainWndProc(NULL, WM_COMMAND, IDM_SELALL, 0);
            return 0;
        }
        if (wParam == 3) {   // Ctrl+C
            CopyToClipboard(-1);
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        OnListMouseMove(wParam, lParam);
        break;
    case WM_LBUTTONDOWN:
        PostMessageA(app.mainWnd, WM_COMMAND, MAKEWPARAM(IDC_LIST, LBN_SELCHANGE), 0);
        break;
    case WM_RBUTTONDOWN:
        SendMessageA(hwnd, LB_SETCARETINDEX, app.hoverIndex, FALSE);
        SetFocus(hwnd);
        break;
    }
    return CallWindowProcA(app.oldListProc, hwnd, msg, wParam, lParam);
}
