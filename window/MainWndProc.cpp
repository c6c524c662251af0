// The main window procedure: every message and command of the main window is
// handled here or handed to the routine of the part that owns it.
#include "../core/AppState.h"

// Saves the settings, hands the list its own procedure back and destroys the
// window; the result tells the system whether the log-on may end.
static LRESULT OnOrderlyClose(HWND hwnd, UINT msg)
{
    if (app.busy != Idle) return CloseGate();
    SaveSettings();
    ReleaseDC(app.listBox, app.listDC);
    SetWindowLongA(app.listBox, GWL_WNDPROC, (LONG)app.oldListProc);
    DestroyWindow(hwnd);
    return msg & 1;
}

// Stores a check box's state in its option and empties the result list.
static void OnOptionBox(HWND box, uint32_t* option)
{
    *option = (uint32_t)SendMessageA(box, BM_GETCHECK, 0, 0);
    UpdateStatus(-1);
}

// Puts the main window above or among the ordinary windows as topMost says.
static void ApplyTopMost()
{
    SetWindowPos(app.mainWnd, (HWND)(INT_PTR)((int)app.settings.topMost - 2), 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE);
}

// The Set'g option at index 0 (Top Most), 1 (Recycle) or 2 (Tip Time).
static uint32_t* SetgOption(int index)
{
    switch (index) {
    case 0: return &app.settings.topMost;
    case 1: return &app.settings.recycle;
    default: return &app.settings.tipTime;
    }
}

// Flips a Set'g option and applies it.
static void OnToggleOption(int index)
{
    uint32_t* option = SetgOption(index);
    // Only bit 0 counts; a stored value the menu has not reduced yet still
    // turns into 0 or 1, so Top Most never asks for another z-order.
    *option = (*option & 1) ^ 1;
    if (index == 0) ApplyTopMost();
    if (index == 2) ActivateTimesTip(app.settings.tipTime);
}

// Opens the help file beside the program with the shell.
static void OnHelp()
{
    char helpPath[ExePathSize];
    if (!BuildSiblingPath(helpPath, sizeof(helpPath), "chm")) return;
    ShellExecuteA(NULL, NULL, helpPath, NULL, NULL, SW_SHOWNORMAL);
}

// The About box, placed over the client area by the posted WM_PLACEPOPUP.
static void OnAbout(HWND hwnd)
{
    PostMessageA(hwnd, WM_PLACEPOPUP, 0, 0);
    MessageBoxA(hwnd,
                "Quarnevix version 1.6.2.0\r\n\r\n"
                "Finds the empty folders under a folder and deletes them,\r\n"
                "into the recycle bin or for good.",
                "Quarnevix  1.620", MB_OK);
}

// Grays the Edit items on an empty list and ticks the Set'g options.
static void OnInitMenuPopup(HMENU popup, int position)
{
    app.menuTrack = 0;
    if (position == 1) {
        UINT state = app.resultCount == 0 ? MF_GRAYED : MF_ENABLED;
        for (UINT id = IDM_SELREV; id <= IDM_COPY; id++)
            EnableMenuItem(popup, id, MF_BYCOMMAND | state);
    } else if (position == 2) {
        for (int index = 0; index < 3; index++) {
            uint32_t* option = SetgOption(index);
            *option &= 1;
            CheckMenuItem(popup, IDM_TOPMOST + index, MF_BYCOMMAND | (*option ? MF_CHECKED : MF_UNCHECKED));
        }
        ApplyTopMost();
    }
}

// Follows the highlighted menu item for the right-button activation.
static void OnMenuSelect(WPARAM wParam)
{
    UINT id = LOWORD(wParam);
    UINT flags = HIWORD(wParam);
    if ((flags & 0x13) == 0) app.menuTrack = id;
    else if (flags == 0xFFFF && (app.menuTrack & 0x10000)) return;
    else app.menuTrack = 0;
}

