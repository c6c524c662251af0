// The folder-times tooltip of the result list: one tool, renewed per line.
#include "../core/AppState.h"
#include "TimesFormat.h"

enum { ToolInfoSize = 44 };   // TOOLINFOA up to and including lParam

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

// Creates the tooltip control and fills the tool record, without a tool yet.
void CreateTimesTip()
{
    LoadCommonControls();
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

// Unregisters the tool, if one is registered.
void RemoveTimesTool()
{
    if (app.toolInfo.cbSize == 0) return;
    SendMessageA(app.tooltipWnd, TTM_DELTOOLA, 0, (LPARAM)&app.toolInfo);
    app.toolInfo.cbSize = 0;
}

// Registers the tool for line index when its folder's times can be read.
void AddTimesTool(int index)
{
    if (ReadListLine(index, app.contextLine, sizeof(app.contextLine)) < 0) return;
    if (!FormatFolderTimes()) return;
    SendMessageA(app.listBox, LB_GETITEMRECT, index, (LPARAM)&app.toolInfo.rect);
    app.toolInfo.cbSize = ToolInfoSize;
    SendMessageA(app.tooltipWnd, TTM_ADDTOOLA, 0, (LPARAM)&app.toolInfo);
}

// Lets the control show tips (on 1) or keeps it silent (on 0).
void ActivateTimesTip(int on)
{
    SendMessageA(app.tooltipWnd, TTM_ACTIVATE, on, 0);
}

// A file time in local time, as the tooltip shows it. A time of 0 is one the
// file system does not keep, and reads as unknown like one that can't be
// converted.
static LocalTime ToLocalTime(const FILETIME& time)
{
    LocalTime result = {};
    FILETIME local;
    SYSTEMTIME parts;
    if (time.dwLowDateTime == 0 && time.dwHighDateTime == 0) return result;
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

// Builds tipText for the folder named by contextLine; 0 when it can't be opened.
int FormatFolderTimes()
{
    HANDLE folder = CreateFileA(app.contextLine, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_ATTRIBUTE_NORMAL, NULL);
    if (folder == INVALID_HANDLE_VALUE) return 0;
    FILETIME created = {}, accessed = {}, written = {};
    if (!GetFileTime(folder, &created, &accessed, &written)) created = accessed = written = FILETIME{};
    CloseHandle(folder);
    LocalTime times[3] = { ToLocalTime(created), ToLocalTime(written), ToLocalTime(accessed) };
    FormatTimesText(app.tipText, times);
    return 1;
}
