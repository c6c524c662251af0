#include "TimesTip.h"
#include "AppState.h"
#include "../core/Texts.h"

enum {
    ToolInfoSize = 44,          // TOOLINFOW up to and including lParam
    TipMaxWidth = 1200          // wider lines wrap; the text breaks at its CR LF pairs
};

// Loads the common controls library, which registers the tooltip class as it
// loads; nothing else in the process need have loaded it. It is taken from the
// system folder by its full path: by name alone a comctl32.dll lying beside
// the program would be found first.
static void LoadCommonControls()
{
    WCHAR path[MAX_PATH + 16];
    UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    lstrcatW(path, L"\\comctl32.dll");
    LoadLibraryW(path);
}

void CreateTimesTip()
{
    LoadCommonControls();
    app.tooltipWnd = CreateWindowExW(0, L"tooltips_class32", NULL, TTS_ALWAYSTIP | TTS_NOPREFIX,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                     app.mainWnd, NULL, app.instance, NULL);
    if (!app.tooltipWnd) return;
    SendMessageW(app.tooltipWnd, TTM_SETDELAYTIME, TTDT_AUTOPOP, TipShowsMs);
    SendMessageW(app.tooltipWnd, TTM_SETDELAYTIME, TTDT_INITIAL, TipWaitsMs);
    SendMessageW(app.tooltipWnd, TTM_SETMAXTIPWIDTH, 0, TipMaxWidth);
    TOOLINFOW& tool = app.toolInfo;
    tool.cbSize = 0;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = app.mainWnd;
    tool.uId = (UINT_PTR)app.listBox;
    tool.hinst = app.instance;
    tool.lpszText = app.toolText;
    tool.lParam = 0;
}

void RemoveTimesTool()
{
    if (app.toolInfo.cbSize == 0) return;
    SendMessageW(app.tooltipWnd, TTM_DELTOOLW, 0, (LPARAM)&app.toolInfo);
    app.toolInfo.cbSize = 0;
}

// The text's labels and date marks are Japanese, in code page 932.
void AddTimesTool(int index, const char* text)
{
    if (WideFromJapanese(text, app.toolText, TipTextSize) < 0) return;
    SendMessageW(app.listBox, LB_GETITEMRECT, index, (LPARAM)&app.toolInfo.rect);
    app.toolInfo.lpszText = app.toolText;
    app.toolInfo.cbSize = ToolInfoSize;
    SendMessageW(app.tooltipWnd, TTM_ADDTOOLW, 0, (LPARAM)&app.toolInfo);
}

void ActivateTimesTip(int on)
{
    SendMessageW(app.tooltipWnd, TTM_ACTIVATE, on, 0);
}
