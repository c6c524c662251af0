// Ignore junk files and Nested folders in the window: their ticks and their
// place in the settings file, the junk list's dialog, and the deletion of a
// nested tree or a junk folder, for good and into the recycle bin, while the
// tree changes under it.
#include <gtest/gtest.h>
#include "FaultSupport.h"
#include "SettingsFiles.h"
#include "WalkProbe.h"
#include "../../../core/JunkList.h"
#include <set>

namespace {

// The folders a line stands for, as the list keeps them; -1 for none.
long FoldersOfLine(const std::string& path)
{
    LineFolder folder;
    return port->listFolder(LineOf(path), &folder) ? (long)folder.folders : -1;
}

class JunkNested : public ::testing::Test {
protected:
    TempTree home, tree;
    void SetUp() override { ASSERT_EQ(StartApp(home.Root()), 1); }
    void TearDown() override { CloseApp(); }
};

class JunkNestedModes : public JunkNested, public ::testing::WithParamInterface<bool> {};

}  // namespace

// The two options stand in the Set'g menu after the three of before, ticked
// by bit 0 of their values, which the menu's opening reduces to it; each
// command flips its option and empties the result list.
TEST_F(JunkNested, TheOptionsAreTickedAndEmptyTheList)
{
    HMENU setg = GetSubMenu(GetMenu(app.mainWnd), 2);
    auto ticked = [&](UINT id) { return (GetMenuState(setg, id, MF_BYCOMMAND) & MF_CHECKED) != 0; };
    auto openSetg = [&] { SendMessageA(app.mainWnd, WM_INITMENUPOPUP, (WPARAM)setg, 2); };
    EXPECT_EQ(GetMenuItemID(setg, 3), (UINT)IDM_IGNOREJUNK);
    EXPECT_EQ(GetMenuItemID(setg, 4), (UINT)IDM_NESTED);
    EXPECT_EQ(GetMenuItemID(setg, 5), (UINT)IDM_JUNKFILES);
    openSetg();
    EXPECT_FALSE(ticked(IDM_IGNOREJUNK));
    EXPECT_FALSE(ticked(IDM_NESTED));
    app.settings.ignoreJunk = 3;
    app.settings.nested = 2;
    openSetg();
    EXPECT_EQ(app.settings.ignoreJunk, 1u);
    EXPECT_EQ(app.settings.nested, 0u);
    EXPECT_TRUE(ticked(IDM_IGNOREJUNK));
    EXPECT_FALSE(ticked(IDM_NESTED));

    tree.Dirs({ "a" });
    for (UINT id : { IDM_NESTED, IDM_IGNOREJUNK }) {
        SCOPED_TRACE(id);
        SearchFolder(tree.Root());
        ASSERT_EQ(ListLines().size(), 1u);
        bool before = ticked(id);
        Command(id);
        openSetg();
        EXPECT_NE(ticked(id), before);
        EXPECT_TRUE(ListLines().empty());
        EXPECT_EQ(TextOf(app.statusText), "Not yet");
    }
    EXPECT_FALSE(ticked(IDM_JUNKFILES));
}

// The options live in bytes 36 to 43 of the settings block, where other
// copies keep reserved bytes and write them back as held: zeros there (or a
// block too short to hold them) are both off, and the search is as it always
// was; bit 0 turns each on; the bytes behind them are kept as they stand.
TEST(SettingsFile, TheTwoOptionsLiveInBytes36To43)
{
    const ScreenRect rect = { 60, 80, 700, 520 };
    const std::string tail = "\xAA\xBB\xCC\xDD";
    auto block = [&](uint32_t junk, uint32_t nested) {
        SettingsBlock b = MakeBlock(rect, 0, 0, 0, 0, 0);
        b.ignoreJunk = junk;
        b.nested = nested;
        return BlockBytes(b).substr(0, 44) + tail;
    };
    struct Case {
        const char* what;
        std::string file;
        bool junk, nested;
    };
    const Case cases[] = {
        { "zeros", block(0, 0), false, false },
        { "a block cut before them", block(1, 1).substr(0, 36), false, false },
        { "ignore junk", block(1, 0), true, false },
        { "nested, its bit 0 among others", block(0, 0xFFFFFFFF), false, true },
        { "bits above bit 0 only", block(2, 0x80000000), false, false },
    };
    TempTree tree;
    tree.File("junk/Thumbs.db");
    tree.Dirs({ "outer/inner" });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree home;
        WriteBytes(SettingsPath(home), c.file);
        ASSERT_EQ(StartApp(home.Root()), 1);
        EXPECT_EQ(OptionOn(app.settings.ignoreJunk), c.junk);
        EXPECT_EQ(OptionOn(app.settings.nested), c.nested);
        SearchFolder(tree.Root());
        std::vector<std::string> lines;
        if (c.junk) lines.push_back(tree.Path("junk"));
        lines.push_back(tree.Path(c.nested ? "outer" : "outer\\inner"));
        EXPECT_EQ(ListLines(), lines);
        SettingsBlock held = app.settings;
        CloseApp();
        std::string saved = ReadBytes(SettingsPath(home));
        ASSERT_GE(saved.size(), 48u);
        EXPECT_EQ(saved.substr(0, 48), BlockBytes(held));
        if (c.file.size() >= 48) EXPECT_EQ(saved.substr(0, 48), c.file) << "the block was not written back as held";
    }

    // Turned on by their commands, they are saved as 1 in their own bytes.
    TempTree home;
    WriteBytes(SettingsPath(home), block(0, 0));
    ASSERT_EQ(StartApp(home.Root()), 1);
    Command(IDM_IGNOREJUNK);
    Command(IDM_NESTED);
    CloseApp();
    EXPECT_EQ(ReadBytes(SettingsPath(home)).substr(36, 12), std::string("\1\0\0\0\1\0\0\0", 8) + tail);
}

