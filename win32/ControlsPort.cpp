// The controls as the core sees them on Win32: the result list box, the
// folder combo box and its history, the status line, the two buttons and
// check boxes, the z-order and the times tip. The controls hold UTF-16
// texts, the core's are UTF-8 (WideText.h).
#include "AppState.h"
#include "LongWorkPort.h"
#include "MainWindow.h"
#include "TimesTip.h"
#include "Win32Port.h"
#include "../core/PortParts.h"
#include "../core/Layout.h"
#include <limits.h>

enum {
    // The longest line the list's texts are read back in: far beyond any
    // path the walk lists.
    ListLineUnits = PathCapacity
};

// A line read back from the list, in UTF-16; a transient buffer.
static WCHAR lineText[ListLineUnits];

// The core's text in UTF-16 in out (Utf8FolderTextSize units); 0 when it is
// longer than any folder text or caption.
static int ToWide(const char* text, WCHAR out[Utf8FolderTextSize])
{
    return WideFromUtf8(text, out, Utf8FolderTextSize) >= 0;
}

// Sets a control's text, unless it is longer than any the program sets.
static void SetControlText(HWND control, const char* text)
{
    WCHAR wide[Utf8FolderTextSize];
    if (ToWide(text, wide)) SendMessageW(control, WM_SETTEXT, 0, (LPARAM)wide);
}

// Where a line's folder stood when the search found it (its parent, taken
// as the line is added when the walk did not know it), and how many folders
// it stands for, are kept beside the line as its item data: a block of the
// process heap, freed with the line.
static LineFolder* LineFolderOf(int index)
{
    LRESULT data = SendMessageW(app.listBox, LB_GETITEMDATA, index, 0);
    return data == LB_ERR ? NULL : (LineFolder*)data;
}

static int ListAppend(const char* text, int length, const LineFolder* folder)
{
    WCHAR wide[WidePathSize];
    int units = WideFromUtf8(text, length, wide, WidePathSize);
    if (units < 0) return LB_ERR;
    LineFolder* kept = (LineFolder*)HeapAlloc(GetProcessHeap(), 0, sizeof(LineFolder));
    if (!kept) return LB_ERR;
    *kept = *folder;
    kept->parent = LineParentId(folder->parent, wide, units);
    int index = (int)SendMessageW(app.listBox, LB_ADDSTRING, 0, (LPARAM)wide);
    if (index < 0 || SendMessageW(app.listBox, LB_SETITEMDATA, index, (LPARAM)kept) == LB_ERR)
        HeapFree(GetProcessHeap(), 0, kept);
    return index;
}

static int ListFolder(int index, LineFolder* folder)
{
    const LineFolder* kept = LineFolderOf(index);
    if (!kept) return 0;
    *folder = *kept;
    return 1;
}

static void ListSetFolders(int index, uint32_t folders)
{
    LineFolder* kept = LineFolderOf(index);
    if (kept) kept->folders = folders;
}

// Frees what is kept beside the line.
static void ForgetLineFolder(int index)
{
    LineFolder* kept = LineFolderOf(index);
    if (kept) HeapFree(GetProcessHeap(), 0, kept);
}

static int ListCount()
{
    return (int)SendMessageW(app.listBox, LB_GETCOUNT, 0, 0);
}

// Reads line index into lineText; its length in units, negative when there
// is no such line or it is longer than lineText holds.
static int ReadLine(int index)
{
    LRESULT units = SendMessageW(app.listBox, LB_GETTEXTLEN, index, 0);
    if (units < 0 || units >= ListLineUnits) return units < 0 ? -1 : -2;
    return (int)SendMessageW(app.listBox, LB_GETTEXT, index, (LPARAM)lineText);
}

// The line's length in UTF-8. A line longer than the list's texts are read
// back in (none the walk makes) counts the most it could take, so that room
// made for it is enough; reading it is refused.
static int ListTextLength(int index)
{
    int units = ReadLine(index);
    if (units == -2) return (int)SendMessageW(app.listBox, LB_GETTEXTLEN, index, 0) * Utf8BytesPerUnit;
    return units < 0 ? units : Utf8Length(lineText, units);
}

static int ListText(int index, char* buffer, int size)
{
    int units = ReadLine(index);
    return units < 0 ? -1 : Utf8FromWide(lineText, units, buffer, size);
}

// Removing a line draws nothing while long work holds the painting.
static int ListRemove(int index)
{
    ForgetLineFolder(index);
    return (int)SendMessageW(app.listBox, LB_DELETESTRING, index, 0);
}

static void ListClear()
{
    for (int i = ListCount() - 1; i >= 0; i--) ForgetLineFolder(i);
    SendMessageW(app.listBox, LB_RESETCONTENT, 0, 0);
}

static int ListSelected(int index)
{
    return (int)SendMessageW(app.listBox, LB_GETSEL, index, 0);
}

static void ListSelect(int index, int on)
{
    ChangeList(LB_SETSEL, on, index);
}

static int ListSelectedCount()
{
    return (int)SendMessageW(app.listBox, LB_GETSELCOUNT, 0, 0);
}

static void ListSetCaret(int index)
{
    ChangeList(LB_SETCARETINDEX, index, FALSE);
}

static void ListSetExtent(int pixels)
{
    SendMessageW(app.listBox, LB_SETHORIZONTALEXTENT, pixels, 0);
}

