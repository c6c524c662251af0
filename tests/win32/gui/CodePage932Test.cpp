// The folder text in the double-byte code page 932, where a character takes
// one or two bytes. The field's limit of 259 counts characters, so a text
// can take more bytes in the code page than the 259 the program takes.
// Run by the test entry gui-cp932, whose Wine takes the code page from a
// Japanese locale.
#include <gtest/gtest.h>
#include <shlobj.h>
#include "ListPointer.h"
#include "SearchProbe.h"
#include "SettingsFiles.h"
#include "UnicodeNames.h"

namespace {

typedef std::vector<std::string> Lines;

const char Hiragana[] = "\x82\xA0";   // U+3042 in code page 932

std::string HiraganaTimes(size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; i++) text += Hiragana;
    return text;
}

size_t Characters(const std::string& text)
{
    return (size_t)MultiByteToWideChar(CP_ACP, 0, text.data(), (int)text.size(), NULL, 0);
}

// The ways a user puts a text into the empty folder field.
enum Way { Typed, Pasted, Replaced, SetText };
const struct {
    Way way;
    const char* name;
} Ways[] = {
    // One character at a time, as an input method hands characters over.
    { Typed, "typed" },
    { Pasted, "pasted" },
    { Replaced, "replacing the selection" },
    // Without the limit, as the program sets its own texts.
    { SetText, "set as the window text" },
};

void Enter(Way way, const std::string& text)
{
    SetWindowTextA(app.folderCombo, "");
    HWND edit = GetWindow(app.folderCombo, GW_CHILD);
    switch (way) {
    case Typed: {
        std::wstring wide(Characters(text), L'\0');
        MultiByteToWideChar(CP_ACP, 0, text.data(), (int)text.size(), &wide[0], (int)wide.size());
        for (wchar_t c : wide) SendMessageW(edit, WM_CHAR, c, 1);
        break;
    }
    case Pasted:
        SetClipboardText(text);
        SendMessageA(edit, WM_PASTE, 0, 0);
        break;
    case Replaced:
        SendMessageA(edit, EM_REPLACESEL, TRUE, (LPARAM)text.c_str());
        break;
    case SetText:
        SetWindowTextA(app.folderCombo, text.c_str());
        break;
    }
}

// The browse dialog's selection requests, seen in its message loop, in the
// code page; a timer closes the dialog once the program has placed it (given
// it the icon).
struct DialogWatch {
    UINT_PTR timer = 0;
    int ticks = 0, placedAt = -1;
    int requests = 0;
    std::string requested;
};
DialogWatch watch;

LRESULT CALLBACK WatchSelection(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* msg = (const MSG*)lParam;
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == BFFM_SETSELECTIONW && msg->wParam == TRUE) {
        watch.requests++;
        char requested[1024] = {};
        WideCharToMultiByte(CP_ACP, 0, (const WCHAR*)msg->lParam, -1, requested, sizeof(requested), NULL, NULL);
        watch.requested = requested;
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

void CALLBACK CloseWhenPlaced(HWND, UINT, UINT_PTR, DWORD)
{
    watch.ticks++;
    HWND dialog = GetLastActivePopup(app.mainWnd);
    if (dialog == app.mainWnd) {
        if (watch.ticks > 500) KillTimer(NULL, watch.timer);
        return;
    }
    HICON icon = (HICON)SendMessageA(dialog, WM_GETICON, ICON_BIG, 0);
    if (watch.placedAt < 0 && (icon == app.appIcon || watch.ticks > 150)) watch.placedAt = watch.ticks;
    if (watch.placedAt < 0 || watch.ticks < watch.placedAt + 10) return;
    KillTimer(NULL, watch.timer);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// Opens the browse dialog as a right-button pick does, on the folder text.
DialogWatch BrowseWithPreselection()
{
    watch = DialogWatch();
    watch.timer = SetTimer(NULL, 0, 20, CloseWhenPlaced);
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, WatchSelection, NULL, GetCurrentThreadId());
    Command(IDM_FOLDER, 1);
    UnhookWindowsHookEx(hook);
    KillTimer(NULL, watch.timer);
    PumpPending();
    return watch;
}

class CodePage932 : public testing::Test {
protected:
    TempTree home, tree;
    void SetUp() override
    {
        if (GetACP() != 932)
            GTEST_SKIP() << "needs Wine in a Japanese locale (LANG=ja_JP.UTF-8 gives code page 932); this one uses "
                         << GetACP();
        ASSERT_EQ(StartApp(home.Root()), 1);
    }
    void TearDown() override
    {
        if (app.mainWnd) CloseApp();
    }
};

}  // namespace

