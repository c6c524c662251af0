// The search and the deletion on trees at the limits: deep nesting, a huge
// folder, paths around the ANSI calls' 260 characters and the walk's own limit,
// names of every byte the code page allows, names that Win32 paths can't
// name, and links that lead the walk round in circles.
#include <gtest/gtest.h>
#include "FaultSupport.h"
#include "ListPointer.h"
#include "SearchProbe.h"
#include "SettingsFiles.h"
#include "WalkProbe.h"
#include <algorithm>
#include <map>
#include <set>

namespace {

typedef std::set<std::string> PathSet;

PathSet Listed()
{
    std::vector<std::string> lines = ListLines();
    return PathSet(lines.begin(), lines.end());
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); i++) text += (i ? "\r\n" : "") + lines[i];
    return text;
}

// Every test ends with the program checked as still usable. Trees are removed
// on the Unix side, where links are not followed and no path is too long.
class LimitsTest : public ::testing::Test {
protected:
    TempTree home, tree;
    void SetUp() override { ASSERT_EQ(StartApp(home.Root()), 1); }
    void TearDown() override
    {
        CheckUsableAndClose(home);
        RemoveTreeUnix(tree.Root());
    }
    // Runs a shell script on the tree's Unix path, given as $T.
    void Shell(const std::string& script)
    {
        ASSERT_TRUE(RunShell("T=" + ShellQuoted(UnixPath(tree.Root())) + "\n" + script))
            << "the Unix side did not run: " << script;
    }
};

class LimitsModes : public LimitsTest, public ::testing::WithParamInterface<bool> {};

}  // namespace

// 200 levels go past every limit; the walk stops at the path limit, lists no
// folder of the chain, and still finds the empty folders beside it.
TEST_F(LimitsTest, TwoHundredLevelsOfNesting)
{
    std::string chain;
    for (int i = 0; i < 200; i++) chain += "/d";
    Shell("mkdir -p \"$T/deep" + chain + "\" \"$T/deep/d/d/d/side\" \"$T/shallow\"");
    std::string deepest = tree.Path("deep" + chain);
    ASSERT_TRUE(ExistsWide(deepest));
    const std::vector<std::string> expected = { tree.Path("deep/d/d/d/side"), tree.Path("shallow") };

    SearchFolder(tree.Root());
    EXPECT_EQ(ListLines(), expected);

    UseFolderEnum(LongPathEnum());
    SearchFolder(tree.Root());
    EXPECT_EQ(ListLines(), expected);
    EXPECT_GE(LongestPattern(), (size_t)PathLimit - 1) << "the walk stopped short of the path limit";
    EXPECT_LE(LongestPattern(), (size_t)PathLimit + 2) << "the walk went past the path limit";

    Command(IDM_SELALL);
    ClickButton(app.deleteButton);
    EXPECT_TRUE(ListLines().empty());
    EXPECT_FALSE(tree.Exists("shallow"));
    EXPECT_FALSE(tree.Exists("deep/d/d/d/side"));
    EXPECT_TRUE(ExistsWide(deepest));
}

// One folder of 50,000 entries: 200 empty folders among 49,800 files. (Every
// line costs the list far more than an entry costs the walk, so most of the
// entries are files.)
TEST_F(LimitsTest, AFolderOfFiftyThousandEntries)
{
    Shell("mkdir \"$T/big\" && cd \"$T/big\" && seq -f e%05g 0 199 | xargs mkdir && "
          "seq -f f%05g 0 49799 | xargs touch");
    DWORD start = GetTickCount();
    SearchFolder(tree.Root());
    DWORD took = GetTickCount() - start;
    printf("[ figures  ] search of a folder of 50000 entries: %lu ms\n", (unsigned long)took);

    std::vector<std::string> lines = ListLines();
    ASSERT_EQ(lines.size(), 200u);
    char name[16];
    for (int i = 0; i < 200; i++) {
        wsprintfA(name, "big\\e%05d", i);
        ASSERT_EQ(lines[i], tree.Path(name));
    }
    EXPECT_EQ(TextOf(app.statusText), "0 / 200 Folders");
    SetClipboardText("stale");
    Command(IDM_COPY);
    EXPECT_EQ(ClipboardText(), Joined(lines));

    // Every test of a name that has gone makes Wine read the whole folder
    // (for a match in another case), so only every tenth line is deleted.
    std::vector<std::string> chosen, kept;
    for (int i = 0; i < 200; i++) (i % 10 ? kept : chosen).push_back(lines[i]);
    SelectPaths(chosen);
    start = GetTickCount();
    ClickButton(app.deleteButton);
    printf("[ figures  ] deletion of 20 folders among 50000 entries: %lu ms\n", (unsigned long)(GetTickCount() - start));
    EXPECT_EQ(ListLines(), kept);
    for (const std::string& path : chosen) EXPECT_FALSE(ExistsWide(path)) << path;
    EXPECT_TRUE(RunShell("cd " + ShellQuoted(UnixPath(tree.Path("big"))) + " && test $(ls | wc -l) -eq 49980"))
        << "the big folder does not hold exactly its files and the folders kept";
}

