// Ignore junk files and Nested folders in the Linux window: the two Set'g
// ticks, the junk list's dialog and its file beside the settings file, the
// options in the settings block, the status line's and the tip's folder
// counts, and deletions of junk and nested lines while folders change at
// each of their steps.
#include "ShellHarness.h"
#include "ResultList.h"
#include "SettingsFile.h"
#include "../../core/Commands.h"
#include "../../core/Settings.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The names of a junk list, in order.
std::vector<std::string> NamesOf(const JunkList& list)
{
    std::vector<std::string> names;
    const char* name = list.names;
    for (int i = 0; i < list.count; i++, name += strlen(name) + 1) names.push_back(name);
    return names;
}

const std::vector<std::string> defaultNames = { ".DS_Store", "Thumbs.db", "ehthumbs.db", "desktop.ini", "._*",
                                                ".directory" };

class JunkNestedTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        junkPath = settingsPath.substr(0, settingsPath.size() - 1) + "j";
    }

    void TearDown() override
    {
        ShellTest::TearDown();
        unlink(junkPath.c_str());
    }

    void Restart()
    {
        CloseWindow();
        OpenWindow();
    }

    // Chooses a Set'g item with a click in the open menu, as a user does.
    void ChooseSetg(unsigned id)
    {
        QMenu* setg = window->menuBar()->actions()[2]->menu();
        setg->popup(window->mapToGlobal(QPoint(10, 10)));
        (void)QTest::qWaitForWindowExposed(setg);
        QTest::mouseClick(setg, Qt::LeftButton, {}, setg->actionGeometry(window->action(id)).center());
        Pump();
    }

    // Whether a Set'g item shows a tick when its menu opens.
    bool Ticked(unsigned id)
    {
        QMenu* setg = window->menuBar()->actions()[2]->menu();
        Q_EMIT setg->aboutToShow();
        return window->action(id)->isChecked();
    }

    void SetOption(unsigned id, uint32_t SettingsBlock::*option, bool on)
    {
        if ((state.settings.*option & 1) != (on ? 1u : 0u)) Trigger(id);
    }

    // Opens the junk list's dialog from its Set'g item and, once it shows,
    // does in it what use does, which ends it by one of its buttons.
    void WithJunkDialog(const std::function<void(QDialog*)>& use)
    {
        bool shown = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || !NamesBox(dialog)) return;
            poll.stop();
            shown = true;
            use(dialog);
            // Were the dialog left open, the test would hang: it is closed.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                dialog->reject();
            }
        });
        poll.start();
        ChooseSetg(IDM_JUNKFILES);
        poll.stop();
        EXPECT_TRUE(shown) << "no junk list's dialog";
    }

    static QPlainTextEdit* NamesBox(QDialog* dialog) { return dialog->findChild<QPlainTextEdit*>(); }

    static QPushButton* Button(QDialog* dialog, QDialogButtonBox::StandardButton which)
    {
        return dialog->findChild<QDialogButtonBox*>()->button(which);
    }

    // The dialog's note under the names: its text while it shows.
    static std::string Note(QDialog* dialog)
    {
        QLabel* note = dialog->findChild<QLabel*>("note");
        return note && note->isVisible() ? note->text().toStdString() : "";
    }

    // The folders a line stands for.
    uint32_t FoldersOf(int line) const
    {
        LineFolder folder = {};
        window->resultList()->origin(line, &folder);
        return folder.folders;
    }

    std::string junkPath;
};

