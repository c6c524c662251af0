// End-to-end runs of the built program, started as a separate process the way
// a user starts it.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "../../../core/Commands.h"
#include "../../../tools/ProgramWindow.h"

static std::string programPath;

namespace {

struct Running {
    PROCESS_INFORMATION process = {};
    HWND main = NULL;
};

std::wstring Text(HWND wnd)
{
    wchar_t text[1024] = {};
    DWORD_PTR result;
    SendMessageTimeoutW(wnd, WM_GETTEXT, 1024, (LPARAM)text, SMTO_ABORTIFHUNG, 5000, &result);
    return text;
}

bool Launch(const std::string& commandLine, Running* run)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    std::string line = commandLine;
    return CreateProcessA(programPath.c_str(), &line[0], NULL, NULL, FALSE, 0, NULL, NULL,
                          &startup, &run->process) != 0;
}

// Starts the program as Explorer does, with a command line in UTF-16.
bool LaunchWide(const std::wstring& commandLine, Running* run)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    std::wstring program(programPath.begin(), programPath.end());
    std::wstring line = commandLine;
    return CreateProcessW(program.c_str(), &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &run->process) != 0;
}

bool WaitForWindow(Running* run, DWORD ms)
{
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        run->main = FindProgramWindow(run->process.dwProcessId);
        if (run->main && IsWindowVisible(run->main)) return true;
        Sleep(10);
    }
    return false;
}

DWORD WaitForExit(Running* run, DWORD ms)
{
    DWORD code = 12345;
    if (WaitForSingleObject(run->process.hProcess, ms) == WAIT_OBJECT_0)
        GetExitCodeProcess(run->process.hProcess, &code);
    CloseHandle(run->process.hProcess);
    CloseHandle(run->process.hThread);
    return code;
}

// What the window shows once the search of its start folder has ended.
struct Shown {
    std::wstring status, folder;
    std::vector<std::wstring> lines;
};

Shown AfterStartSearch(const Running& run)
{
    HWND search = GetDlgItem(run.main, IDC_SEARCH), status = GetDlgItem(run.main, IDC_STATUS);
    HWND list = GetDlgItem(run.main, IDC_LIST);
    DWORD start = GetTickCount();
    while ((Text(search) != L"Search" || Text(status) == L"Not yet") && GetTickCount() - start < 20000) Sleep(10);
    Shown shown;
    shown.status = Text(status);
    shown.folder = Text(GetDlgItem(run.main, IDC_FOLDER));
    LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; i++) {
        wchar_t line[512] = {};
        SendMessageW(list, LB_GETTEXT, i, (LPARAM)line);
        shown.lines.push_back(line);
    }
    return shown;
}

std::string MakeTree()
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof(temp), temp);
    std::string root = std::string(temp) + "qxe2e" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(root.c_str(), NULL);
    CreateDirectoryA((root + "\\empty one").c_str(), NULL);
    CreateDirectoryA((root + "\\full").c_str(), NULL);
    HANDLE file = CreateFileA((root + "\\full\\f.txt").c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    CloseHandle(file);
    return root;
}

}  // namespace

TEST(ProgramRun, SearchesTheFolderOnItsCommandLineAndExitsWithZero)
{
    std::string root = MakeTree();
    Running run;
    ASSERT_TRUE(Launch("\"" + programPath + "\" " + root, &run));
    ASSERT_TRUE(WaitForWindow(&run, 20000));
    Shown shown = AfterStartSearch(run);
    EXPECT_EQ(shown.status, L"0 / 1 Folders");
    std::wstring expected(root.begin(), root.end());
    EXPECT_EQ(shown.lines, std::vector<std::wstring>{ expected + L"\\empty one" });
    PostMessageA(run.main, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForExit(&run, 10000), 0u);
}

TEST(ProgramRun, EndsAtOnceWithoutAnExeInItsCommandLine)
{
    Running run;
    ASSERT_TRUE(Launch("prog", &run));
    EXPECT_EQ(WaitForExit(&run, 10000), 0u);
    EXPECT_EQ(FindProgramWindow(run.process.dwProcessId), (HWND)NULL);
}

// A quoted start folder after a quoted program path, given by an older
// launcher through the code page's call or in UTF-16 as Explorer does:
// searched, and shown and listed by its real name.
TEST(ProgramRun, AQuotedStartFolderIsSearchedAndShownByItsName)
{
    const struct {
        const char* what;
        std::wstring folder, inner;
        bool wide;
    } cases[] = {
        { "a blank, from a code-page launcher", L"my data", L"inner", false },
        { "characters the code page lacks", L"\u65E5\u672C \U0001F600", L"\u0416", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string root = MakeTree();
        std::wstring folder = std::wstring(root.begin(), root.end()) + L"\\" + c.folder;
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), NULL));
        ASSERT_TRUE(CreateDirectoryW((folder + L"\\" + c.inner).c_str(), NULL));
        std::wstring line = L"\"" + std::wstring(programPath.begin(), programPath.end()) + L"\" \"" + folder + L"\"";
        Running run;
        // The code-page case's line is ASCII.
        ASSERT_TRUE(c.wide ? LaunchWide(line, &run) : Launch(std::string(line.begin(), line.end()), &run));
        ASSERT_TRUE(WaitForWindow(&run, 20000));
        Shown shown = AfterStartSearch(run);
        EXPECT_EQ(shown.status, L"0 / 1 Folders");
        EXPECT_EQ(shown.folder, folder);
        EXPECT_EQ(shown.lines, std::vector<std::wstring>{ folder + L"\\" + c.inner });
        PostMessageA(run.main, WM_CLOSE, 0, 0);
        EXPECT_EQ(WaitForExit(&run, 10000), 0u);
    }
}

TEST(ProgramRun, AStartFolderThatNamesAFileStartsNoSearch)
{
    std::string root = MakeTree();
    Running run;
    ASSERT_TRUE(Launch("\"" + programPath + "\" " + root + "\\full\\f.txt", &run));
    ASSERT_TRUE(WaitForWindow(&run, 20000));
    WaitForInputIdle(run.process.hProcess, 5000);
    Sleep(300);
    EXPECT_EQ(Text(GetDlgItem(run.main, IDC_STATUS)), L"Not yet");
    EXPECT_EQ(Text(GetDlgItem(run.main, IDC_SEARCH)), L"Search");
    EXPECT_EQ(SendMessageW(GetDlgItem(run.main, IDC_LIST), LB_GETCOUNT, 0, 0), 0);
    PostMessageA(run.main, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForExit(&run, 10000), 0u);
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: e2e_tests <Quarnevix.exe>\n");
        return 2;
    }
    char full[MAX_PATH];
    GetFullPathNameA(argv[1], sizeof(full), full, NULL);
    programPath = full;
    return RUN_ALL_TESTS();
}
