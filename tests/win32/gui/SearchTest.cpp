// The search on real folder trees and on folders that only the test layer
// knows: what is listed, in which order, and what the status line shows.
#include <gtest/gtest.h>
#include "SearchProbe.h"
#include "../../shared/WalkCases.h"

namespace {

typedef std::vector<std::string> Lines;

struct SearchTest : testing::Test {
    TempTree home, tree;
    void SetUp() override
    {
        ASSERT_EQ(StartApp(home.Root()), 1);
        SearchProbe::Install();
        StatusLog::Start();
    }
    void TearDown() override { CloseApp(); }

    void SetOption(HWND box, bool on)
    {
        if ((SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED) != on) SendMessageA(box, BM_CLICK, 0, 0);
    }
};

std::string Repeat(char c, size_t count)
{
    return std::string(count, c);
}

}  // namespace

TEST_F(SearchTest, ListsEmptyFoldersInPostOrderAndRefreshesOnFoundAndEveryEighth)
{
    tree.Dirs({ ".dot", "a/b", "c/d/e", "c/f", "g", "h" });
    tree.File("g/hidden.sys");
    SetFileAttributesA(tree.Path("g/hidden.sys").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    tree.File("i/file.txt");
    SearchFolder(tree.Root());
    EXPECT_EQ(ListLines(), (Lines{ tree.Path(".dot"), tree.Path("a/b"), tree.Path("c/d/e"), tree.Path("c/f"),
                                   tree.Path("h") }));
    // Scanned in post-order: .dot b a e d f c g h i, then the chosen folder.
    EXPECT_EQ(StatusLog::Texts(), (Lines{ "Not yet", "1 / 1 Folders", "2 / 2 Folders", "3 / 4 Folders",
                                          "4 / 6 Folders", "4 / 8 Folders", "5 / 9 Folders", "0 / 5 Folders" }));
    EXPECT_FALSE(IsWindowEnabled(app.deleteButton));
    EXPECT_EQ(HistoryEntry(0), tree.Root());
}

TEST_F(SearchTest, AnEmptyChosenFolderIsTheOnlyLine)
{
    SearchFolder(tree.Root());
    EXPECT_EQ(ListLines(), (Lines{ tree.Root() }));
    EXPECT_EQ(TextOf(app.statusText), "0 / 1 Folders");
}

TEST_F(SearchTest, AWalkThatFindsNothingRefreshesAtEachEighthScannedFolder)
{
    for (int i = 0; i < 20; i++) tree.File("d" + std::to_string(100 + i) + "/f");
    SearchFolder(tree.Root());
    EXPECT_EQ(StatusLog::Texts(), (Lines{ "Not yet", "0 / 8 Folders", "0 / 16 Folders", "No Folder" }));
    EXPECT_FALSE(IsWindowEnabled(app.deleteButton));
    EXPECT_EQ(HistoryEntry(0), tree.Root());
}

TEST_F(SearchTest, ShortTextsAreDriveRoots)
{
    // Relative texts resolve against the current folder, as a drive letter does.
    tree.Dirs({ "ab/Old" });
    tree.File("ab/full/f");
    char saved[MAX_PATH];
    GetCurrentDirectoryA(sizeof(saved), saved);
    SetCurrentDirectoryA(tree.Root().c_str());
    const struct { const char* text; } cases[] = { { "abc" }, { "ab" }, { "ab\\" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SearchProbe::Install();
        SearchFolder(c.text);
        ASSERT_FALSE(SearchProbe::Patterns().empty());
        EXPECT_EQ(SearchProbe::Patterns()[0], "ab\\*");
        EXPECT_EQ(ListLines(), (Lines{ "ab\\Old" }));
        EXPECT_EQ(HistoryEntry(0), "ab\\");
    }
    EXPECT_EQ(HistoryCount(), 1);
    SetCurrentDirectoryA(saved);
}

TEST_F(SearchTest, ADriveRootReadsWithOneBackslash)
{
    SearchProbe::AddFolder("Q:", { { "Old", true }, { "Full", true } });
    SearchProbe::AddFolder("Q:\\Old", {});
    SearchProbe::AddFolder("Q:\\Full", { { "f.txt", false } });
    SearchFolder("Q:\\");
    EXPECT_EQ(SearchProbe::Patterns(), (Lines{ "Q:\\*", "Q:\\Old\\*", "Q:\\Full\\*" }));
    EXPECT_EQ(ListLines(), (Lines{ "Q:\\Old" }));
    EXPECT_EQ(HistoryEntry(0), "Q:\\");
}

// Listed as "Q:" the line would name the drive's current folder.
TEST_F(SearchTest, AnEmptyDriveRootIsListedAsTheRoot)
{
    SearchProbe::AddFolder("Q:", {});
    SearchFolder("Q:\\");
    EXPECT_EQ(ListLines(), (Lines{ "Q:\\" }));
    EXPECT_EQ(HistoryEntry(0), "Q:\\");
    SearchFolder("Q:");
    EXPECT_EQ(ListLines(), (Lines{ "Q:\\" }));
}

TEST_F(SearchTest, ATrailingBackslashIsKeptInEveryLine)
{
    tree.Dirs({ "Old" });
    tree.File("keep/f");
    std::string text = tree.Root() + "\\";
    SearchFolder(text);
    EXPECT_EQ(SearchProbe::Patterns()[0], text + "\\*");
    EXPECT_EQ(ListLines(), (Lines{ text + "\\Old" }));
    EXPECT_EQ(HistoryEntry(0), text);
}

TEST_F(SearchTest, OneStageJudgesOnlyTheFirstLevel)
{
    tree.Dirs({ "a/b", "m/1", "m/2", "m/3", "m/4", "m/5", "m/6", "m/7", "m/8", "m/9", "z" });
    SetOption(app.oneStageCheck, true);
    EXPECT_EQ(app.settings.oneStage, 1u);
    StatusLog::Start();
    SearchFolder(tree.Root());
    EXPECT_EQ(ListLines(), (Lines{ tree.Path("z") }));
    // Nothing two levels down is enumerated or counted: a, m, z, then the chosen folder.
    EXPECT_EQ(SearchProbe::Patterns(), (Lines{ tree.Root() + "\\*", tree.Path("a") + "\\*", tree.Path("m") + "\\*",
                                              tree.Path("z") + "\\*" }));
    EXPECT_EQ(StatusLog::Texts(), (Lines{ "Not yet", "1 / 3 Folders", "0 / 1 Folders" }));

    SetOption(app.oneStageCheck, false);
    SearchFolder(tree.Root());
    EXPECT_EQ(ListLines().size(), 11u);
}

TEST_F(SearchTest, DsktpIniListsFoldersHoldingOnlyDesktopIni)
{
    tree.File("only/Desktop.ini");
    tree.File("hidden/desktop.ini");
    SetFileAttributesA(tree.Path("hidden/desktop.ini").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    tree.Dirs({ "empty", "sub/desktop.ini" });
    tree.File("two/desktop.ini");
    tree.File("two/other.txt");
    tree.File("bak/desktop.ini.bak");
    tree.File("zz/DESKTOP.INI");
    tree.File("zz/a.txt");
    SetOption(app.dsktpIniCheck, true);
    EXPECT_EQ(app.settings.dsktpIni, 1u);
    SearchFolder(tree.Root());
    EXPECT_EQ(ListLines(), (Lines{ tree.Path("hidden"), tree.Path("only") }));

    SetOption(app.dsktpIniCheck, false);
    SearchFolder(tree.Root());
    EXPECT_EQ(ListLines(), (Lines{ tree.Path("empty"), tree.Path("sub/desktop.ini") }));
}

TEST_F(SearchTest, NoPathLongerThan348IsEntered)
{
    // Two folders with 300-character paths; below one a name that makes 348
    // characters, below the other one that would make 349.
    std::string middle = "Q:\\r\\" + Repeat('m', 200);
    std::string a = middle + "\\" + Repeat('a', 94), b = middle + "\\" + Repeat('b', 94);
    ASSERT_EQ(a.size(), 300u);
    std::string fits = a + "\\" + Repeat('x', 47), tooLong = b + "\\" + Repeat('y', 48);
    SearchProbe::AddFolder("Q:\\r", { { Repeat('m', 200), true } });
    SearchProbe::AddFolder(middle, { { Repeat('a', 94), true }, { Repeat('b', 94), true } });
    SearchProbe::AddFolder(a, { { Repeat('x', 47), true } });
    SearchProbe::AddFolder(b, { { Repeat('y', 48), true } });
    SearchProbe::AddFolder(fits, {});
    SearchProbe::AddFolder(tooLong, {});
    SearchFolder("Q:\\r");
    EXPECT_EQ(SearchProbe::Patterns(), (Lines{ "Q:\\r\\*", middle + "\\*", a + "\\*", fits + "\\*", b + "\\*" }));
    ASSERT_EQ(ListLines(), (Lines{ fits }));
    EXPECT_EQ(ListLines()[0].size(), 348u);
    // b is not empty for the walk: the name it could not enter is an entry.
    EXPECT_EQ(StatusLog::Texts(), (Lines{ "Not yet", "1 / 1 Folders", "0 / 1 Folders" }));
}

// The failing listings of the core's shared cases, on real folders: a
// folder that can't be enumerated (access denied) and listings that break
// off after "." and ".." (the network name gone, an unexpected network
// error, in turn).
TEST_F(SearchTest, SharedFailingCases)
{
    for (const FailingWalkCase& c : failingWalkCases) {
        SCOPED_TRACE(c.name);
        TempTree made;
        for (const std::string& entry : c.tree) {
            if (entry.back() == '/') made.Dirs({ entry.substr(0, entry.size() - 1) });
            else made.File(entry);
        }
        SearchProbe::Install();
        for (const std::string& folder : c.unlistable) SearchProbe::FailFirst(made.Path(folder), ERROR_ACCESS_DENIED);
        for (size_t i = 0; i < c.broken.size(); i++)
            SearchProbe::BreakOff(made.Path(c.broken[i]), i % 2 ? ERROR_UNEXP_NET_ERR : ERROR_NETNAME_DELETED);
        StatusLog::Start();
        SearchFolder(made.Root());
        Lines expected;
        for (const std::string& line : c.lines) expected.push_back(made.Path(line));
        EXPECT_EQ(ListLines(), expected);
        EXPECT_EQ(StatusLog::Texts(), c.statuses);
    }
}

TEST_F(SearchTest, CaretFollowsEachNewLineAndTheExtentIsSetOnceAtTheEnd)
{
    tree.Dirs({ "a", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", "c/WWWWWWWW", "d" });
    SetFocus(app.folderCombo);
    std::vector<std::string> problems;
    SearchProbe::OnEnumerate([&](int) {
        int count = (int)SendMessageA(app.listBox, LB_GETCOUNT, 0, 0);
        if (count > 0 && SendMessageA(app.listBox, LB_GETCARETINDEX, 0, 0) != count - 1)
            problems.push_back("caret not on line " + std::to_string(count - 1));
        if (SendMessageA(app.listBox, LB_GETHORIZONTALEXTENT, 0, 0) != 0) problems.push_back("extent during walk");
        if (TextOf(app.searchButton) != "---") problems.push_back("caption " + TextOf(app.searchButton));
    });
    SearchFolder(tree.Root());
    EXPECT_EQ(problems, Lines{});
    Lines lines = ListLines();
    ASSERT_EQ(lines.size(), 4u);
    int widest = 0;
    for (const std::string& line : lines) {
        SIZE size;
        GetTextExtentPoint32A(app.listDC, line.c_str(), (int)line.size(), &size);
        widest = std::max(widest, (int)size.cx);
    }
    EXPECT_GT(widest, 0);
    EXPECT_EQ(SendMessageA(app.listBox, LB_GETHORIZONTALEXTENT, 0, 0), widest + 4);
    EXPECT_EQ(SendMessageA(app.listBox, LB_GETCARETINDEX, 0, 0), 3);
    EXPECT_EQ(GetFocus(), app.listBox);
    EXPECT_EQ(TextOf(app.searchButton), "Search");
    EXPECT_EQ(app.hoverIndex, (UINT)NoHoverLine);
}

TEST_F(SearchTest, TextsThatNameNoFolderFindNothingAndEnterTheHistory)
{
    tree.File("file.txt");
    tree.Dirs({ "locked" });
    SearchProbe::FailFirst(tree.Path("locked"), ERROR_ACCESS_DENIED);
    const std::string texts[] = { tree.Path("file.txt"), tree.Path("nothing"), tree.Path("locked") };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        SearchFolder(text);
        EXPECT_EQ(ListLines(), Lines{});
        EXPECT_EQ(TextOf(app.statusText), "No Folder");
        EXPECT_EQ(TextOf(app.searchButton), "Search");
        EXPECT_EQ(HistoryEntry(0), text);
    }
}

TEST_F(SearchTest, AnEmptyTextOnlyClearsTheList)
{
    tree.Dirs({ "a" });
    SearchFolder(tree.Root());
    ASSERT_EQ(ListLines().size(), 1u);
    int history = HistoryCount();
    SearchProbe::Install();
    StatusLog::Start();
    SearchFolder("");
    EXPECT_EQ(ListLines(), Lines{});
    EXPECT_EQ(StatusLog::Texts(), (Lines{ "Not yet" }));
    EXPECT_EQ(SearchProbe::Patterns(), Lines{});
    EXPECT_EQ(HistoryCount(), history);
    EXPECT_EQ(TextOf(app.searchButton), "Search");
}

TEST_F(SearchTest, TheLongestFolderTextIsSearchedWhole)
{
    // Typing stops at 259 characters.
    HWND edit = GetWindow(app.folderCombo, GW_CHILD);
    ASSERT_TRUE(edit);
    SetWindowTextA(app.folderCombo, "");
    for (int i = 0; i < 300; i++) SendMessageA(edit, WM_CHAR, 'k', 0);
    EXPECT_EQ(GetWindowTextLengthA(app.folderCombo), 259);

    std::string text = "Q:\\" + Repeat('t', 256);
    std::string fits = text + "\\" + Repeat('x', 88), tooLong = text + "\\" + Repeat('y', 89);
    SearchProbe::AddFolder(text, { { Repeat('x', 88), true }, { Repeat('y', 89), true } });
    SearchProbe::AddFolder(fits, {});
    SearchProbe::AddFolder(tooLong, {});
    SearchFolder(text);
    EXPECT_EQ(SearchProbe::Patterns(), (Lines{ text + "\\*", fits + "\\*" }));
    EXPECT_EQ(ListLines(), (Lines{ fits }));
    EXPECT_EQ(HistoryEntry(0), text);
}

TEST_F(SearchTest, SearchWithShiftHeldOnlyClearsTheList)
{
    tree.Dirs({ "a" });
    SearchFolder(tree.Root());
    ASSERT_EQ(ListLines().size(), 1u);
    SearchProbe::Install();
    SetForegroundWindow(app.mainWnd);   // key input goes to the foreground window's queue
    if (!PressKey(VK_SHIFT, true)) {
        PressKey(VK_SHIFT, false);
        GTEST_SKIP() << "the Shift key's state cannot be driven here";
    }
    SearchFolder(tree.Root());
    PressKey(VK_SHIFT, false);
    PumpPending();
    EXPECT_EQ(ListLines(), Lines{});
    EXPECT_EQ(TextOf(app.statusText), "Not yet");
    EXPECT_EQ(SearchProbe::Patterns(), Lines{});
}