// Each tick follows its option like the other three, and turning it on or
// off empties the list: the next search finds by the new rule.
TEST_F(JunkNestedTest, TheTicksFollowTheOptionsAndEmptyTheList)
{
    tree.Make({ "keep.txt", "j/Thumbs.db", "n/inner/", "e/" });
    const struct {
        const char* what;
        unsigned id;
        uint32_t SettingsBlock::*option;
        std::vector<std::string> found;     // ticked
    } cases[] = {
        { "Ignore junk files", IDM_IGNOREJUNK, &SettingsBlock::ignoreJunk, { "e", "j", "n/inner" } },
        { "Nested folders", IDM_NESTED, &SettingsBlock::nested, { "e", "n" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Search(tree.Root());
        EXPECT_EQ(Lines(), (std::vector<std::string>{ tree.Path("e"), tree.Path("n/inner") }));
        EXPECT_FALSE(Ticked(c.id));
        ChooseSetg(c.id);
        EXPECT_EQ(state.settings.*c.option, 1u);
        EXPECT_TRUE(Ticked(c.id));
        EXPECT_TRUE(Lines().empty());
        EXPECT_EQ(Status(), "Not yet");
        EXPECT_FALSE(window->deleteButton()->isEnabled());
        Search(tree.Root());
        std::vector<std::string> found;
        for (const std::string& line : c.found) found.push_back(tree.Path(line));
        EXPECT_EQ(Lines(), found);
        ChooseSetg(c.id);
        EXPECT_EQ(state.settings.*c.option, 0u);
        EXPECT_FALSE(Ticked(c.id));
        EXPECT_TRUE(Lines().empty());
        // A stored value counts by its bit 0, and the menu reduces it.
        state.settings.*c.option = 3;
        EXPECT_TRUE(Ticked(c.id));
        EXPECT_EQ(state.settings.*c.option, 1u);
        state.settings.*c.option = 2;
        EXPECT_FALSE(Ticked(c.id));
        EXPECT_EQ(state.settings.*c.option, 0u);
    }
}

// The dialog shows the list one name a line, at the client corner with the
// program's icon; what OK gives is the new list, and a list that changed
// empties the result list while junk files are ignored, as its folders
// were judged by the old one.
TEST_F(JunkNestedTest, TheDialogEditsTheList)
{
    tree.Make({ "keep.txt", "j/Thumbs.db", "t/cache.tmp", "e/" });
    enum Press { Ok, Cancel, RestoreThenOk };
    const struct {
        const char* what;
        bool ignoreJunk;
        std::vector<std::string> before;    // the list when the dialog opens; empty: the default one
        const char* typed;                  // the box's text the user makes; NULL: left as it is
        Press press;
        std::vector<std::string> after;
        bool emptied;
    } cases[] = {
        { "a changed list", true, {}, "Thumbs.db\ncache.tmp", Ok, { "Thumbs.db", "cache.tmp" }, true },
        { "cancelled", true, {}, "cache.tmp", Cancel, defaultNames, false },
        { "left as it was", true, {}, nullptr, Ok, defaultNames, false },
        { "changed while junk files count", false, {}, "cache.tmp", Ok, { "cache.tmp" }, false },
        { "empty lines and CR LF are no names", true, {}, "\r\n\nTHUMBS.DB\r\n\r\n", Ok, { "THUMBS.DB" }, true },
        { "emptied", true, {}, "", Ok, {}, true },
        { "the first start's names put back", true, { "cache.tmp" }, "other", RestoreThenOk, defaultNames, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetDefaultJunkList(&state.junkList);
        if (!c.before.empty()) {
            state.junkList.count = 0;
            for (const std::string& name : c.before) AddJunkName(&state.junkList, name.data(), name.size());
        }
        SetOption(IDM_IGNOREJUNK, &SettingsBlock::ignoreJunk, c.ignoreJunk);
        Search(tree.Root());
        const size_t found = Lines().size();
        ASSERT_GT(found, 0u);
        std::string shown;
        WithJunkDialog([&](QDialog* dialog) {
            shown = NamesBox(dialog)->toPlainText().toStdString();
            EXPECT_EQ(dialog->windowTitle().toStdString(), "Junk Files");
            EXPECT_EQ(dialog->pos(), window->clientCorner());
            EXPECT_FALSE(dialog->windowIcon().isNull());
            EXPECT_EQ(dialog->focusWidget(), NamesBox(dialog));
            if (c.typed) NamesBox(dialog)->setPlainText(QString::fromUtf8(c.typed));
            if (c.press == RestoreThenOk) Click(Button(dialog, QDialogButtonBox::RestoreDefaults));
            EXPECT_EQ(Note(dialog), "");
            Click(Button(dialog, c.press == Cancel ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok));
        });
        std::string before;
        for (const std::string& name : c.before.empty() ? defaultNames : c.before) before += name + "\n";
        EXPECT_EQ(shown + "\n", before) << "one name a line";
        EXPECT_EQ(NamesOf(state.junkList), c.after);
        EXPECT_EQ(Lines().empty(), c.emptied);
        EXPECT_EQ(Lines().size(), c.emptied ? 0u : found);
        if (c.emptied) EXPECT_EQ(Status(), "Not yet");
    }
}

// OK waits while a line can't stand in the list, and the note under the
// names says which; a name that is not UTF-8 shows as escapes and, left
// as shown, keeps its bytes.
TEST_F(JunkNestedTest, TheDialogTakesOnlyNamesTheListCanHold)
{
    std::string many;
    for (int i = 0; i <= JunkNamesMax; i++) many += "n" + std::to_string(i) + "\n";
    const struct {
        const char* what;
        std::string typed;
        std::string note;
    } cases[] = {
        { "a star alone", "Thumbs.db\n*\n", "Line 2 is not a file's name." },
        { "a folder's way", "a/b", "Line 1 is not a file's name." },
        { "a backslash", "\n\nx\\y", "Line 3 is not a file's name." },
        { "a dot", "..", "Line 1 is not a file's name." },
        { "a name too long", std::string(JunkNameMax + 1, 'x'), "Line 1 is not a file's name." },
        { "too many names", many, "At most 64 names." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetDefaultJunkList(&state.junkList);
        WithJunkDialog([&](QDialog* dialog) {
            NamesBox(dialog)->setPlainText(QString::fromUtf8(c.typed.data(), int(c.typed.size())));
            EXPECT_EQ(Note(dialog), c.note);
            EXPECT_FALSE(Button(dialog, QDialogButtonBox::Ok)->isEnabled());
            // Put right, OK takes it.
            NamesBox(dialog)->setPlainText("fixed");
            EXPECT_EQ(Note(dialog), "");
            EXPECT_TRUE(Button(dialog, QDialogButtonBox::Ok)->isEnabled());
            Click(Button(dialog, QDialogButtonBox::Cancel));
        });
        EXPECT_EQ(NamesOf(state.junkList), defaultNames);
    }

    state.junkList.count = 0;
    for (const char* name : { "caf\xe9.db", "tab\tname", "plain" }) AddJunkName(&state.junkList, name, strlen(name));
    WithJunkDialog([&](QDialog* dialog) {
        EXPECT_EQ(NamesBox(dialog)->toPlainText().toStdString(), "caf\\xE9.db\ntab\\tname\nplain");
        NamesBox(dialog)->setPlainText(NamesBox(dialog)->toPlainText() + "\nnew");
        Click(Button(dialog, QDialogButtonBox::Ok));
    });
    EXPECT_EQ(NamesOf(state.junkList), (std::vector<std::string>{ "caf\xe9.db", "tab\tname", "plain", "new" }));
}

// The two options live in what other copies keep as reserved bytes of the
// settings block, 36..39 and 40..43, by their bit 0; every other byte is
// read and written back as before, and a file without them reads both off.
TEST_F(JunkNestedTest, TheSettingsBlockKeepsBothOptions)
{
    // A block: the rectangle, the five options, then bytes 36..47 as given.
    auto block = [](const std::string& tail) {
        const int32_t rect[4] = { 10, 20, 410, 320 };
        const uint32_t flags[5] = { 0, 0, 1, 0, 1 };
        return std::string((const char*)rect, 16) + std::string((const char*)flags, 20) + tail;
    };
    const std::string zeros(12, '\0');
    const struct {
        const char* what;
        std::string tail;       // bytes 36 on
        bool ignoreJunk, nested;
    } cases[] = {
        { "zero: both off", zeros, false, false },
        { "both on", std::string("\1\0\0\0\1\0\0\0\0\0\0\0", 12), true, true },
        { "junk only", std::string("\1\0\0\0\0\0\0\0\0\0\0\0", 12), true, false },
        { "nested only", std::string("\0\0\0\0\1\0\0\0\0\0\0\0", 12), false, true },
        { "by bit 0, the rest held", std::string("\xfe\xff\xff\xff\x03\x80\x00\x01\xa5\x5a\xff\x00", 12), false, true },
        { "a file cut before them", "", false, false },
        { "a file cut inside them", std::string("\1\0\0\0", 4), true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloseWindow();
        const std::string history = std::string("/h") + '\0';
        WriteBytes(settingsPath, block(c.tail) + (c.tail.size() == 12 ? history : ""));
        OpenWindow();
        EXPECT_EQ(state.settings.ignoreJunk & 1, c.ignoreJunk ? 1u : 0u);
        EXPECT_EQ(state.settings.nested & 1, c.nested ? 1u : 0u);
        EXPECT_EQ(state.settings.recycle, 1u);
        EXPECT_EQ(state.settings.oneStage, 1u);
        CloseWindow();
        // Written back: the rectangle as the window keeps it, the rest as read.
        const std::string bytes = ReadBytes(settingsPath);
        ASSERT_GE(bytes.size(), 48u);
        const std::string tail = c.tail + zeros.substr(0, 12 - c.tail.size());
        EXPECT_EQ(bytes.substr(16, 20), block(tail).substr(16, 20));
        EXPECT_EQ(bytes.substr(36, 12), tail);
        if (c.tail.size() == 12) EXPECT_EQ(bytes.substr(48), history);
        OpenWindow();
    }
    // Ticked in the menu: bytes 36 and 40 turn to 1, nothing else moves.
    CloseWindow();
    WriteBytes(settingsPath, block(zeros));
    OpenWindow();
    ChooseSetg(IDM_IGNOREJUNK);
    ChooseSetg(IDM_NESTED);
    CloseWindow();
    const std::string bytes = ReadBytes(settingsPath);
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(bytes.substr(16), block(std::string("\1\0\0\0\1\0\0\0\0\0\0\0", 12)).substr(16));
    OpenWindow();
    EXPECT_TRUE(Ticked(IDM_IGNOREJUNK));
    EXPECT_TRUE(Ticked(IDM_NESTED));
}

// The list lives in Quarnevix.qnj beside the settings file, one name a
// line: read at start, written at the close once it is there or the list
// is no longer the first start's.
TEST_F(JunkNestedTest, TheListsFileBesideTheSettingsFile)
{
    ASSERT_EQ(JunkFilePath().toStdString(), junkPath);
    std::string many;
    for (int i = 0; i < JunkNamesMax + 6; i++) many += "n" + std::to_string(i) + "\n";
    std::string first64;
    for (int i = 0; i < JunkNamesMax; i++) first64 += "n" + std::to_string(i) + "\n";
    const struct {
        const char* what;
        const char* kind;       // "file", "none", "folder", "fifo"
        std::string bytes;
        std::vector<std::string> names;
        std::string written;    // the file after the close; "-" none, or left as it was
    } cases[] = {
        { "no file: the first start's names, and no file made", "none", "", defaultNames, "-" },
        { "one name a line", "file", "Thumbs.db\ncache.tmp\n", { "Thumbs.db", "cache.tmp" }, "Thumbs.db\ncache.tmp\n" },
        { "CR LF, no last break", "file", "a\r\nb", { "a", "b" }, "a\nb\n" },
        { "lines that name no file are left out", "file", "*\na/b\n\n.\n..\nx\\y\nok\n", { "ok" }, "ok\n" },
        { "a NUL in a line", "file", std::string("bad\0name\ngood\n", 14), { "good" }, "good\n" },
        { "bytes that are not UTF-8 stay", "file", "caf\xe9\n", { "caf\xe9" }, "caf\xe9\n" },
        { "at most 64 names", "file", many, {}, first64 },
        { "empty: no junk at all", "file", "", {}, "" },
        { "a folder in its place", "folder", "", defaultNames, "-" },
        { "a FIFO in its place", "fifo", "", defaultNames, "-" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloseWindow();
        RemoveTree(junkPath);
        if (strcmp(c.kind, "file") == 0) WriteBytes(junkPath, c.bytes);
        if (strcmp(c.kind, "folder") == 0) ASSERT_EQ(mkdir(junkPath.c_str(), 0755), 0);
        if (strcmp(c.kind, "fifo") == 0) ASSERT_EQ(mkfifo(junkPath.c_str(), 0644), 0);
        OpenWindow();
        if (strcmp(c.what, "at most 64 names") == 0) {
            EXPECT_EQ(state.junkList.count, (int)JunkNamesMax);
            EXPECT_EQ(NamesOf(state.junkList).back(), "n63");
        } else {
            EXPECT_EQ(NamesOf(state.junkList), c.names);
        }
        CloseWindow();
        struct stat st;
        if (c.written == "-") {
            if (strcmp(c.kind, "none") == 0) EXPECT_NE(lstat(junkPath.c_str(), &st), 0) << "a file was made";
            else EXPECT_TRUE(lstat(junkPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) << "left as it was";
        } else {
            EXPECT_EQ(ReadBytes(junkPath), c.written);
        }
        OpenWindow();
    }

    // Changed in the dialog, the list is written at the close and read at the next start.
    CloseWindow();
    RemoveTree(junkPath);
    OpenWindow();
    WithJunkDialog([&](QDialog* dialog) {
        NamesBox(dialog)->setPlainText("Thumbs.db\n._*\n");
        Click(Button(dialog, QDialogButtonBox::Ok));
    });
    struct stat st;
    EXPECT_NE(lstat(junkPath.c_str(), &st), 0) << "written only at the close";
    Restart();
    EXPECT_EQ(ReadBytes(junkPath), "Thumbs.db\n._*\n");
    EXPECT_EQ(NamesOf(state.junkList), (std::vector<std::string>{ "Thumbs.db", "._*" }));
}

// With Nested folders the status line counts folders, a line standing for
// its folder and the empty ones below it, and the tip of a line that
// stands for more than one says how many.
TEST_F(JunkNestedTest, TheStatusAndTheTipCountFolders)
{
    tree.Make({ "keep.txt", "a/b/c/", "a/d/", "e/", "j/x/.DS_Store" });
    Search(tree.Root());
    EXPECT_EQ(Lines(), (std::vector<std::string>{ tree.Path("a/b/c"), tree.Path("a/d"), tree.Path("e") }));
    EXPECT_EQ(Status(), "0 / 3 Folders");

    ChooseSetg(IDM_NESTED);
    ChooseSetg(IDM_IGNOREJUNK);
    Search(tree.Root());
    ASSERT_EQ(Lines(), (std::vector<std::string>{ tree.Path("a"), tree.Path("e"), tree.Path("j") }));
    EXPECT_EQ((std::vector<uint32_t>{ FoldersOf(0), FoldersOf(1), FoldersOf(2) }), (std::vector<uint32_t>{ 4, 1, 2 }));
    EXPECT_EQ(Status(), "0 / 7 Folders");
    EXPECT_EQ(statuses.end()[-2], "7 / 8 Folders") << "while it ran: found / looked at, by folders";
    QTest::mouseClick(window->resultList()->viewport(), Qt::LeftButton, {}, window->resultList()->lineRect(0).center());
    Pump();
    EXPECT_EQ(Status(), "4 / 7 Folders");
    QTest::mouseClick(window->resultList()->viewport(), Qt::LeftButton, {}, window->resultList()->lineRect(1).center());
    Pump();
    EXPECT_EQ(Status(), "5 / 7 Folders");

    ChooseSetg(IDM_TIPTIME);
    const struct {
        int line;
        const char* count;      // the tip's line below the three times; "" none
    } tips[] = { { 0, "4 Folders" }, { 2, "2 Folders" }, { 1, "" } };
    for (const auto& t : tips) {
        SCOPED_TRACE(t.line);
        QToolTip::hideText();
        ASSERT_TRUE(PumpUntil([] { return !QToolTip::isVisible(); }));
        ResultList* list = window->resultList();
        Hover(list, list->lineRect(t.line).center());
        ASSERT_TRUE(PumpUntil([] { return QToolTip::isVisible(); }));
        QStringList lines = QToolTip::text().split('\n');
        ASSERT_GE(lines.size(), 3) << QToolTip::text().toStdString();
        EXPECT_EQ(lines.mid(3).join('\n').toStdString(), t.count);
    }
}

}  // namespace
