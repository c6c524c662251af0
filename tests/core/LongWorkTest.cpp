// A search as long work: what the window shows while it runs, how a key, a
// command or a close request stops it, what it leaves behind, the busy
// gates, and the pace at which held painting is let through.
#include "CoreFixture.h"
#include "CoreState.h"
#include <algorithm>

namespace {

struct CoreLongWork : CoreTest {
    // Thirty empty folders f00..f29: the walk starts listing f<i> at pump
    // step 2 + 2i and refreshes the status after finding it at step 3 + 2i.
    static const int FolderCount = 30;
    static int ListingStep(int i) { return 2 + 2 * i; }
    void BuildThirty()
    {
        for (int i = 0; i < FolderCount; i++) fake.AddFolder(P((i < 10 ? "f0" : "f") + std::to_string(i)));
    }
    Texts FirstLines(int count) const
    {
        Texts lines;
        for (int i = 0; i < count; i++) lines.push_back(fake.Path((i < 10 ? "f0" : "f") + std::to_string(i)));
        return lines;
    }
};

}  // namespace

// Found folders refresh the status at once, the others at every eighth
// folder scanned; "Not yet" comes first and the counts of the list last.
TEST_P(CoreLongWork, StatusTextsDuringAWalk)
{
    fake.Build({ ".dot/", "a/b/", "c/d/e/", "c/f/", "g/hidden.sys", "h/", "i/file.txt" });
    Search(fake.root);
    // Scanned in post order: .dot b a e d f c g h i, then the root.
    EXPECT_EQ(fake.Log("status"), (Texts{ "Not yet", "1 / 1 Folders", "2 / 2 Folders", "3 / 4 Folders",
                                          "4 / 6 Folders", "4 / 8 Folders", "5 / 9 Folders", "0 / 5 Folders" }));
    EXPECT_EQ(fake.deleteEnabled, 0);

    StartFakeCore(*GetParam());
    for (int i = 0; i < 20; i++) fake.AddFile(P("d" + std::to_string(100 + i) + "/f"));
    Search(fake.root);
    EXPECT_EQ(fake.Log("status"), (Texts{ "Not yet", "0 / 8 Folders", "0 / 16 Folders", "No Folder" }));
    EXPECT_EQ(fake.history, Texts{ fake.root });
}

// Everything the window shows of one search, in order.
TEST_P(CoreLongWork, TheVisibleSequenceOfASearch)
{
    fake.Build({ "a/" });
    Search(fake.root);
    std::string line = P("a");
    EXPECT_EQ(fake.Log({ "clear", "status", "enable", "searchCaption", "hold", "release", "line+", "boxes",
                         "history+", "post", "extent" }),
              (Texts{ "clear", "extent 0", "status Not yet", "enable 0", "hold", "searchCaption ---", "line+ " + line,
                      "status 1 / 1 Folders", "release 1", "boxes 0 0", "searchCaption Search",
                      "history+ 0 " + fake.root, "post 1", "extent " + std::to_string(FakeByteWidth * line.size() + 4),
                      "status 0 / 1 Folders", "enable 0" }));
    EXPECT_EQ(core->busy, (int)Idle);
}

