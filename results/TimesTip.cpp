// The folder-times tooltip of the result list: one tool, renewed per line.
#include "../core/AppState.h"
#include "TimesFormat.h"

enum { ToolInfoSize = 44 };   // TOOLINFOA up to and including lParam

void CreateTimesTip()
{
    // The tooltip class comes with the common controls library; loading it
    // makes it register its classes wherever no other module has loaded it.
    LoadLibraryA("comctl32.dll");
    app.tooltipWnd = CreateWindowExA(0, "tooltips_class32", NULL, TTS_ALWAYSTIP | TTS_NOPREFIX,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                     app.mainWnd, NULL, app.instance, NULL);
    if (!app.tooltipWnd) return;
    SendMessageA(app.tooltipWnd, TTM_SETDELAYTIME, TTDT_AUTOPOP, 30000);
    SendMessageA(app.tooltipWnd, TTM_SETDELAYTIME, TTDT_INITIAL, 120);
    SendMessageA(app.tooltipWnd, TTM_SETMAXTIPWIDTH, 0, 1200);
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

void AddTimesTool(int index)
{
    if (ReadListLine(index, app.contextLine, sizeof(app.contextLine)) < 0) return;
    if (!FormatFolderTimes()) return;
    SendMessageA(app.listBox, LB_GETITEMRECT, index, (LPARAM)&app.toolInfo.rect);
    app.toolInfo.cbSize = ToolInfoSize;
    SendMessageA(app.tooltipWnd, TTM_ADDTOOLA, 0, (LPARAM)&app.toolInfo);
}

void ActivateTimesTip(int on)
{
    SendMessageA(app.tooltipWnd, TTM_ACTIVATE, on, 0);
}

// A file time in local time, as the tooltip shows it.
static LocalTime ToLocalTime(const FILETIME& time)
{
    LocalTime result = {};
    FILETIME local;
    SYSTEMTIME parts;
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &parts)) return result;
    result.valid = 1;
    result.year = parts.wYear;
    result.month = parts.wMonth;
    result.day = parts.wDay;
    result.hour = parts.wHour;
    result.minute = parts.wMinute;
    result.second = parts.wSecond;
    return result;
}

int FormatFolderTimes()
{
    HANDLE folder = CreateFileA(app.contextLine, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_ATTRIBUTE_NORMAL, NULL);
    if (folder == INVALID_HANDLE_VALUE) return 0;
    FILETIME created = {}, accessed = {}, written = {};
    GetFileTime(folder, &created, &accessed, &written);
    CloseHandle(folder);
    LocalTime times[3] = { ToLocalTime(created), ToLocalTime(written), ToLocalTime(accessed) };
    FormatTimesText(app.tipText, times);
    return 1;
}
