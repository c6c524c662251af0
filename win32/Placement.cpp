#include "Placement.h"
#include "AppState.h"
#include "../core/History.h"
#include "../core/PlacementMath.h"
#include <shlobj.h>

void TrackWindowRect(UINT msg)
{
    LONG style = GetWindowLongA(app.mainWnd, GWL_STYLE);
    if ((style & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE)) != WS_VISIBLE) return;
    if (msg == WM_MOVE) ClampToMonitor(app.mainWnd);
    GetWindowRect(app.mainWnd, (RECT*)&app.settings.windowRect);
}

// 1 when the screen point lies on some monitor.
static int IsOnMonitor(LONG x, LONG y)
{
    POINT point = { x, y };
    return MonitorFromPoint(point, MONITOR_DEFAULTTONULL) != NULL;
}

// The clamp's own move runs it once more through WM_MOVE; deeper nesting is
// cut off, since a window taller than about twice the work area would
// otherwise bounce between two places for ever.
void ClampToMonitor(HWND hwnd)
{
    if (app.clampDepth >= 2) return;
    RECT r;
    if (!GetWindowRect(hwnd, &r)) return;
    if (IsOnMonitor(r.left, r.top) && IsOnMonitor(r.right, r.bottom)) return;
    POINT centre = { (LONG)(((LONGLONG)r.left + r.right) / 2), (LONG)(((LONGLONG)r.top + r.bottom) / 2) };
    MONITORINFO info;
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoA(MonitorFromPoint(centre, MONITOR_DEFAULTTONEAREST), &info)) return;
    int32_t left, top;
    ClampedPosition((const PlaceRect*)&r, (const PlaceRect*)&info.rcWork,
                    GetSystemMetrics(SM_CYCAPTION) / 2, &left, &top);
    app.clampDepth++;
    SetWindowPos(hwnd, NULL, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    app.clampDepth--;
}

void PlacePopup(WPARAM preselect)
{
    HWND popup = GetLastActivePopup(app.mainWnd);
    if (!popup || popup == app.mainWnd) return;
    SendMessageA(popup, WM_SETICON, ICON_BIG, (LPARAM)app.appIcon);
    RECT r;
    if (!GetWindowRect(popup, &r)) return;
    int width = r.right - r.left;
    int height = r.bottom - r.top;
    if (preselect) {
        // Posted, not sent: the dialog reads pathBuffer when it handles it.
        if (ReadFolderText(app.pathBuffer) > 0)
            PostMessageA(popup, BFFM_SETSELECTIONA, TRUE, (LPARAM)app.pathBuffer);
    }
    int x = PopupCoordinate(app.settings.windowRect.left + app.frameLeft, width,
                            GetSystemMetrics(SM_CXSCREEN));
    int y = PopupCoordinate(app.settings.windowRect.top + app.frameTop, height,
                            GetSystemMetrics(SM_CYSCREEN));
    SetWindowPos(popup, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
