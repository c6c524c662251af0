#include "Placement.h"
#include "AppState.h"
#include "../core/History.h"
#include "../core/Settings.h"
#include "../core/PlacementMath.h"
#include <shlobj.h>

void TrackWindowRect(UINT msg)
{
    LONG style = GetWindowLongW(app.mainWnd, GWL_STYLE);
    if ((style & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE)) != WS_VISIBLE) return;
    if (msg == WM_MOVE) ClampToMonitor(app.mainWnd);
    RECT r;
    if (GetWindowRect(app.mainWnd, &r)) KeepWindowRect(r.left, r.top, r.right, r.bottom);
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
    if (!GetMonitorInfoW(MonitorFromPoint(centre, MONITOR_DEFAULTTONEAREST), &info)) return;
    int32_t left, top;
    ClampedPosition((const PlaceRect*)&r, (const PlaceRect*)&info.rcWork,
                    GetSystemMetrics(SM_CYCAPTION) / 2, &left, &top);
    app.clampDepth++;
    SetWindowPos(hwnd, NULL, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    app.clampDepth--;
}

enum {
    MaxMonitors = 16    // monitors the first showing takes into account
};

// The monitors as the placement arithmetic takes them.
struct MonitorList {
    PlaceScreen screens[MaxMonitors];
    int count;
};

// A rectangle as the placement arithmetic takes it.
static PlaceRect PlaceRectOf(const RECT& r)
{
    return { (int32_t)r.left, (int32_t)r.top, (int32_t)r.right, (int32_t)r.bottom };
}

// Adds one monitor's rectangle and work area to the list.
static BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list)
{
    MonitorList* monitors = (MonitorList*)list;
    MONITORINFO info;
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info)) {
        PlaceScreen& screen = monitors->screens[monitors->count++];
        screen.area = PlaceRectOf(info.rcMonitor);
        screen.work = PlaceRectOf(info.rcWork);
    }
    return monitors->count < MaxMonitors;
}

void StoredShowingRect(RECT* shown)
{
    MonitorList monitors;
    monitors.count = 0;
    EnumDisplayMonitors(NULL, NULL, AddMonitor, (LPARAM)&monitors);
    if (!monitors.count) {
        // No monitor reported: the virtual screen stands for one.
        PlaceScreen& screen = monitors.screens[monitors.count++];
        int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
        screen.area = { x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN) };
        screen.work = screen.area;
    }
    const ScreenRect& r = app.settings.windowRect;
    const PlaceRect stored = { r.left, r.top, r.right, r.bottom };
    PlaceRect place;
    StoredWindowPlace(&stored, monitors.screens, monitors.count, GetSystemMetrics(SM_CYCAPTION) / 2, &place);
    *shown = { place.left, place.top, place.right, place.bottom };
}

void PlacePopup(WPARAM preselect)
{
    HWND popup = GetLastActivePopup(app.mainWnd);
    if (!popup || popup == app.mainWnd) return;
    SendMessageW(popup, WM_SETICON, ICON_BIG, (LPARAM)app.appIcon);
    RECT r;
    if (!GetWindowRect(popup, &r)) return;
    int width = r.right - r.left;
    int height = r.bottom - r.top;
    if (preselect) {
        // Posted, not sent: the dialog reads the folder when it handles it.
        const char* folder = DialogStartFolder();
        if (folder && WideFromUtf8(folder, app.dialogStart, MAX_PATH) >= 0)
            PostMessageW(popup, BFFM_SETSELECTIONW, TRUE, (LPARAM)app.dialogStart);
    }
    int x = PopupCoordinate(app.settings.windowRect.left + app.frameLeft, width,
                            GetSystemMetrics(SM_CXSCREEN));
    int y = PopupCoordinate(app.settings.windowRect.top + app.frameTop, height,
                            GetSystemMetrics(SM_CYSCREEN));
    SetWindowPos(popup, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
