#include <gtest/gtest.h>
#include "Harness.h"
#include "WalkProbe.h"
#include "../../../win32/ShellOpen.h"
#include <set>

namespace {

// What the clipboard holds as CF_TEXT: the bytes up to the first NUL, and
// whether a NUL ends them inside the block. "<none>" without text.
struct ClipText {
    std::string text;
    bool terminated;
};

// GetClipboardData returns a handle the clipboard still owns, so the text is copied out before
// CloseClipboard and the handle is not freed here. The scan stops at the block size as well as at
// a NUL: "abc" with its NUL gives length 3 and terminated true, while a block filled with text to
// its last byte gives terminated false.
ClipText ReadClipboardText()
{
    ClipText result = { "<none>", false };
    if (!OpenClipboard(NULL)) return { "<not opened>", false };
    HANDLE data = GetClipboardData(CF_TEXT);
    if (data) {
        const char* text = (const char*)GlobalLock(data);
        SIZE_T size = GlobalSize(data);
        SIZE_T length = 0;
        while (length < size && text[length]) length++;
        result = { std::string(text, length), length < size };
        GlobalUnlock(data);
    }
    CloseClipboard();
    return result;
}

// Clipboard data must sit in movable global memory. Once SetClipboardData has taken the block the
// system owns it, so the callers don't free it.
HGLOBAL Block(const void* bytes, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

UINT PrivateFormat()
{
    return RegisterClipboardFormatA("Quarnevix test private format");
}

// A 1x1 picture as a device-independent bitmap.
std::string DibBytes()
{
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = 1;
    header.biHeight = 1;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    std::string bytes((const char*)&header, sizeof(header));
    // The length is given because the pixel ends in a zero byte, which a plain string literal
    // would drop. One 32-bit pixel fills a four-byte row without padding, so the block is 40 + 4 =
    // 44 bytes.
    bytes += std::string("\x11\x22\x33\x00", 4);
    return bytes;
}

// Empties the clipboard and puts the given formats on it.
void FillClipboard(const char* text, bool privateData, bool picture)
{
    OpenClipboard(NULL);
    EmptyClipboard();
    if (text) SetClipboardData(CF_TEXT, Block(text, strlen(text) + 1));
    if (privateData) SetClipboardData(PrivateFormat(), Block("private", 8));
    if (picture) {
        std::string dib = DibBytes();
        SetClipboardData(CF_DIB, Block(dib.data(), dib.size()));
    }
    CloseClipboard();
}

// The bytes of a clipboard format, "<none>" when it is not there.
std::string ClipboardBytes(UINT format, size_t size)
{
    std::string bytes = "<none>";
    if (!OpenClipboard(NULL)) return "<not opened>";
    HANDLE data = GetClipboardData(format);
    // GlobalSize may report more than was asked for, so a larger block passes and just the first
    // size bytes are taken; a smaller one counts as not there.
    if (data && GlobalSize(data) >= size) {
        bytes = std::string((const char*)GlobalLock(data), size);
        GlobalUnlock(data);
    }
    CloseClipboard();
    return bytes;
}

// Sets the context-menu fields as opening the menu on line index does.
void PointAtLine(int index)
{
    app.hoverIndex = (UINT)index;
    PrepareContextMenu();
}

// A list box has no message to change a line, so the line is deleted and inserted again at the
// same index. Deleting loses the selection, which is why it is read first and set again last; an
// error from LB_GETSEL is negative and counts as not selected.
void ReplaceLine(int index, const std::string& text)
{
    BOOL selected = SendMessageA(app.listBox, LB_GETSEL, index, 0) > 0;
    SendMessageA(app.listBox, LB_DELETESTRING, index, 0);
    SendMessageA(app.listBox, LB_INSERTSTRING, index, (LPARAM)text.c_str());
    SendMessageA(app.listBox, LB_SETSEL, selected, index);
}

struct ShellCall {
    bool hwndNull, verbNull, directoryNull;
    std::string file;
    std::string parameters;   // "<null>" for none
    INT show;
};
std::vector<ShellCall> shellCalls;

// Records a call, its texts in UTF-8.
HINSTANCE WINAPI RecordShellCall(HWND wnd, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, INT show)
{
    shellCalls.push_back({ wnd == NULL, verb == NULL, directory == NULL, file ? Utf8(file) : "<null>",
                           parameters ? Utf8(parameters) : "<null>", show });
    return (HINSTANCE)42;
}

// The recorder is in place before StartApp and stays until after CloseApp, so a command under test
// reaches the recorder and not the real shell. The ASSERT in SetUp keeps the test body from
// running when the program did not start; TearDown still runs then.
class SelectionTest : public ::testing::Test {
protected:
    TempTree home, tree;
    void SetUp() override
    {
        shellCalls.clear();
        SetShellOpen(RecordShellCall);
        ASSERT_EQ(StartApp(home.Root()), 1);
    }
    void TearDown() override
    {
        StopProbe();
        CloseApp();
        SetShellOpen(NULL);
    }
    // A tree of the given empty folders, searched; returns their paths in list order.
    std::vector<std::string> Search(const std::vector<std::string>& names)
    {
        tree.Dirs(names);
        SearchFolder(tree.Root());
        return ListLines();
    }
};

// The parentheses of the call keep the commas between the braces from splitting the argument of a
// test macro.
std::vector<int> Indices(std::initializer_list<int> list)
{
    return std::vector<int>(list);
}

}  // namespace

TEST_F(SelectionTest, BulkCommandsSetEveryLineOneStepAtATime)
{
    ASSERT_EQ(Search({ "a", "b", "c", "d", "e", "f" }).size(), 6u);
    struct Step {
        const char* name;
        UINT command;
        bool preselect;   // lines 1 and 4 selected first, as by clicks
        std::vector<int> selected;
        const char* status;
        bool deleteEnabled;
    };
    // The rows build on each other: the first Sel Rev turns {1, 4} into {0, 2, 3, 5}, and the
    // second, without preselection, turns that back into {1, 4}.
    const Step steps[] = {
        { "Sel All", IDM_SELALL, true, Indices({ 0, 1, 2, 3, 4, 5 }), "6 / 6 Folders", true },
        { "Sel Clr", IDM_SELCLR, false, Indices({}), "0 / 6 Folders", false },
        { "Sel Rev", IDM_SELREV, true, Indices({ 0, 2, 3, 5 }), "4 / 6 Folders", true },
        { "Sel Rev again", IDM_SELREV, false, Indices({ 1, 4 }), "2 / 6 Folders", true },
        { "Sel Clr", IDM_SELCLR, false, Indices({}), "0 / 6 Folders", false },
        { "Sel Rev on none", IDM_SELREV, false, Indices({ 0, 1, 2, 3, 4, 5 }), "6 / 6 Folders", true },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.preselect) {
            SendMessageA(app.listBox, LB_SETSEL, TRUE, 1);
            SendMessageA(app.listBox, LB_SETSEL, TRUE, 4);
        }
        WalkProbe probe;
        TextRecorder status(app.statusText), captions(app.deleteButton);
        StartProbe(&probe);
        Command(step.command);

        EXPECT_EQ(SelectedLines(), step.selected);
        EXPECT_EQ(TextOf(app.statusText), step.status);
        EXPECT_EQ(status.texts.size(), 1u);
        EXPECT_EQ(IsWindowEnabled(app.deleteButton) != 0, step.deleteEnabled);
        // The pump runs once for each line and lets five probe messages through, so six lines give
        // 30.
        EXPECT_EQ(probe.dispatched, 5 * 6);
        EXPECT_EQ(std::set<int>(probe.busyValues.begin(), probe.busyValues.end()), std::set<int>{ Busy });
        EXPECT_TRUE(captions.texts.empty());
        EXPECT_EQ(app.busy, Idle);
        PumpPending();
    }
}