namespace {

// The junk list's dialog as the test found it, and what it did there.
struct JunkDialogSeen {
    bool opened = false;
    std::string title, text, names;
    HICON icon = NULL;
    RECT rect = {};
    bool namesFocused = false;
};

struct JunkDialogProbe {
    UINT_PTR timer = 0;
    int ticks = 0;
    std::wstring typed;         // the names the test types in, UTF-16
    WPARAM closeWith = IDOK;
    JunkDialogSeen seen;
};
JunkDialogProbe junkProbe;

// The dialog's child of the class className, the first one.
HWND ChildOfClass(HWND dialog, const char* className)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = {};
        GetClassNameA(child, name, sizeof(name));
        if (!lstrcmpiA(name, className) && (strcmp(className, "Static") || GetWindowTextLengthW(child) > 0))
            return child;
    }
    return NULL;
}

std::string WideText(HWND wnd)
{
    std::wstring text(GetWindowTextLengthW(wnd) + 1, L'\0');
    GetWindowTextW(wnd, &text[0], (int)text.size());
    return Utf8(text.c_str());
}

// Runs in the dialog's own modal loop: waits until it is placed (it carries
// the program's icon), records it, types the names and closes it.
void CALLBACK JunkDialogTick(HWND, UINT, UINT_PTR, DWORD)
{
    junkProbe.ticks++;
    HWND dialog = OwnedDialog();
    if (!dialog) return;
    HICON icon = (HICON)SendMessageA(dialog, WM_GETICON, ICON_BIG, 0);
    if (icon != app.appIcon && junkProbe.ticks < 100) return;
    KillTimer(NULL, junkProbe.timer);
    JunkDialogSeen& seen = junkProbe.seen;
    seen.opened = true;
    seen.icon = icon;
    GetWindowRect(dialog, &seen.rect);
    seen.title = WideText(dialog);
    HWND label = ChildOfClass(dialog, "Static"), names = ChildOfClass(dialog, "Edit");
    seen.text = label ? WideText(label) : "<no text>";
    seen.names = names ? WideText(names) : "<no names>";
    seen.namesFocused = names && GetFocus() == names;
    if (names && !junkProbe.typed.empty()) SetWindowTextW(names, junkProbe.typed.c_str());
    PostMessageA(dialog, WM_COMMAND, junkProbe.closeWith, 0);
}

JunkDialogSeen OpenJunkDialog(const std::wstring& typed, WPARAM closeWith)
{
    junkProbe = JunkDialogProbe();
    junkProbe.typed = typed;
    junkProbe.closeWith = closeWith;
    junkProbe.timer = SetTimer(NULL, 0, 20, JunkDialogTick);
    Command(IDM_JUNKFILES);
    KillTimer(NULL, junkProbe.timer);
    PumpPending();
    return junkProbe.seen;
}

std::vector<std::string> JunkNames()
{
    std::vector<std::string> names;
    const char* name = app.junkList.names;
    for (int i = 0; i < app.junkList.count; i++, name += strlen(name) + 1) names.push_back(name);
    return names;
}

}  // namespace

