// What a deletion sets aside, and what a stopped one leaves: the files a
// folder must lose before it can go (its desktop.ini, its junk files) wait in
// a set-aside folder beside it whose name says which folder they came from.
// The program is killed at each change a deletion makes to the disk, in a
// process of its own; the next search or deletion then puts the files back,
// or finishes the deletion when their folder is gone, and says so.
#include <gtest/gtest.h>
#include "FaultSupport.h"
#include "SettingsFiles.h"
#include "WalkProbe.h"
#include <set>

namespace {

enum {
    KilledExitCode = 77,        // the child stopped where it was told to
    ChildTimeoutMs = 60000,
    KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY
};

// What the child is told, through its environment.
const char ChildHome[] = "QX_KILL_HOME";
const char ChildTree[] = "QX_KILL_TREE";
const char ChildKillAt[] = "QX_KILL_AT";        // the change to stop before, counted from 1
const char ChildJunk[] = "QX_KILL_JUNK";        // 1: Ignore junk files, else Dsktp.ini

std::string Environment(const char* name)
{
    char value[MAX_PATH] = {};
    return GetEnvironmentVariableA(name, value, sizeof(value)) ? value : "";
}

std::string AsideOf(const std::string& name)
{
    return ".quarnevix-" + name;
}

// A file of the folder, as the search finds it.
struct HeldFile {
    const char* name;
    const char* content;
    DWORD attributes;
};

void PutHeldFile(const std::string& folder, const HeldFile& file)
{
    PutFileWide(folder + "\\" + file.name, file.content);
    if (file.attributes) SetFileAttributesA((folder + "\\" + file.name).c_str(), file.attributes);
}

// True when folder holds the file with its content and attributes.
bool Holds(const std::string& folder, const HeldFile& file)
{
    std::string path = folder + "\\" + file.name;
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & KeptAttributes) == file.attributes && ReadFileText(path) == file.content;
}

// A folder a deletion takes files out of before it removes it.
struct KillCase {
    const char* name;
    bool junk;                      // found by Ignore junk files, else by Dsktp.ini
    std::vector<HeldFile> files;
};

const KillCase KillCases[] = {
    { "DsktpIni", false, { { "desktop.ini", "[.ShellClassInfo]", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM } } },
    { "JunkFiles", true, { { "Thumbs.db", "thumbnails", FILE_ATTRIBUTE_HIDDEN }, { ".DS_Store", "store", FILE_ATTRIBUTE_HIDDEN } } },
};

void ChooseOption(bool junk)
{
    if (junk) Command(IDM_IGNOREJUNK);
    else SetDsktpIni(true);
}

// Counts the deletion's changes down and kills the process before the one
// it was told, as a power cut or the task manager would.
int changesBeforeKill;

void CountChange()
{
    if (--changesBeforeKill == 0) TerminateProcess(GetCurrentProcess(), KilledExitCode);
}

BOOL WINAPI KillingCreate(LPCWSTR path, LPSECURITY_ATTRIBUTES security)
{
    CountChange();
    return SystemFileChanges()->createFolder(path, security);
}

BOOL WINAPI KillingRemove(LPCWSTR path)
{
    CountChange();
    return SystemFileChanges()->removeFolder(path);
}

BOOL WINAPI KillingMove(LPCWSTR from, LPCWSTR to)
{
    CountChange();
    return SystemFileChanges()->moveEntry(from, to);
}

BOOL WINAPI KillingDelete(LPCWSTR path)
{
    CountChange();
    return SystemFileChanges()->deleteFile(path);
}

const FileChangeOps killingOps = { KillingCreate, KillingRemove, KillingMove, KillingDelete };