TEST_F(SelectionTest, CommandsOnAnEmptyListDoNothing)
{
    FillClipboard("kept", true, false);
    TextRecorder status(app.statusText);
    for (UINT command : { IDM_SELALL, IDM_SELCLR, IDM_SELREV, IDM_COPY, IDM_COPYLINE, IDM_CANCEL }) {
        SCOPED_TRACE(command);
        app.hoverIndex = 0;
        Command(command);
        EXPECT_EQ(app.busy, Idle);
    }
    EXPECT_TRUE(status.texts.empty());
    EXPECT_EQ(TextOf(app.statusText), "Not yet");
    EXPECT_EQ(ReadClipboardText().text, "kept");
    EXPECT_EQ(ClipboardBytes(PrivateFormat(), 8), std::string("private", 8));
}

TEST_F(SelectionTest, CancelAtIdleDoesNothing)
{
    Search({ "a", "b", "c" });
    SelectPaths({ tree.Path("b") });
    FillClipboard("kept", false, false);
    TextRecorder status(app.statusText);
    app.hoverIndex = 1;
    Command(IDM_CANCEL);
    PumpPending();
    EXPECT_TRUE(status.texts.empty());
    EXPECT_EQ(SelectedLines(), Indices({ 1 }));
    EXPECT_EQ(ListLines().size(), 3u);
    EXPECT_EQ(ReadClipboardText().text, "kept");
    EXPECT_TRUE(shellCalls.empty());
}