// Set'g, Junk Files... opens the list, one name a line, in a dialog of the
// core's texts at the main window's client corner with the program's icon.
// OK takes the names the user made of it, and empties the result list while
// Ignore junk files is on; Cancel changes nothing. A changed list is kept
// beside the settings file, in UTF-8 with CR LF breaks.
TEST_F(JunkNested, TheJunkDialogShowsAndTakesTheList)
{
    SetWindowPos(app.mainWnd, NULL, 90, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    PumpPending();
    Command(IDM_IGNOREJUNK);
    tree.File("j/Thumbs.db");
    tree.File("k/notes.bak");
    SearchFolder(tree.Root());
    ASSERT_EQ(ListLines(), std::vector<std::string>{ tree.Path("j") });

    JunkDialogSeen seen = OpenJunkDialog(L"", IDCANCEL);
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.title, "Junk Files");
    EXPECT_EQ(seen.text, ShownText(JunkDialogText));
    EXPECT_EQ(seen.names, ".DS_Store\r\nThumbs.db\r\nehthumbs.db\r\ndesktop.ini\r\n._*\r\n.directory\r\n");
    EXPECT_TRUE(seen.namesFocused);
    EXPECT_EQ(seen.icon, app.appIcon);
    EXPECT_EQ(seen.rect.left, app.settings.windowRect.left + app.frameLeft);
    EXPECT_EQ(seen.rect.top, app.settings.windowRect.top + app.frameTop);
    EXPECT_EQ(ListLines().size(), 1u) << "Cancel emptied the list";

    // Names of any script, a prefix, and lines the list can't hold: left out.
    const std::wstring typed = L"notes*\r\n\x30b5\x30e0\x30cd.db\r\n\r\na\\b\r\n*\r\n";
    seen = OpenJunkDialog(typed, IDOK);
    ASSERT_TRUE(seen.opened);
    const std::vector<std::string> names = { "notes*", "\xE3\x82\xB5\xE3\x83\xA0\xE3\x83\x8D.db" };
    EXPECT_EQ(JunkNames(), names);
    EXPECT_TRUE(ListLines().empty());
    EXPECT_EQ(TextOf(app.statusText), "Not yet");
    SearchFolder(tree.Root());
    EXPECT_EQ(ListLines(), std::vector<std::string>{ tree.Path("k") });

    seen = OpenJunkDialog(L"", IDOK);
    EXPECT_EQ(seen.names, "notes*\r\n" + names[1] + "\r\n");
    EXPECT_EQ(JunkNames(), names) << "OK on the names as shown changed them";
    EXPECT_EQ(ListLines().size(), 1u) << "an unchanged list emptied the result list";
    CloseApp();
    EXPECT_EQ(ReadBytes(home.Path("Quarnevix.qnj")), "notes*\r\n" + names[1] + "\r\n");
}

