// The start-up reference of the benchmark: a window-only program with the
// main window's class registration (icon, menu, styles, background), its font
// choice and default size, shown the same way, and nothing else.
#include <windows.h>
#include "../res/resource.h"
#include "../core/Layout.h"

static LRESULT CALLBACK BareWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

extern "C" __attribute__((force_align_arg_pointer)) void __cdecl BareEntry(void)
{
    HINSTANCE instance = GetModuleHandleA(NULL);
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = BareWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_APP));
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszMenuName = MAKEINTRESOURCEA(IDR_MENU);
    wc.lpszClassName = "QxBareWindow";
    RegisterClassExA(&wc);

    LOGFONTA font;
    int unit = 16;
    if (SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof(font), &font, 0))
        unit = FontUnitFromHeight(font.lfHeight, 1);
    int clientWidth, clientHeight;
    DefaultClientSize(unit, &clientWidth, &clientHeight);
    RECT frame = { 0, 0, clientWidth, clientHeight };
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, TRUE, WS_EX_OVERLAPPEDWINDOW);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    HWND wnd = CreateWindowExA(WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_ACCEPTFILES | WS_EX_TOPMOST,
                               "QxBareWindow", "QxBareWindow", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                               0, 0, width, height, NULL, NULL, instance, NULL);
    SetWindowPos(wnd, HWND_NOTOPMOST, 0, 0, width, height, SWP_SHOWWINDOW);
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    ExitProcess(0);
}
