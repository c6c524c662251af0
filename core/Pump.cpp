// The message pump of long work and the gates that turn commands and close
// requests into cancellation while it runs.
#include "AppState.h"

int PumpMessages()
{
    MSG msg;
    int dispatched = 0;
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
        Sleep(811);
        return 0;
    }
    return 1;
}

int CommandGate(WPARAM wParam)
{
    WORD code = HIWORD(wParam);
    if (code >= 3 && code <= 5) return 0;   // focus moves between controls
    if (app.busy > 0) app.busy = CancelRequested;
    return 0;
}

int CloseGate()
{
    if (app.busy > 0) app.busy = CancelRequested;
    return 0;
}
