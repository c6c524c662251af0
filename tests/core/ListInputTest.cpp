// The result list under the mouse: dragging with the left button toggles each
// line entered, the right button moves the caret, and with Tip Time the times
// tip follows the line under the mouse. None of it during long work.
#include "CoreFixture.h"
#include "CoreState.h"
#include "ListInput.h"
#include <algorithm>

namespace {

struct CoreListInput : CoreTest {
    void SetUp() override
    {
        CoreTest::SetUp();
        fake.Build({ "a/", "b/", "c/", "d/" });
        Search(fake.root);
        fake.events.clear();
    }
    uint32_t Off() const { return GetParam()->noHoverLine; }
    void Moves(int buttons, std::initializer_list<uint32_t> hits)
    {
        for (uint32_t hit : hits) ListMouseMove(buttons, hit);
    }
};

}  // namespace

// A left-held drag toggles a line once each time the mouse enters it, and
// refreshes the counts; off the lines, or past the last, nothing toggles.
TEST_P(CoreListInput, LeftDragTogglesEachLineEntered)
{
    Moves(ListLeftButton, { 0, 0, 1, 2, 2, 1, Off(), 1, 9, 1 });
    EXPECT_EQ(fake.Log("select"), (Texts{ "0 on", "1 on", "2 on", "1 off", "1 on", "1 off" }));
    EXPECT_EQ(fake.Log("status"), (Texts{ "1 / 4 Folders", "2 / 4 Folders", "3 / 4 Folders", "2 / 4 Folders",
                                          "3 / 4 Folders", "2 / 4 Folders" }));
    EXPECT_EQ(fake.deleteEnabled, 1);
}

// The line under the mouse before a search names nothing after it: the
// first left-held move over that place toggles the line now there.
TEST_P(CoreListInput, ASearchForgetsTheLineUnderTheMouse)
{
    ListMouseMove(0, 0);
    Search(fake.root);
    ListMouseMove(ListLeftButton, 0);
    EXPECT_EQ(fake.SelectedLines(), std::vector<int>{ 0 });
}

// A right-held move puts the caret on the line under the mouse, selecting
// nothing; a right press does so too and focuses the list.
TEST_P(CoreListInput, RightButtonMovesTheCaret)
{
    Moves(ListRightButton, { 2, 3, Off(), 3 });
    EXPECT_EQ(fake.Log("caret"), (Texts{ "2", "3", "3" }));
    EXPECT_EQ(fake.Log("select"), Texts{});

    ListMouseMove(0, 1);
    ListRightPress();
    EXPECT_EQ(fake.caret, 1);
    ListMouseMove(0, Off());
    ListRightPress();
    EXPECT_EQ(fake.caret, 1);
    EXPECT_EQ(fake.listFocused, 3);   // the search's, then one per press
}

// With Tip Time (bit 0) the tip is replaced for each line the mouse enters
// and removed off the lines; a line whose folder is gone gets none.
TEST_P(CoreListInput, TheTimesTipFollowsTheMouse)
{
    fake.times[0] = LocalTime{ 1, 2024, 2, 29, 23, 59, 58 };
    fake.times[1] = LocalTime{ 1, 1999, 12, 31, 0, 0, 1 };
    fake.times[2] = LocalTime{ 0, 0, 0, 0, 0, 0, 0 };
    core->settings.tipTime = 1;
    Moves(0, { 0, 1, Off(), 1, 1 });
    EXPECT_EQ(fake.Log({ "tip-", "tip+" }), (Texts{ "tip-", "tip+ 0", "tip-", "tip+ 1", "tip-", "tip-", "tip+ 1" }));
    char expected[TipTextSize];
    FormatTimesText(expected, fake.times, GetParam()->textsInUtf8);
    EXPECT_EQ(fake.tipText, expected);

    fake.events.clear();
    fake.Remove(P("c"));
    Moves(0, { 2 });
    EXPECT_EQ(fake.Log({ "tip-", "tip+" }), Texts{ "tip-" });

    fake.events.clear();
    core->settings.tipTime = 2;
    Moves(0, { 0, 3 });
    EXPECT_EQ(fake.events.size(), 0u);
}

