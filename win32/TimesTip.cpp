#include "TimesTip.h"
#include "AppState.h"
#include "../core/Texts.h"

enum {
    ToolInfoSize = 44,          // TOOLINFOA up to and including lParam
    TipMaxWidth = 1200          // wider lines wrap; the text breaks at its CR LF pairs
};

// Loads the common controls library, which registers the tooltip class as it
// loads; nothing else in the process need have loaded it. It is taken from the
// system folder by its full path: by name alone a comctl32.dll lying beside
// the program would be found first.
static void LoadCommonControls()
{
    char path[MAX_PATH + 16];
    UINT length = GetSystemDirectoryA(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    lstrcatA(path, "\\comctl32.dll");
    LoadLibraryA(path);
}

void CreateTimesTip()
{
    LoadCommonControls();
    app.tooltipWnd = CreateWindowExA(0, "tooltips_class32", NULL, TTS_ALWAYSTIP | TTS_NOPREFIX,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                     app.mainWnd, NULL, app.instance, NULL);
    if (!app.tooltipWnd) return;
    SendMessageA(app.tooltipWnd, TTM_SETDELAYTIME, TTDT_AUTOPOP, TipShowsMs);
    SendMessageA(app.tooltipWnd, TTM_SETDELAYTIME, TTDT_INITIAL, TipWaitsMs);
    SendMessageA(app.tooltipWnd, TTM_SETMAXTIPWIDTH, 0, TipMaxWidth);
    TOOLINFOA& tool = app.toolInfo;
    tool.cbSize = 0;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = app.mainWnd;
    tool.uId = (UINT_PTR)app.listBox;
    tool.hinst = app.instance;
    tool.lpszText = app.tipText;
    tool.lParam = 0;
}

void RemoveTimesTool()
{
    if (app.toolInfo.cbSize == 0) return;
    SendMessageA(app.tooltipWnd, TTM_DELTOOLA, 0, (LPARAM)&app.toolInfo);
    app.toolInfo.cbSize = 0;
}

void AddTimesTool(int index, const char* text)
{
    SendMessageA(app.listBox, LB_GETITEMRECT, index, (LPARAM)&app.toolInfo.rect);
    app.toolInfo.lpszText = (LPSTR)text;
    app.toolInfo.cbSize = ToolInfoSize;
    SendMessageA(app.tooltipWnd, TTM_ADDTOOLA, 0, (LPARAM)&app.toolInfo);
}

void ActivateTimesTip(int on)
{
    SendMessageA(app.tooltipWnd, TTM_ACTIVATE, on, 0);
}