// A cancelled walk keeps the lines it has set and shows the counts after
// "Canceled"; a close message taken by the pump stops it without a refresh.
TEST_F(SelectionTest, BulkSelectionStopsWhenCancelled)
{
    std::vector<std::string> names;
    for (int i = 0; i < 30; i++) names.push_back("f" + std::to_string(100 + i));
    ASSERT_EQ(Search(names).size(), 30u);

    {
        WalkProbe probe;
        // The third probe message of the pump's fourth call: four lines are set.
        probe.onDispatch = [](int n) {
            if (n == 18) PostKey(VK_ESCAPE);
        };
        TextRecorder status(app.statusText);
        StartProbe(&probe);
        RequestedPauses().clear();
        Command(IDM_SELALL);
        EXPECT_EQ(RequestedPauses(), std::vector<int>{ 811 });
        // The walk runs from the last line up, so the four lines set are the bottom four.
        EXPECT_EQ(SelectedLines(), Indices({ 26, 27, 28, 29 }));
        EXPECT_EQ(status.texts, (std::vector<std::string>{ "Canceled", "4 / 30 Folders" }));
        EXPECT_TRUE(IsWindowEnabled(app.deleteButton));
        EXPECT_EQ(app.busy, Idle);
        PumpPending();
    }

    WalkProbe closing;
    closing.onDispatch = [](int n) {
        if (n == 8) PostMessageA(app.mainWnd, WM_CLOSE, 0, 0);
    };
    TextRecorder quiet(app.statusText);
    StartProbe(&closing);
    Command(IDM_SELREV);
    EXPECT_EQ(SelectedLines(), Indices({ 26, 27 }));
    EXPECT_TRUE(quiet.texts.empty());
    EXPECT_EQ(app.busy, Idle);
    // The window is still there up to here, so its selection could be read; pumping the rest
    // finishes the close.
    PumpPending();
    EXPECT_FALSE(IsWindow(app.mainWnd));
}

// Copy puts every line on the clipboard, selected or not, with CR LF between
// lines and none after the last; it adds to other formats, and replaces text.
TEST_F(SelectionTest, CopyPutsAllLinesOnTheClipboard)
{
    std::vector<std::string> lines = Search({ "A", "B", "C" });
    ASSERT_EQ(lines.size(), 3u);
    SelectPaths({ lines[1] });
    std::string all = lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2];
    struct Case {
        const char* name;
        const char* text;
        bool privateData, picture;
    };
    const Case cases[] = {
        { "empty clipboard", NULL, false, false },
        { "private data only", NULL, true, false },
        { "picture only", NULL, false, true },
        { "text and private data", "old text", true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillClipboard(c.text, c.privateData, c.picture);
        TextRecorder status(app.statusText);
        Command(IDM_COPY);

        ClipText text = ReadClipboardText();
        EXPECT_EQ(text.text, all);
        EXPECT_TRUE(text.terminated);
        // Old text makes Copy empty the clipboard before it writes, and private data goes with it.
        // Without text the other formats stay. No case has both text and a picture, so the picture
        // check needs no such condition.
        bool emptied = c.text != NULL;
        EXPECT_EQ(ClipboardBytes(PrivateFormat(), 8), c.privateData && !emptied ? std::string("private", 8) : "<none>");
        std::string dib = DibBytes();
        EXPECT_EQ(ClipboardBytes(CF_DIB, dib.size()), c.picture ? dib : "<none>");
        EXPECT_TRUE(status.texts.empty());
    }
    EXPECT_EQ(SelectedLines(), Indices({ 1 }));
}