// During long work the mouse changes nothing, not even the line it is over.
TEST_P(CoreListInput, NothingDuringLongWork)
{
    core->settings.tipTime = 1;
    uint32_t hoverDuringWork = 0;
    fake.pumpSteps = 0;
    fake.pump = [&](int step) {
        if (step == 3) {
            for (int buttons : { (int)ListLeftButton, (int)ListRightButton, 0 }) ListMouseMove(buttons, 0);
            hoverDuringWork = core->hoverIndex;
        }
        return (int)PumpGoOn;
    };
    Search(fake.root);
    EXPECT_EQ(hoverDuringWork, Off());
    EXPECT_EQ(fake.Log({ "select", "tip-", "tip+" }), Texts{});
    EXPECT_EQ(fake.Log("caret"), (Texts{ "0", "1", "2", "3" }));
}

// What a key of the list does at idle, with line 1 selected.
struct IdleKeyCase {
    int key;
    std::vector<int> selected;      // the lines selected afterwards
    bool copiesAll;                 // every line's path on the clipboard
    Texts linesLeft;
};

// Ctrl+A selects every line, Ctrl+C copies every line, selected or not,
// and Delete, once its posted command comes round, deletes the selected one.
TEST_P(CoreListInput, KeysAtIdle)
{
    const IdleKeyCase cases[] = {
        { ListKeySelectAll, { 0, 1, 2, 3 }, false, { "a", "b", "c", "d" } },
        { ListKeyCopyAll, { 1 }, true, { "a", "b", "c", "d" } },
        { ListKeyDelete, {}, false, { "a", "c", "d" } },
    };
    for (const IdleKeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        SetUp();
        Select({ 1 });
        PressListKey(c.key);
        fake.DeliverCommands();
        EXPECT_EQ(fake.SelectedLines(), c.selected);
        const std::string lineBreak = GetParam()->lineBreak;
        EXPECT_EQ(fake.clipboard, c.copiesAll ? P("a") + lineBreak + P("b") + lineBreak + P("c") + lineBreak + P("d") : "");
        EXPECT_EQ(fake.LineTexts(), Ps(c.linesLeft));
        EXPECT_EQ(fake.Exists(P("b")), c.linesLeft.size() == 4);
    }
}

// During long work Ctrl+A and Ctrl+C do nothing and the work goes on to its
// end; Delete's command, handed to the gate while the work runs, cancels it
// and deletes nothing.
TEST_P(CoreListInput, KeysDuringLongWork)
{
    const struct {
        int key;
        const char* lastStatus;
    } cases[] = {
        { ListKeySelectAll, "0 / 4 Folders" },
        { ListKeyCopyAll, "0 / 4 Folders" },
        { ListKeyDelete, "Canceled" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        SetUp();
        Select({ 1 });
        fake.pumpSteps = 0;
        fake.pump = [&](int step) {
            if (step == 3) {
                PressListKey(c.key);
                fake.DeliverCommands();
            }
            return (int)PumpGoOn;
        };
        Search(fake.root);
        Texts statuses = fake.Log("status");
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Canceled"), c.key == ListKeyDelete ? 1 : 0);
        if (c.key != ListKeyDelete) EXPECT_EQ(statuses.back(), c.lastStatus);
        EXPECT_EQ(fake.SelectedLines(), std::vector<int>{});
        EXPECT_EQ(fake.clipboard, "");
        EXPECT_EQ(fake.clipboardPuts, 0);
        for (const char* folder : { "a", "b", "c", "d" }) EXPECT_TRUE(fake.Exists(P(folder))) << folder;
    }
}

INSTANTIATE_TEST_SUITE_P(, CoreListInput, testing::ValuesIn(BothRules), RulesName);
