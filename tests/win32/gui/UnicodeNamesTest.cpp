// Names as Windows holds them: look-alike characters that the ANSI code
// page turns into separators and dots, names the code page lacks, paths at
// the walk's limit with such names, and their history. Run under code page
// 1252 (the code page 932 run has its own, CodePage932Test.cpp).
#include <gtest/gtest.h>
#include "FaultSupport.h"
#include "ListPointer.h"
#include "SettingsFiles.h"
#include "UnicodeNames.h"
#include "WalkProbe.h"
#include "../../../win32/ShellOpen.h"
#include <algorithm>
#include <map>
#include <set>
#include <shlobj.h>

namespace {

typedef std::vector<std::string> Lines;
typedef std::set<std::string> PathSet;

std::wstring LongWide(const std::string& path)
{
    return L"\\\\?\\" + Wide(path);
}

std::string Joined(const Lines& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); i++) text += (i ? "\r\n" : "") + lines[i];
    return text;
}

PathSet SetOf(const Lines& lines)
{
    return PathSet(lines.begin(), lines.end());
}

// The clipboard's CF_UNICODETEXT in UTF-8, "<none>" without it.
std::string ClipboardUtf8()
{
    std::string text = "<none>";
    if (!OpenClipboard(NULL)) return "<not opened>";
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data) {
        text = Utf8((const WCHAR*)GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// What the shell was asked to open, in UTF-8.
struct ShellCall {
    std::string file, parameters;
};
std::vector<ShellCall> shellCalls;

HINSTANCE WINAPI RecordShellCall(HWND, LPCWSTR, LPCWSTR file, LPCWSTR parameters, LPCWSTR, INT)
{
    shellCalls.push_back({ file ? Utf8(file) : "<null>", parameters ? Utf8(parameters) : "<null>" });
    return (HINSTANCE)42;
}

// A drop of one path, as the shell hands it over: in UTF-16.
HDROP WideDrop(const std::string& path)
{
    std::wstring wide = Wide(path);
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + (wide.size() + 2) * sizeof(WCHAR));
    DROPFILES* drop = (DROPFILES*)GlobalLock(memory);
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    memcpy(drop + 1, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
    GlobalUnlock(memory);
    return (HDROP)memory;
}

// Every entry under path, its name relative to path, kind and content: what
// must stay byte for byte as it is.
void Collect(const std::string& path, const std::string& relative, std::map<std::string, std::string>* out)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((LongWide(path) + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = Utf8(data.cFileName);
        if (name == "." || name == "..") continue;
        std::string child = path + "\\" + name, key = relative + "/" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            (*out)[key] = "<folder>";
            Collect(child, key, out);
            continue;
        }
        std::string content;
        HANDLE file = CreateFileW(LongWide(child).c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        char chunk[4096];
        DWORD count;
        while (file != INVALID_HANDLE_VALUE && ReadFile(file, chunk, sizeof(chunk), &count, NULL) && count)
            content.append(chunk, count);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        (*out)[key] = content;
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

std::map<std::string, std::string> Snapshot(const std::string& path)
{
    std::map<std::string, std::string> entries;
    Collect(path, "", &entries);
    return entries;
}

void SetDsktpIni(bool on)
{
    SendMessageW(app.dsktpIniCheck, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    ClickButton(app.dsktpIniCheck);
}

void SearchUtf8(const std::string& folder)
{
    SetWindowTextW(app.folderCombo, Wide(folder).c_str());
    ClickButton(app.searchButton);
    PumpPending();
}

// Runs only where the ANSI code page is 1252, whose look-alikes and
// missing characters the cases are chosen for; closes the program after.
template <typename Base>
class UnderCodePage1252 : public Base {
protected:
    void SetUp() override
    {
        if (GetACP() != 1252) GTEST_SKIP() << "the cases are chosen for code page 1252; this system uses " << GetACP();
    }
    void TearDown() override
    {
        if (app.mainWnd) CloseApp();
    }
};

using UnicodeNames = UnderCodePage1252<::testing::Test>;

}  // namespace

bool MakeDirsUtf8(const std::string& path)
{
    return MakeDirsAt(Wide(path));
}

bool PutFileUtf8(const std::string& path, const std::string& content)
{
    MakeDirsUtf8(path.substr(0, path.rfind('\\')));
    return PutFileAt(Wide(path), content);
}

bool ExistsUtf8(const std::string& path)
{
    return ExistsAt(Wide(path));
}

std::string FolderTextUtf8()
{
    WCHAR text[1024] = {};
    GetWindowTextW(app.folderCombo, text, 1024);
    return Utf8(text);
}

std::vector<std::string> HistoryUtf8()
{
    std::vector<std::string> entries;
    int count = (int)SendMessageW(app.folderCombo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        WCHAR text[1024] = {};
        SendMessageW(app.folderCombo, CB_GETLBTEXT, i, (LPARAM)text);
        entries.push_back(Utf8(text));
    }
    return entries;
}

std::string InCodePage(const std::string& text)
{
    std::wstring wide = Wide(text);
    BOOL replaced = FALSE;
    char bytes[2048] = {};
    int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), (int)wide.size(), bytes,
                                     sizeof(bytes) - 1, NULL, &replaced);
    if (replaced || (length == 0 && !wide.empty())) return "<lacks>";
    return std::string(bytes, length);
}

void CheckEverydayName(const std::string& name)
{
    TempTree home, tree;
    const std::string named = tree.Root() + "\\" + name, plain = tree.Root() + "\\plain";
    const std::string full = tree.Root() + "\\full\\" + name;
    ASSERT_TRUE(MakeDirsUtf8(named));
    ASSERT_TRUE(MakeDirsUtf8(plain));
    ASSERT_TRUE(PutFileUtf8(full + "\\f.txt", "kept"));
    shellCalls.clear();
    SetShellOpen(RecordShellCall);
    ASSERT_EQ(StartApp(home.Root()), 1);
    PrepareListWindow();

    SearchUtf8(tree.Root());
    Lines lines = ListLinesUtf8();
    EXPECT_EQ(SetOf(lines), (PathSet{ named, plain }));
    EXPECT_EQ(TextOf(app.statusText), "0 / 2 Folders");
    int line = (int)(std::find(lines.begin(), lines.end(), named) - lines.begin());
    ASSERT_LT(line, (int)lines.size()) << "the folder is not listed by its name";

    // Copied: every line as it is in UTF-16; in the code page only the lines
    // it holds, never a look-alike or a '?' in place of a character.
    Lines held;
    for (const std::string& text : lines)
        if (InCodePage(text) != "<lacks>") held.push_back(InCodePage(text));
    SetClipboardText("stale");
    Command(IDM_COPY);
    EXPECT_EQ(ClipboardUtf8(), Joined(lines));
    EXPECT_EQ(ClipboardText(), Joined(held));
    app.hoverIndex = (UINT)line;
    ASSERT_TRUE(PrepareContextMenu());
    Command(IDM_COPYLINE);
    EXPECT_EQ(ClipboardUtf8(), named);
    EXPECT_EQ(ClipboardText(), InCodePage(named) == "<lacks>" ? "" : InCodePage(named));

    // Opened, and shown in Explorer.
    Command(IDM_OPENSELF);
    Command(IDM_OPENFOLDER);
    ASSERT_EQ(shellCalls.size(), 2u);
    EXPECT_EQ(shellCalls[0].file, named);
    EXPECT_EQ(shellCalls[1].parameters, "/N,/SELECT," + named);

    // Its times show.
    Command(IDM_TIPTIME);
    app.hoverIndex = NoHoverLine;
    MoveMouse(line);
    EXPECT_EQ(ToolCount(), 1) << "no times tip for the folder";

    // Dropped, it becomes the folder text.
    SetWindowTextW(app.folderCombo, L"typed");
    SendMessageW(app.mainWnd, WM_DROPFILES, (WPARAM)WideDrop(named), 0);
    EXPECT_EQ(FolderTextUtf8(), named);

    // Deleted: that folder only.
    SendMessageW(app.listBox, LB_SETSEL, FALSE, -1);
    SendMessageW(app.listBox, LB_SETSEL, TRUE, line);
    ClickButton(app.deleteButton);
    EXPECT_FALSE(ExistsUtf8(named));
    EXPECT_TRUE(ExistsUtf8(plain));
    EXPECT_TRUE(ExistsUtf8(full + "\\f.txt"));
    EXPECT_EQ(ListLinesUtf8(), Lines{ plain });
    CloseApp();
    SetShellOpen(NULL);
}

void CheckHistoryOfNames(const std::vector<std::string>& names)
{
    TempTree home, tree;
    std::vector<std::string> newestFirst, saved;
    for (const std::string& name : names) {
        std::string folder = tree.Root() + "\\" + name;
        ASSERT_TRUE(MakeDirsUtf8(folder));
        newestFirst.insert(newestFirst.begin(), folder);
    }
    for (const std::string& folder : newestFirst)
        if (InCodePage(folder) != "<lacks>") saved.push_back(folder);
    ASSERT_EQ(StartApp(home.Root()), 1);
    for (const std::string& name : names) SearchUtf8(tree.Root() + "\\" + name);
    EXPECT_EQ(HistoryUtf8(), newestFirst);
    EXPECT_EQ(FolderTextUtf8(), newestFirst[0]);
    SettingsBlock held = app.settings;
    CloseApp();

    std::vector<std::string> savedBytes;
    for (const std::string& folder : saved) savedBytes.push_back(InCodePage(folder));
    EXPECT_EQ(ReadBytes(SettingsPath(home)), BlockBytes(held) + HistoryBytes(savedBytes));
    ASSERT_EQ(StartApp(home.Root()), 1);
    EXPECT_EQ(HistoryUtf8(), saved);
    CloseApp();
}

namespace {

// Folders named with characters that the code page's conversion turns into
// a backslash, a slash or a dot, made in the chosen folder x beside a victim
// folder outside it; each in Dsktp.ini mode holds a desktop.ini, as victim's
// own empty folders do.
struct LookAlike {
    const char* what;
    std::vector<std::string> folders;   // in x, '/' between levels
    std::vector<std::string> files;
    std::vector<std::string> found;     // the folders of x the search is after
};

const LookAlike lookAlikes[] = {
    // U+FF3C, the full-width reverse solidus: a\..\..\victim
    { "FullWidthReverseSolidus", { u8"a\uFF3C..\uFF3C..\uFF3Cvictim" }, {}, { u8"a\uFF3C..\uFF3C..\uFF3Cvictim" } },
    // U+2215, the division slash: a/../../victim
    { "DivisionSlash", { u8"a\u2215..\u2215..\u2215victim" }, {}, { u8"a\u2215..\u2215..\u2215victim" } },
    // U+FF0E, the full-width full stop, with the reverse solidus: ..\victim
    { "FullWidthFullStops", { u8"\uFF0E\uFF0E\uFF3Cvictim" }, {}, { u8"\uFF0E\uFF0E\uFF3Cvictim" } },
    // Names that read as "." and "..", which a listing always holds: x
    // would look empty, and go into the recycle bin with what they hold.
    { "FullWidthDotNames", { u8"\uFF0E", u8"\uFF0E\uFF0E" }, { u8"\uFF0E\uFF0E/kept.txt" }, { u8"\uFF0E" } },
};

struct DeleteMode {
    const char* what;
    bool recycle, dsktpIni;
};

const DeleteMode deleteModes[] = {
    { "Permanent", false, false },
    { "Recycle", true, false },
    { "DsktpIni", false, true },
    { "DsktpIniRecycle", true, true },
};

void PrintTo(const LookAlike& names, std::ostream* out)
{
    *out << names.what;
}

void PrintTo(const DeleteMode& mode, std::ostream* out)
{
    *out << mode.what;
}

std::string Native(const std::string& relative)
{
    std::string path = relative;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

class LookAlikeNames : public UnderCodePage1252<::testing::TestWithParam<std::tuple<LookAlike, DeleteMode>>> {
protected:
    TempTree home, tree;
};

}  // namespace

// Whatever the names, the search lists only folders inside the chosen one,
// by their real names, and the deletion takes only them: the victim beside
// it, its empty folders and its desktop.ini files stay byte for byte.
TEST_P(LookAlikeNames, NothingOutsideTheChosenFolderIsListedOrTaken)
{
    const LookAlike& names = std::get<0>(GetParam());
    const DeleteMode& mode = std::get<1>(GetParam());
    const std::string x = tree.Path("x"), victim = tree.Path("victim");
    for (const char* empty : { "emptyA", "emptyB" }) {
        ASSERT_TRUE(MakeDirsUtf8(victim + "\\" + empty));
        if (mode.dsktpIni) ASSERT_TRUE(PutFileUtf8(victim + "\\" + empty + "\\desktop.ini", "[victim]"));
    }
    ASSERT_TRUE(PutFileUtf8(victim + "\\kept.txt", "victim's"));
    for (const std::string& folder : names.folders) ASSERT_TRUE(MakeDirsUtf8(x + "\\" + Native(folder)));
    for (const std::string& file : names.files) ASSERT_TRUE(PutFileUtf8(x + "\\" + Native(file), "kept"));
    PathSet found;
    for (const std::string& folder : names.found) {
        found.insert(x + "\\" + Native(folder));
        if (mode.dsktpIni) ASSERT_TRUE(PutFileUtf8(x + "\\" + Native(folder) + "\\desktop.ini", "[inside]"));
    }
    const auto outside = Snapshot(victim), inside = Snapshot(x);
    ASSERT_EQ(StartApp(home.Root()), 1);
    SetRecycle(mode.recycle);
    SetDsktpIni(mode.dsktpIni);

    SearchUtf8(x);
    EXPECT_EQ(SetOf(ListLinesUtf8()), found);
    Command(IDM_SELALL);
    ClickButton(app.deleteButton);

    EXPECT_EQ(ListLinesUtf8(), Lines{});
    EXPECT_EQ(Snapshot(victim), outside) << "something outside the chosen folder was touched";
    auto after = Snapshot(x);
    EXPECT_TRUE(ExistsUtf8(x));
    for (const std::string& folder : names.found) EXPECT_EQ(after.count("/" + folder), 0u) << folder << " stays";
    for (const auto& entry : inside) {
        bool underFound = false;
        for (const std::string& folder : names.found)
            underFound |= entry.first.compare(0, folder.size() + 1, "/" + folder) == 0;
        if (!underFound) EXPECT_EQ(after.count(entry.first) ? after[entry.first] : "<gone>", entry.second) << entry.first;
    }
}

INSTANTIATE_TEST_SUITE_P(, LookAlikeNames, ::testing::Combine(::testing::ValuesIn(lookAlikes), ::testing::ValuesIn(deleteModes)),
                         [](const ::testing::TestParamInfo<std::tuple<LookAlike, DeleteMode>>& info) {
                             return std::string(std::get<0>(info.param).what) + std::get<1>(info.param).what;
                         });

namespace {

struct EverydayName {
    const char* what;
    const char* name;
};

const EverydayName everydayNames[] = {
    { "Japanese", u8"\u65E5\u672C" },
    { "Emoji", u8"\U0001F600" },
    { "Cyrillic", u8"\u041F\u0440\u0438\u0432\u0435\u0442" },
    { "Arabic", u8"\u0645\u0631\u062D\u0628\u0627" },
    { "CombiningAccents", u8"e\u0301te\u0301" },
    // One the code page holds, for comparison.
    { "Latin", u8"\u00DCn\u00EFc\u00F6d\u00E9" },
};

void PrintTo(const EverydayName& name, std::ostream* out)
{
    *out << name.what;
}

class EverydayNames : public UnderCodePage1252<::testing::TestWithParam<EverydayName>> {};

}  // namespace

TEST_P(EverydayNames, FoundListedCopiedOpenedAndDeleted)
{
    CheckEverydayName(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(, EverydayNames, ::testing::ValuesIn(everydayNames),
                         [](const ::testing::TestParamInfo<EverydayName>& info) { return info.param.what; });

// The history keeps every folder searched for the run; the settings file,
// which older copies read in the code page, holds the ones it can hold.
TEST_F(UnicodeNames, AFolderTheCodePageLacksIsLeftOutOfTheHistoryFile)
{
    CheckHistoryOfNames({ u8"\u00DCn\u00EFc\u00F6d\u00E9", u8"\u65E5\u672C", "plain", u8"\U0001F600" });
}

namespace {

// A folder of ASCII names, length characters long in all, below the tree.
std::string PaddedFolder(const TempTree& tree, const std::string& head, size_t length)
{
    std::string path = tree.Root() + "\\" + head;
    while (path.size() + 1 < length) path += "\\" + std::string(std::min<size_t>(length - path.size() - 1, 200), 'p');
    path.resize(length, 'p');   // one short: the last name takes a letter more
    return path;
}

}  // namespace

// The walk's limit of 348 counts a path as the code page's conversion writes
// it: a character it lacks as one byte for each of its UTF-16 units (an emoji
// as two), whatever it takes in UTF-8. A folder at 348 is listed; one at 349
// is held by its parent, which is not listed either.
TEST_F(UnicodeNames, ACharacterTheCodePageLacksCountsOneBytePerUnitInThePathLimit)
{
    TempTree home, tree;
    const size_t parentLength = 307;
    std::string japanese, emoji;
    for (int i = 0; i < 40; i++) japanese += u8"\u65E5";
    for (int i = 0; i < 20; i++) emoji += u8"\U0001F600";
    struct {
        std::string leaf;
        bool listed;
    } const leaves[] = {
        { japanese, true },            // 307 + 1 + 40 = 348
        { japanese + u8"\u65E5", false },
        { emoji, true },               // 307 + 1 + 2 * 20 = 348
        { emoji + "x", false },
    };
    PathSet expected;
    int i = 0;
    for (const auto& leaf : leaves) {
        std::string parent = PaddedFolder(tree, "p" + std::to_string(i++), parentLength);
        ASSERT_EQ(parent.size(), parentLength);
        ASSERT_TRUE(MakeDirsUtf8(parent + "\\" + leaf.leaf));
        if (leaf.listed) expected.insert(parent + "\\" + leaf.leaf);
    }
    ASSERT_EQ(StartApp(home.Root()), 1);
    SearchUtf8(tree.Root());
    EXPECT_EQ(SetOf(ListLinesUtf8()), expected);
    CloseApp();
}

namespace {

struct Conversion {
    const char* what;
    std::wstring wide;
    bool lone;              // holds a surrogate without its pair
};

const Conversion conversions[] = {
    { "ASCII", L"C:\\plain", false },
    { "BMP", L"\u65E5\u672C \uFF3C\u2215\uFF0E", false },
    { "SurrogatePair", L"\U0001F600", false },
    { "LoneHighSurrogate", std::wstring(L"a") + (wchar_t)0xD800 + L"b", true },
    { "LoneLowSurrogate", std::wstring(L"a") + (wchar_t)0xDC00, true },
    { "HighThenLowApart", std::wstring(1, (wchar_t)0xD83D) + L"x" + (wchar_t)0xDE00, true },
    { "Empty", L"", false },
};

void PrintTo(const Conversion& conversion, std::ostream* out)
{
    *out << conversion.what;
}

class WideTextConversion : public ::testing::TestWithParam<Conversion> {};

}  // namespace

// Every UTF-16 text goes to the core's UTF-8 and back exactly, lone
// surrogates included; and an exact code-page text refuses what it can't hold.
TEST_P(WideTextConversion, GoesToUtf8AndBackExactly)
{
    const std::wstring& wide = GetParam().wide;
    char utf8[64];
    int length = Utf8FromWide(wide.c_str(), (int)wide.size(), utf8, sizeof(utf8));
    ASSERT_GE(length, 0);
    EXPECT_EQ(length, Utf8Length(wide.c_str(), (int)wide.size()));
    WCHAR back[64];
    ASSERT_EQ(WideFromUtf8(utf8, length, back, 64), (int)wide.size());
    EXPECT_EQ(std::wstring(back), wide);
    // Without lone surrogates it is the system's UTF-8.
    if (!GetParam().lone) EXPECT_EQ(std::string(utf8, length), Utf8(wide));
    EXPECT_EQ(Utf8FromWide(wide.c_str(), (int)wide.size(), utf8, length), -1) << "no room for the NUL";
}

INSTANTIATE_TEST_SUITE_P(, WideTextConversion, ::testing::ValuesIn(conversions),
                         [](const ::testing::TestParamInfo<Conversion>& info) { return info.param.what; });

TEST(WideText, RefusesWhatIsNoTextItWrites)
{
    const char* invalid[] = {
        "\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xF4\x90\x80\x80", "\xE6\x97", "a\xFF",
        // A high and a low surrogate written apart, which the pair's four bytes stand for.
        "\xED\xA0\xBD\xED\xB8\x80",
    };
    for (const char* text : invalid) {
        WCHAR out[16];
        EXPECT_EQ(WideFromUtf8(text, out, 16), -1) << text;
    }
}

TEST_F(UnicodeNames, ACodePageTextIsExactOrNone)
{
    char out[32];
    EXPECT_EQ(ExactCodePageText(CP_ACP, L"C:\\\u00E9t\u00E9", 6, out, sizeof(out)), 6);
    EXPECT_EQ(std::string(out), "C:\\\xE9t\xE9");
    for (const wchar_t* lacking : { L"a\uFF3Cb", L"a\u2215b", L"a\uFF0Eb", L"\u65E5", L"e\u0301" })
        EXPECT_EQ(ExactCodePageText(CP_ACP, lacking, lstrlenW(lacking), out, sizeof(out)), -1) << Utf8(lacking);
    EXPECT_EQ(ExactCodePageText(CP_ACP, L"abcdef", 6, out, 6), -1) << "no room for the NUL";
    EXPECT_EQ(CodePageLength(L"a\U0001F600\u65E5\u00E9", 5), 5);
}