namespace {

// A name of length characters that starts with head and is padded with a letter.
std::string Named(const std::string& head, size_t length)
{
    return head + std::string(length - head.size(), 'x');
}

// Folders around the two limits: the ANSI calls' 260 characters (a pattern
// of 258 characters plus "\*" is the longest they enumerate) and the walk's
// own 348. e<N> is empty and N characters long; f<N> holds a file.
struct LongPaths {
    std::string base1, base2;
    std::map<int, std::string> empty, full;

    explicit LongPaths(const TempTree& tree)
    {
        std::string root = tree.Root();
        base1 = root + "\\" + Named("a", 240 - root.size() - 1);
        base2 = root + "\\" + Named("b", 200) + "\\" + Named("c", 330 - root.size() - 202);
        for (int total : { 258, 259, 260, 261 }) empty[total] = base1 + "\\" + Named("e" + std::to_string(total), total - 241);
        for (int total : { 347, 348, 349 }) empty[total] = base2 + "\\" + Named("e" + std::to_string(total), total - 331);
        full[258] = base1 + "\\" + Named("f258", 258 - 241);
        full[348] = base2 + "\\" + Named("f348", 348 - 331);
        for (auto& folder : empty) MakeDirsWide(folder.second);
        for (auto& folder : full) {
            MakeDirsWide(folder.second);
            PutFileWide(folder.second + "\\kept", "kept");
        }
    }
    bool Made() const
    {
        for (auto& folder : empty)
            if (!ExistsWide(folder.second) || folder.second.size() != (size_t)folder.first) return false;
        return true;
    }
};

}  // namespace

// The wide calls take paths past the 260 characters of the ANSI calls under
// Wine (Windows stops them there, unless long paths are enabled): without
// the long-path layer, the walk's own limit of 348 is the one that holds.
TEST_F(LimitsTest, PathsPastTheAnsiLimitAreJudgedUpToTheWalksLimit)
{
    LongPaths paths(tree);
    ASSERT_TRUE(paths.Made());
    SearchFolder(tree.Root());
    PathSet expected;
    for (int total : { 258, 259, 260, 261, 347, 348 }) expected.insert(paths.empty[total]);
    EXPECT_EQ(Listed(), expected);
    for (auto& folder : paths.full) EXPECT_TRUE(ExistsWide(folder.second + "\\kept"));
}

// Through a layer that reaches long paths, the walk enters paths of up to 348
// characters, and no longer: e349 is held by its parent, which is not listed.
// The deletion removes what the wide calls reach and keeps the rest listed;
// it never removes a folder that holds something, also at the limit.
TEST_P(LimitsModes, PathsAtTheWalksLimit)
{
    bool recycle = GetParam();
    LongPaths paths(tree);
    ASSERT_TRUE(paths.Made());
    SetRecycle(recycle);
    UseFolderEnum(LongPathEnum());
    SearchFolder(tree.Root());
    PathSet expected;
    for (int total : { 258, 259, 260, 261, 347, 348 }) expected.insert(paths.empty[total]);
    EXPECT_EQ(Listed(), expected);
    std::vector<std::string> lines = ListLines();
    SetClipboardText("stale");
    Command(IDM_COPY);
    EXPECT_EQ(ClipboardText(), Joined(lines));

    // A file arrives in the 348-character folder after the search.
    ASSERT_TRUE(PutFileWide(paths.empty[348] + "\\late", "late"));
    Command(IDM_SELALL);
    ClickButton(app.deleteButton);

    PathSet listed = Listed();
    int removed = 0;
    for (int total : { 258, 259, 260, 261, 347, 348 }) {
        const std::string& path = paths.empty[total];
        bool exists = ExistsWide(path);
        if (!exists) removed++;
        EXPECT_EQ(listed.count(path), exists ? 1u : 0u) << total;
        if (exists) EXPECT_TRUE(IsSelected(path)) << total;
    }
    printf("[ figures  ] recycle %d: %d of 6 listed long-path folders removed (%s)\n", recycle, removed,
           recycle ? "shell" : "wide calls");
    EXPECT_FALSE(ExistsWide(paths.empty[258]));
    EXPECT_TRUE(ExistsWide(paths.empty[348] + "\\late"));
    EXPECT_TRUE(ExistsWide(paths.empty[349]));
    for (auto& folder : paths.full) EXPECT_TRUE(ExistsWide(folder.second + "\\kept"));
}

