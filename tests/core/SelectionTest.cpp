// The bulk selection commands as long work, and the text the copy commands
// put on the clipboard in each platform's line breaks.
#include "CoreFixture.h"
#include "CoreState.h"
#include "DisplayText.h"
#include "ListInput.h"

namespace {

struct CoreSelection : CoreTest {
    // Searches a tree of four empty folders a, b, c, d and selects b and c.
    void SearchFour()
    {
        fake.Build({ "a/", "b/", "c/", "d/" });
        Search(fake.root);
        Select({ 1, 2 });
        fake.events.clear();
        fake.pumpSteps = 0;
    }
    std::string Joined(const Texts& lines) const
    {
        std::string text;
        for (const std::string& line : lines) text += (text.empty() ? "" : GetParam()->lineBreak) + line;
        return text;
    }
};

}  // namespace

// Each command sets every line, last to first, with one pump per line, and
// ends with the counts.
TEST_P(CoreSelection, BulkCommands)
{
    const struct {
        unsigned id;
        std::vector<int> selected;
        Texts changes;
    } cases[] = {
        { IDM_SELREV, { 0, 3 }, { "3 on", "2 off", "1 off", "0 on" } },
        { IDM_SELALL, { 0, 1, 2, 3 }, { "3 on", "2 on", "1 on", "0 on" } },
        { IDM_SELCLR, {}, { "3 off", "2 off", "1 off", "0 off" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        StartFakeCore(*GetParam());
        SearchFour();
        EXPECT_EQ(Command(c.id), 1);
        EXPECT_EQ(fake.SelectedLines(), c.selected);
        EXPECT_EQ(fake.Log("select"), c.changes);
        EXPECT_EQ(fake.pumpSteps, 4);
        EXPECT_EQ(fake.Log("status"), Texts{ std::to_string(c.selected.size()) + " / 4 Folders" });
        EXPECT_EQ(fake.deleteEnabled, !c.selected.empty());
        EXPECT_EQ(core->busy, (int)Idle);
    }
}

// Cancelled, a bulk command stops after the line it was at; closing stops it
// without the counts. On an empty list nothing happens, not even a refresh.
TEST_P(CoreSelection, BulkCommandsStop)
{
    SearchFour();
    fake.pump = PumpMeets(2, PumpCancelKey);
    Command(IDM_SELREV);
    EXPECT_EQ(fake.SelectedLines(), (std::vector<int>{ 1, 3 }));
    EXPECT_EQ(fake.Log("status"), (Texts{ "Canceled", "2 / 4 Folders" }));
    EXPECT_EQ(fake.pauses, std::vector<int>{ CancelPauseMs });

    StartFakeCore(*GetParam());
    SearchFour();
    fake.pump = PumpMeets(1, PumpClosing);
    Command(IDM_SELALL);
    EXPECT_EQ(fake.SelectedLines(), (std::vector<int>{ 1, 2, 3 }));
    EXPECT_EQ(fake.Log("status"), Texts{});

    StartFakeCore(*GetParam());
    for (unsigned id : { IDM_SELREV, IDM_SELALL, IDM_SELCLR }) EXPECT_EQ(Command(id), 1);
    EXPECT_EQ(fake.events.size(), 0u);
    EXPECT_EQ(fake.pumpSteps, 0);
}

// Copy puts every line, selected or not, with the platform's line break
// between two lines and none after the last.
TEST_P(CoreSelection, CopyEveryLine)
{
    Command(IDM_COPY);
    EXPECT_EQ(fake.clipboardPuts, 0);

    fake.Build({ "a/" });
    Search(fake.root);
    Command(IDM_COPY);
    EXPECT_EQ(fake.clipboard, P("a"));

    SearchFour();
    Command(IDM_COPY);
    EXPECT_EQ(fake.clipboard, Joined(Ps({ "a", "b", "c", "d" })));
    EXPECT_EQ(fake.clipboardPuts, 2);

    fake.clipboardFails = 1;
    Command(IDM_COPY);
    EXPECT_EQ(fake.clipboardPuts, 2);
}

// Copy line takes the line the context menu read; a line that has grown
// since then is not copied, a shorter one is copied as it is now.
TEST_P(CoreSelection, CopyTheMenuLine)
{
    SearchFour();
    core->hoverIndex = 2;
    ASSERT_EQ(PrepareContextMenu(), 1);
    Command(IDM_COPYLINE);
    EXPECT_EQ(fake.clipboard, P("c"));

    fake.lines[2].text = P("cc");
    Command(IDM_COPYLINE);
    EXPECT_EQ(fake.clipboardPuts, 1);

    fake.lines[2].text = P("");
    Command(IDM_COPYLINE);
    EXPECT_EQ(fake.clipboard, fake.root);

    core->hoverIndex = GetParam()->noHoverLine;
    EXPECT_EQ(PrepareContextMenu(), 0);
    Command(IDM_COPYLINE);
    EXPECT_EQ(fake.clipboardPuts, 2);
}

// Names that hold line breaks, the escape character or bytes that are not
// UTF-8 are copied one line per folder: on POSIX in their visible form, with
// the exact bytes handed on beside the text; on Win32 as the bytes they are.
TEST_P(CoreSelection, OddNamesOneLineEach)
{
    Texts names = { "a\nb", "ab", "cr\rx", "\xE9t\xE9" };
    if (!OnWin32()) names.push_back("back\\slash");
    Texts tree;
    for (const std::string& name : names) tree.push_back(name + "/");
    fake.Build(tree);
    Search(fake.root);
    ASSERT_EQ(fake.lines.size(), names.size());
    Command(IDM_COPY);
    Texts shown;
    for (const std::string& name : names) {
        std::string line = P(name);
        if (OnWin32()) {
            shown.push_back(line);
            continue;
        }
        std::string visible(line.size() * DisplayBytesPerByte + 1, '\0');
        visible.resize((size_t)WriteDisplayText(line.data(), (int)line.size(), &visible[0], (int)visible.size()));
        shown.push_back(visible);
    }
    EXPECT_EQ(fake.clipboard, Joined(shown));
    if (OnWin32()) {
        EXPECT_EQ(fake.clipboardPaths, Texts{});
    } else {
        EXPECT_EQ(fake.clipboardPaths, fake.LineTexts());
        EXPECT_EQ(fake.clipboard, "/work/a\\nb\n/work/ab\n/work/cr\\rx\n/work/\\xE9t\\xE9\n/work/back\\\\slash");
    }

    // One line alone, in the same form.
    core->hoverIndex = 0;
    ASSERT_EQ(PrepareContextMenu(), 1);
    Command(IDM_COPYLINE);
    EXPECT_EQ(fake.clipboard, shown[0]);
    if (!OnWin32()) EXPECT_EQ(fake.clipboardPaths, Texts{ P(names[0]) });
}

INSTANTIATE_TEST_SUITE_P(, CoreSelection, testing::ValuesIn(BothRules), RulesName);
