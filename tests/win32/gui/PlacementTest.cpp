// Keeping the main window on screen, recording its normal-state rectangle,
// and where the About box and the folder-browse dialog open.
#include <gtest/gtest.h>
#include <limits.h>
#include <shlobj.h>
#include <string.h>
#include "Harness.h"
#include "SettingsFiles.h"

namespace {

void MoveMainWindow(int x, int y)
{
    SetWindowPos(app.mainWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpPending();
}

RECT WorkArea()
{
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    POINT origin = { 0, 0 };
    GetMonitorInfoA(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcWork;
}

// What a modal dialog of the main window looked like once it had settled.
struct DialogSeen {
    bool opened = false;
    RECT rect = {};
    HICON icon = NULL;
    std::string selected;   // the browse dialog's selected tree item
    int selectionRequests = 0;
    std::string requested;  // the path of the last selection request, as the dialog took it
};

struct Probe {
    UINT_PTR timer = 0;
    int ticks = 0;
    int placedAt = -1;
    WPARAM closeWith = IDCANCEL;
    DialogSeen seen;
};
Probe probe;

BOOL CALLBACK FindDialog(HWND wnd, LPARAM found)
{
    char name[32] = {};
    GetClassNameA(wnd, name, sizeof(name));
    if (strcmp(name, "#32770") || GetWindow(wnd, GW_OWNER) != app.mainWnd || !IsWindowVisible(wnd)) return TRUE;
    *(HWND*)found = wnd;
    return FALSE;
}

BOOL CALLBACK FindTree(HWND wnd, LPARAM found)
{
    char name[32] = {};
    GetClassNameA(wnd, name, sizeof(name));
    if (strcmp(name, "SysTreeView32")) return TRUE;
    *(HWND*)found = wnd;
    return FALSE;
}

std::string SelectedTreeItem(HWND dialog)
{
    HWND tree = NULL;
    EnumChildWindows(dialog, FindTree, (LPARAM)&tree);
    if (!tree) return "<no tree>";
    TVITEMA item = {};
    char text[MAX_PATH] = {};
    item.mask = TVIF_TEXT;
    item.hItem = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    if (!item.hItem || !SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&item)) return "<none>";
    return text;
}

// Runs in the dialog's own modal loop: waits until the dialog carries the
// program's icon (it has been placed), gives posted messages a few more
// rounds, records it and closes it.
void CALLBACK ProbeTick(HWND, UINT, UINT_PTR, DWORD)
{
    probe.ticks++;
    HWND dialog = NULL;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, (LPARAM)&dialog);
    if (!dialog) {
        if (probe.ticks > 500) KillTimer(NULL, probe.timer);
        return;
    }
    HICON icon = (HICON)SendMessageA(dialog, WM_GETICON, ICON_BIG, 0);
    if (probe.placedAt < 0 && (icon == app.appIcon || probe.ticks > 150)) probe.placedAt = probe.ticks;
    if (probe.placedAt < 0 || probe.ticks < probe.placedAt + 10) return;
    KillTimer(NULL, probe.timer);
    probe.seen.opened = true;
    GetWindowRect(dialog, &probe.seen.rect);
    probe.seen.icon = icon;
    probe.seen.selected = SelectedTreeItem(dialog);
    PostMessageA(dialog, WM_COMMAND, probe.closeWith, 0);
}

// Sees the selection requests that reach a dialog through its message loop.
LRESULT CALLBACK WatchSelection(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* msg = (const MSG*)lParam;
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == BFFM_SETSELECTIONW && msg->wParam == TRUE) {
        probe.seen.selectionRequests++;
        probe.seen.requested = Utf8((const WCHAR*)msg->lParam);
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

// Gives a command that opens a modal dialog and returns what it looked like.
DialogSeen OpenDialog(UINT command, LPARAM lParam, WPARAM closeWith)
{
    probe = Probe();
    probe.closeWith = closeWith;
    probe.timer = SetTimer(NULL, 0, 20, ProbeTick);
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, WatchSelection, NULL, GetCurrentThreadId());
    Command(command, lParam);
    UnhookWindowsHookEx(hook);
    KillTimer(NULL, probe.timer);
    PumpPending();
    return probe.seen;
}

std::string LeafName(const std::string& path)
{
    return path.substr(path.rfind('\\') + 1);
}

}  // namespace

