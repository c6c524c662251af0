#include <gtest/gtest.h>
#include "ListPointer.h"
#include <algorithm>
#include <cstdio>

namespace {

const std::string created = "\x8D\xEC\x90\xAC";
const std::string updated = "\x8D\x58\x90\x56";
const std::string referenced = "\x8E\x51\x8F\xC6";

SYSTEMTIME Local(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME time = {};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    return time;
}

// A label and a local time as the tooltip writes them.
std::string TimeLine(const std::string& label, const SYSTEMTIME& t)
{
    char text[64];
    snprintf(text, sizeof(text), " %u\x94\x4E%02u\x8C\x8E%02u\x93\xFA %02u:%02u:%02u",
             t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    return label + text;
}

FILETIME FileTimeOf(const SYSTEMTIME& local)
{
    FILETIME localTime, utc;
    SystemTimeToFileTime(&local, &localTime);
    LocalFileTimeToFileTime(&localTime, &utc);
    return utc;
}

// Gives a folder its times, given in local time, and returns the text its tip
// must show. The creation time is taken as the file system reports it: not
// every one keeps the time set.
std::string SetFolderTimes(const std::string& path, const SYSTEMTIME& creation,
                           const SYSTEMTIME& lastWrite, const SYSTEMTIME& lastAccess)
{
    HANDLE folder = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, NULL);
    EXPECT_NE(folder, INVALID_HANDLE_VALUE);
    FILETIME c = FileTimeOf(creation), w = FileTimeOf(lastWrite), a = FileTimeOf(lastAccess);
    EXPECT_TRUE(SetFileTime(folder, &c, &a, &w));
    FILETIME kept, local;
    GetFileTime(folder, &kept, NULL, NULL);
    CloseHandle(folder);
    SYSTEMTIME keptCreation;
    FileTimeToLocalFileTime(&kept, &local);
    FileTimeToSystemTime(&local, &keptCreation);
    return TimeLine(created, keptCreation) + "\r\n" + TimeLine(updated, lastWrite) + "\r\n" +
           TimeLine(referenced, lastAccess);
}

// The registered tool as the control holds it.
struct Tool {
    int count = 0;
    UINT flags = 0;
    HWND hwnd = NULL;
    UINT_PTR id = 0;
    RECT rect = {};
    std::string text;
};

Tool RegisteredTool()
{
    Tool tool;
    tool.count = ToolCount();
    TOOLINFOA info = {};
    info.cbSize = 44;
    if (!SendMessageA(app.tooltipWnd, TTM_ENUMTOOLSA, 0, (LPARAM)&info)) return tool;
    tool.flags = info.uFlags;
    tool.hwnd = info.hwnd;
    tool.id = info.uId;
    tool.rect = info.rect;
    // The A form hands out at most 80 bytes of a text; the W form all of it,
    // written here in code page 932, whose Japanese the tip shows.
    TOOLINFOW wide = {};
    wide.cbSize = 44;
    wide.hwnd = info.hwnd;
    wide.uId = info.uId;
    static WCHAR text[1024];
    text[0] = 0;
    wide.lpszText = text;
    SendMessageW(app.tooltipWnd, TTM_GETTEXTW, 1024, (LPARAM)&wide);
    char ansi[1024] = {};
    WideCharToMultiByte(932, 0, text, -1, ansi, sizeof(ansi), NULL, NULL);
    tool.text = ansi;
    return tool;
}

RECT LineRect(int line)
{
    RECT rect;
    SendMessageA(app.listBox, LB_GETITEMRECT, line, (LPARAM)&rect);
    return rect;
}

// Searched folders; their times are set after the search, whose walk would
// renew the access times.
class TimesTip : public ::testing::Test {
protected:
    TempTree home, tree;
    std::vector<std::string> lines;
    std::string tipB, tipC, tipD;

    void SetUp() override
    {
        tree.Dirs({ "a", "b&b", "c", "d" });
        ASSERT_EQ(StartApp(home.Root()), 1);
        PrepareListWindow();
        SearchFolder(tree.Root());
        lines = ListLines();
        ASSERT_EQ(lines.size(), 4u);
        tipB = SetFolderTimes(lines[1], Local(2021, 3, 4, 5, 6, 7), Local(2023, 1, 5, 8, 4, 9),
                              Local(2024, 12, 31, 23, 59, 58));
        tipC = SetFolderTimes(lines[2], Local(2020, 2, 29, 0, 0, 0), Local(2020, 10, 11, 12, 13, 14),
                              Local(2022, 7, 1, 1, 2, 3));
        tipD = SetFolderTimes(lines[3], Local(2019, 1, 1, 0, 0, 1), Local(2019, 6, 15, 18, 30, 0),
                              Local(2019, 6, 16, 9, 0, 0));
    }

    void TearDown() override { CloseApp(); }

    void ExpectToolFor(int line, const std::string& text)
    {
        Tool tool = RegisteredTool();
        EXPECT_EQ(tool.count, 1);
        EXPECT_EQ(app.toolInfo.cbSize, 44u);
        EXPECT_EQ(tool.flags, (UINT)(TTF_IDISHWND | TTF_SUBCLASS));
        EXPECT_EQ(tool.hwnd, app.mainWnd);
        EXPECT_EQ(tool.id, (UINT_PTR)app.listBox);
        RECT rect = LineRect(line);
        EXPECT_TRUE(EqualRect(&tool.rect, &rect));
        EXPECT_EQ(tool.text, text);
    }