TEST_F(SelectionTest, CopyOfOneLineHasNoLineBreak)
{
    std::vector<std::string> lines = Search({ "only" });
    ASSERT_EQ(lines.size(), 1u);
    FillClipboard("old text", false, false);
    // Ctrl+C in the list copies the whole list too.
    SendMessageA(app.listBox, WM_CHAR, 3, 1);
    ClipText text = ReadClipboardText();
    EXPECT_EQ(text.text, lines[0]);
    EXPECT_TRUE(text.terminated);
}

// Copy Line copies the line under the context menu, selected or not, as long
// as it still fits the block sized when the menu read it.
TEST_F(SelectionTest, CopyLineCopiesTheLineUnderTheMenu)
{
    std::vector<std::string> lines = Search({ "a", "b", "c" });
    SelectPaths({ lines[1] });
    for (int index : { 1, 2 }) {
        SCOPED_TRACE(index);
        FillClipboard("old text", false, false);
        PointAtLine(index);
        Command(IDM_COPYLINE);
        ClipText text = ReadClipboardText();
        EXPECT_EQ(text.text, lines[index]);
        EXPECT_TRUE(text.terminated);
    }

    // The line changed after the menu read it.
    PointAtLine(0);
    FillClipboard("old text", false, false);
    ReplaceLine(0, lines[0] + "\\grown past the length the menu read");
    Command(IDM_COPYLINE);
    EXPECT_EQ(ReadClipboardText().text, "old text");
    ReplaceLine(0, "C:\\short");
    Command(IDM_COPYLINE);
    EXPECT_EQ(ReadClipboardText().text, "C:\\short");

    // A hover value that names no line.
    FillClipboard("old text", false, false);
    // Set directly, without PrepareContextMenu, so just the index changes before the command runs.
    app.hoverIndex = NoHoverLine;
    Command(IDM_COPYLINE);
    EXPECT_EQ(ReadClipboardText().text, "old text");
    EXPECT_EQ(SelectedLines(), Indices({ 1 }));
}

TEST_F(SelectionTest, OpenCommandsHandTheFolderToTheShell)
{
    // The name holds a space, and the arguments expected below carry the path without quotes.
    std::vector<std::string> lines = Search({ "Old Stuff" });
    ASSERT_EQ(lines.size(), 1u);
    std::string path = tree.Path("Old Stuff");
    PointAtLine(0);

    Command(IDM_OPENFOLDER);
    Command(IDM_OPENSELF);

    ASSERT_EQ(shellCalls.size(), 2u);
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, sizeof(windows));
    const ShellCall& explorer = shellCalls[0];
    EXPECT_EQ(explorer.file, std::string(windows) + "\\EXPLORER.EXE");
    EXPECT_EQ(explorer.parameters, "/N,/SELECT," + path);
    const ShellCall& self = shellCalls[1];
    EXPECT_EQ(self.file, path);
    EXPECT_EQ(self.parameters, "<null>");
    for (const ShellCall& call : shellCalls) {
        EXPECT_TRUE(call.hwndNull);
        EXPECT_TRUE(call.verbNull);
        EXPECT_TRUE(call.directoryNull);
        EXPECT_EQ(call.show, SW_SHOWNORMAL);
    }

    // The folder gone, or a file in its place: Open Self runs nothing.
    RemoveDirectoryA(path.c_str());
    // The line in the list still names the folder, so Open Self has to look at the disk at the
    // time of the command.
    Command(IDM_OPENSELF);
    tree.File("Old Stuff", "MZ");
    Command(IDM_OPENSELF);
    EXPECT_EQ(shellCalls.size(), 2u);
}
