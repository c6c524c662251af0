// The search in the Linux window: its lines on real trees, the status line,
// and every way of cancelling it.
#include "ShellHarness.h"
#include "FolderCombo.h"
#include "ReadAhead.h"
#include "ResultList.h"
#include "../shared/WalkCases.h"
#include "../../core/Commands.h"
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using SearchTest = ShellTest;

// The lines a walk case expects, as full paths under root.
std::vector<std::string> Expected(const WalkCase& c, const std::string& root)
{
    std::vector<std::string> lines;
    for (const std::string& line : c.lines) lines.push_back(line.empty() ? root : root + "/" + line);
    return lines;
}

// With the listings read on the walk's thread, and read ahead by workers.
TEST_F(SearchTest, SharedWalkCasesOnRealFolders)
{
    for (int threads : { 1, 4 }) {
        SetReadAhead(threads, 0);
        for (const WalkCase& c : walkCases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(threads) + " threads");
            TempTree cases;
            cases.Make(c.tree);
            if (window->dsktpIniBox()->isChecked() != (c.dsktpIni != 0)) Click(window->dsktpIniBox());
            if (window->oneStageBox()->isChecked() != (c.oneStage != 0)) Click(window->oneStageBox());
            Search(cases.Root());
            EXPECT_EQ(Lines(), Expected(c, cases.Root()));
        }
    }
    SetReadAhead(0, 0);
}

TEST_F(SearchTest, PosixPathsAndNames)
{
    // Names a Win32 path can't hold are ordinary names here, bytes that are
    // no UTF-8 are kept as they are, and a link is an entry never entered.
    tree.Make({ "dot./", "blank /", "bytes\xff\xfe/", "full/file", "target/", "linked/" });
    ASSERT_EQ(symlink(tree.Path("target").c_str(), tree.Path("linked/to-target").c_str()), 0);
    Search(tree.Root());
    EXPECT_EQ(Lines(), (std::vector<std::string>{ tree.Path("blank "), tree.Path("bytes\xff\xfe"),
                                                  tree.Path("dot."), tree.Path("target") }));
    // A trailing slash is not doubled into the lines, and the text enters
    // the history as typed.
    Search(tree.Root() + "//");
    EXPECT_EQ(Lines()[0], tree.Path("blank "));
    EXPECT_EQ(History()[0], tree.Root() + "//");
}

TEST_F(SearchTest, TheChosenFolderMayBeALinkNothingBelowIs)
{
    tree.Make({ "real/empty/" });
    ASSERT_EQ(symlink(tree.Path("real").c_str(), tree.Path("link").c_str()), 0);
    Search(tree.Path("link"));
    EXPECT_EQ(Lines(), std::vector<std::string>{ tree.Path("link/empty") });
}

// After a search the lines scroll sideways just far enough to show the
// widest one whole, however its bytes compare with the others'; the next
// search measures its own lines alone.
TEST_F(SearchTest, TheListScrollsSidewaysToItsWidestLine)
{
    const int widestMargin = 4;     // the program's extent beyond the widest line
    const int textMargins = 2 * 2;  // the list's margins left and right of a line
    tree.Make({ "a/" + std::string(120, 'W') + "/", "b/" + std::string(250, 'i') + "/",
                "c/" + std::string(60, '\xe9') + "/", "d/narrow/" });
    ResultList* list = window->resultList();
    for (const std::string& folder : { tree.Root(), tree.Path("d") }) {
        SCOPED_TRACE(folder);
        Search(folder);
        int widest = 0;
        for (int i = 0; i < list->count(); i++) widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->lineString(i)));
        const int range = std::max(0, widest + widestMargin + textMargins - list->viewport()->width());
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), range);
    }
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "the narrow line fits";
}