// A cancel takes effect at the next pump: "Canceled" for one pause, the
// lines found so far, then the counts; the history only when lines were found.
TEST_P(CoreLongWork, CancelStopsAtTheNextFolder)
{
    struct Case {
        const char* what;
        int step;
        std::function<int()> act;   // what the pump meets at that step
        int lines;                  // the lines left
        bool cancelled;
    };
    auto key = [] { return (int)PumpCancelKey; };
    auto command = [](int notification) { return [=] { AdmitCommand(notification); return (int)PumpGoOn; }; };
    const Case cases[] = {
        { "Escape at the 11th folder", ListingStep(10), key, 10, true },
        { "a click at the 11th folder", ListingStep(10), command(NotifyClicked), 10, true },
        { "the history list opening", ListingStep(10), command(NotifyListOpens), 10, true },
        { "a close request", ListingStep(10), [] { EXPECT_EQ(AdmitClose(), 0); return (int)PumpGoOn; }, 10, true },
        { "Escape right at the start", 1, key, 0, true },
        { "Escape after the last line", ListingStep(FolderCount - 1) + 1, key, FolderCount, true },
        { "the focus moving in or out", ListingStep(10), command(NotifyFocusOnly), FolderCount, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartFakeCore(*GetParam());
        BuildThirty();
        fake.pump = [&](int step) { return step == c.step ? c.act() : (int)PumpGoOn; };
        Search(fake.root);
        EXPECT_EQ(fake.LineTexts(), FirstLines(c.lines));
        EXPECT_EQ(core->busy, (int)Idle);
        EXPECT_EQ(fake.searchCaption, "Search");
        std::string counts = c.lines ? "0 / " + std::to_string(c.lines) + " Folders" : "No Folder";
        EXPECT_EQ(fake.status, counts);
        Texts statuses = fake.Log("status");
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Canceled"), c.cancelled ? 1 : 0);
        EXPECT_EQ(fake.pauses, c.cancelled ? std::vector<int>{ CancelPauseMs } : std::vector<int>{});
        if (c.cancelled) {
            // Shown for the whole pause, then the counts at once.
            Texts tail = fake.Log({ "status", "release", "pause" });
            ASSERT_GE(tail.size(), 5u);
            EXPECT_EQ(Texts(tail.end() - 5, tail.end()),
                      (Texts{ "status Canceled", "release 1", "pause 811", "release 1", "status " + counts }));
        }
        EXPECT_EQ(fake.history, c.lines ? Texts{ fake.root } : Texts{});
    }
}

// A close request from the pump ends the walk at once: the caption stays, no
// history, no final counts, no pause.
TEST_P(CoreLongWork, ClosingStopsAtOnce)
{
    for (int step : { 1, ListingStep(10) }) {
        SCOPED_TRACE(step);
        StartFakeCore(*GetParam());
        BuildThirty();
        fake.pump = PumpMeets(step, PumpClosing);
        Search(fake.root);
        int found = step == 1 ? 0 : 10;
        EXPECT_EQ(fake.LineTexts(), FirstLines(found));
        EXPECT_EQ(fake.searchCaption, "---");
        EXPECT_EQ(fake.history, Texts{});
        EXPECT_EQ(fake.posted, std::vector<int>{});
        EXPECT_EQ(fake.pauses, std::vector<int>{});
        EXPECT_EQ(fake.status, found ? std::to_string(found) + " / " + std::to_string(found) + " Folders" : "Not yet");
        EXPECT_EQ(fake.pumpSteps, step);
        EXPECT_EQ(core->busy, (int)Idle);
    }
}

// Search with Shift only empties the list; so does an empty folder text.
TEST_P(CoreLongWork, ShiftSearchAndAnEmptyTextOnlyReset)
{
    fake.Build({ "a/" });
    Search(fake.root);
    ASSERT_EQ(fake.lines.size(), 1u);
    for (bool shift : { true, false }) {
        SCOPED_TRACE(shift);
        fake.events.clear();
        fake.listings.clear();
        fake.shift = shift;
        Search(shift ? fake.root : "");
        EXPECT_EQ(fake.lines.size(), 0u);
        EXPECT_EQ(fake.Log("status"), Texts{ "Not yet" });
        EXPECT_EQ(fake.listings, Texts{});
        EXPECT_EQ(fake.Log("hold"), Texts{});
        EXPECT_EQ(fake.history, Texts{ fake.root });
    }
}

// The busy gates: idle, everything passes; during long work nothing does,
// and all but the focus notices ask the work to stop.
TEST_P(CoreLongWork, BusyGates)
{
    for (int busy : { Idle, Busy, CancelRequested }) {
        for (int notification = NotifyClicked; notification <= NotifyOther; notification++) {
            SCOPED_TRACE(testing::Message() << "busy " << busy << ", notification " << notification);
            core->busy = busy;
            bool focus = notification == NotifyFocusOnly;
            EXPECT_EQ(AdmitCommand(notification), busy == Idle);
            EXPECT_EQ(core->busy, busy == Busy && !focus ? (int)CancelRequested : busy);
        }
        core->busy = busy;
        EXPECT_EQ(AdmitClose(), busy == Idle);
        EXPECT_EQ(core->busy, busy == Busy ? (int)CancelRequested : busy);
    }
}

// Long work holds the painting and lets it through only when 49 ms have
// passed on the clock, with the scroll bars every fifth time; at the end it
// is released for good.
TEST_P(CoreLongWork, PaintingIsPacedByTheClock)
{
    // 61 pumps: one per folder listed, one per folder found. The clock is read
    // once at each pump, and once more after each paint.
    const struct {
        uint32_t start, msPerReading;
        int paints;
    } cases[] = {
        { 100000, 0, 0 }, { 100000, 24, 20 }, { 100000, 48, 30 }, { 100000, 49, 61 }, { 100000, 1000, 61 },
        // The millisecond count wraps around after 49.7 days.
        { 0xFFFFFF00u, 25, 30 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.msPerReading);
        StartFakeCore(*GetParam());
        BuildThirty();
        fake.clock = c.start;
        fake.clockStep = c.msPerReading;
        Search(fake.root);
        ASSERT_EQ(fake.pumpSteps, 61);
        EXPECT_EQ(fake.holds, c.paints + 1);
        EXPECT_EQ(fake.releases, c.paints + 1);
        EXPECT_EQ(fake.releasesWithScrollBars, c.paints / ScrollBarPaintEvery + 1);
        EXPECT_EQ(fake.Log("release").back(), "1");
    }
}

INSTANTIATE_TEST_SUITE_P(, CoreLongWork, testing::ValuesIn(BothRules), RulesName);