static int ListTextWidth(const char* text, int length)
{
    WCHAR wide[WidePathSize];
    int units = WideFromUtf8(text, length, wide, WidePathSize);
    SIZE size;
    if (units < 0 || !GetTextExtentPoint32W(app.listDC, wide, units, &size)) return -1;
    return size.cx;
}

static void FocusList()
{
    SetFocus(app.listBox);
}

// The folder text in UTF-8; negative when it does not fit, which is also
// when its code-page form would take the folder text's limit or more: no
// text goes further than the program took before its texts were Unicode.
static int FolderText(char* buffer, int size)
{
    WCHAR wide[FolderTextLimit];
    LRESULT units = SendMessageW(app.folderCombo, WM_GETTEXTLENGTH, 0, 0);
    if (units < 0 || units >= FolderTextLimit) return -1;
    units = SendMessageW(app.folderCombo, WM_GETTEXT, FolderTextLimit, (LPARAM)wide);
    if (!FitsFolderText(wide, (int)units)) return -1;
    return Utf8FromWide(wide, (int)units, buffer, size);
}

static void SetFolderText(const char* text)
{
    SetControlText(app.folderCombo, text);
}

static void PostFolderText(int passes)
{
    PostMessageW(app.mainWnd, WM_SETFOLDERTEXT, 0, passes);
}

static void PostCommand(unsigned id, int arg)
{
    PostMessageW(app.mainWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), arg);
}

// Failures are silent: the list and the status line show what became of the work.
static void TellOutcome(const Outcome*)
{
}

static int HistoryFind(const char* text)
{
    WCHAR wide[Utf8FolderTextSize];
    if (!ToWide(text, wide)) return CB_ERR;
    return (int)SendMessageW(app.folderCombo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)wide);
}

static void HistoryInsert(int index, const char* text)
{
    WCHAR wide[Utf8FolderTextSize];
    if (ToWide(text, wide)) SendMessageW(app.folderCombo, CB_INSERTSTRING, index, (LPARAM)wide);
}

static int HistoryAppend(const char* text)
{
    WCHAR wide[Utf8FolderTextSize];
    if (!ToWide(text, wide)) return CB_ERR;
    return (int)SendMessageW(app.folderCombo, CB_ADDSTRING, 0, (LPARAM)wide);
}

static void HistoryRemove(int index)
{
    SendMessageW(app.folderCombo, CB_DELETESTRING, index, 0);
}

static int HistoryText(int index, char* buffer, int size)
{
    WCHAR wide[Utf8FolderTextSize];
    LRESULT units = SendMessageW(app.folderCombo, CB_GETLBTEXTLEN, index, 0);
    if (units < 0) return NoSuchItem;
    if (units >= Utf8FolderTextSize) return ItemTooLong;
    units = SendMessageW(app.folderCombo, CB_GETLBTEXT, index, (LPARAM)wide);
    if (units < 0) return NoSuchItem;
    int length = Utf8FromWide(wide, (int)units, buffer, size);
    return length < 0 ? ItemTooLong : length;
}

static int HistoryCurrent()
{
    return (int)SendMessageW(app.folderCombo, CB_GETCURSEL, 0, 0);
}

static void HistorySelect(int index)
{
    SendMessageW(app.folderCombo, CB_SETCURSEL, index, 0);
}

// The UI font at a character height of height pixels.
static HFONT UiFontAt(int height)
{
    LOGFONTW font;
    if (!GetObjectW(app.uiFont, sizeof(font), &font)) return NULL;
    font.lfHeight = -height;
    font.lfWidth = 0;
    return CreateFontIndirectW(&font);
}

// The width of a text in the given font.
static int TextWidthIn(HFONT font, const WCHAR* text, int length)
{
    HGDIOBJ old = SelectObject(app.listDC, font);
    SIZE size = { 0, 0 };
    GetTextExtentPoint32W(app.listDC, text, length, &size);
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
    const WCHAR* text;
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
    TEXTMETRICW metrics;
    HGDIOBJ old = SelectObject(app.listDC, app.uiFont);
    BOOL known = GetTextMetricsW(app.listDC, &metrics);
    SelectObject(app.listDC, old);
    return known ? metrics.tmHeight - metrics.tmInternalLeading : 0;
}

// Writes the status text, drawn whole: in the UI font where it fits the
// static, else in the UI font at the greatest smaller height at which it
// fits, whatever text came before it.
static void SetStatus(const char* status)
{
    WCHAR text[Utf8FolderTextSize];
    if (!ToWide(status, text)) return;
    int length = lstrlenW(text);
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
    if ((HFONT)SendMessageW(app.statusText, WM_GETFONT, 0, 0) != wanted)
        SendMessageW(app.statusText, WM_SETFONT, (WPARAM)wanted, FALSE);
    SendMessageW(app.statusText, WM_SETTEXT, 0, (LPARAM)text);
}

static void EnableDelete(int on)
{
    EnableWindow(app.deleteButton, on);
}

static void SetSearchCaption(const char* text)
{
    SetControlText(app.searchButton, text);
}

static void SetDeleteCaption(const char* text)
{
    SetControlText(app.deleteButton, text);
}

static void ShowOptionBoxes(int dsktpIni, int oneStage)
{
    SendMessageW(app.dsktpIniCheck, BM_SETCHECK, dsktpIni, 0);
    SendMessageW(app.oneStageCheck, BM_SETCHECK, oneStage, 0);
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