// Runs the child: this program again, with the test below that deletes the
// one line of tree until the kill. Its exit code, -1 when it had to be
// ended; its output in *log.
int RunChild(const TempTree& home, const TempTree& tree, int killAt, bool junk, std::string* log)
{
    SetEnvironmentVariableA(ChildHome, home.Root().c_str());
    SetEnvironmentVariableA(ChildTree, tree.Root().c_str());
    SetEnvironmentVariableA(ChildKillAt, std::to_string(killAt).c_str());
    SetEnvironmentVariableA(ChildJunk, junk ? "1" : "0");
    char self[MAX_PATH];
    GetModuleFileNameA(NULL, self, sizeof(self));
    std::string commandLine = std::string("\"") + self + "\" --gtest_also_run_disabled_tests "
                              "--gtest_filter=DISABLED_KillChild.*";
    std::string logPath = home.Path("child.log");
    SECURITY_ATTRIBUTES inherited = { sizeof(inherited), NULL, TRUE };
    HANDLE output = CreateFileA(logPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, 0, NULL);
    STARTUPINFOA startup = { sizeof(startup) };
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = output;
    PROCESS_INFORMATION child;
    DWORD code = (DWORD)-1;
    if (CreateProcessA(self, &commandLine[0], NULL, NULL, TRUE, 0, NULL, NULL, &startup, &child)) {
        if (WaitForSingleObject(child.hProcess, ChildTimeoutMs) == WAIT_OBJECT_0) {
            GetExitCodeProcess(child.hProcess, &code);
        } else {
            TerminateProcess(child.hProcess, 3);
            WaitForSingleObject(child.hProcess, 5000);
        }
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
    }
    CloseHandle(output);
    for (const char* name : { ChildHome, ChildTree, ChildKillAt, ChildJunk }) SetEnvironmentVariableA(name, NULL);
    *log = ReadFileText(logPath);
    return (int)code;
}

// What a kill left of the folder x and its set-aside folder.
struct Left {
    bool folder = false, aside = false;
    size_t filesAside = 0;
};

// Checks what a kill left: beside the folder that holds a file, only the
// folder x and the set-aside folder that names it; every file the folder
// held is in one of the two as it was, or, once the folder is gone, gone
// itself or still aside; nothing else is in either.
Left LookAtWhatWasLeft(const TempTree& tree, const KillCase& c)
{
    Left left;
    const std::string folder = tree.Path("x"), aside = tree.Path(AsideOf("x"));
    std::set<std::string> beside = NamesIn(tree.Root()), expectedBeside = { "keep", "x", AsideOf("x") };
    for (const std::string& name : beside) EXPECT_EQ(expectedBeside.count(name), 1u) << "left beside the folder: " << name;
    EXPECT_EQ(NamesIn(tree.Path("keep")), std::set<std::string>{ "kept.txt" });
    left.folder = IsFolder(folder);
    left.aside = IsFolder(aside);
    std::set<std::string> caseNames;
    for (const HeldFile& file : c.files) caseNames.insert(file.name);
    for (const std::string& name : NamesIn(folder)) EXPECT_EQ(caseNames.count(name), 1u) << "in the folder: " << name;
    for (const std::string& name : NamesIn(aside)) EXPECT_EQ(caseNames.count(name), 1u) << "set aside: " << name;
    for (const HeldFile& file : c.files) {
        bool inFolder = left.folder && Holds(folder, file), isAside = left.aside && Holds(aside, file);
        if (isAside) left.filesAside++;
        if (left.folder) EXPECT_TRUE(inFolder != isAside) << file.name << " is not in one place as it was";
        else EXPECT_FALSE(inFolder) << file.name;
    }
    if (left.folder) EXPECT_EQ(NamesIn(folder).size() + left.filesAside, c.files.size());
    return left;
}

class KillDuringDeletion : public ::testing::TestWithParam<KillCase> {};

}  // namespace

// The child's part: it searches the tree, selects its line and deletes it
// through a layer that kills the process before the change it was told. It
// runs only when the test below starts it.
TEST(DISABLED_KillChild, DeletesUntilTheKill)
{
    const std::string home = Environment(ChildHome), tree = Environment(ChildTree);
    ASSERT_FALSE(home.empty() || tree.empty()) << "started without the test that starts it";
    changesBeforeKill = atoi(Environment(ChildKillAt).c_str());
    ASSERT_EQ(StartApp(home), 1);
    ChooseOption(Environment(ChildJunk) == "1");
    SearchFolder(tree);
    ASSERT_EQ(ListLines(), std::vector<std::string>{ tree + "\\x" });
    Command(IDM_SELALL);
    UseFileChanges(&killingOps);
    ClickButton(app.deleteButton);
    CloseApp();
}

