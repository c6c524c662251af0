// The controls as the core sees them on Win32: the result list box, the
// folder combo box and its history, the status line, the two buttons and
// check boxes, the z-order and the times tip.
#include "AppState.h"
#include "LongWorkPort.h"
#include "MainWindow.h"
#include "TimesTip.h"
#include "Win32Port.h"
#include "../core/PortParts.h"
#include "../core/Layout.h"
#include <limits.h>

// A line's folder is deleted by its path: where it stood is not kept, only
// how many folders it stands for, as the line's item data.
static int ListAppend(const char* text, int, const LineFolder* folder)
{
    int index = (int)SendMessageA(app.listBox, LB_ADDSTRING, 0, (LPARAM)text);
    if (index >= 0) SendMessageA(app.listBox, LB_SETITEMDATA, index, (LPARAM)folder->folders);
    return index;
}

static int ListFolder(int index, LineFolder* folder)
{
    LRESULT folders = SendMessageA(app.listBox, LB_GETITEMDATA, index, 0);
    if (folders == LB_ERR) return 0;
    *folder = LineFolder();
    folder->folders = (uint32_t)folders;
    return 1;
}

static void ListSetFolders(int index, uint32_t folders)
{
    SendMessageA(app.listBox, LB_SETITEMDATA, index, (LPARAM)folders);
}

static int ListCount()
{
    return (int)SendMessageA(app.listBox, LB_GETCOUNT, 0, 0);
}

static int ListTextLength(int index)
{
    return (int)SendMessageA(app.listBox, LB_GETTEXTLEN, index, 0);
}

// The list keeps its lines as wide text, and what comes back in the ANSI
// code page is measured first: a line that would not fit is not read.
static int ListText(int index, char* buffer, int size)
{
    LRESULT length = SendMessageA(app.listBox, LB_GETTEXTLEN, index, 0);
    if (length < 0 || length >= size) return -1;
    return (int)SendMessageA(app.listBox, LB_GETTEXT, index, (LPARAM)buffer);
}

// Removing a line draws nothing while long work holds the painting.
static int ListRemove(int index)
{
    return (int)SendMessageA(app.listBox, LB_DELETESTRING, index, 0);
}

static void ListClear()
{
    SendMessageA(app.listBox, LB_RESETCONTENT, 0, 0);
}

static int ListSelected(int index)
{
    return (int)SendMessageA(app.listBox, LB_GETSEL, index, 0);
}

static void ListSelect(int index, int on)
{
    ChangeList(LB_SETSEL, on, index);
}

static int ListSelectedCount()
{
    return (int)SendMessageA(app.listBox, LB_GETSELCOUNT, 0, 0);
}

static void ListSetCaret(int index)
{
    ChangeList(LB_SETCARETINDEX, index, FALSE);
}

static void ListSetExtent(int pixels)
{
    SendMessageA(app.listBox, LB_SETHORIZONTALEXTENT, pixels, 0);
}

static int ListTextWidth(const char* text, int length)
{
    SIZE size;
    if (!GetTextExtentPoint32A(app.listDC, text, length, &size)) return -1;
    return size.cx;
}

static void FocusList()
{
    SetFocus(app.listBox);
}

static int FolderText(char* buffer, int size)
{
    return (int)SendMessageA(app.folderCombo, WM_GETTEXT, size, (LPARAM)buffer);
}

static void SetFolderText(const char* text)
{
    SetWindowTextA(app.folderCombo, text);
}

static void PostFolderText(int passes)
{
    PostMessageA(app.mainWnd, WM_SETFOLDERTEXT, 0, passes);
}

static void PostCommand(unsigned id, int arg)
{
    PostMessageA(app.mainWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), arg);
}

// Failures are silent: the list and the status line show what became of the work.
static void TellOutcome(const Outcome*)
{
}