namespace {

// Every byte that the ANSI code page allows in a file name, that is every
// byte from the blank up but \ / : * ? " < > |.
std::string NameBytes()
{
    std::string bytes;
    for (int b = 0x20; b <= 0xFF; b++)
        if (!strchr("\\/:*?\"<>|", b)) bytes += (char)b;
    return bytes;
}

// Names that begin with dots or hold blanks, ampersands and percent signs.
const std::vector<std::string> SpecialNames = {
    ".dot", "..two", "...three.x", ". x", " lead", "a b", "a  b ~", "&", "&&x", "a&b", "%", "%%", "%TEMP%",
    "100%", "%s%n%d%x", "%1", "&%&%",
};

size_t TrashCount()
{
    size_t count = 0;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((TrashPath("files") + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
        if (strcmp(data.cFileName, ".") && strcmp(data.cFileName, "..")) count++;
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return count;
}

}  // namespace

// Each such folder is listed exactly when it is empty, copied byte for byte,
// and deleted; the same names with a file inside stay.
TEST_P(LimitsModes, NamesOfEveryCodePageByte)
{
    bool recycle = GetParam();
    if (GetACP() != 1252) GTEST_SKIP() << "the names are those of code page 1252; this system uses " << GetACP();
    std::string bytes = NameBytes();
    ASSERT_EQ(bytes.size(), 215u);
    PathSet empty, full;
    char hex[8];
    for (char b : bytes) {
        wsprintfA(hex, "%02X", (unsigned char)b);
        empty.insert(tree.Path(std::string("e") + hex + b + "_"));
        full.insert(tree.Path(std::string("f") + hex + b + "_"));
    }
    for (const std::string& name : SpecialNames) {
        empty.insert(tree.Path("empty\\" + name));
        full.insert(tree.Path("full\\" + name));
    }
    // All of them in a few names (Wine stores names in UTF-8, and the whole
    // set would pass the Unix file system's 255 bytes).
    for (size_t at = 0; at < bytes.size(); at += 64) empty.insert(tree.Path("all\\" + bytes.substr(at, 64) + "_"));
    for (const std::string& path : empty) ASSERT_TRUE(CreateDirectoryA(path.c_str(), NULL) || MakeDirsWide(path)) << path;
    for (const std::string& path : full) {
        MakeDirsWide(path);
        ASSERT_TRUE(PutFileWide(path + "\\in")) << path;
    }
    for (const std::string& path : empty) ASSERT_TRUE(IsEmptyFolderWide(path)) << "not made as named: " << path;

    SetRecycle(recycle);
    SearchFolder(tree.Root());
    std::vector<std::string> lines = ListLines();
    EXPECT_EQ(lines.size(), empty.size()) << "a folder listed twice, or one missing";
    EXPECT_EQ(PathSet(lines.begin(), lines.end()), empty);
    SetClipboardText("stale");
    Command(IDM_COPY);
    EXPECT_EQ(ClipboardText(), Joined(lines));

    size_t trashedBefore = TrashCount();
    Command(IDM_SELALL);
    ClickButton(app.deleteButton);
    EXPECT_TRUE(ListLines().empty());
    for (const std::string& path : empty) EXPECT_FALSE(ExistsWide(path)) << path;
    for (const std::string& path : full) EXPECT_TRUE(ExistsWide(path + "\\in")) << path;
    EXPECT_EQ(TrashCount() - trashedBefore, recycle ? empty.size() : 0u);
}

// Names made on the Unix side that end in a dot or a blank. A Win32 path
// drops a trailing dot, and a trailing blank at its end, so that the path of
// such a folder names its twin without them: "twin." would be judged by the
// empty "twin", and deleting "pair " would take "pair" with its file. None of
// them is listed, and nothing that holds something goes, in either mode.
TEST_P(LimitsModes, NamesThatWin32PathsCannotName)
{
    bool recycle = GetParam();
    Shell("cd \"$T\" && mkdir twin. twin 'pair ' pair dots... dots 'both. ' both && "
          "touch twin./kept pair/kept dots/kept both/kept");
    SetRecycle(recycle);
    SearchFolder(tree.Root());
    EXPECT_EQ(ListLines(), std::vector<std::string>{ tree.Path("twin") });

    Command(IDM_SELALL);
    ClickButton(app.deleteButton);
    EXPECT_TRUE(ListLines().empty());
    EXPECT_FALSE(tree.Exists("twin"));
    EXPECT_TRUE(RunShell("cd " + ShellQuoted(UnixPath(tree.Root())) + " && test -f twin./kept && test -f pair/kept && "
                         "test -f dots/kept && test -f both/kept && test -d 'pair ' && test -d dots... && "
                         "test -d 'both. '"))
        << "a folder that was not listed, or that held a file, was deleted";
}

INSTANTIATE_TEST_SUITE_P(Recycle, LimitsModes, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

// A link back to the chosen folder, made on the Unix side, sends the walk
// round the loop until the path limit stops it. Every line is a path inside
// the chosen folder that leads, round the loop any number of times, to one of
// its empty folders or to an empty folder reached through a link; nothing
// else outside is listed. The deletion acts only inside the chosen folder:
// it takes the empty folder reached without a link, and leaves every line
// whose way runs through one.
TEST_F(LimitsTest, ALinkLoopEndsAtThePathLimit)
{
    TempTree outside;
    outside.Dirs({ "linked/oe", "linked/of", "beside" });
    outside.File("linked/of/kept.txt");
    tree.Dirs({ "e", "a", "full" });
    tree.File("full/kept.txt");
    Shell("ln -s .. \"$T/a/loop\" && ln -s " + ShellQuoted(UnixPath(outside.Path("linked"))) + " \"$T/out\"");
    ASSERT_TRUE(tree.Exists("a/loop/e")) << "the link does not lead back";

    for (bool longPaths : { false, true }) {
        if (longPaths) UseFolderEnum(LongPathEnum());
        DWORD start = GetTickCount();
        SearchFolder(tree.Root());
        DWORD took = GetTickCount() - start;
        std::vector<std::string> lines = ListLines();
        size_t longest = 0;
        int laps = 0;
        for (const std::string& line : lines) {
            longest = std::max(longest, line.size());
            ASSERT_EQ(line.compare(0, tree.Root().size() + 1, tree.Root() + "\\"), 0) << line;
            std::string rest = line.substr(tree.Root().size());
            int lap = 0;
            while (rest.compare(0, 7, "\\a\\loop") == 0) {
                rest = rest.substr(7);
                lap++;
            }
            laps = std::max(laps, lap);
            EXPECT_TRUE(rest == "\\e" || rest == "\\out\\oe") << line;
        }
        printf("[ figures  ] link loop (%s): %zu lines, %d laps, longest %zu characters, %lu ms\n",
               longPaths ? "long-path layer" : "wide calls", lines.size(), laps, longest, (unsigned long)took);
        EXPECT_LE(longest, (size_t)PathLimit);
        EXPECT_GE(laps, 25) << "the walk did not follow the loop";
        EXPECT_GE(lines.size(), 2u * laps);
        EXPECT_LE(lines.size(), 2u * laps + 2);
        EXPECT_EQ(HistoryEntry(0), tree.Root());
    }

    Command(IDM_SELALL);
    size_t throughLinks = ListLines().size() - 1;
    ClickButton(app.deleteButton);
    EXPECT_FALSE(tree.Exists("e"));
    EXPECT_TRUE(outside.Exists("linked/oe"));
    EXPECT_EQ(ListLines().size(), throughLinks);
    EXPECT_EQ(SelectedLines().size(), throughLinks);
    EXPECT_EQ(TextOf(app.statusText), std::to_string(throughLinks) + " Moved");
    EXPECT_TRUE(outside.Exists("linked/of/kept.txt"));
    EXPECT_TRUE(outside.Exists("beside"));
    EXPECT_TRUE(tree.Exists("full/kept.txt"));
    EXPECT_TRUE(tree.Exists("a/loop/full/kept.txt"));
}