TEST(Placement, RecordsOnlyTheNormalStateRectangle)
{
    TempTree home;
    ASSERT_EQ(StartApp(home.Root()), 1);
    SetWindowPos(app.mainWnd, NULL, 150, 160, 600, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    PumpPending();
    const ScreenRect normal = { 150, 160, 750, 560 };
    ASSERT_TRUE(SameRect(normal, WindowRectOf(app.mainWnd)));
    EXPECT_TRUE(SameRect(app.settings.windowRect, WindowRectOf(app.mainWnd)));

    ShowWindow(app.mainWnd, SW_MAXIMIZE);
    PumpPending();
    ASSERT_TRUE(IsZoomed(app.mainWnd));
    EXPECT_FALSE(SameRect(normal, WindowRectOf(app.mainWnd)));
    EXPECT_TRUE(SameRect(app.settings.windowRect, { 150, 160, 750, 560 }));
    // Far off screen, and neither clamped nor recorded.
    MoveMainWindow(5000, 300);
    EXPECT_EQ(WindowRectOf(app.mainWnd).left, 5000);
    EXPECT_TRUE(SameRect(normal, { app.settings.windowRect.left, app.settings.windowRect.top,
                                   app.settings.windowRect.right, app.settings.windowRect.bottom }));

    ShowWindow(app.mainWnd, SW_RESTORE);
    PumpPending();
    EXPECT_TRUE(SameRect(app.settings.windowRect, WindowRectOf(app.mainWnd)));
    EXPECT_TRUE(SameRect(normal, WindowRectOf(app.mainWnd)));

    ShowWindow(app.mainWnd, SW_MINIMIZE);
    PumpPending();
    ASSERT_TRUE(IsIconic(app.mainWnd));
    CloseApp();
    ScreenRect saved = {};
    std::string file = ReadBytes(SettingsPath(home));
    ASSERT_GE(file.size(), 16u);
    memcpy(&saved, file.data(), 16);
    EXPECT_EQ(memcmp(&saved, &normal, 16), 0) << saved.left << "," << saved.top << "," << saved.right << ","
                                              << saved.bottom;
}

TEST(Placement, MovedWindowIsPulledBackOntoTheWorkArea)
{
    TempTree home;
    ASSERT_EQ(StartApp(home.Root()), 1);
    const RECT work = WorkArea();
    const RECT size = WindowRectOf(app.mainWnd);
    const int width = size.right - size.left, height = size.bottom - size.top;
    const int halfCaption = GetSystemMetrics(SM_CYCAPTION) / 2;
    struct Case {
        const char* what;
        int x, y;
        int left, top;   // where the window comes to rest
    };
    const Case cases[] = {
        { "inside: not moved", 50, 60, 50, 60 },
        { "centre past the right edge", (int)work.right - width / 2 + 100, 60, (int)work.right - width / 2, 60 },
        { "centre past the bottom edge", 50, (int)work.bottom - height / 2 + 100, 50, (int)work.bottom - height / 2 },
        { "bottom below, centre above the bottom edge: left there", 50, (int)work.bottom - height / 2 - 10,
          50, (int)work.bottom - height / 2 - 10 },
        { "top above the work area", 50, (int)work.top - 200, 50, (int)work.top - halfCaption },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoveMainWindow(c.x, c.y);
        RECT now = WindowRectOf(app.mainWnd);
        EXPECT_EQ(now.left, c.left);
        EXPECT_EQ(now.top, c.top);
        EXPECT_EQ(now.right - now.left, width);
        EXPECT_TRUE(SameRect(app.settings.windowRect, now));
    }
    CloseApp();
}

// The first showing of a stored rectangle, damaged ones among them: never
// larger than the work area, pulled back onto it as a move is, and what is
// shown is what is kept and saved.
TEST(Placement, AStoredRectangleIsShownWithinTheWorkArea)
{
    // Where the window is made, and its smallest size.
    RECT created;
    MINMAXINFO smallest = {};
    {
        TempTree home;
        ASSERT_EQ(StartApp(home.Root()), 1);
        created = WindowRectOf(app.mainWnd);
        AnswerMinMaxInfo(&smallest);
        CloseApp();
    }
    const LONG mw = smallest.ptMinTrackSize.x, mh = smallest.ptMinTrackSize.y;
    const RECT w = WorkArea();
    const int width = w.right - w.left, height = w.bottom - w.top;
    const int halfCaption = GetSystemMetrics(SM_CYCAPTION) / 2;
    struct Case {
        const char* what;
        ScreenRect stored;
        RECT shown;
    };
    const Case cases[] = {
        { "on the work area: as stored", { w.left + 100, w.top + 120, w.left + 740, w.top + 540 },
          { w.left + 100, w.top + 120, w.left + 740, w.top + 540 } },
        { "larger than the work area: its size", { w.left, w.top, INT_MAX, INT_MAX }, w },
        { "the whole range: the work area's size, pulled back",
          { INT_MIN, INT_MIN, INT_MAX, INT_MAX },
          { w.left - width / 2, w.top - halfCaption, w.left - width / 2 + width, w.top - halfCaption + height } },
        { "off every screen: pulled back", { w.right + 700, w.bottom + 500, w.right + 1100, w.bottom + 800 },
          { w.right - 200, w.bottom - 150, w.right + 200, w.bottom + 150 } },
        { "reversed corners: the smallest size", { w.left + 700, w.top + 500, w.left + 200, w.top + 150 },
          { w.left + 700, w.top + 500, w.left + 700 + mw, w.top + 500 + mh } },
        { "narrower than the smallest size, shown where the window was made",
          { created.left, created.top, created.left + 100, created.bottom }, { created.left, created.top, created.left + mw, created.bottom } },
        { "at the top of the range", { INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX },
          { w.right - mw / 2, w.bottom - mh / 2, w.right - mw / 2 + mw, w.bottom - mh / 2 + mh } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree home;
        WriteBytes(SettingsPath(home), BlockBytes(MakeBlock(c.stored, 0, 0, 0, 0, 0)));
        ASSERT_EQ(StartApp(home.Root()), 1);
        const RECT shown = WindowRectOf(app.mainWnd);
        EXPECT_TRUE(EqualRect(&shown, &c.shown)) << shown.left << ", " << shown.top << ", " << shown.right << ", "
                                                 << shown.bottom;
        EXPECT_TRUE(SameRect(app.settings.windowRect, shown));
        CloseApp();
        ScreenRect saved = {};
        std::string file = ReadBytes(SettingsPath(home));
        ASSERT_GE(file.size(), 16u);
        memcpy(&saved, file.data(), 16);
        EXPECT_TRUE(SameRect(saved, shown)) << saved.left << ", " << saved.top << ", " << saved.right << ", "
                                            << saved.bottom;
    }
}

TEST(Placement, AboutBoxOpensAtTheClientCorner)
{
    TempTree home;
    ASSERT_EQ(StartApp(home.Root()), 1);
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    const RECT size = WindowRectOf(app.mainWnd);
    const int width = size.right - size.left;
    struct Case {
        const char* what;
        int x, y;
        bool maximise;
        bool atRightEdge;   // else at the client corner of the normal rectangle
    };
    const Case cases[] = {
        { "on screen", 100, 100, false, false },
        { "crossing the right edge ends exactly at it", screen - width / 2 - 10, 300, false, true },
        { "left of the screen: not pulled back", -width / 3, 100, false, false },
        { "maximised: the normal rectangle's corner", 120, 90, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoveMainWindow(c.x, c.y);
        const ScreenRect normal = app.settings.windowRect;
        ASSERT_EQ(normal.left, c.x);
        if (c.maximise) ShowWindow(app.mainWnd, SW_MAXIMIZE);
        PumpPending();
        DialogSeen about = OpenDialog(IDM_ABOUT, 0, IDOK);
        ASSERT_TRUE(about.opened);
        EXPECT_EQ(about.icon, app.appIcon);
        EXPECT_EQ(about.rect.top, normal.top + app.frameTop);
        if (c.atRightEdge) {
            ASSERT_GT(normal.left + app.frameLeft + (about.rect.right - about.rect.left), screen);
            EXPECT_EQ(about.rect.right, screen);
        } else {
            EXPECT_EQ(about.rect.left, normal.left + app.frameLeft);
        }
        if (c.maximise) ShowWindow(app.mainWnd, SW_RESTORE);
        PumpPending();
    }
    CloseApp();
}

// The dialog's own selection of a requested path is not reliable under Wine:
// in some runs its tree walk misses a folder it then finds in the next dialog.
// What the program asks of it is checked as well as what it shows.
TEST(Placement, BrowseDialogOpensAtTheClientCornerOnTheFolderWhenAsked)
{
    TempTree home, tree;
    tree.Dirs({ "a" });
    ASSERT_EQ(StartApp(home.Root()), 1);
    MoveMainWindow(80, 70);
    SearchFolder(tree.Root());
    ASSERT_EQ(ListLines().size(), 1u);

    // A right-button pick starts on the folder; the choice fills the text and clears the list.
    SetWindowTextA(app.folderCombo, tree.Path("a").c_str());
    DialogSeen preselected = OpenDialog(IDM_FOLDER, 1, IDOK);
    ASSERT_TRUE(preselected.opened);
    EXPECT_EQ(preselected.icon, app.appIcon);
    EXPECT_EQ(preselected.rect.left, 80 + app.frameLeft);
    EXPECT_EQ(preselected.rect.top, 70 + app.frameTop);
    EXPECT_EQ(preselected.selectionRequests, 1);
    EXPECT_EQ(preselected.requested, tree.Path("a"));
    const std::string chosen = TextOf(app.folderCombo);
    if (preselected.selected == "a") EXPECT_EQ(chosen, tree.Path("a"));
    else printf("the dialog selected \"%s\" instead of the requested folder\n", preselected.selected.c_str());
    EXPECT_EQ(GetFileAttributesA(chosen.c_str()) & (0x80000000u | FILE_ATTRIBUTE_DIRECTORY), (DWORD)FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(ListLines().empty());
    EXPECT_EQ(TextOf(app.statusText), "Not yet");

    // With an empty combo box there is nothing to preselect, though the
    // history holds the folder just searched.
    SearchFolder(tree.Root());
    ASSERT_EQ(ListLines().size(), 1u);
    SetWindowTextA(app.folderCombo, "");
    DialogSeen empty = OpenDialog(IDM_FOLDER, 1, IDCANCEL);
    ASSERT_TRUE(empty.opened);
    EXPECT_EQ(empty.selectionRequests, 0);
    EXPECT_NE(empty.selected, LeafName(tree.Root()));
    EXPECT_EQ(TextOf(app.folderCombo), "");

    // An ordinary pick starts with nothing selected; cancelled, nothing changes.
    SetWindowTextA(app.folderCombo, tree.Root().c_str());
    DialogSeen plain = OpenDialog(IDM_FOLDER, 0, IDCANCEL);
    ASSERT_TRUE(plain.opened);
    EXPECT_EQ(plain.icon, app.appIcon);
    EXPECT_EQ(plain.rect.left, 80 + app.frameLeft);
    EXPECT_EQ(plain.selectionRequests, 0);
    EXPECT_NE(plain.selected, LeafName(tree.Root()));
    EXPECT_EQ(TextOf(app.folderCombo), tree.Root());
    EXPECT_EQ(ListLines().size(), 1u);
    CloseApp();
}