// Killed before each change of the deletion in turn, until one run is not
// killed at all: whatever the kill left is the folder as it was, gone whole,
// or its files in its set-aside folder; the next search puts them back, or
// finishes the deletion when the folder is gone, and says so; the deletion
// after it then takes the folder whole.
TEST_P(KillDuringDeletion, LeavesOnlyWhatTheNextRunPutsRight)
{
    const KillCase& c = GetParam();
    int kills = 0, asideWithFolder = 0, asideWithoutFolder = 0;
    for (int killAt = 1;; killAt++) {
        SCOPED_TRACE("killed before change " + std::to_string(killAt));
        ASSERT_LE(killAt, 20) << "the deletion never ended";
        TempTree home, tree;
        tree.File("keep/kept.txt");
        tree.Dirs({ "x" });
        for (const HeldFile& file : c.files) PutHeldFile(tree.Path("x"), file);
        const std::string folder = tree.Path("x");

        std::string log;
        int code = RunChild(home, tree, killAt, c.junk, &log);
        if (code == 0) {
            EXPECT_FALSE(tree.Exists("x"));
            EXPECT_EQ(NamesIn(tree.Root()), std::set<std::string>{ "keep" }) << "after a deletion that ran to its end";
            break;
        }
        ASSERT_EQ(code, KilledExitCode) << log;
        kills++;
        Left left = LookAtWhatWasLeft(tree, c);
        if (left.filesAside) (left.folder ? asideWithFolder : asideWithoutFolder)++;

        ASSERT_EQ(StartApp(home.Root()), 1);
        ChooseOption(c.junk);
        OutcomeLog outcomes;
        SearchFolder(tree.Root());
        EXPECT_FALSE(tree.Exists(AsideOf("x"))) << "the search left the set-aside folder";
        if (left.folder) {
            for (const HeldFile& file : c.files) EXPECT_TRUE(Holds(folder, file)) << file.name << " was not put back";
            EXPECT_EQ(ListLines(), std::vector<std::string>{ folder });
            EXPECT_EQ(outcomes.Told("restored"), left.filesAside ? std::vector<std::string>{ folder }
                                                                 : std::vector<std::string>{});
        } else {
            EXPECT_TRUE(ListLines().empty());
            EXPECT_EQ(outcomes.Told("finished"), left.aside ? std::vector<std::string>{ folder }
                                                            : std::vector<std::string>{});
        }
        Command(IDM_SELALL);
        ClickButton(app.deleteButton);
        EXPECT_EQ(NamesIn(tree.Root()), std::set<std::string>{ "keep" }) << "after the next deletion";
        CloseApp();
    }
    EXPECT_GE(kills, (int)c.files.size() + 3) << "the child was not killed at every change";
    EXPECT_GT(asideWithFolder, 0) << "no kill came while the files were aside and the folder there";
    EXPECT_GT(asideWithoutFolder, 0) << "no kill came while the files were aside and the folder gone";
}

INSTANTIATE_TEST_SUITE_P(Order, KillDuringDeletion, ::testing::ValuesIn(KillCases),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return info.param.name; });

namespace {

class SetAsideTest : public ::testing::Test {
protected:
    TempTree home, tree;
    void SetUp() override { ASSERT_EQ(StartApp(home.Root()), 1); }
    void TearDown() override
    {
        CloseApp();
        RemoveTreeUnix(tree.Root());
    }
    void Shell(const std::string& script)
    {
        ASSERT_TRUE(RunShell("T=" + ShellQuoted(UnixPath(tree.Root())) + "\n" + script)) << script;
    }
};

const HeldFile OldIni = { "desktop.ini", "[old]", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM };
const HeldFile NewIni = { "desktop.ini", "[new]", 0 };
const HeldFile Notes = { "notes.txt", "notes", 0 };

}  // namespace