static int HistoryFind(const char* text)
{
    return (int)SendMessageA(app.folderCombo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
}

static void HistoryInsert(int index, const char* text)
{
    SendMessageA(app.folderCombo, CB_INSERTSTRING, index, (LPARAM)text);
}

static int HistoryAppend(const char* text)
{
    return (int)SendMessageA(app.folderCombo, CB_ADDSTRING, 0, (LPARAM)text);
}

static void HistoryRemove(int index)
{
    SendMessageA(app.folderCombo, CB_DELETESTRING, index, 0);
}

static int HistoryText(int index, char* buffer, int size)
{
    LRESULT length = SendMessageA(app.folderCombo, CB_GETLBTEXTLEN, index, 0);
    if (length < 0) return NoSuchItem;
    if (length >= size) return ItemTooLong;
    length = SendMessageA(app.folderCombo, CB_GETLBTEXT, index, (LPARAM)buffer);
    return length < 0 ? NoSuchItem : (int)length;
}

static int HistoryCurrent()
{
    return (int)SendMessageA(app.folderCombo, CB_GETCURSEL, 0, 0);
}

static void HistorySelect(int index)
{
    SendMessageA(app.folderCombo, CB_SETCURSEL, index, 0);
}

// The UI font at a character height of height pixels.
static HFONT UiFontAt(int height)
{
    LOGFONTA font;
    if (!GetObjectA(app.uiFont, sizeof(font), &font)) return NULL;
    font.lfHeight = -height;
    font.lfWidth = 0;
    return CreateFontIndirectA(&font);
}

// The width of a text in the given font.
static int TextWidthIn(HFONT font, const char* text, int length)
{
    HGDIOBJ old = SelectObject(app.listDC, font);
    SIZE size = { 0, 0 };
    GetTextExtentPoint32A(app.listDC, text, length, &size);
    SelectObject(app.listDC, old);
    return size.cx;
}

// The UI font at a character height, for the status line: made once and
// kept; NULL beyond the heights kept or when it cannot be made.
static HFONT StatusFontAt(int height)
{
    int slot = height - SmallestFittedTextHeight;
    if (slot < 0 || slot >= StatusFontCount) return NULL;
    if (!app.statusFonts[slot]) app.statusFonts[slot] = UiFontAt(height);
    return app.statusFonts[slot];
}

// A status text measured in the list's device context.
struct StatusMeasure {
    const char* text;
    int length;
};

// The text's width in the UI font at a character height; a height without
// a font counts as too wide for any box.
static int StatusWidthAt(int height, void* context)
{
    const StatusMeasure* measure = (const StatusMeasure*)context;
    HFONT font = StatusFontAt(height);
    return font ? TextWidthIn(font, measure->text, measure->length) : INT_MAX;
}

// The UI font's character height in pixels.
static int UiFontHeight()
{
    TEXTMETRICA metrics;
    HGDIOBJ old = SelectObject(app.listDC, app.uiFont);
    BOOL known = GetTextMetricsA(app.listDC, &metrics);
    SelectObject(app.listDC, old);
    return known ? metrics.tmHeight - metrics.tmInternalLeading : 0;
}

// Writes the status text, drawn whole: in the UI font where it fits the
// static, else in the UI font at the greatest smaller height at which it
// fits, whatever text came before it.
static void SetStatus(const char* text)
{
    int length = lstrlenA(text);
    RECT box;
    GetClientRect(app.statusText, &box);
    HFONT wanted = app.uiFont;
    if (TextWidthIn(app.uiFont, text, length) > box.right) {
        StatusMeasure measure = { text, length };
        // The counts of a search grow a digit at a time: the height the last
        // such text was drawn at is tried first, and kept where it is still
        // the greatest that fits.
        int height = app.statusFontHeight;
        int fullHeight = UiFontHeight();
        if (!height || StatusWidthAt(height, &measure) > box.right ||
            (height + 1 < fullHeight && StatusWidthAt(height + 1, &measure) <= box.right))
            height = FittedTextHeight(fullHeight, box.right, StatusWidthAt, &measure);
        HFONT smaller = StatusFontAt(height);
        if (smaller) {
            wanted = smaller;
            app.statusFontHeight = height;
        }
    }
    if ((HFONT)SendMessageA(app.statusText, WM_GETFONT, 0, 0) != wanted)
        SendMessageA(app.statusText, WM_SETFONT, (WPARAM)wanted, FALSE);
    SetWindowTextA(app.statusText, text);
}

static void EnableDelete(int on)
{
    EnableWindow(app.deleteButton, on);
}

static void SetSearchCaption(const char* text)
{
    SendMessageA(app.searchButton, WM_SETTEXT, 0, (LPARAM)text);
}

static void SetDeleteCaption(const char* text)
{
    SendMessageA(app.deleteButton, WM_SETTEXT, 0, (LPARAM)text);
}

static void ShowOptionBoxes(int dsktpIni, int oneStage)
{
    SendMessageA(app.dsktpIniCheck, BM_SETCHECK, dsktpIni, 0);
    SendMessageA(app.oneStageCheck, BM_SETCHECK, oneStage, 0);
}

// Puts the main window above or among the ordinary windows.
static void ApplyTopMost(int on)
{
    SetWindowPos(app.mainWnd, TopMostOrder(on), 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    EnsureTopMost();
}

void FillControlsPort(Port* table)
{
    CONTROLS_PORT_ENTRIES(FILL_PORT_ENTRY)
}
