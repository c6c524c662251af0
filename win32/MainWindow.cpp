#include "MainWindow.h"
#include "AppState.h"
#include "Placement.h"
#include "WindowProcs.h"
#include "../core/Layout.h"
#include "../core/Settings.h"
#include "../core/Texts.h"

static const DWORD MainStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
static const DWORD MainExStyle = WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_ACCEPTFILES | WS_EX_TOPMOST;

// Picks the UI font and the layout unit U; FALSE when no font description can be read.
static BOOL ChooseUiFont()
{
    LOGFONTW font;
    if (SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(font), &font, 0)) {
        app.uiFont = CreateFontIndirectW(&font);
        if (app.uiFont) {
            app.fontUnit = FontUnitFromHeight(font.lfHeight, 1);
            return TRUE;
        }
    }
    app.uiFont = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    if (!GetObjectW(app.uiFont, sizeof(font), &font)) return FALSE;
    app.fontUnit = FontUnitFromHeight(font.lfHeight, 0);
    return TRUE;
}

HWND TopMostOrder(int on)
{
    return on ? HWND_TOPMOST : HWND_NOTOPMOST;
}

BOOL CreateMainWindow()
{
    if (!ChooseUiFont()) return FALSE;
    int clientWidth, clientHeight;
    DefaultClientSize(app.fontUnit, &clientWidth, &clientHeight);
    RECT frame = { 0, 0, clientWidth, clientHeight };
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, TRUE, WS_EX_OVERLAPPEDWINDOW);
    app.frameLeft = -frame.left;
    app.frameTop = -frame.top;
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    KeepWindowRect(0, 0, width, height);
    app.mainWnd = CreateWindowExW(MainExStyle, ProgramClassName, ProgramClassName, MainStyle,
                                  0, 0, width, height, NULL, NULL, app.instance, NULL);
    return app.mainWnd != NULL;
}

// Creates one child control of the main window in the UI font, with the
// core's text (ASCII) as its caption.
static HWND CreateChild(const WCHAR* className, const char* text, DWORD style, DWORD exStyle,
                        const ControlBox& box, int id)
{
    WCHAR caption[Utf8FolderTextSize];
    if (text) WideFromUtf8(text, caption, Utf8FolderTextSize);
    HWND control = CreateWindowExW(exStyle, className, text ? caption : NULL, style, box.x, box.y,
                                   box.width, box.height, app.mainWnd,
                                   (HMENU)(INT_PTR)id, app.instance, NULL);
    SendMessageW(control, WM_SETFONT, (WPARAM)app.uiFont, TRUE);
    return control;
}

void CreateControls()
{
    ControlBox boxes[SlotCount];
    CreationLayout(app.fontUnit, boxes);
    const DWORD child = WS_CHILD | WS_VISIBLE;
    const DWORD button = child | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER;
    app.folderCombo = CreateChild(L"COMBOBOX", NULL,
        child | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_HASSTRINGS | CBS_DISABLENOSCROLL,
        WS_EX_CLIENTEDGE, boxes[SlotFolder], IDC_FOLDER);
    app.searchButton = CreateChild(L"BUTTON", SearchCaption, button, WS_EX_STATICEDGE,
        boxes[SlotSearch], IDC_SEARCH);
    app.statusText = CreateChild(L"STATIC", NotYetText, child | SS_CENTER, 0,
        boxes[SlotStatus], IDC_STATUS);
    app.oneStageCheck = CreateChild(L"BUTTON", OneStageCaption, child | BS_AUTOCHECKBOX, 0,
        boxes[SlotOneStage], IDC_ONESTAGE);
    app.dsktpIniCheck = CreateChild(L"BUTTON", DsktpIniCaption, child | BS_AUTOCHECKBOX, 0,
        boxes[SlotDsktpIni], IDC_DSKTPINI);
    app.deleteButton = CreateChild(L"BUTTON", DeleteCaption, button | WS_DISABLED, WS_EX_STATICEDGE,
        boxes[SlotDelete], IDC_DELETE);
    app.listBox = CreateChild(L"LISTBOX", NULL,
        child | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_MULTIPLESEL |
        LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
        WS_EX_CLIENTEDGE, boxes[SlotList], IDC_LIST);
    // The search reads at most 259 characters; a longer typed text would be
    // cut to the path of some other folder. The field counts UTF-16 units,
    // which may take more bytes in the code page: the folder text refuses
    // what still does not fit.
    SendMessageW(app.folderCombo, CB_LIMITTEXT, FolderTextLimit - 1, 0);
    app.listDC = GetDC(app.listBox);
    SelectObject(app.listDC, app.uiFont);
    app.oldListProc = (WNDPROC)SetWindowLongW(app.listBox, GWL_WNDPROC, (LONG)ListWndProc);
}

void ShowMainWindow()
{
    SendMessageW(app.dsktpIniCheck, BM_SETCHECK, app.settings.dsktpIni, 0);
    SendMessageW(app.oneStageCheck, BM_SETCHECK, app.settings.oneStage, 0);
    RECT r;
    StoredShowingRect(&r);
    SetWindowPos(app.mainWnd, TopMostOrder(OptionOn(app.settings.topMost)), r.left, r.top,
                 r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW);
    // Kept as shown, also when the showing neither moved nor sized the window.
    TrackWindowRect(WM_SIZE);
    EnsureTopMost();
}

void EnsureTopMost()
{
    BOOL wanted = OptionOn(app.settings.topMost);
    BOOL topMost = (GetWindowLongW(app.mainWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    if (topMost == wanted || !app.tooltipWnd) return;
    // Wine raises the popups a window owns before the window itself and links
    // the window in just below them, among the ordinary windows: the tooltip
    // is let go of its owner for the repeated request, given back, and asks
    // for the same place, which puts it above the main window again.
    HWND place = TopMostOrder(wanted);
    SetWindowLongW(app.tooltipWnd, GWL_HWNDPARENT, 0);
    SetWindowPos(app.mainWnd, place, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    SetWindowLongW(app.tooltipWnd, GWL_HWNDPARENT, (LONG)app.mainWnd);
    SetWindowPos(app.tooltipWnd, place, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

void LayoutControls(unsigned int width, unsigned int height)
{
    if (!app.listBox) return;   // a size message while the main window is being created
    ResizeLayout layout;
    ComputeResizeLayout(app.fontUnit, width, height, &layout);
    SetWindowPos(app.folderCombo, NULL, 0, 0, layout.folderWidth, layout.folderHeight,
                 SWP_NOMOVE | SWP_NOZORDER);
    SetWindowPos(app.searchButton, NULL, layout.searchX, layout.searchY, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(app.deleteButton, NULL, layout.deleteX, layout.deleteY, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(app.listBox, NULL, 0, 0, layout.listWidth, layout.listHeight,
                 SWP_NOMOVE | SWP_NOZORDER);
}

void AnswerMinMaxInfo(MINMAXINFO* info)
{
    int width, height;
    MinimumTrackSize(app.fontUnit, app.frameLeft, app.frameTop, &width, &height);
    info->ptMinTrackSize.x = width;
    info->ptMinTrackSize.y = height;
}