    void ExpectNoTool()
    {
        EXPECT_EQ(ToolCount(), 0);
        EXPECT_EQ(app.toolInfo.cbSize, 0u);
    }
};

TEST_F(TimesTip, ControlHasItsDelaysWidthAndStyle)
{
    ASSERT_NE(app.tooltipWnd, (HWND)NULL);
    char className[64] = {};
    GetClassNameA(app.tooltipWnd, className, sizeof(className));
    EXPECT_STREQ(className, "tooltips_class32");
    EXPECT_EQ(GetWindow(app.tooltipWnd, GW_OWNER), app.mainWnd);
    EXPECT_EQ(GetWindowLongA(app.tooltipWnd, GWL_STYLE) & (TTS_ALWAYSTIP | TTS_NOPREFIX),
              TTS_ALWAYSTIP | TTS_NOPREFIX);
    EXPECT_EQ(SendMessageA(app.tooltipWnd, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 30000);
    EXPECT_EQ(SendMessageA(app.tooltipWnd, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 120);
    EXPECT_EQ(SendMessageA(app.tooltipWnd, TTM_GETMAXTIPWIDTH, 0, 0), 1200);
    ExpectNoTool();
}

TEST_F(TimesTip, ToolFollowsTheLineUnderTheMouseWithItsFolderTimes)
{
    Command(IDM_TIPTIME);
    ASSERT_EQ(app.settings.tipTime, 1u);
    struct {
        int where;
        int line;   // of the tool, -1 for none
        const std::string* text;
    } const moves[] = {
        { 1, 1, &tipB },            // a path with an ampersand
        { 2, 2, &tipC },
        { BelowLines, -1, NULL },
        { 3, 3, &tipD },
        { AboveList, -1, NULL },
        { 1, 1, &tipB },
    };
    for (const auto& move : moves) {
        SCOPED_TRACE("to " + std::to_string(move.where));
        MoveMouse(move.where);
        if (move.line < 0) ExpectNoTool();
        else ExpectToolFor(move.line, *move.text);
    }
    EXPECT_EQ(std::string(app.tipText), tipB);
    EXPECT_EQ(std::count(tipB.begin(), tipB.end(), '\n'), 2);
}

TEST_F(TimesTip, FolderDeletedOutsideTheProgramGetsNoTool)
{
    Command(IDM_TIPTIME);
    MoveMouse(1);
    ExpectToolFor(1, tipB);
    ASSERT_TRUE(RemoveDirectoryA(lines[2].c_str()));
    MoveMouse(2);
    ExpectNoTool();
    EXPECT_EQ(std::string(app.tipText), tipB);
    MoveMouse(3);
    ExpectToolFor(3, tipD);
}

TEST_F(TimesTip, WithTipTimeOffNoToolIsRegisteredAndAnEarlierOneStays)
{
    MoveMouse(1);
    MoveMouse(2);
    ExpectNoTool();

    Command(IDM_TIPTIME);
    MoveMouse(2);   // the same line: not a change
    ExpectNoTool();
    MoveMouse(1);
    ExpectToolFor(1, tipB);

    Command(IDM_TIPTIME);
    MoveMouse(3);
    MoveMouse(BelowLines);
    ExpectToolFor(1, tipB);

    Command(IDM_TIPTIME);
    MoveMouse(2);
    ExpectToolFor(2, tipC);
}

TEST(TimesTipSettings, TipTimeCountsOnlyBitZeroOfTheStoredFlag)
{
    for (uint32_t stored : { 3u, 2u }) {
        SCOPED_TRACE("stored " + std::to_string(stored));
        TempTree home, tree;
        tree.Dirs({ "a", "b" });
        SettingsBlock block = {};
        block.windowRect = { 40, 40, 680, 520 };
        block.tipTime = stored;
        std::string settings(reinterpret_cast<const char*>(&block), sizeof(block));
        home.File("Quarnevix.qnf", settings);
        ASSERT_EQ(StartApp(home.Root()), 1);
        PrepareListWindow();
        SearchFolder(tree.Root());
        MoveMouse(1);
        EXPECT_EQ(ToolCount(), (int)(stored & 1));
        CloseApp();
    }
}

// Waits up to ms milliseconds for the tip to be on screen or off it.
bool TipShownWithin(int ms, bool shown)
{
    for (int waited = 0; waited < ms; waited += 20) {
        if ((IsWindowVisible(app.tooltipWnd) != 0) == shown) return true;
        PumpFor(20);
    }
    return (IsWindowVisible(app.tooltipWnd) != 0) == shown;
}

// Puts the real pointer on a line, as the user's mouse does.
void PointAt(int line)
{
    LPARAM point = ListPoint(line);
    POINT screen = { (short)LOWORD(point), (short)HIWORD(point) };
    ClientToScreen(app.listBox, &screen);
    SetCursorPos(screen.x, screen.y);
    PumpFor(30);
    SetCursorPos(screen.x + 1, screen.y);
    PumpFor(30);
}

TEST_F(TimesTip, TipShowsAtRestAndTipTimeSwitchesTheControl)
{
    Command(IDM_TIPTIME);
    PointAt(1);
    ASSERT_TRUE(TipShownWithin(2000, true));

    Command(IDM_TIPTIME);
    EXPECT_FALSE(IsWindowVisible(app.tooltipWnd));
    PointAt(2);
    EXPECT_FALSE(TipShownWithin(600, true));

    // On again: the tool left from line 1 shows until the pointer changes lines.
    Command(IDM_TIPTIME);
    PointAt(2);
    EXPECT_EQ(RegisteredTool().text, tipB);
    PointAt(3);
    EXPECT_TRUE(TipShownWithin(2000, true));
    EXPECT_EQ(RegisteredTool().text, tipD);
}

}  // namespace