TEST_F(SearchTest, StatusCountsAsTheWalkGoes)
{
    // 17 folders with a file each and one empty: "Not yet", every 8th folder
    // scanned, the folder found, then the final count of lines.
    for (int i = 0; i < 17; i++) tree.File("f" + std::to_string(10 + i) + "/x");
    tree.Make({ "zz/" });
    statuses.clear();
    Search(tree.Root());
    EXPECT_EQ(statuses, (std::vector<std::string>{ "Not yet", "0 / 8 Folders", "0 / 16 Folders", "1 / 18 Folders",
                                                   "0 / 1 Folders" }));
    EXPECT_EQ(Status(), "0 / 1 Folders");
    EXPECT_FALSE(window->deleteButton()->isEnabled());
    EXPECT_EQ(window->searchButton()->text(), "Search");
    EXPECT_TRUE(window->resultList()->hasFocus());
    // A search that finds nothing.
    Search(tree.Path("f10"));
    EXPECT_EQ(Status(), "No Folder");
    EXPECT_EQ(History()[0], tree.Path("f10"));
}

TEST_F(SearchTest, ShiftOnlyClearsTheList)
{
    tree.Make({ "a/" });
    Search(tree.Root());
    ASSERT_EQ(Lines().size(), 1u);
    shiftHeld = true;
    Search(tree.Root());
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Status(), "Not yet");
}

// Posts a key press to the list, as typing it during the search does.
void PostKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QString text = key == Qt::Key_X ? QString("x") : QString();
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
}