// What a stopped deletion left, as the Dsktp.ini search meets it: the files
// go back into their folder and the set-aside folder goes; with the folder
// gone, the deletion is finished; anything the program did not set aside,
// or a file whose place was taken meanwhile, keeps the set-aside folder; a
// set-aside folder that is a link is never followed.
TEST_F(SetAsideTest, TheSearchPutsBackWhatItMeets)
{
    struct Case {
        const char* what;
        bool folder;                        // x is there, empty but for folderFiles
        std::vector<HeldFile> folderFiles;
        std::vector<HeldFile> asideFiles;   // in .quarnevix-x
        bool asideLink;                     // .quarnevix-x links to "elsewhere", which holds asideFiles
        std::vector<HeldFile> expectedInFolder, expectedAside;
        std::vector<std::string> restored, finished;
    };
    const Case cases[] = {
        { "the folder is there", true, {}, { OldIni }, false, { OldIni }, {}, { "x" }, {} },
        { "the folder is gone", false, {}, { OldIni }, false, {}, {}, {}, { "x" } },
        { "an empty set-aside folder", true, {}, {}, false, {}, {}, {}, {} },
        { "the folder gone, a file of another name aside", false, {}, { OldIni, Notes }, false, {}, { OldIni, Notes },
          {}, {} },
        { "the file's place taken meanwhile", true, { NewIni }, { OldIni }, false, { NewIni }, { OldIni }, {}, {} },
        { "a link, the folder there", true, {}, { OldIni }, true, {}, {}, {}, {} },
        { "a link, the folder gone", false, {}, { OldIni }, true, {}, {}, {}, {} },
    };
    SetDsktpIni(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveTreeUnix(tree.Path("x"));
        RemoveTreeUnix(tree.Path(AsideOf("x")));
        RemoveTreeUnix(tree.Path("elsewhere"));
        if (c.folder) tree.Dirs({ "x" });
        for (const HeldFile& file : c.folderFiles) PutHeldFile(tree.Path("x"), file);
        std::string aside = tree.Path(c.asideLink ? "elsewhere" : AsideOf("x"));
        tree.Dirs({ c.asideLink ? "elsewhere" : AsideOf("x") });
        for (const HeldFile& file : c.asideFiles) PutHeldFile(aside, file);
        if (c.asideLink) Shell("ln -s elsewhere \"$T/" + AsideOf("x") + "\"");
        OutcomeLog outcomes;

        SearchFolder(tree.Root());

        std::vector<std::string> restored, finished;
        for (const std::string& name : c.restored) restored.push_back(tree.Path(name));
        for (const std::string& name : c.finished) finished.push_back(tree.Path(name));
        EXPECT_EQ(outcomes.Told("restored"), restored);
        EXPECT_EQ(outcomes.Told("finished"), finished);
        EXPECT_EQ(IsFolder(tree.Path("x")), c.folder);
        std::set<std::string> inFolder;
        for (const HeldFile& file : c.expectedInFolder) {
            EXPECT_TRUE(Holds(tree.Path("x"), file)) << file.name;
            inFolder.insert(file.name);
        }
        if (c.folder) EXPECT_EQ(NamesIn(tree.Path("x")), inFolder);
        if (c.asideLink) {
            // Nothing was taken out of the folder the link leads to, nor put into it.
            for (const HeldFile& file : c.asideFiles) EXPECT_TRUE(Holds(tree.Path("elsewhere"), file)) << file.name;
            EXPECT_EQ(NamesIn(tree.Path("elsewhere")).size(), c.asideFiles.size());
            continue;
        }
        EXPECT_EQ(IsFolder(tree.Path(AsideOf("x"))), !c.expectedAside.empty());
        for (const HeldFile& file : c.expectedAside) EXPECT_TRUE(Holds(tree.Path(AsideOf("x")), file)) << file.name;
    }
}

