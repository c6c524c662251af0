// The benchmark's cost probe: what each call of the program's long work costs
// under this Wine, one piece at a time, on a window built like the program's
// (same class style, menu, font, controls, styles and geometry).
//
//   qx_probe [scratch folder] [largest list size] [entries of the lookup folder]
//
// Prints one line per piece with its cost per call. With a scratch folder it
// also times the file system calls of the walk and of the deletion there.
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>
#include <objbase.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>
#include <algorithm>
#include "../core/Commands.h"
#include "../res/resource.h"
#include "../core/Layout.h"

static double frequencyUs;
static HWND mainWnd, statusText, listBox;
static HDC listDC;
static HFONT uiFont;

static double NowUs()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (double)now.QuadPart / frequencyUs;
}

static void Row(const char* piece, double value, const char* unit)
{
    printf("  %-66s %10.1f %s\n", piece, value, unit);
    fflush(stdout);
}

static void Heading(const char* text)
{
    printf("%s\n", text);
    fflush(stdout);
}

// The pump of the program's long work: up to 5 messages, never waiting.
static void PumpLikeProgram()
{
    MSG msg;
    int dispatched = 0;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
        if (++dispatched >= 5) break;
    }
}

// Handles everything pending, paints included, until the queue stays quiet.
static void Settle()
{
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        if (MsgWaitForMultipleObjects(0, NULL, FALSE, 30, QS_ALLINPUT) == WAIT_TIMEOUT) {
            if (!PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) return;
        }
    }
}

static LRESULT CALLBACK ProbeWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

static HWND CreateChild(const char* className, const char* text, DWORD style, DWORD exStyle,
                        const ControlBox& box, int id)
{
    HWND control = CreateWindowExA(exStyle, className, text, style, box.x, box.y, box.width, box.height,
                                   mainWnd, (HMENU)(INT_PTR)id, GetModuleHandleA(NULL), NULL);
    SendMessageA(control, WM_SETFONT, (WPARAM)uiFont, TRUE);
    return control;
}

// The program's main window and controls, shown like the program shows them.
static void CreateProbeWindow()
{
    HINSTANCE instance = GetModuleHandleA(NULL);
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ProbeWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_APP));
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszMenuName = MAKEINTRESOURCEA(IDR_MENU);
    wc.lpszClassName = "QxProbe";
    RegisterClassExA(&wc);
    LOGFONTA font;
    int unit = 16;
    if (SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof(font), &font, 0)) {
        uiFont = CreateFontIndirectA(&font);
        unit = FontUnitFromHeight(font.lfHeight, 1);
    } else {
        uiFont = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    }
    int clientWidth, clientHeight;
    DefaultClientSize(unit, &clientWidth, &clientHeight);
    RECT frame = { 0, 0, clientWidth, clientHeight };
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, TRUE, WS_EX_OVERLAPPEDWINDOW);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    mainWnd = CreateWindowExA(WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_ACCEPTFILES | WS_EX_TOPMOST,
                              "QxProbe", "QxProbe", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              0, 0, width, height, NULL, NULL, instance, NULL);
    ControlBox boxes[SlotCount];
    CreationLayout(unit, boxes);
    const DWORD child = WS_CHILD | WS_VISIBLE;
    const DWORD button = child | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER;
    CreateChild("COMBOBOX", NULL,
        child | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_HASSTRINGS | CBS_DISABLENOSCROLL,
        WS_EX_CLIENTEDGE, boxes[SlotFolder], IDC_FOLDER);
    CreateChild("BUTTON", "---", button, WS_EX_STATICEDGE, boxes[SlotSearch], IDC_SEARCH);
    statusText = CreateChild("STATIC", "Not yet", child | SS_CENTER, 0, boxes[SlotStatus], IDC_STATUS);
    CreateChild("BUTTON", "One Stage", child | BS_AUTOCHECKBOX, 0, boxes[SlotOneStage], IDC_ONESTAGE);
    CreateChild("BUTTON", "Dsktp.ini", child | BS_AUTOCHECKBOX, 0, boxes[SlotDsktpIni], IDC_DSKTPINI);
    CreateChild("BUTTON", "Delete", button | WS_DISABLED, WS_EX_STATICEDGE, boxes[SlotDelete], IDC_DELETE);
    listBox = CreateChild("LISTBOX", NULL,
        child | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_MULTIPLESEL |
        LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
        WS_EX_CLIENTEDGE, boxes[SlotList], IDC_LIST);
    listDC = GetDC(listBox);
    SelectObject(listDC, uiFont);
    SetWindowPos(mainWnd, HWND_NOTOPMOST, 0, 0, width, height, SWP_SHOWWINDOW);
    SetFocus(listBox);
    Settle();
}