TEST_F(SearchTest, EveryCancelStopsAtTheNextFolderAndCarriesNothingOut)
{
    for (int i = 0; i < 40; i++) tree.Make({ "d" + std::to_string(10 + i) + "/" });
    struct Case {
        const char* what;
        std::function<void(MainWindow*)> act;
        bool togglesALine;   // a click on a line toggles it, as the list handles it itself
    };
    static int clickedLine = -1;
    const Case cases[] = {
        { "Escape", [](MainWindow* w) { PostKey(w->resultList(), Qt::Key_Escape); }, false },
        { "X", [](MainWindow* w) { PostKey(w->folderCombo(), Qt::Key_X); }, false },
        { "Shift+X", [](MainWindow* w) { PostKey(w->resultList(), Qt::Key_X, Qt::ShiftModifier); }, false },
        { "the Search button", [](MainWindow* w) { QTimer::singleShot(0, [w] { QTest::mouseClick(w->searchButton(), Qt::LeftButton); }); }, false },
        { "a check box", [](MainWindow* w) { QTimer::singleShot(0, [w] { QTest::mouseClick(w->oneStageBox(), Qt::LeftButton); }); }, false },
        { "a menu item", [](MainWindow* w) { QTimer::singleShot(0, [w] { w->action(IDM_SELALL)->trigger(); }); }, false },
        { "a click on a line", [](MainWindow* w) { QTimer::singleShot(0, [w] {
              clickedLine = w->resultList()->caret();   // the newest line, in view
              QTest::mouseClick(w->resultList()->viewport(), Qt::LeftButton, {},
                                w->resultList()->lineRect(clickedLine).center()); }); },
          true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pauses.clear();
        statuses.clear();
        AtListing(20, [this, &c] { c.act(window); });
        Search(tree.Root());
        // Stopped at the next folder: the 18 folders judged before the
        // cancel was seen are the lines, and nothing more.
        EXPECT_EQ(pauses, std::vector<int>{ 811 });
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Canceled"), 1);
        size_t found = Lines().size();
        EXPECT_GE(found, 17u);
        EXPECT_LE(found, 19u);
        std::vector<int> selected;
        if (c.togglesALine) selected.push_back(clickedLine);
        EXPECT_EQ(Status(), std::to_string(selected.size()) + " / " + std::to_string(found) + " Folders");
        EXPECT_EQ(SelectedLines(), selected) << "the command was carried out";
        EXPECT_FALSE(window->oneStageBox()->isChecked()) << "the check box shows its option again";
        EXPECT_EQ(window->searchButton()->text(), "Search");
        EXPECT_EQ(History()[0], tree.Root()) << "found something: the folder enters the history";
    }
}

// Escape while workers read far ahead: the search ends at the next folder,
// no worker is left running and nothing more is read.
TEST_F(SearchTest, ACancelWhileWorkersReadStopsThemAll)
{
    for (int i = 0; i < 40; i++)
        for (int j = 0; j < 20; j++) tree.Make({ "d" + std::to_string(10 + i) + "/e" + std::to_string(10 + j) + "/" });
    SetReadAhead(8, 0);
    int threads = ThreadCount();
    AtListing(5, [this] { PostKey(window->resultList(), Qt::Key_Escape); });
    Search(tree.Root());
    EXPECT_EQ(pauses, std::vector<int>{ 811 });
    EXPECT_EQ(Lines().size(), 3u);
    EXPECT_EQ(ThreadCountOnceSettled(threads), threads);
    size_t read = ListingsReadAhead();
    Pump(20);
    EXPECT_EQ(ListingsReadAhead(), read);
    SetReadAhead(0, 0);
}

TEST_F(SearchTest, KeysTypedDuringTheSearchGiveNoCharacters)
{
    for (int i = 0; i < 10; i++) tree.Make({ "d" + std::to_string(i) + "/" });
    AtListing(3, [this] {
        QCoreApplication::postEvent(window->folderCombo()->lineEdit(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q"));
    });
    Search(tree.Root());
    EXPECT_EQ(FolderText(), tree.Root());
    EXPECT_EQ(Lines().size(), 10u) << "a typed character is no cancel";
}

// Ctrl+A and Ctrl+C in the list, as a user presses them (with the control
// character the key types), do nothing during the search: it runs to its
// end, nothing is selected or copied. Delete let go asks it to stop.
TEST_F(SearchTest, TheListKeysDuringTheSearch)
{
    for (int i = 0; i < 10; i++) tree.Make({ "d" + std::to_string(i) + "/" });
    const struct {
        const char* what;
        int key;
        QEvent::Type type;
        const char* text;
        bool cancels;
    } cases[] = {
        { "Ctrl+A", Qt::Key_A, QEvent::KeyPress, "\x01", false },
        { "Ctrl+C", Qt::Key_C, QEvent::KeyPress, "\x03", false },
        { "Delete", Qt::Key_Delete, QEvent::KeyRelease, "", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pauses.clear();
        QGuiApplication::clipboard()->setText("before");
        AtListing(3, [this, &c] {
            const Qt::KeyboardModifiers held = c.key == Qt::Key_Delete ? Qt::NoModifier : Qt::ControlModifier;
            QCoreApplication::postEvent(window->resultList(), new QKeyEvent(c.type, c.key, held, c.text));
        });
        Search(tree.Root());
        Pump();
        EXPECT_EQ(Lines().size(), c.cancels ? 2u : 10u);
        EXPECT_EQ(pauses, c.cancels ? std::vector<int>{ 811 } : std::vector<int>{});
        EXPECT_EQ(SelectedLines(), std::vector<int>{});
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
        EXPECT_EQ(Status(), "0 / " + std::to_string(Lines().size()) + " Folders");
    }
}

// A close request during the search, from the close box or by Ctrl+Q (a
// key the event loop delivers while the search pumps it).
TEST_F(SearchTest, ClosingDuringTheSearchStopsAtOnceThenCloses)
{
    for (int i = 0; i < 30; i++) tree.Make({ "d" + std::to_string(10 + i) + "/" });
    const struct {
        const char* what;
        void (*request)(MainWindow* window);
    } cases[] = {
        { "the close box", [](MainWindow* w) { w->close(); } },
        { "Ctrl+Q", [](MainWindow* w) { QTest::keyClick(w->resultList(), Qt::Key_Q, Qt::ControlModifier); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!window) OpenWindow();
        unlink(settingsPath.c_str());
        pauses.clear();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        AtListing(10, [this, &c] { QTimer::singleShot(0, window, [this, &c] { c.request(window); }); });
        Search(tree.Root());
        // The work stopped without "Canceled", its caption left as it was, and
        // the window closed once the work had unwound, saving the settings.
        EXPECT_TRUE(pauses.empty());
        EXPECT_EQ(window->searchButton()->text(), "---");
        EXPECT_LT(Lines().size(), 30u);
        Pump(50);
        EXPECT_FALSE(window->isVisible());
        struct stat st;
        EXPECT_EQ(stat(settingsPath.c_str(), &st), 0);
        EXPECT_EQ(st.st_size, 48) << "a search stopped by closing leaves no history";
        delete window;
        window = nullptr;
    }
}

}  // namespace
