// The folder history and the settings file: what a search does to the
// history, the bytes saved and what loading takes back, picks from the
// history list, dropped folders, and the folder text refresh.
#include "CoreFixture.h"
#include "CoreState.h"
#include "History.h"
#include "Settings.h"
#include <string.h>
#include <algorithm>

namespace {

struct CoreHistory : CoreTest {
    static std::string BlockBytes(const SettingsBlock& block)
    {
        return std::string((const char*)&block, sizeof(block));
    }
    static std::string HistoryBytes(const Texts& entries)
    {
        std::string bytes;
        for (const std::string& entry : entries) bytes += entry + '\0';
        return bytes;
    }
    // A block whose every byte differs from the others.
    static SettingsBlock Patterned(uint8_t first)
    {
        SettingsBlock block;
        for (size_t i = 0; i < sizeof(block); i++) ((uint8_t*)&block)[i] = (uint8_t)(first + i);
        return block;
    }
    Texts Entries(const char* stem, int from, int to) const
    {
        Texts entries;
        for (int i = from; i < to; i++) entries.push_back(P(stem + std::to_string(100 + i)));
        return entries;
    }
    // Opens the history list, picks entry index as a click does, and closes it.
    void Pick(int index)
    {
        Command(IDC_FOLDER, NotifyListOpens);
        fake.historyCurrent = index;
        fake.folderText = fake.history.at(index);
        Command(IDC_FOLDER, NotifyListCloses);
    }
};

}  // namespace

// A search puts its folder on top; the top entry in another case changes
// nothing; a later match moves up. Each change posts the folder text.
TEST_P(CoreHistory, SearchesPushToTheTop)
{
    fake.Build({ "a/", "b/" });
    Search(P("a"));
    Search(P("b"));
    EXPECT_EQ(fake.history, Ps({ "b", "a" }));
    EXPECT_EQ(fake.posted, (std::vector<int>{ 1, 1 }));
    fake.DeliverPosts();
    EXPECT_EQ(fake.Log("post"), (Texts{ "1", "1", "0", "0" }));
    EXPECT_EQ(fake.folderText, P("b"));

    // The combo box finds an entry in any case: the top entry typed in
    // another case stays as it is.
    if (OnWin32()) {
        fake.events.clear();
        Search("c:\\WORK\\B");
        EXPECT_EQ(fake.history, Ps({ "b", "a" }));
        EXPECT_EQ(fake.Log({ "history+", "history-", "post" }), Texts{});
    }

    fake.events.clear();
    Search(P("a"));
    EXPECT_EQ(fake.history, Ps({ "a", "b" }));
    EXPECT_EQ(fake.Log({ "history+", "history-" }), (Texts{ "history- 1 " + P("a"), "history+ 0 " + P("a") }));
}

// The file holds the 48-byte block, then the 32 newest entries, each with
// its NUL; an entry longer than the platform stores is left out.
TEST_P(CoreHistory, SavedBytes)
{
    for (int i = 0; i < 35; i++) Search(P("f" + std::to_string(100 + i)));
    ASSERT_EQ(fake.history.size(), 35u);
    core->settings = Patterned(1);
    EXPECT_EQ(SaveSettings(), 1);
    Texts newest = Entries("f", 35 - HistoryFileEntries, 35);
    std::reverse(newest.begin(), newest.end());
    EXPECT_EQ(fake.settingsBytes, BlockBytes(Patterned(1)) + HistoryBytes(newest));

    fake.history = { "Cfirst", std::string(GetParam()->historyEntryMax + 1, 'L'), std::string(GetParam()->historyEntryMax, 'M') };
    SaveSettings();
    EXPECT_EQ(fake.settingsBytes,
              BlockBytes(Patterned(1)) + HistoryBytes({ "Cfirst", std::string(GetParam()->historyEntryMax, 'M') }));
    EXPECT_EQ(fake.settingsWrites, 2);

    fake.settingsState = SettingsUnopenable;
    EXPECT_EQ(SaveSettings(), 0);
    EXPECT_EQ(fake.settingsWrites, 2);
}