// A found folder's line as the flat test tree gives them.
static const char* LineText(unsigned index)
{
    static char text[64];
    wsprintfA(text, "Z:\\tmp\\quarnevix-bench\\trees\\flat\\e%06u", index);
    return text;
}

// Clears or sets the list's WS_VISIBLE bit the way the default window
// procedure handles WM_SETREDRAW, leaving the list's own redraw flag alone.
static void SetListVisibleBit(BOOL on)
{
    DefWindowProcA(listBox, WM_SETREDRAW, on, 0);
    if (on) RedrawWindow(listBox, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// Fills the list with count lines out of sight and shows it again.
static void FillList(unsigned count)
{
    SendMessageA(listBox, LB_RESETCONTENT, 0, 0);
    SetListVisibleBit(FALSE);
    for (unsigned i = 0; i < count; i++) SendMessageA(listBox, LB_ADDSTRING, 0, (LPARAM)LineText(i));
    SendMessageA(listBox, LB_SETCARETINDEX, count ? count - 1 : 0, FALSE);
    SetListVisibleBit(TRUE);
    Settle();
}

static double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

static void ProbePump()
{
    Settle();
    std::vector<double> rounds;
    for (int round = 0; round < 5; round++) {
        MSG msg;
        double start = NowUs();
        for (int i = 0; i < 2000; i++)
            if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        rounds.push_back((NowUs() - start) / 2000);
    }
    Row("PeekMessageA, empty queue", Median(rounds), "us");
}

static void ProbeStatus()
{
    char text[32];
    std::vector<double> visible, suppressed, withPump;
    for (int round = 0; round < 3; round++) {
        Settle();
        double start = NowUs();
        for (int i = 0; i < 300; i++) {
            wsprintfA(text, "%u / %u Folders", i, round * 1000 + i);
            SetWindowTextA(statusText, text);
        }
        visible.push_back((NowUs() - start) / 300);
        Settle();
        start = NowUs();
        for (int i = 0; i < 300; i++) {
            wsprintfA(text, "%u / %u Folders", i, round * 1000 + i);
            SetWindowTextA(statusText, text);
            PumpLikeProgram();
        }
        withPump.push_back((NowUs() - start) / 300);
        Settle();
        // The static has no WM_SETREDRAW of its own: the default procedure clears WS_VISIBLE.
        SendMessageA(statusText, WM_SETREDRAW, FALSE, 0);
        start = NowUs();
        for (int i = 0; i < 300; i++) {
            wsprintfA(text, "%u / %u Folders", i, round * 1000 + i);
            SetWindowTextA(statusText, text);
        }
        suppressed.push_back((NowUs() - start) / 300);
        SendMessageA(statusText, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(statusText, NULL, TRUE);
    }
    Row("SetWindowTextA, visible status line", Median(visible), "us");
    Row("SetWindowTextA + pump, visible status line", Median(withPump), "us");
    Row("SetWindowTextA, status line's redraw suppressed (WS_VISIBLE off)", Median(suppressed), "us");
    Settle();
    std::vector<double> repaint;
    for (int i = 0; i < 50; i++) {
        double start = NowUs();
        RedrawWindow(statusText, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        repaint.push_back(NowUs() - start);
    }
    Row("status line repaint (RedrawWindow, update now)", Median(repaint), "us");
}

enum ListMode { ListVisible, ListRedrawOff, ListVisibleBitOff };

// Adds lines to a list of 100 lines the way the search does, each call timed
// on its own; the pump after each line is where deferred painting happens.
static void ProbeListMode(ListMode mode, const char* name, int lines)
{
    FillList(100);
    if (mode == ListRedrawOff) SendMessageA(listBox, WM_SETREDRAW, FALSE, 0);
    if (mode == ListVisibleBitOff) SetListVisibleBit(FALSE);
    double add = 0, caret = 0, pump = 0;
    for (int i = 0; i < lines; i++) {
        double t0 = NowUs();
        LRESULT index = SendMessageA(listBox, LB_ADDSTRING, 0, (LPARAM)LineText(100 + i));
        double t1 = NowUs();
        SendMessageA(listBox, LB_SETCARETINDEX, index, FALSE);
        double t2 = NowUs();
        PumpLikeProgram();
        double t3 = NowUs();
        add += t1 - t0;
        caret += t2 - t1;
        pump += t3 - t2;
    }
    double start = NowUs();
    if (mode == ListRedrawOff) SendMessageA(listBox, WM_SETREDRAW, TRUE, 0);
    if (mode == ListVisibleBitOff) SetListVisibleBit(TRUE);
    UpdateWindow(listBox);
    double restore = NowUs() - start;
    char label[128];
    wsprintfA(label, "LB_ADDSTRING, %s", name);
    Row(label, add / lines, "us");
    wsprintfA(label, "LB_SETCARETINDEX, %s", name);
    Row(label, caret / lines, "us");
    wsprintfA(label, "pump after the line (deferred painting), %s", name);
    Row(label, pump / lines, "us");
    if (mode != ListVisible) {
        wsprintfA(label, "redraw back on and the list repainted, %s", name);
        Row(label, restore, "us");
    }
    Settle();
}

static void ProbeExtentAndRepaint()
{
    SIZE size;
    const char* text = LineText(123456);
    int length = lstrlenA(text);
    std::vector<double> rounds;
    for (int round = 0; round < 5; round++) {
        double start = NowUs();
        for (int i = 0; i < 1000; i++) GetTextExtentPoint32A(listDC, text, length, &size);
        rounds.push_back((NowUs() - start) / 1000);
    }
    Row("GetTextExtentPoint32A, held DC", Median(rounds), "us");
    FillList(2000);
    std::vector<double> repaint;
    for (int i = 0; i < 30; i++) {
        double start = NowUs();
        RedrawWindow(listBox, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        repaint.push_back(NowUs() - start);
    }
    Row("full list repaint (RedrawWindow, update now, frame and scroll bars)", Median(repaint), "us");
    repaint.clear();
    for (int i = 0; i < 30; i++) {
        double start = NowUs();
        InvalidateRect(listBox, NULL, TRUE);
        UpdateWindow(listBox);
        repaint.push_back(NowUs() - start);
    }
    Row("list client repaint (InvalidateRect + UpdateWindow)", Median(repaint), "us");
    // What an added line or a scrolled caret changes besides the lines: the
    // vertical scroll bar, which the list box redraws at once.
    for (int redraw = 1; redraw >= 0; redraw--) {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        GetScrollInfo(listBox, SB_VERT, &info);
        std::vector<double> bar;
        for (int i = 0; i < 30; i++) {
            info.fMask = SIF_POS;
            info.nPos = info.nMax / 2 + (i & 1);
            double start = NowUs();
            SetScrollInfo(listBox, SB_VERT, &info, redraw);
            bar.push_back(NowUs() - start);
        }
        Row(redraw ? "SetScrollInfo on the list's vertical bar, redrawn" :
                     "SetScrollInfo on the list's vertical bar, not redrawn", Median(bar), "us");
    }
    SendMessageA(listBox, LB_RESETCONTENT, 0, 0);
    Settle();
}

// The list calls of Sel&All and of the deletion walk, on a list of 2000 lines
// scrolled to its end as a search leaves it, walked from the last line.
static void ProbeSelectAndDelete()
{
    const int lines = 2000, visited = 300;
    char buffer[400];
    FillList(lines);
    double getSel = 0, getText = 0, setSel = 0, pump = 0;
    for (int i = lines - 1; i >= lines - visited; i--) {
        double t0 = NowUs();
        SendMessageA(listBox, LB_GETSEL, i, 0);
        double t1 = NowUs();
        SendMessageA(listBox, LB_GETTEXTLEN, i, 0);
        SendMessageA(listBox, LB_GETTEXT, i, (LPARAM)buffer);
        double t2 = NowUs();
        SendMessageA(listBox, LB_SETSEL, TRUE, i);
        double t3 = NowUs();
        PumpLikeProgram();
        double t4 = NowUs();
        getSel += t1 - t0;
        getText += t2 - t1;
        setSel += t3 - t2;
        pump += t4 - t3;
    }
    Row("LB_GETSEL", getSel / visited, "us");
    Row("LB_GETTEXTLEN + LB_GETTEXT", getText / visited, "us");
    Row("LB_SETSEL, from the last line up (Sel&All walk, first 300 lines)", setSel / visited, "us");
    Row("pump after LB_SETSEL, first 300 lines", pump / visited, "us");
    getSel = 0;
    pump = 0;
    for (int i = lines - visited - 1; i >= lines - 2 * visited; i--) {
        double t0 = NowUs();
        SendMessageA(listBox, LB_SETSEL, TRUE, i);
        double t1 = NowUs();
        PumpLikeProgram();
        double t2 = NowUs();
        getSel += t1 - t0;
        pump += t2 - t1;
    }
    Row("LB_SETSEL, next 300 lines up", getSel / visited, "us");
    Row("pump after LB_SETSEL, next 300 lines up", pump / visited, "us");
    Row("top line after LB_SETSEL walked up from the end (list scrolled to it?)",
        (double)SendMessageA(listBox, LB_GETTOPINDEX, 0, 0), "index");
    Settle();
    SetListVisibleBit(FALSE);
    getSel = 0;
    for (int i = lines - 2 * visited - 1; i >= lines - 3 * visited; i--) {
        double t0 = NowUs();
        SendMessageA(listBox, LB_SETSEL, TRUE, i);
        getSel += NowUs() - t0;
        PumpLikeProgram();
    }
    SetListVisibleBit(TRUE);
    Row("LB_SETSEL, WS_VISIBLE off", getSel / visited, "us");
    Settle();
    SendMessageA(listBox, LB_SETSEL, TRUE, -1);
    SendMessageA(listBox, LB_SETCARETINDEX, lines - 1, FALSE);
    Settle();
    double remove = 0;
    pump = 0;
    for (int i = lines - 1; i >= lines - visited; i--) {
        double t0 = NowUs();
        SendMessageA(listBox, LB_DELETESTRING, i, 0);
        double t1 = NowUs();
        PumpLikeProgram();
        double t2 = NowUs();
        remove += t1 - t0;
        pump += t2 - t1;
    }
    Row("LB_DELETESTRING, last line, list at its end", remove / visited, "us");
    Row("pump after LB_DELETESTRING", pump / visited, "us");
    SetListVisibleBit(FALSE);
    remove = 0;
    for (int i = lines - visited - 1; i >= lines - 2 * visited; i--) {
        double t0 = NowUs();
        SendMessageA(listBox, LB_DELETESTRING, i, 0);
        remove += NowUs() - t0;
    }
    SetListVisibleBit(TRUE);
    Row("LB_DELETESTRING, last line, WS_VISIBLE off", remove / visited, "us");
    Settle();
}

// The visible list's cost per line (add, caret, pump) at growing sizes,
// sampled: the list is filled out of sight up to each size first.
static void ProbeGrowth(unsigned largest)
{
    unsigned step = largest >= 100000 ? 10000 : largest / 10;
    if (step == 0) step = 1;
    const int sample = 100;
    PROCESS_MEMORY_COUNTERS before = {};
    before.cb = sizeof(before);
    GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof(before));
    SendMessageA(listBox, LB_RESETCONTENT, 0, 0);
    Settle();
    unsigned count = 0;
    double fillUs = 0;
    for (unsigned size = 0; size <= largest; size += step) {
        SetListVisibleBit(FALSE);
        double start = NowUs();
        for (; count < size; count++) SendMessageA(listBox, LB_ADDSTRING, 0, (LPARAM)LineText(count));
        fillUs += NowUs() - start;
        SendMessageA(listBox, LB_SETCARETINDEX, count ? count - 1 : 0, FALSE);
        SetListVisibleBit(TRUE);
        Settle();
        start = NowUs();
        for (int i = 0; i < sample; i++) {
            LRESULT index = SendMessageA(listBox, LB_ADDSTRING, 0, (LPARAM)LineText(count++));
            SendMessageA(listBox, LB_SETCARETINDEX, index, FALSE);
            PumpLikeProgram();
        }
        double perLine = (NowUs() - start) / sample;
        char label[96];
        wsprintfA(label, "visible list, add + caret + pump, at %u lines", size);
        Row(label, perLine, "us");
    }
    Row("LB_ADDSTRING out of sight, mean over the whole fill", fillUs / count, "us");
    PROCESS_MEMORY_COUNTERS after = {};
    after.cb = sizeof(after);
    GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof(after));
    char label[96];
    wsprintfA(label, "working set grown with %u lines", count);
    Row(label, (double)((LONG)after.WorkingSetSize - (LONG)before.WorkingSetSize) / 1048576.0, "MB");
    Row("probe's peak working set", after.PeakWorkingSetSize / 1048576.0, "MB");
    SendMessageA(listBox, LB_RESETCONTENT, 0, 0);
    Settle();
}

// Times a file system call over a set of folders in the scratch folder.
static void ProbeFiles(const char* scratch)
{
    const int count = 500;
    char path[400], pattern[400];
    std::vector<double> create, first, attributes, removeDir, recycle;
    double start = NowUs();
    for (int i = 0; i < count; i++) {
        wsprintfA(path, "%s\\p%04d", scratch, i);
        CreateDirectoryA(path, NULL);
    }
    Row("CreateDirectoryA", (NowUs() - start) / count, "us");
    WIN32_FIND_DATAA data;
    start = NowUs();
    for (int i = 0; i < count; i++) {
        wsprintfA(pattern, "%s\\p%04d\\*", scratch, i);
        HANDLE find = FindFirstFileA(pattern, &data);
        if (find != INVALID_HANDLE_VALUE) {
            while (FindNextFileA(find, &data)) {
            }
            FindClose(find);
        }
    }
    Row("FindFirstFileA + FindNextFileA to the end + FindClose, empty folder", (NowUs() - start) / count, "us");
    start = NowUs();
    for (int i = 0; i < count; i++) {
        wsprintfA(path, "%s\\p%04d", scratch, i);
        GetFileAttributesA(path);
    }
    Row("GetFileAttributesA", (NowUs() - start) / count, "us");
    start = NowUs();
    for (int i = 0; i < count; i++) {
        wsprintfA(path, "%s\\p%04d", scratch, i);
        RemoveDirectoryA(path);
    }
    Row("RemoveDirectoryA, empty folder", (NowUs() - start) / count, "us");
    for (int i = 0; i < count; i++) {
        wsprintfA(path, "%s\\r%04d", scratch, i);
        CreateDirectoryA(path, NULL);
    }
    start = NowUs();
    for (int i = 0; i < count; i++) {
        memset(path, 0, sizeof(path));
        wsprintfA(path, "%s\\r%04d", scratch, i);
        SHFILEOPSTRUCTA request = {};
        request.hwnd = mainWnd;
        request.wFunc = FO_DELETE;
        request.pFrom = path;
        request.fFlags = 0x454;
        SHFileOperationA(&request);
    }
    Row("SHFileOperationA FO_DELETE 0x454 (recycle bin), empty folder", (NowUs() - start) / count, "us");
    for (int i = 0; i < count; i++) {
        wsprintfA(path, "%s\\s%04d", scratch, i);
        CreateDirectoryA(path, NULL);
    }
    start = NowUs();
    for (int i = 0; i < count; i++) {
        memset(path, 0, sizeof(path));
        wsprintfA(path, "%s\\s%04d", scratch, i);
        SHFILEOPSTRUCTA request = {};
        request.hwnd = mainWnd;
        request.wFunc = FO_DELETE;
        request.pFrom = path;
        request.fFlags = 0x414;
        SHFileOperationA(&request);
    }
    Row("SHFileOperationA FO_DELETE 0x414 (permanent), empty folder", (NowUs() - start) / count, "us");
}

// Name lookups in one folder of many entries, as the deletion walk makes
// them: Wine looks a name it cannot find up again ignoring case, by reading
// the whole folder, so a path that is gone costs in step with its siblings.
static void ProbeLookups(const char* scratch, unsigned entries)
{
    char parent[400], path[400];
    wsprintfA(parent, "%s\\many", scratch);
    CreateDirectoryA(parent, NULL);
    for (unsigned i = 0; i < entries; i++) {
        wsprintfA(path, "%s\\e%06u", parent, i);
        CreateDirectoryA(path, NULL);
    }
    const int count = 200;
    char label[128];
    double start = NowUs();
    for (int i = 0; i < count; i++) {
        wsprintfA(path, "%s\\e%06u", parent, entries - 1 - i);
        GetFileAttributesA(path);
    }
    wsprintfA(label, "GetFileAttributesA, existing folder among %u", entries);
    Row(label, (NowUs() - start) / count, "us");
    start = NowUs();
    for (int i = 0; i < count; i++) {
        wsprintfA(path, "%s\\gone%06u", parent, i);
        GetFileAttributesA(path);
    }
    wsprintfA(label, "GetFileAttributesA, missing name among %u", entries);
    Row(label, (NowUs() - start) / count, "us");
    start = NowUs();
    for (int i = 0; i < count; i++) {
        wsprintfA(path, "%s\\e%06u", parent, entries - 1 - i);
        RemoveDirectoryA(path);
    }
    wsprintfA(label, "RemoveDirectoryA, empty folder among %u", entries);
    Row(label, (NowUs() - start) / count, "us");
    start = NowUs();
    for (int i = 0; i < count; i++) {
        wsprintfA(path, "%s\\e%06u", parent, entries - 1 - count - i);
        memset(path + lstrlenA(path), 0, 2);
        SHFILEOPSTRUCTA request = {};
        request.hwnd = mainWnd;
        request.wFunc = FO_DELETE;
        request.pFrom = path;
        request.fFlags = 0x454;
        SHFileOperationA(&request);
    }
    wsprintfA(label, "SHFileOperationA 0x454, empty folder among %u", entries);
    Row(label, (NowUs() - start) / count, "us");
}

int main(int argc, char** argv)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    frequencyUs = (double)frequency.QuadPart / 1e6;
    const char* scratch = argc > 1 && argv[1][0] ? argv[1] : NULL;
    unsigned largest = argc > 2 ? (unsigned)atoi(argv[2]) : 200000;
    unsigned lookupEntries = argc > 3 ? (unsigned)atoi(argv[3]) : 10000;
    CoInitializeEx(NULL, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    CreateProbeWindow();
    Heading("pump and status line");
    ProbePump();
    ProbeStatus();
    Heading("result list, adding a found folder (list of 100+ lines, scrolled to its end)");
    ProbeListMode(ListVisible, "visible list", 200);
    ProbeListMode(ListRedrawOff, "list's redraw off (its WM_SETREDRAW)", 2000);
    ProbeListMode(ListVisibleBitOff, "WS_VISIBLE cleared (DefWindowProc's WM_SETREDRAW)", 2000);
    Heading("width and painting");
    ProbeExtentAndRepaint();
    Heading("Sel&All and deletion walk, list calls (2000 lines)");
    ProbeSelectAndDelete();
    if (scratch) {
        Heading("file system calls");
        ProbeFiles(scratch);
        ProbeLookups(scratch, lookupEntries);
    }
    Heading("visible list's cost per line as it grows");
    ProbeGrowth(largest);
    DestroyWindow(mainWnd);
    CoUninitialize();
    return 0;
}
