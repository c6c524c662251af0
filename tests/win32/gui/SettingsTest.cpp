// The settings file, the folder history and the ways a folder gets into the
// combo box without typing: history picks and dropped folders.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <random>
#include "Harness.h"
#include "SettingsFiles.h"

namespace {

const ScreenRect Stored = { 100, 120, 740, 540 };

// The range is half open: 0 to 3 gives stem00, stem01 and stem02. Stem and number must fit the 64
// bytes of name, which wsprintfA does not check.
std::vector<std::string> Names(const std::string& stem, int from, int to)
{
    std::vector<std::string> names;
    char name[64];
    for (int i = from; i < to; i++) {
        wsprintfA(name, "%s%02d", stem.c_str(), i);
        names.push_back(name);
    }
    return names;
}

// Holds Shift down as the keyboard does, for the key-state query.
struct ShiftHeld {
    // The destructor releases the key even when a failed ASSERT leaves the block early; otherwise
    // Shift would stay down for later tests.
    ShiftHeld() { keybd_event(VK_SHIFT, 0, 0, 0); }
    ~ShiftHeld()
    {
        keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
        PumpPending();
    }
};

// A drop of paths as the shell hands it over.
HDROP MakeDrop(const std::vector<std::string>& paths)
{
    // The list ends in an extra NUL after the last path's own, hence the start at 1: "C:\a" and
    // "D:\b" need 1 + 5 + 5 = 11 bytes.
    size_t chars = 1;
    for (const std::string& path : paths) chars += path.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars);
    DROPFILES* drop = (DROPFILES*)GlobalLock(memory);
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = FALSE;
    char* out = (char*)(drop + 1);
    for (const std::string& path : paths) {
        memcpy(out, path.c_str(), path.size() + 1);
        out += path.size() + 1;
    }
    *out = 0;
    GlobalUnlock(memory);
    // The window that handles WM_DROPFILES is the one to free the block, with DragFinish; the
    // tests don't free it themselves.
    return (HDROP)memory;
}

// Splits a saved history area; false when it is not a sequence of entries
// that loading would take back as they are.
bool ParseSavedHistory(const std::string& area, std::vector<std::string>* entries)
{
    size_t pos = 0;
    while (pos < area.size()) {
        size_t nul = area.find('\0', pos);
        if (nul == std::string::npos) return false;
        std::string entry = area.substr(pos, nul - pos);
        // 259 characters plus NUL fill MAX_PATH. The cast to signed char makes bytes from 0x80 up
        // negative, so an entry starting with 0xFF (-1) fails as one starting with '1' does, while
        // 'C' passes.
        if (entry.empty() || entry.size() > 259 || (signed char)entry[0] < 'A') return false;
        entries->push_back(entry);
        pos = nul + 1;
    }
    return entries->size() <= 32;
}

}  // namespace