// Loading reads at most the block and 32 entries of the longest kind; a
// short file replaces only its own bytes of the block; a file that can't be
// opened changes nothing.
TEST_P(CoreHistory, LoadedSettings)
{
    const SettingsBlock before = Patterned(0x40), file = Patterned(0x90);
    const std::string block = BlockBytes(file);
    std::string shortBlock = BlockBytes(before);
    memcpy(&shortBlock[0], block.data(), 20);
    struct Case {
        const char* what;
        SettingsFileState state;
        std::string bytes;
        int loaded;
        std::string blockAfter;
        Texts history;
    };
    const Case cases[] = {
        { "no file", SettingsMissing, "", 0, BlockBytes(before), {} },
        { "a file that can't be opened", SettingsUnopenable, "", 0, BlockBytes(before), {} },
        { "an empty file", SettingsPresent, "", 1, BlockBytes(before), {} },
        { "20 bytes", SettingsPresent, block.substr(0, 20), 1, shortBlock, {} },
        { "the block alone", SettingsPresent, block, 1, block, {} },
        { "40 entries load 32", SettingsPresent, block + HistoryBytes(Entries("h", 0, 40)), 1, block,
          Entries("h", 0, HistoryFileEntries) },
        { "a last entry without its NUL", SettingsPresent, block + HistoryBytes(Entries("h", 0, 2)) + P("cut"), 1,
          block, Entries("h", 0, 2) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartFakeCore(*GetParam());
        core->settings = before;
        fake.settingsState = c.state;
        fake.settingsBytes = c.bytes;
        EXPECT_EQ(LoadSettings(), c.loaded);
        EXPECT_EQ(fake.settingsReadSize, SettingsBlockSize + HistoryFileEntries * (GetParam()->historyEntryMax + 1));
        EXPECT_EQ(BlockBytes(core->settings), c.blockAfter);
        EXPECT_EQ(fake.history, c.history);
        EXPECT_EQ(fake.historyCurrent, c.history.empty() ? -1 : 0);
        EXPECT_EQ(fake.folderText, c.history.empty() ? "" : c.history[0]);
    }
}

// What a well-formed file loads is saved back byte for byte.
TEST_P(CoreHistory, LoadThenSaveKeepsTheFile)
{
    std::string bytes = BlockBytes(Patterned(7)) + HistoryBytes(Entries("k", 0, HistoryFileEntries));
    fake.settingsState = SettingsPresent;
    fake.settingsBytes = bytes;
    LoadSettings();
    SaveSettings();
    EXPECT_EQ(fake.settingsBytes, bytes);
}

// A pick with Shift removes the entry and restores the folder text of the
// moment the list opened, through two more trips of the message loop.
TEST_P(CoreHistory, ShiftPickRemovesTheEntry)
{
    fake.Build({ "a/" });
    Search(P("a"));
    fake.DeliverPosts();
    fake.history = Ps({ "x", "y", "z" });
    fake.folderText = "typed";
    fake.events.clear();
    fake.shift = 1;
    Pick(1);
    EXPECT_EQ(fake.history, Ps({ "x", "z" }));
    EXPECT_EQ(fake.folderText, P("y"));
    fake.DeliverPosts();
    EXPECT_EQ(fake.Log({ "post", "folder" }), (Texts{ "post 2", "post 1", "post 0", "folder typed" }));
    EXPECT_EQ(fake.LineTexts(), Ps({ "a" }));

    // A text too long to keep is not restored cut.
    fake.folderText = std::string(GetParam()->folderTextLimit, 'T');
    Pick(0);
    fake.DeliverPosts();
    EXPECT_EQ(fake.folderText, "");
    EXPECT_EQ(fake.history, Ps({ "z" }));
}

// A pick of the top entry keeps the results, any other empties the list; a
// list closed without a pick does nothing.
TEST_P(CoreHistory, PicksAndTheResults)
{
    fake.Build({ "a/" });
    Search(P("a"));
    fake.history = Ps({ "a", "b", "c" });
    Pick(0);
    EXPECT_EQ(fake.LineTexts(), Ps({ "a" }));
    fake.historyCurrent = -1;
    Command(IDC_FOLDER, NotifyListOpens);
    Command(IDC_FOLDER, NotifyListCloses);
    EXPECT_EQ(fake.LineTexts(), Ps({ "a" }));
    Pick(2);
    EXPECT_EQ(fake.lines.size(), 0u);
    EXPECT_EQ(fake.status, "Not yet");
    EXPECT_EQ(fake.history, Ps({ "a", "b", "c" }));
}

// A dropped folder becomes the folder text; a file, a missing path or one
// too long for the folder text does not.
TEST_P(CoreHistory, DroppedPaths)
{
    const int longest = GetParam()->folderTextLimit - 1;
    std::string fits = P(std::string(longest - fake.root.size() - 1, 'd'));
    std::string tooLong = fits + "d";
    fake.Build({ "folder/", "file.txt" });
    fake.AddFolder(fits);
    fake.AddFolder(tooLong);
    const struct {
        std::string path;
        bool taken;
    } cases[] = {
        { P("folder"), true }, { P("file.txt"), false }, { P("missing"), false }, { "", false },
        { fits, true }, { tooLong, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.size());
        fake.folderText = "before";
        DropFolder(c.path.c_str(), (int)c.path.size());
        EXPECT_EQ(fake.folderText, c.taken ? c.path : "before");
    }
}

// A folder text refresh that comes during long work is dropped: the working
// path is never shown, and the search's own refresh shows its folder.
TEST_P(CoreHistory, RefreshesDuringLongWorkAreDropped)
{
    fake.Build({ "a/b/", "c/" });
    fake.history = Ps({ "x", "y" });
    fake.folderText = P("");
    fake.shift = 1;
    Pick(1);
    fake.shift = 0;
    fake.pump = [](int) {
        fake.DeliverPosts();
        return (int)PumpGoOn;
    };
    fake.events.clear();
    Search(P(""));
    EXPECT_EQ(fake.Log("folder"), Texts{});
    fake.pump = nullptr;
    fake.DeliverPosts();
    EXPECT_EQ(fake.Log("folder"), Texts{ P("") });
}

INSTANTIATE_TEST_SUITE_P(, CoreHistory, testing::ValuesIn(BothRules), RulesName);
