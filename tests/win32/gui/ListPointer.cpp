/*
 * Turns places in the result list into client coordinates, sends them as mouse messages, and gives
 * the tests access to the clipboard, the message queue and the tooltip's tool count. A menu runs
 * its own loop inside SendMessageA, so SendAndVisitMenu leaves a result pointer and a choice in
 * two file statics, and a timer callback fills in the result from within that loop.
 */
#include "ListPointer.h"

void PrepareListWindow()
{
    SetWindowPos(app.mainWnd, NULL, 40, 40, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2);
    PumpPending();
}

LPARAM ListPoint(int where, int dy)
{
    // The casts keep a negative y as 16 bits in the high word: with dy 0, -20 becomes 0xFFEC.
    if (where == AboveList) return MAKELPARAM(20, (WORD)(short)(-20 + dy));
    RECT line;
    if (where == BelowLines) {
        int count = (int)SendMessageA(app.listBox, LB_GETCOUNT, 0, 0);
        SendMessageA(app.listBox, LB_GETITEMRECT, count - 1, (LPARAM)&line);
        return MAKELPARAM(20, line.bottom + 20 + dy);
    }
    SendMessageA(app.listBox, LB_GETITEMRECT, where, (LPARAM)&line);
    return MAKELPARAM(20, (line.top + line.bottom) / 2 + dy);
}

void MoveMouse(int where, WPARAM keys)
{
    SendMessageA(app.listBox, WM_MOUSEMOVE, keys, ListPoint(where));
}

static MenuVisit* visit;
static char menuChoice;

// Runs inside the menu's own loop: records the open menu and ends it.
static void CALLBACK VisitOpenMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    // A timer repeats until it is killed, so killing it first makes this a single visit.
    KillTimer(NULL, timer);
    HWND menuWnd = FindWindowA("#32768", NULL);
    if (menuWnd && IsWindowVisible(menuWnd)) {
        visit->opened = true;
        HMENU menu = (HMENU)SendMessageA(menuWnd, MN_GETHMENU, 0, 0);
        visit->isContextMenu = GetMenuItemID(menu, 0) == IDM_OPENSELF;
        RECT rect;
        GetWindowRect(menuWnd, &rect);
        visit->topLeft = { rect.left, rect.top };
        visit->contextLine = app.contextLine.text;
        visit->contextLineLength = app.contextLine.length;
    }
    // The letter is posted, so the menu's loop reads it after this callback has returned.
    if (menuChoice) PostMessageA(app.mainWnd, WM_CHAR, (WPARAM)menuChoice, 0);
    else EndMenu();
}

MenuVisit SendAndVisitMenu(UINT msg, WPARAM wParam, LPARAM lParam, char choice)
{
    MenuVisit result;
    visit = &result;
    menuChoice = choice;
    UINT_PTR timer = SetTimer(NULL, 0, 100, VisitOpenMenu);
    SendMessageA(app.listBox, msg, wParam, lParam);
    // If no menu opened, the timer may still be running; it is stopped before visit is cleared,
    // because the callback writes through that pointer.
    KillTimer(NULL, timer);
    PumpPending();
    visit = NULL;
    return result;
}

std::string ClipboardText()
{
    std::string text;
    if (!OpenClipboard(NULL)) return "(clipboard busy)";
    HANDLE data = GetClipboardData(CF_TEXT);
    if (data) {
        const char* chars = (const char*)GlobalLock(data);
        if (chars) text = chars;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void SetClipboardText(const std::string& text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    OpenClipboard(NULL);
    EmptyClipboard();
    // From here on the system owns the block, so it is not freed.
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

bool PeekCommand(MSG* msg)
{
    return PeekMessageA(msg, app.mainWnd, WM_COMMAND, WM_COMMAND, PM_NOREMOVE) != 0;
}

int ToolCount()
{
    return (int)SendMessageA(app.tooltipWnd, TTM_GETTOOLCOUNT, 0, 0);
}
