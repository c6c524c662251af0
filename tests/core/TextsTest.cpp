// The texts whose form differs between the platforms: the About box's and
// the folder dialog's title, as each shell shows them; and every text the
// core writes into the window, from the language a shell hands it.
#include "CoreFixture.h"
#include "CoreState.h"
#include "ListInput.h"
#include "Texts.h"
#include <algorithm>
#include <cstring>

namespace {

using CoreTexts = CoreTest;

// A language of the test's own: every text marked, the counts the other way
// round, the tip's times written as a number of their own.
int WriteMarkedTime(const LocalTime& time, char* out, int size, const void* context)
{
    std::string text = std::string(static_cast<const char*>(context)) + std::to_string(time.year);
    int length = std::min((int)text.size(), size - 1);
    memcpy(out, text.data(), length);
    out[length] = 0;
    return length;
}

Language TestLanguage()
{
    Language language = {};
    language.texts[SearchText] = "[search]";
    language.texts[DeleteText] = "[delete]";
    language.texts[BusyText] = "[busy]";
    language.texts[NotYetStatus] = "[not yet]";
    language.texts[NoFolderStatus] = "[none]";
    language.texts[CanceledStatus] = "[canceled]";
    language.texts[FolderCountsStatus] = "%2 [of which] %1";
    language.texts[AboutBody] = "[version %1]\n[into the %2]";
    language.texts[TrashName] = "[trash]";
    language.texts[FolderDialogTitleText] = "[folder]";
    language.times = { { "[made]", "[changed]", "[read]" }, "[unknown]", "|", WriteMarkedTime, "year " };
    return language;
}

}  // namespace

TEST_P(CoreTexts, AboutBoxAndFolderDialog)
{
    EXPECT_STREQ(AboutTitle, "Quarnevix  1.620");
    if (OnWin32()) {
        EXPECT_STREQ(AboutText(), "Quarnevix version 1.6.2.0\r\n\r\n"
                                  "Finds the empty folders under a folder and deletes them,\r\n"
                                  "into the recycle bin or for good.");
        EXPECT_STREQ(FolderDialogTitle(), "\x8C\x9F\x8D\xF5\x83\x74\x83\x48\x83\x8B\x83\x5F\x81\x5B");
    } else {
        EXPECT_STREQ(AboutText(), "Quarnevix version 1.6.2.0\n\n"
                                  "Finds the empty folders under a folder and deletes them,\n"
                                  "into the trash or for good.");
        EXPECT_STREQ(FolderDialogTitle(), "\xE6\xA4\x9C\xE7\xB4\xA2\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80\xE3\x83\xBC");
    }
}

// With a language, each text the core writes comes from it, in its place:
// the captions while work runs and after it, the status line's words and
// counts, "Canceled", the About box with the port's line breaks, the folder
// dialog's title and the times tip.
TEST_P(CoreTexts, ALanguageGivesEveryTextTheCoreWrites)
{
    const Language language = TestLanguage();
    core->language = &language;
    fake.Build({ "a/", "b/", "c/file" });
    Search(fake.root);
    EXPECT_EQ(fake.Log("searchCaption"), (Texts{ "[busy]", "[search]" }));
    EXPECT_EQ(fake.Log("status"), (Texts{ "[not yet]", "1 [of which] 1", "2 [of which] 2", "2 [of which] 0" }));
    Select({ 0 });
    EXPECT_EQ(fake.status, "2 [of which] 1");
    fake.events.clear();
    Command(IDC_DELETE);
    EXPECT_EQ(fake.Log("deleteCaption"), (Texts{ "[busy]", "[delete]" }));
    Command(IDM_SELALL);
    Command(IDC_DELETE);
    EXPECT_EQ(fake.status, "[none]");

    fake.Build({ "d/", "e/" });
    fake.events.clear();
    fake.pumpSteps = 0;
    fake.pump = PumpMeets(2, PumpCancelKey);
    Search(fake.root);
    const Texts statuses = fake.Log("status");
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "[canceled]"), statuses.end());

    const std::string lineBreak = GetParam()->lineBreak;
    EXPECT_EQ(std::string(AboutText()), "[version 1.6.2.0]" + lineBreak + "[into the [trash]]");
    EXPECT_STREQ(FolderDialogTitle(), "[folder]");

    fake.pump = nullptr;
    Search(fake.root);
    fake.times[0] = LocalTime{ 1, 2024, 2, 29, 23, 59, 58 };
    fake.times[1] = LocalTime{ 0, 0, 0, 0, 0, 0, 0 };
    fake.times[2] = LocalTime{ 1, 1999, 12, 31, 0, 0, 1 };
    core->settings.tipTime = 1;
    ListMouseMove(0, 0);
    EXPECT_EQ(fake.tipText, "[made] year 2024|[changed] [unknown]|[read] year 1999");
}

// Without one, the program's own texts: the same bytes as ever.
TEST_P(CoreTexts, WithoutALanguageTheProgramsOwnTexts)
{
    for (int id = 0; id < TextCount; id++) EXPECT_STREQ(ShownText(id), OwnText(id, *GetParam())) << id;
    EXPECT_STREQ(OwnText(SearchText, *GetParam()), "Search");
    EXPECT_STREQ(OwnText(FolderCountsStatus, *GetParam()), "%1 / %2 Folders");
    EXPECT_STREQ(OwnText(TrashName, *GetParam()), OnWin32() ? "recycle bin" : "trash");
    EXPECT_EQ(&ShownTimesWords(), &OwnTimesWords(GetParam()->textsInUtf8));
}

INSTANTIATE_TEST_SUITE_P(, CoreTexts, testing::ValuesIn(BothRules), RulesName);

// Filling a text: its numbered values in their places, line breaks the
// platform's, and a text too long cut before a character, never inside one.
TEST(FillText, PlacesValuesAndCutsBeforeACharacter)
{
    const char* values[] = { "one", "two" };
    const struct {
        const char* what;
        const char* text;
        int size;
        const char* filled;
    } cases[] = {
        { "in their order", "%1 / %2", 32, "one / two" },
        { "the other way round", "%2, %1 and %1", 32, "two, one and one" },
        { "a number beyond the values stays", "%1 %3 %0 %", 32, "one %3 %0 %" },
        { "line breaks", "a\nb", 32, "a\r\nb" },
        { "cut before the value that does not fit", "ab%1", 4, "ab" },
        { "cut before a character of two bytes", "ab\xC3\xA9", 4, "ab" },
        { "cut before a character of three bytes", "a\xE6\xA4\x9C", 4, "a" },
        { "a character that fits whole", "a\xE6\xA4\x9C", 5, "a\xE6\xA4\x9C" },
        { "nothing but the NUL", "abc", 1, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        char out[32];
        memset(out, 0x5A, sizeof(out));
        int length = FillText(out, c.size, c.text, values, 2, "\r\n");
        EXPECT_STREQ(out, c.filled);
        EXPECT_EQ(length, (int)strlen(c.filled));
        for (int i = c.size; i < (int)sizeof(out); i++) ASSERT_EQ(out[i], 0x5A) << i;
    }
}