// A deletion that meets what a stopped one left beside its folder puts it
// back first: the folder holds its file again and stays, still selected.
// One whose set-aside folder can't be emptied is left: no second deletion
// sets anything aside there.
TEST_F(SetAsideTest, TheDeletionPutsBackFirst)
{
    tree.Dirs({ "x" });
    tree.File("y/desktop.ini", "[y]");
    SearchFolder(tree.Root());
    ASSERT_EQ(ListLines(), std::vector<std::string>{ tree.Path("x") });
    tree.Dirs({ AsideOf("x") });
    PutHeldFile(tree.Path(AsideOf("x")), OldIni);
    Command(IDM_SELALL);
    {
        OutcomeLog outcomes;
        ClickButton(app.deleteButton);
        EXPECT_EQ(outcomes.told, (std::vector<std::string>{ "restored " + tree.Path("x"),
                                                            "left not-empty " + tree.Path("x") }));
    }
    EXPECT_TRUE(Holds(tree.Path("x"), OldIni));
    EXPECT_FALSE(tree.Exists(AsideOf("x")));
    EXPECT_EQ(SelectedLines(), std::vector<int>{ 0 });

    SetDsktpIni(true);
    SearchFolder(tree.Root());
    ASSERT_EQ(ListLines(), (std::vector<std::string>{ tree.Path("x"), tree.Path("y") }));
    // A file back in the set-aside folder whose place in x is taken.
    tree.Dirs({ AsideOf("x") });
    PutHeldFile(tree.Path(AsideOf("x")), NewIni);
    Command(IDM_SELALL);
    ClickButton(app.deleteButton);
    EXPECT_EQ(ListLines(), std::vector<std::string>{ tree.Path("x") });
    EXPECT_EQ(SelectedLines(), std::vector<int>{ 0 });
    EXPECT_TRUE(Holds(tree.Path("x"), OldIni));
    EXPECT_TRUE(Holds(tree.Path(AsideOf("x")), NewIni));
    EXPECT_FALSE(tree.Exists("y"));
    EXPECT_FALSE(tree.Exists(AsideOf("y")));
}

// The set-aside folder stands beside its folder, eleven characters longer
// than the folder's path: where that would pass the longest path the search
// enters (and so could meet it again), the folder is left as it is, its line
// selected; at that longest path, the folder goes. A set-aside folder of
// that length left by a stopped deletion is met: its file goes back.
TEST_F(SetAsideTest, ASetAsideFolderPastThePathLimitIsRefused)
{
    const int asideExtra = (int)AsideOf("x").size() - 1;
    // A folder below the tree whose path is length characters long, in names of at most 100.
    auto parentOfLength = [&](const std::string& first, int length) {
        std::string parent = tree.Path(first);
        for (int rest; (rest = length - (int)parent.size()) > 0;)
            parent += "\\" + std::string(rest > 102 ? 100 : rest - 1, 'p');
        return parent;
    };
    const std::string fits = parentOfLength("a", PathLimit - asideExtra - 2) + "\\x";
    const std::string passes = parentOfLength("b", PathLimit - asideExtra - 1) + "\\x";
    const std::string stopped = parentOfLength("c", PathLimit - asideExtra - 2) + "\\x";
    const std::string stoppedAside = stopped.substr(0, stopped.size() - 1) + AsideOf("x");
    ASSERT_EQ(fits.size() + asideExtra, (size_t)PathLimit);
    ASSERT_EQ(stoppedAside.size(), (size_t)PathLimit);
    ASSERT_EQ(passes.size() + asideExtra, (size_t)PathLimit + 1);
    ASSERT_TRUE(MakeDirsWide(fits) && MakeDirsWide(passes) && MakeDirsWide(stopped) && MakeDirsWide(stoppedAside));
    ASSERT_TRUE(PutFileWide(fits + "\\desktop.ini", "[fits]") && PutFileWide(passes + "\\desktop.ini", "[passes]") &&
                PutFileWide(stoppedAside + "\\desktop.ini", "[stopped]"));
    SetDsktpIni(true);
    SearchFolder(tree.Root());
    EXPECT_FALSE(ExistsWide(stoppedAside));
    EXPECT_TRUE(ExistsWide(stopped + "\\desktop.ini"));
    ASSERT_EQ(ListLines(), (std::vector<std::string>{ fits, passes, stopped }));
    SelectPaths({ fits, passes });

    ClickButton(app.deleteButton);

    EXPECT_FALSE(ExistsWide(fits));
    EXPECT_FALSE(ExistsWide(fits.substr(0, fits.size() - 1) + AsideOf("x")));
    EXPECT_EQ(ListLines(), (std::vector<std::string>{ passes, stopped }));
    EXPECT_EQ(SelectedLines(), std::vector<int>{ 0 });
    EXPECT_TRUE(ExistsWide(passes + "\\desktop.ini"));
    EXPECT_FALSE(ExistsWide(passes.substr(0, passes.size() - 1) + AsideOf("x")));
}
