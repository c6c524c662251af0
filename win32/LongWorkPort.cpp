#include "LongWorkPort.h"
#include "AppState.h"
#include "Win32Port.h"
#include "../core/PortParts.h"

enum {
    PumpMessagesPerStep = 5     // a step handles at most this many messages
};

// Sends a message to the list with its window marked hidden for that moment,
// as WM_SETREDRAW marks any window: the list box then scrolls no pixels,
// draws no focus rectangle or scroll bar and leaves nothing to paint. No
// message is handled in between, so nothing sees the mark. Setting the style
// bit directly costs fewer round trips than WM_SETREDRAW's validation does.
static LRESULT SendToHiddenList(UINT msg, WPARAM wParam, LPARAM lParam)
{
    LONG style = GetWindowLongW(app.listBox, GWL_STYLE);
    SetWindowLongW(app.listBox, GWL_STYLE, style & ~WS_VISIBLE);
    LRESULT result = SendMessageW(app.listBox, msg, wParam, lParam);
    SetWindowLongW(app.listBox, GWL_STYLE, style);
    return result;
}

LRESULT ChangeList(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (app.busy == Idle) return SendMessageW(app.listBox, msg, wParam, lParam);
    return SendToHiddenList(msg, wParam, lParam);
}

// Keeps the list and the status line from drawing each change as it comes.
static void HoldPainting()
{
    SendMessageW(app.listBox, WM_SETREDRAW, FALSE, 0);
    SendMessageW(app.statusText, WM_SETREDRAW, FALSE, 0);
}

// Draws the status line and the list's lines as they stand, and lets them
// draw again; the list's scroll bars too when withScrollBars is set.
static void ReleasePainting(int withScrollBars)
{
    SendMessageW(app.statusText, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(app.statusText, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (withScrollBars) {
        // Turning redraw back on draws the list's scroll bars as they are now.
        SendMessageW(app.listBox, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(app.listBox, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        return;
    }
    // Only the lines: hidden, the list box turns its redraw back on without
    // drawing its scroll bars, draws its lines straight into a device
    // context, and the frame's paint that it left pending is dropped.
    SendToHiddenList(WM_SETREDRAW, TRUE, 0);
    HDC dc = GetDC(app.listBox);
    SendMessageW(app.listBox, WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT);
    ReleaseDC(app.listBox, dc);
    RedrawWindow(app.listBox, NULL, NULL, RDW_VALIDATE | RDW_FRAME | RDW_NOCHILDREN);
}

// Handles at most five waiting messages without waiting for any. A close or
// quit request is posted again, so that the loop outside the work carries it
// out once the work has unwound.
static int PumpStep()
{
    MSG msg;
    int dispatched = 0;
    while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message >= WM_CLOSE && msg.message <= WM_QUIT) {
            if (msg.message == WM_QUIT) PostQuitMessage((int)msg.wParam);
            else PostMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            return PumpClosing;
        }
        // Escape and X cancel, with or without Shift or Ctrl, whatever window
        // they are for; with Alt they come as WM_SYSKEYDOWN and are dispatched.
        if (msg.message == WM_KEYDOWN && (msg.wParam == VK_ESCAPE || msg.wParam == 'X')) return PumpCancelKey;
        // Not translated: keys pressed during long work give no characters.
        DispatchMessageW(&msg);
        if (++dispatched >= PumpMessagesPerStep) break;
    }
    return PumpGoOn;
}

static void Pause(int milliseconds)
{
    Sleep((DWORD)milliseconds);
}

static uint32_t ClockMs()
{
    return GetTickCount();
}

static int ShiftDown()
{
    return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
}

void FillLongWorkPort(Port* table)
{
    LONG_WORK_PORT_ENTRIES(FILL_PORT_ENTRY)
}
