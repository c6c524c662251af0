// The message pump of long work and the gates that turn commands and close
// requests into cancellation while it runs.
#include "AppState.h"

// While long work runs, the list and the status line are painted at a steady
// pace instead of at each change: a change then costs no drawing, and the
// user still sees both move many times a second. What they hold, the
// selection, the caret and the top line change exactly as they would anyway.
enum {
    PaintInterval = 49,        // milliseconds: just over 20 paints a second
    ScrollBarPaintEvery = 5    // paints: a themed scroll bar costs ten times the lines
};

// Sends a message to the list with its window marked hidden for that moment,
// as WM_SETREDRAW marks any window: the list box then scrolls no pixels,
// draws no focus rectangle or scroll bar and leaves nothing to paint. No
// message is handled in between, so nothing sees the mark. Setting the style
// bit directly costs fewer round trips than WM_SETREDRAW's validation does.
static LRESULT SendToHiddenList(UINT msg, WPARAM wParam, LPARAM lParam)
{
    LONG style = GetWindowLongA(app.listBox, GWL_STYLE);
    SetWindowLongA(app.listBox, GWL_STYLE, style & ~WS_VISIBLE);
    LRESULT result = SendMessageA(app.listBox, msg, wParam, lParam);
    SetWindowLongA(app.listBox, GWL_STYLE, style);
    return result;
}

// Keeps the list and the status line from drawing each change as it comes.
static void HoldPainting()
{
    SendMessageA(app.listBox, WM_SETREDRAW, FALSE, 0);
    SendMessageA(app.statusText, WM_SETREDRAW, FALSE, 0);
}

// Draws the status line and the list's lines as they stand, and lets them
// draw again; the list's scroll bars too when scrollBars is set.
static void ReleasePainting(int scrollBars)
{
    SendMessageA(app.statusText, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(app.statusText, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (scrollBars) {
        // Turning redraw back on draws the list's scroll bars as they are now.
        SendMessageA(app.listBox, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(app.listBox, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        return;
    }
    // Only the lines: hidden, the list box turns its redraw back on without
    // drawing its scroll bars, draws its lines straight into a device
    // context, and the frame's paint that it left pending is dropped.
    SendToHiddenList(WM_SETREDRAW, TRUE, 0);
    HDC dc = GetDC(app.listBox);
    SendMessageA(app.listBox, WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT);
    ReleaseDC(app.listBox, dc);
    RedrawWindow(app.listBox, NULL, NULL, RDW_VALIDATE | RDW_FRAME | RDW_NOCHILDREN);
}

// Paints what long work has changed, when the pace allows.
static void PacePainting()
{
    DWORD now = GetTickCount();
    if (now - app.paintTick < PaintInterval) return;
    app.paintCount++;
    ReleasePainting(app.paintCount % ScrollBarPaintEvery == 0);
    HoldPainting();
    app.paintTick = GetTickCount();
}

// Changes the list (a caret move, a selection): during long work without
// letting it draw or scroll pixels, else as usual.
LRESULT ChangeList(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (app.busy == Idle) return SendMessageA(app.listBox, msg, wParam, lParam);
    return SendToHiddenList(msg, wParam, lParam);
}

// Marks long work as running and holds the painting of the list and the
// status line until the pace allows it.
void BeginLongWork()
{
    app.busy = Busy;
    HoldPainting();
    app.paintTick = GetTickCount();
    app.paintCount = 0;
}

// Marks long work as ended and shows the list and the status line as they are.
void EndLongWork()
{
    app.busy = Idle;
    ReleasePainting(1);
    // A check box clicked during the work shows a mark that the gate kept
    // from its option: it shows the option again.
    SendMessageA(app.dsktpIniCheck, BM_SETCHECK, app.settings.dsktpIni, 0);
    SendMessageA(app.oneStageCheck, BM_SETCHECK, app.settings.oneStage, 0);
}

// Handles at most five waiting messages without waiting for any; 1 go on,
// 0 cancelled ("Canceled" shown for 811 ms), -1 the program is closing.
int PumpMessages()
{
    MSG msg;
    int dispatched = 0;
    PacePainting();
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message >= WM_CLOSE && msg.message <= WM_QUIT) {
            // The work unwinds at once; the request is posted again so that
            // the loop outside it carries it out.
            if (msg.message == WM_QUIT) PostQuitMessage((int)msg.wParam);
            else PostMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            return -1;
        }
        if (msg.message == WM_KEYDOWN && (msg.wParam == VK_ESCAPE || msg.wParam == 'X')) {
            if (app.busy > 0) app.busy = CancelRequested;
            break;
        }
        DispatchMessageA(&msg);
        if (++dispatched >= 5) break;
    }
    if (app.busy < 0) {
        SetWindowTextA(app.statusText, "Canceled");
        ReleasePainting(1);   // shown for the whole pause; the work ends now
        Sleep(811);
        return 0;
    }
    return 1;
}

// A command during long work: a cancel request, unless it only tells of
// the focus moving.
int CommandGate(WPARAM wParam)
{
    WORD code = HIWORD(wParam);
    if (code >= 3 && code <= 5) return 0;   // focus moves between controls
    if (app.busy > 0) app.busy = CancelRequested;
    return 0;
}

// A close request during long work: refused, and a cancel request.
int CloseGate()
{
    if (app.busy > 0) app.busy = CancelRequested;
    return 0;
}