// Arms the highlighted item while the right button is down, and carries it
// out once the button has gone up: Alt closes the menu, then the command.
static void OnEnterIdle(WPARAM wParam, HWND hwnd)
{
    if (wParam != MSGF_MENU) return;
    if (GetAsyncKeyState(VK_RBUTTON) & 0x8000) {
        app.menuTrack |= 0x10000;
        return;
    }
    UINT id = app.menuTrack & 0xFFFF;
    if (!(app.menuTrack & 0x10000) || id <= 0x8000) return;
    PostMessageA(hwnd, WM_KEYDOWN, VK_MENU, 0);
    PostMessageA(hwnd, WM_KEYUP, VK_MENU, 0);
    PostMessageA(hwnd, WM_COMMAND, id, 1);
}

// Carries out a command that the busy gate let through.
static LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    int code = HIWORD(wParam);
    switch (id) {
    case IDC_FOLDER:
        if (code != CBN_DROPDOWN && code != CBN_CLOSEUP) break;
        OnFolderComboNotify(code);
        return 0;
    case IDC_LIST:
        if (code != LBN_SELCHANGE) break;
        UpdateStatus(2);
        return 0;
    case IDC_SEARCH:     RunSearch(); return 0;
    case IDC_DSKTPINI:   OnOptionBox((HWND)lParam, &app.settings.dsktpIni); return 0;
    case IDC_ONESTAGE:   OnOptionBox((HWND)lParam, &app.settings.oneStage); return 0;
    case IDC_DELETE:     DeleteFolders(id, hwnd); return 0;
    case IDM_DELEFOLDER: DeleteFolders(id, hwnd); return 0;
    case IDM_FOLDER:     OnFolderBrowse(lParam); return 0;
    case IDM_EXIT:       PostMessageA(app.mainWnd, WM_CLOSE, 0, 0); return 0;
    case IDM_SELREV:     SelectLines(id); return 0;
    case IDM_SELALL:     SelectLines(id); return 0;
    case IDM_SELCLR:     SelectLines(id); return 0;
    case IDM_COPY:       CopyToClipboard(-1); return 0;
    case IDM_TOPMOST:    OnToggleOption(0); return 0;
    case IDM_RECYCLE:    OnToggleOption(1); return 0;
    case IDM_TIPTIME:    OnToggleOption(2); return 0;
    case IDM_HELP:       OnHelp(); return 0;
    case IDM_ABOUT:      OnAbout(hwnd); return 0;
    case IDM_OPENSELF:   OpenSelf(); return 0;
    case IDM_OPENFOLDER: OpenFolder(); return 0;
    case IDM_COPYLINE:   CopyToClipboard((int)app.hoverIndex); return 0;
    }
    return DefWindowProcA(hwnd, WM_COMMAND, wParam, lParam);
}

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_MOVE:
        TrackWindowRect(msg);
        return 0;
    case WM_SIZE:
        LayoutControls(LOWORD(lParam), HIWORD(lParam));
        TrackWindowRect(msg);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) & 3) SetFocus(app.listBox);
        return 0;
    case WM_CLOSE:
        return OnOrderlyClose(hwnd, msg);
    case WM_QUERYENDSESSION:
        return OnOrderlyClose(hwnd, msg);
    case WM_GETMINMAXINFO:
        AnswerMinMaxInfo((MINMAXINFO*)lParam);
        return 0;
    case WM_COMMAND:
        if (app.busy != Idle) return CommandGate(wParam);
        return OnCommand(hwnd, wParam, lParam);
    case WM_INITMENUPOPUP:
        OnInitMenuPopup((HMENU)wParam, LOWORD(lParam));
        return 0;
    case WM_MENUSELECT:
        OnMenuSelect(wParam);
        return 0;
    case WM_ENTERIDLE:
        OnEnterIdle(wParam, hwnd);
        return 0;
    case WM_DROPFILES:
        OnDropFiles((HDROP)wParam);
        return 0;
    case WM_PLACEPOPUP:
        PlacePopup(wParam);
        return 0;
    case WM_SETFOLDERTEXT:
        OnSetFolderText(wParam, lParam);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