// Folder texts just under, at and over the 259 bytes the program reads, in
// every way a user enters them. A text that fits is searched, stored in the
// history and preselected exactly; one that does not is never used cut: the
// two texts over the limit are cut at 259 bytes to the path of an existing
// empty folder, which the program must not search. No text is searched, stored
// or preselected then, as for an empty field, and a Shift-pick from the
// history leaves the field empty rather than cut.
TEST_F(CodePage932, FolderTextsAroundTheReadLimit)
{
    const size_t limit = FolderTextLimit - 1;
    // A folder of 60 characters keeps each name within the 255 bytes of a
    // Unix name (Wine stores these characters in three bytes each).
    const std::string parent = tree.Root() + "\\" + HiraganaTimes(60) + "\\";
    ASSERT_LT(parent.size() + 4, limit);
    const size_t leaf = limit - parent.size();
    const std::string at = parent + (leaf % 2 ? "x" : "") + HiraganaTimes(leaf / 2);
    ASSERT_EQ(at.size(), limit);
    const struct {
        const char* name;
        std::string text;
    } texts[] = {
        { "a character under", at.substr(0, at.size() - 2) },
        { "at the limit", at },
        { "a byte over", at + "x" },
        { "a character over", at + Hiragana },
        { "more characters than the field takes", parent + HiraganaTimes(300) },
    };
    ASSERT_TRUE(CreateDirectoryA(parent.c_str(), NULL));
    for (const auto& t : texts)
        if (t.text.size() <= limit + 2) ASSERT_TRUE(CreateDirectoryA(t.text.c_str(), NULL)) << t.name;

    int overLong = 0;
    for (const auto& t : texts) {
        for (const auto& w : Ways) {
            SCOPED_TRACE(std::string(t.name) + ", " + w.name);
            Enter(w.way, t.text);
            const std::string field = TextOf(app.folderCombo);
            if (w.way == SetText || t.text.size() <= limit) ASSERT_EQ(field, t.text);
            else ASSERT_EQ(t.text.compare(0, field.size(), field), 0) << "the field holds no beginning of the text";
            const bool fits = field.size() < (size_t)FolderTextLimit;
            if (!fits) overLong++;
            if (!fits && w.way != SetText)
                printf("[ figures  ] %s, %s: the field holds %zu characters in %zu bytes\n", t.name, w.name,
                       Characters(field), field.size());

            int history = HistoryCount();
            SearchProbe::Install();
            ClickButton(app.searchButton);
            PumpPending();
            if (fits) {
                EXPECT_EQ(ListLines(), Lines{ field });
                EXPECT_EQ(HistoryEntry(0), field);
                EXPECT_EQ(TextOf(app.folderCombo), field);
            } else {
                EXPECT_EQ(SearchProbe::Patterns(), Lines{});
                EXPECT_EQ(ListLines(), Lines{});
                EXPECT_EQ(TextOf(app.statusText), "Not yet");
                EXPECT_EQ(HistoryCount(), history);
                EXPECT_EQ(TextOf(app.folderCombo), field);
            }
        }

        SCOPED_TRACE(t.name);
        const bool fits = t.text.size() < (size_t)FolderTextLimit;
        SetWindowTextA(app.folderCombo, t.text.c_str());
        DialogWatch dialog = BrowseWithPreselection();
        EXPECT_GE(dialog.placedAt, 0) << "the browse dialog never opened";
        EXPECT_EQ(dialog.requests, fits ? 1 : 0);
        if (fits) EXPECT_EQ(dialog.requested, t.text);

        SendMessageA(app.folderCombo, CB_ADDSTRING, 0, (LPARAM)"C:\\qxnone\\picked");
        int last = HistoryCount() - 1;
        SetWindowTextA(app.folderCombo, t.text.c_str());
        ASSERT_TRUE(PressKey(VK_SHIFT, true));
        PickEntry(last);
        PressKey(VK_SHIFT, false);
        PumpPending();
        EXPECT_EQ(HistoryCount(), last);
        EXPECT_EQ(TextOf(app.folderCombo), fits ? t.text : "");
    }
    // Typed texts reach past the code page's 259 bytes, and set texts do.
    EXPECT_GT(overLong, 0);
}

// Cyrillic names, most of whose letters code page 932 holds in two bytes,
// but not the Ukrainian U+0457 of "Київ": both are found, listed and copied
// in UTF-16, opened and deleted; in CF_TEXT and in the settings file only
// the one the code page holds.
TEST_F(CodePage932, CyrillicNames)
{
    CloseApp();
    for (const char* name : { u8"\u041F\u0440\u0438\u0432\u0435\u0442", u8"\u041A\u0438\u0457\u0432" }) {
        SCOPED_TRACE(name);
        CheckEverydayName(name);
    }
    CheckHistoryOfNames({ u8"\u041F\u0440\u0438\u0432\u0435\u0442", u8"\u041A\u0438\u0457\u0432", "plain" });
}