// A nested tree and a folder of junk files each go whole, for good or into
// the recycle bin, one line each; a line beside them that holds a file
// below it stays.
TEST_P(JunkNestedModes, ANestedTreeAndAJunkFolderGoWhole)
{
    bool recycle = GetParam();
    std::string tag = Tag(tree);
    tree.Dirs({ tag + "top/a/b/c", tag + "top/d", tag + "full/inner" });
    tree.File(tag + "top/e/Thumbs.db", "thumbs");
    SetFileAttributesA(tree.Path(tag + "top/e/Thumbs.db").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    tree.File(tag + "junk/.DS_Store", "store");
    tree.File(tag + "junk/._notes", "apple double");
    tree.File(tag + "full/keep.txt", "kept");
    SetRecycle(recycle);
    Command(IDM_IGNOREJUNK);
    Command(IDM_NESTED);
    SearchFolder(tree.Root());
    const std::string top = tree.Path(tag + "top"), junk = tree.Path(tag + "junk"), inner = tree.Path(tag + "full/inner");
    ASSERT_EQ(ListLines(), (std::vector<std::string>{ inner, junk, top }));
    EXPECT_EQ(FoldersOfLine(top), 6);
    EXPECT_EQ(TextOf(app.statusText), "0 / 8 Folders");
    SelectPaths({ top, junk });
    EXPECT_EQ(TextOf(app.statusText), "7 / 8 Folders");

    ClickButton(app.deleteButton);

    EXPECT_FALSE(tree.Exists(tag + "top"));
    EXPECT_FALSE(tree.Exists(tag + "junk"));
    EXPECT_EQ(ReadFileText(tree.Path(tag + "full/keep.txt")), "kept");
    EXPECT_TRUE(IsFolder(inner));
    EXPECT_EQ(ListLines(), std::vector<std::string>{ inner });
    EXPECT_EQ(TextOf(app.statusText), "0 / 1 Folders");
    EXPECT_EQ(NamesIn(tree.Root()), std::set<std::string>{ tag + "full" }) << "something was left beside the folders";
    if (recycle) {
        EXPECT_EQ(TrashedFrom(tag + "top"), UnixPath(top));
        EXPECT_TRUE(IsFolder(TrashPath("files\\" + tag + "top\\a\\b\\c")));
        EXPECT_EQ(ReadFileText(TrashPath("files\\" + tag + "top\\e\\Thumbs.db")), "thumbs");
        EXPECT_EQ(ReadFileText(TrashPath("files\\" + tag + "junk\\._notes")), "apple double");
    } else {
        EXPECT_EQ(TrashedFrom(tag + "top"), "");
        EXPECT_EQ(TrashedFrom(tag + "junk"), "");
    }
}

// A file arrives at the deepest level of a nested tree right after that
// folder's check. Deleting for good, that folder stays with it, and so do
// the folders above it, while the empty one beside it goes; the line stays
// selected and stands for one folder less. Into the recycle bin the tree
// goes as one request after its check, and the file with it.
TEST_P(JunkNestedModes, AFileArrivingAtTheDeepestLevelAfterItsCheck)
{
    bool recycle = GetParam();
    std::string tag = Tag(tree);
    tree.Dirs({ tag + "top/a/deep", tag + "top/b" });
    tree.File("keep.txt");
    SetRecycle(recycle);
    Command(IDM_NESTED);
    SearchFolder(tree.Root());
    const std::string top = tree.Path(tag + "top"), deep = tree.Path(tag + "top/a/deep");
    ASSERT_EQ(ListLines(), std::vector<std::string>{ top });
    ASSERT_EQ(FoldersOfLine(top), 4);

    LateFile late(deep, "late.txt", "arrived late");
    Command(IDM_SELALL);

    ClickButton(app.deleteButton);

    ASSERT_FALSE(late.Armed()) << "the deepest folder was never checked";
    if (recycle) {
        EXPECT_TRUE(ListLines().empty());
        EXPECT_EQ(TrashedFrom(tag + "top"), UnixPath(top));
        EXPECT_EQ(ReadFileText(TrashPath("files\\" + tag + "top\\a\\deep\\late.txt")), "arrived late");
        return;
    }
    EXPECT_EQ(ReadFileText(deep + "\\late.txt"), "arrived late");
    EXPECT_TRUE(IsFolder(tree.Path(tag + "top/a")));
    EXPECT_FALSE(tree.Exists(tag + "top/b"));
    EXPECT_EQ(ListLines(), std::vector<std::string>{ top });
    EXPECT_EQ(SelectedLines(), std::vector<int>{ 0 });
    EXPECT_EQ(FoldersOfLine(top), 3);
    EXPECT_EQ(TextOf(app.statusText), "3 / 3 Folders");
    EXPECT_EQ(TrashedFrom(tag + "top"), "");
}

INSTANTIATE_TEST_SUITE_P(Recycle, JunkNestedModes, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

// A junk file, or a folder's desktop.ini, replaced by a folder of that name
// between the last look into its folder and its setting aside: the folder
// that took its place goes back with all it holds, nothing is left beside
// the folder, and the folder stays with its line selected.
TEST_F(JunkNested, AJunkFileReplacedByAFolderKeepsItsFolder)
{
    struct Case {
        const char* what;
        UINT option;
        const char* name;
    };
    const Case cases[] = {
        { "Ignore junk files", IDM_IGNOREJUNK, "Thumbs.db" },
        { "Dsktp.ini", IDC_DSKTPINI, "desktop.ini" },
    };
    static std::wstring replaced;
    struct Ops {
        static BOOL WINAPI Move(LPCWSTR from, LPCWSTR to)
        {
            if (!replaced.empty() && replaced == from) {
                DeleteFileW(from);
                CreateDirectoryW(from, NULL);
                PutFileWide(Utf8(from) + "\\inside.txt", "inside");
                replaced.clear();
            }
            return SystemFileChanges()->moveEntry(from, to);
        }
    };
    static const FileChangeOps ops = { CreateDirectoryW, RemoveDirectoryW, Ops::Move, DeleteFileW };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        tree.File(std::string("x/") + c.name, "junk");
        if (c.option == IDC_DSKTPINI) SetDsktpIni(true);
        else Command(c.option);
        SearchFolder(tree.Root());
        ASSERT_EQ(ListLines(), std::vector<std::string>{ tree.Path("x") });
        replaced = Wide(tree.Path(std::string("x/") + c.name));
        UseFileChanges(&ops);
        Command(IDM_SELALL);

        ClickButton(app.deleteButton);

        UseFileChanges(NULL);
        EXPECT_TRUE(replaced.empty()) << "the file was never set aside";
        EXPECT_EQ(ReadFileText(tree.Path(std::string("x/") + c.name + "/inside.txt")), "inside");
        EXPECT_EQ(NamesIn(tree.Root()), std::set<std::string>{ "x" });
        EXPECT_EQ(ListLines(), std::vector<std::string>{ tree.Path("x") });
        EXPECT_EQ(SelectedLines(), std::vector<int>{ 0 });
        if (c.option == IDC_DSKTPINI) SetDsktpIni(false);
        else Command(c.option);
    }
}