// Each case starts the program on its file, or on none, compares window, check boxes and history
// with the row, then closes it and compares the saved file byte for byte. Loading is expected to
// stop at 32 entries, and a last string without NUL to be dropped while the entry before it stays.
TEST(SettingsFile, StartUpTable)
{
    // Its first 20 bytes hold the rectangle (16) and dsktpIni (4). The short-file case writes just
    // those, expects the other settings to load as 0, and expects the whole 48 bytes to be saved.
    const std::string padded = BlockBytes(MakeBlock(Stored, 1, 0, 0, 0, 0));
    const std::vector<std::string> forty = Names("C:\\qxnone\\h", 0, 40);
    std::string reserved = BlockBytes(MakeBlock(Stored, 1, 1, 1, 0, 1));
    // The rectangle and five 32-bit settings end at 16 + 20 = 36. The 12 bytes after them get 0xF0
    // to 0xFB, so the comparison after the close shows that they are saved as they were loaded.
    for (int i = 36; i < 48; i++) reserved[i] = (char)(0xF0 + i - 36);
    struct Case {
        const char* what;
        bool write;
        std::string file;
        bool storedRect;   // else the default at the screen's corner
        int dsktpIni, oneStage, topMost;
        std::vector<std::string> history;
        std::string saved; // the file after the close; empty: block and history only
    };
    const Case cases[] = {
        { "no file", false, "", false, 0, 0, 0, {}, "" },
        { "the block only", true, reserved, true, 1, 1, 1, {}, reserved },
        { "40 entries load 32", true, BlockBytes(MakeBlock(Stored, 0, 0, 0, 0, 0)) + HistoryBytes(forty),
          true, 0, 0, 0, Names("C:\\qxnone\\h", 0, 32), "" },
        { "a long last string without NUL", true,
          BlockBytes(MakeBlock(Stored, 0, 0, 0, 0, 1)) + HistoryBytes({ "C:\\kept" }) + "D:\\" + std::string(400, 'x'),
          true, 0, 1, 0, { "C:\\kept" }, "" },
        { "fewer than 48 bytes", true, padded.substr(0, 20), true, 1, 0, 0, {}, padded },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree home;
        if (c.write) WriteBytes(SettingsPath(home), c.file);
        ASSERT_EQ(StartApp(home.Root()), 1);
        RECT shown = WindowRectOf(app.mainWnd);
        if (c.storedRect) {
            EXPECT_TRUE(SameRect(Stored, shown));
        } else {
            EXPECT_EQ(shown.left, 0);
            EXPECT_EQ(shown.top, 0);
        }
        EXPECT_TRUE(SameRect(app.settings.windowRect, shown));
        EXPECT_EQ(SendMessageA(app.dsktpIniCheck, BM_GETCHECK, 0, 0), c.dsktpIni);
        EXPECT_EQ(SendMessageA(app.oneStageCheck, BM_GETCHECK, 0, 0), c.oneStage);
        EXPECT_EQ((GetWindowLongA(app.mainWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, c.topMost != 0);
        EXPECT_EQ(HistoryEntries(), c.history);
        EXPECT_EQ(TextOf(app.folderCombo), c.history.empty() ? "" : c.history[0]);

        SettingsBlock held = app.settings;
        CloseApp();
        std::string expected = c.saved.empty() ? BlockBytes(held) + HistoryBytes(c.history) : c.saved;
        EXPECT_EQ(ReadBytes(SettingsPath(home)), expected);
    }
}

TEST(SettingsFile, AnyContentStartsWorksAndSavesAWellFormedFile)
{
    TempTree tree;
    tree.Dirs({ "empty" });
    std::mt19937 random(4711);
    const char alphabet[] = { '\0', '\0', '\0', 'C', 'z', ':', '\\', '1', '\x81', '\xFF', ' ' };
    for (int round = 0; round < 8; round++) {
        SCOPED_TRACE(round);
        size_t size = (round == 0) ? 0 : random() % 3000;
        std::string file(size, '\0');
        for (char& byte : file)
            byte = (round % 2) ? (char)random() : alphabet[random() % sizeof(alphabet)];
        // Every other file keeps a window that can be seen, the rest place it anywhere.
        if (round % 2 == 0 && size >= 16) memcpy(&file[0], &Stored, 16);
        TempTree home;
        WriteBytes(SettingsPath(home), file);
        ASSERT_EQ(StartApp(home.Root()), 1);

        std::vector<std::string> loaded = HistoryEntries();
        EXPECT_LE(loaded.size(), 32u);
        for (const std::string& entry : loaded) {
            EXPECT_GE((signed char)entry[0], 'A');
            EXPECT_LE(entry.size(), 259u);
        }
        EXPECT_EQ(TextOf(app.folderCombo), loaded.empty() ? "" : loaded[0]);

        // The program still searches; the block is settled without One Stage,
        // Dsktp.ini or Nested folders in the way.
        app.settings.oneStage = 0;
        app.settings.dsktpIni = 0;
        app.settings.nested = 0;
        SearchFolder(tree.Root());
        EXPECT_EQ(ListLines(), (std::vector<std::string>{ tree.Path("empty") }));
        SettingsBlock held = app.settings;
        CloseApp();

        std::string saved = ReadBytes(SettingsPath(home));
        ASSERT_GE(saved.size(), 48u);
        EXPECT_EQ(saved.substr(0, 48), BlockBytes(held));
        std::vector<std::string> entries;
        EXPECT_TRUE(ParseSavedHistory(saved.substr(48), &entries));
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries[0], tree.Root());
    }
}

TEST(History, ThirtyFiveSearchesSaveTheThirtyTwoNewest)
{
    TempTree home, tree;
    std::vector<std::string> folders;
    for (const std::string& name : Names("f", 0, 35)) folders.push_back(tree.Path(name));
    folders[7] = "C:\\qxnone\\not there";   // searched like any other
    for (int i = 0; i < 35; i++)
        if (i != 7) CreateDirectoryA(folders[i].c_str(), NULL);
    ASSERT_EQ(StartApp(home.Root()), 1);
    for (const std::string& folder : folders) SearchFolder(folder);
    EXPECT_EQ(HistoryEntries().size(), 35u);   // the list itself is not trimmed
    EXPECT_EQ(TextOf(app.folderCombo), folders[34]);
    SettingsBlock held = app.settings;
    CloseApp();

    // Newest first: folders[34] down to folders[3], 32 entries; the three oldest are not saved.
    std::vector<std::string> newest(folders.rbegin(), folders.rbegin() + 32);
    EXPECT_EQ(ReadBytes(SettingsPath(home)), BlockBytes(held) + HistoryBytes(newest));
}

TEST(History, SearchMovesTheFolderToTheTop)
{
    const std::vector<std::string> entries = Names("C:\\qxnone\\e", 0, 10);
    // Both helpers work on copies: with(entries[5], without(5)) is e05, e00 to e04, e06 to e09,
    // and entries stays as it was.
    auto without = [&](int index) {
        std::vector<std::string> rest = entries;
        rest.erase(rest.begin() + index);
        return rest;
    };
    auto with = [](const std::string& top, std::vector<std::string> rest) {
        rest.insert(rest.begin(), top);
        return rest;
    };
    struct Case {
        const char* what;
        std::string typed;
        std::vector<std::string> history;
        std::string text;   // the edit field afterwards
    };
    const Case cases[] = {
        { "entry 5 goes to the top, one copy", entries[5], with(entries[5], without(5)), entries[5] },
        { "the top entry in another case changes nothing", "c:\\QXNONE\\E00", entries, "c:\\QXNONE\\E00" },
        { "a later entry in another case keeps the new spelling", "C:\\QXNONE\\E07",
          with("C:\\QXNONE\\E07", without(7)), "C:\\QXNONE\\E07" },
        { "a new folder goes on top", "C:\\qxnone\\new", with("C:\\qxnone\\new", entries), "C:\\qxnone\\new" },
        // The search adds the root's backslash; the edit field follows later.
        { "a bare drive comes back with its backslash", "Q:", with("Q:\\", entries), "Q:\\" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree home;
        WriteBytes(SettingsPath(home), BlockBytes(MakeBlock(Stored, 0, 0, 0, 0, 0)) + HistoryBytes(entries));
        ASSERT_EQ(StartApp(home.Root()), 1);
        SearchFolder(c.typed);
        EXPECT_EQ(HistoryEntries(), c.history);
        EXPECT_EQ(TextOf(app.folderCombo), c.text);
        CloseApp();
    }
}

TEST(History, PickOfTheTopEntryKeepsTheResultsAnyOtherClearsThem)
{
    TempTree home, tree;
    tree.Dirs({ "a", "b" });
    WriteBytes(SettingsPath(home), BlockBytes(MakeBlock(Stored, 0, 0, 0, 0, 0)) +
                                       HistoryBytes({ "C:\\qxnone\\x", "C:\\qxnone\\y" }));
    ASSERT_EQ(StartApp(home.Root()), 1);
    SearchFolder(tree.Root());
    const std::vector<std::string> found = { tree.Path("a"), tree.Path("b") };
    ASSERT_EQ(ListLines(), found);

    PickEntry(0);
    EXPECT_EQ(ListLines(), found);
    EXPECT_EQ(TextOf(app.folderCombo), tree.Root());

    // The search put the tree's root above the two saved entries, so index 2 is C:\qxnone\y.
    // Picking it clears the old results but starts no search and leaves the number of entries
    // alone.
    PickEntry(2);
    EXPECT_TRUE(ListLines().empty());
    EXPECT_EQ(TextOf(app.statusText), "Not yet");
    EXPECT_EQ(TextOf(app.folderCombo), "C:\\qxnone\\y");   // no search started
    EXPECT_EQ(HistoryEntries().size(), 3u);
    CloseApp();
}

// Shift is read with GetAsyncKeyState; keybd_event drives it under Wine too.
TEST(History, ShiftPickRemovesTheEntryAndRestoresTheText)
{
    TempTree home, tree;
    tree.Dirs({ "a" });
    const std::string longEntry = "C:\\qxnone\\" + std::string(200, 'L');
    WriteBytes(SettingsPath(home), BlockBytes(MakeBlock(Stored, 0, 0, 0, 0, 0)) +
                                       HistoryBytes({ "C:\\qxnone\\x", "C:\\qxnone\\y", longEntry }));
    ASSERT_EQ(StartApp(home.Root()), 1);
    SearchFolder(tree.Root());
    ASSERT_EQ(ListLines().size(), 1u);
    SetWindowTextA(app.folderCombo, "typed, not searched");
    {
        ShiftHeld shift;
        // The top bit of the state means the key is down, which makes the SHORT negative. Without
        // it the picks below would be plain ones.
        ASSERT_LT(GetAsyncKeyState(VK_SHIFT), 0);
        // Index 2 of root, x, y and the long entry is y. Once it is gone the long entry moves up
        // to index 2, and the second pick removes that.
        PickEntry(2);
        EXPECT_EQ(HistoryEntries(), (std::vector<std::string>{ tree.Root(), "C:\\qxnone\\x", longEntry }));
        EXPECT_EQ(TextOf(app.folderCombo), "typed, not searched");
        EXPECT_EQ(ListLines().size(), 1u);
        PickEntry(2);
    }
    EXPECT_EQ(HistoryEntries(), (std::vector<std::string>{ tree.Root(), "C:\\qxnone\\x" }));
    EXPECT_EQ(TextOf(app.folderCombo), "typed, not searched");
    EXPECT_EQ(ListLines().size(), 1u);
    SettingsBlock held = app.settings;
    CloseApp();

    // The saved history is shorter than the file was: nothing of it is left.
    EXPECT_EQ(ReadBytes(SettingsPath(home)), BlockBytes(held) + HistoryBytes({ tree.Root(), "C:\\qxnone\\x" }));
}

namespace {

// Posts a folder-text refresh at the third folder a search lists and Escape at
// the fifth.
int listedFolders = 0;
HANDLE WINAPI RefreshMidSearch(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
{
    listedFolders++;
    if (listedFolders == 3) PostMessageA(app.mainWnd, WM_SETFOLDERTEXT, 0, 0);
    if (listedFolders == 5) PostMessageA(app.listBox, WM_KEYDOWN, VK_ESCAPE, 0);
    return SystemFolderEnum()->findFirst(pattern, data);
}
const FolderEnumOps refreshMidSearch = { RefreshMidSearch, FindNextFileW, FindClose };

}  // namespace

// A refresh still queued when long work starts must not show the working path.
TEST(History, FolderTextRefreshDuringASearchLeavesTheTextAlone)
{
    // Seven folders counting the root, none of them empty. Escape is posted at the fifth listing,
    // before the search is through, and the list stays empty either way.
    TempTree home, tree;
    tree.File("a/x.txt");
    tree.File("b/c/y.txt");
    tree.File("d/e/z.txt");
    tree.File("f/w.txt");
    ASSERT_EQ(StartApp(home.Root()), 1);
    listedFolders = 0;
    UseFolderEnum(&refreshMidSearch);
    SearchFolder(tree.Root());
    ASSERT_GE(listedFolders, 5);
    EXPECT_TRUE(ListLines().empty());
    EXPECT_EQ(TextOf(app.folderCombo), tree.Root());
    CloseApp();
}

TEST(DroppedFolders, FirstItemOnlyAndOnlyAFolder)
{
    TempTree home, tree;
    tree.Dirs({ "one", "two", "deep" });
    tree.File("file.txt");
    // A path too long for the folder text whose first 259 characters name a folder.
    std::string tooLong = tree.Path("deep");
    while (tooLong.size() < 300) tooLong += "\\.";
    struct Case {
        const char* what;
        std::vector<std::string> dropped;
        // The text "typed" means the drop changed nothing. In the second case a folder follows the
        // file, but it is not taken instead.
        std::string text;
    };
    const Case cases[] = {
        { "two folders take the first", { tree.Path("one"), tree.Path("two") }, tree.Path("one") },
        { "a file first does nothing", { tree.Path("file.txt"), tree.Path("two") }, "typed" },
        { "nothing there", { tree.Path("missing") }, "typed" },
        { "a path longer than the folder text", { tooLong }, "typed" },
    };
    ASSERT_EQ(StartApp(home.Root()), 1);
    SearchFolder(tree.Root());
    const std::vector<std::string> found = ListLines();
    ASSERT_EQ(found.size(), 3u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetWindowTextA(app.folderCombo, "typed");
        // Snapshot of the program's path buffer: a drop may change the folder text, but it must
        // leave this buffer alone, also when the drop is refused.
        char before[sizeof(app.pathBuffer)];
        memcpy(before, app.pathBuffer, sizeof(before));
        SendMessageA(app.mainWnd, WM_DROPFILES, (WPARAM)MakeDrop(c.dropped), 0);
        PumpPending();
        EXPECT_EQ(TextOf(app.folderCombo), c.text);
        EXPECT_EQ(ListLines(), found);
        EXPECT_EQ(memcmp(before, app.pathBuffer, sizeof(before)), 0);
    }
    CloseApp();
}

TEST(DroppedFolders, ADropDuringASearchLeavesItsPathAlone)
{
    TempTree home, tree, other;
    // Just folders with nothing in them are listed, so a and c\d are missing from the result
    // although they hold no files.
    tree.Dirs({ "a/b", "c/d/e", "f" });
    ASSERT_EQ(StartApp(home.Root()), 1);
    // Posted first, handled by the search's own message pump.
    PostMessageA(app.mainWnd, WM_DROPFILES, (WPARAM)MakeDrop({ other.Root() }), 0);
    SearchFolder(tree.Root());
    EXPECT_EQ(ListLines(), (std::vector<std::string>{ tree.Path("a\\b"), tree.Path("c\\d\\e"), tree.Path("f") }));
    EXPECT_EQ(HistoryEntries(), (std::vector<std::string>{ tree.Root() }));
    EXPECT_EQ(TextOf(app.folderCombo), tree.Root());
    CloseApp();
}

namespace {

// Starts, searches and closes the program while its settings file can't be
// written; when it can't be read either, the defaults stay.
void RunWithUnwritableFile(const TempTree& home, bool readable)
{
    TempTree tree;
    tree.Dirs({ "empty" });
    // An ASSERT that fails here ends just this helper; the caller goes on to release the file and
    // compare it.
    ASSERT_EQ(StartApp(home.Root()), 1);
    EXPECT_EQ(HistoryEntries(), readable ? std::vector<std::string>{ "C:\\qxnone\\old" } : std::vector<std::string>{});
    EXPECT_EQ(app.settings.recycle, readable ? 1u : 0u);
    // 0 reports that the save failed; the failure must not stop the search or the close that
    // follow.
    EXPECT_EQ(SaveSettings(), 0);
    SearchFolder(tree.Root());
    EXPECT_EQ(ListLines(), (std::vector<std::string>{ tree.Path("empty") }));
    HWND mainWnd = app.mainWnd;
    CloseApp();
    EXPECT_FALSE(IsWindow(mainWnd));
}

// recycle is 1 and the history has one entry, both unlike the defaults, so the helper can tell a
// loaded file from one that could not be read.
const std::string HeldFile = BlockBytes(MakeBlock(Stored, 0, 0, 1, 0, 0)) + HistoryBytes({ "C:\\qxnone\\old" });

}  // namespace

TEST(SettingsFile, LockedFileIsLeftAsItWas)
{
    TempTree home;
    const std::string path = SettingsPath(home);
    WriteBytes(path, HeldFile);
    // Share mode 0 refuses any further open for reading or writing while the handle lasts, so the
    // program can neither load nor save the file.
    HANDLE lock = CreateFileA(path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    RunWithUnwritableFile(home, false);
    // ReadBytes opens the file too, so the lock has to go first.
    CloseHandle(lock);
    EXPECT_EQ(ReadBytes(path), HeldFile);
}

TEST(SettingsFile, ReadOnlyFileIsLeftAsItWas)
{
    TempTree home;
    const std::string path = SettingsPath(home);
    WriteBytes(path, HeldFile);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    // Tries whether the attribute really blocks writing. OPEN_EXISTING leaves the content as it
    // is.
    HANDLE probe = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (probe != INVALID_HANDLE_VALUE) {
        // Wine keeps the attribute in the Unix permissions, which bind no
        // superuser whose Wine server has the file access overrides.
        CloseHandle(probe);
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        GTEST_SKIP() << "this platform opens read-only files for writing (as root, run it through "
                        "tools/wine-no-overrides.sh)";
    }
    RunWithUnwritableFile(home, true);
    // DeleteFile refuses a read-only file, so the attribute is removed to let the file be deleted
    // later.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(path), HeldFile);
}
