// The Linux window's commands: selection, the clipboard, the menus with
// their graying, ticks and right-button choice, the times tip, Top Most and
// drops.
#include "ShellHarness.h"
#include "FolderCombo.h"
#include "ResultList.h"
#include "../../core/ListInput.h"
#include "../../core/Commands.h"
#include "../../core/Menus.h"
#include "../../core/Texts.h"
#include "../shared/PortEntries.h"
#include <QAction>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using CommandsTest = ShellTest;

TEST_F(CommandsTest, BulkSelectionPumpsOncePerLine)
{
    tree.Make({ "a/", "b/", "c/" });
    Search(tree.Root());
    struct Case {
        unsigned id;
        std::vector<int> selected;
        bool deleteEnabled;
    } const cases[] = {
        { IDM_SELALL, { 0, 1, 2 }, true },
        { IDM_SELREV, {}, false },
        { IDM_SELREV, { 0, 1, 2 }, true },
        { IDM_SELCLR, {}, false },
    };
    for (const Case& c : cases) {
        statuses.clear();
        Trigger(c.id);
        Pump();
        EXPECT_EQ(SelectedLines(), c.selected) << c.id;
        EXPECT_EQ(window->deleteButton()->isEnabled(), c.deleteEnabled) << c.id;
        EXPECT_EQ(Status(), std::to_string(c.selected.size()) + " / 3 Folders");
    }
    // Cancelled after the first line set (the walk goes from the last line).
    static int pumps;
    static int (*realPump)();
    static QWidget* list;
    pumps = 0;
    realPump = original.pumpStep;
    list = window->resultList();
    table->pumpStep = [] {
        if (++pumps == 1) QCoreApplication::postEvent(list, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        return realPump();
    };
    Trigger(IDM_SELALL);
    Pump();
    EXPECT_EQ(SelectedLines(), std::vector<int>{ 2 });
    EXPECT_EQ(pauses, std::vector<int>{ 811 });
    EXPECT_EQ(Status(), "1 / 3 Folders");
}

TEST_F(CommandsTest, CopyPutsEveryLineWithLineFeedsBetween)
{
    tree.Make({ "a/", "b b/", "c\xff/" });
    Search(tree.Root());
    QGuiApplication::clipboard()->setText("before");
    Trigger(IDM_COPY);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              tree.Path("a") + "\n" + tree.Path("b b") + "\n" + tree.Path("c\\xFF"));
    // Copy Line: the line under the context menu, selected or not.
    Hover(window->resultList(), window->resultList()->lineRect(1).center());
    Pump();
    ASSERT_EQ(state.hoverIndex, 1u);
    ASSERT_TRUE(PrepareContextMenu());   // as the menu does when it opens
    Trigger(IDM_COPYLINE);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), tree.Path("b b"));
    // An empty list leaves the clipboard as it was.
    Search(tree.Path("a/none"));
    Trigger(IDM_COPY);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), tree.Path("b b"));
}

TEST_F(CommandsTest, MenusGrayAndTickAsTheyOpen)
{
    QMenu* edit = window->menuBar()->actions()[1]->menu();
    Q_EMIT edit->aboutToShow();
    for (unsigned id = IDM_SELREV; id <= IDM_COPY; id++) EXPECT_FALSE(window->action(id)->isEnabled()) << id;
    tree.Make({ "a/" });
    Search(tree.Root());
    Q_EMIT edit->aboutToShow();
    for (unsigned id = IDM_SELREV; id <= IDM_COPY; id++) EXPECT_TRUE(window->action(id)->isEnabled()) << id;

    // A stored value other than 0 or 1 counts by its bit 0, and the menu
    // reduces it.
    state.settings.recycle = 3;
    state.settings.tipTime = 2;
    QMenu* setg = window->menuBar()->actions()[2]->menu();
    Q_EMIT setg->aboutToShow();
    EXPECT_TRUE(window->action(IDM_RECYCLE)->isChecked());
    EXPECT_FALSE(window->action(IDM_TIPTIME)->isChecked());
    EXPECT_EQ(state.settings.recycle, 1u);
    EXPECT_EQ(state.settings.tipTime, 0u);
}

// The menu bar holds the core's menu table, item for item: the menus'
// titles, each item's text, command and place, the separators; the list's
// context menu is the last of them.
TEST_F(CommandsTest, TheMenusAreTheMenuTable)
{
    const QList<QAction*> bar = window->menuBar()->actions();
    ASSERT_EQ(bar.size(), (int)MenuCount);
    EXPECT_EQ(bar[ListMenu]->menu(), window->contextMenu());
    for (int menu = 0; menu < MenuCount; menu++) {
        SCOPED_TRACE(menu);
        EXPECT_EQ(bar[menu]->text().toStdString(), menuTitles[menu]);
        const QList<QAction*> shown = bar[menu]->menu()->actions();
        int count;
        const MenuItem* items = MenuItemsOf(menu, &count);
        ASSERT_EQ(shown.size(), count);
        for (int i = 0; i < count; i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(shown[i]->isSeparator(), items[i].text == nullptr);
            if (!items[i].text) continue;
            EXPECT_EQ(shown[i]->text().toStdString(), items[i].text);
            EXPECT_EQ(shown[i]->data().toUInt(), items[i].id);
            EXPECT_EQ(shown[i]->isCheckable(), items[i].tickable != 0);
        }
    }
}

// The shell fills every entry of its port that the core calls.
TEST_F(CommandsTest, ThePortHasEveryEntryFilled)
{
    EXPECT_EQ(EmptyPortEntries(original), std::vector<size_t>());
}

TEST_F(CommandsTest, TopMostFollowsTheMenuBothWays)
{
    ASSERT_TRUE(window->windowHandle());
    for (bool on : { true, false }) {
        Trigger(IDM_TOPMOST);
        EXPECT_EQ(state.settings.topMost, on ? 1u : 0u);
        EXPECT_EQ((window->windowHandle()->flags() & Qt::WindowStaysOnTopHint) != 0, on);
        EXPECT_TRUE(window->isVisible()) << "changing the z-order does not hide the window";
    }
}

TEST_F(CommandsTest, ARightClickOnAMenuItemCarriesItOut)
{
    tree.Make({ "a/", "b/" });
    Search(tree.Root());
    QMenu* edit = window->menuBar()->actions()[1]->menu();
    edit->popup(window->mapToGlobal(QPoint(10, 10)));
    (void)QTest::qWaitForWindowExposed(edit);
    QRect item = edit->actionGeometry(window->action(IDM_SELALL));
    QTest::mouseClick(edit, Qt::RightButton, {}, item.center());
    Pump();
    EXPECT_EQ(SelectedLines(), (std::vector<int>{ 0, 1 }));
    EXPECT_FALSE(edit->isVisible());

    // F&older chosen with the right button opens the folder dialog at the
    // folder text; with the left one at its default.
    for (Qt::MouseButton button : { Qt::RightButton, Qt::LeftButton }) {
        static QString shown;
        shown = "none";
        QTimer::singleShot(50, [] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (QFileDialog* dialog = qobject_cast<QFileDialog*>(widget)) {
                    if (!dialog->isVisible()) continue;
                    shown = dialog->directory().absolutePath();
                    dialog->reject();
                }
        });
        QMenu* file = window->menuBar()->actions()[0]->menu();
        file->popup(window->mapToGlobal(QPoint(10, 10)));
        (void)QTest::qWaitForWindowExposed(file);
        QTest::mouseClick(file, button, {}, file->actionGeometry(window->action(IDM_FOLDER)).center());
        Pump(100);
        if (button == Qt::RightButton) EXPECT_EQ(shown.toStdString(), tree.Root());
        else EXPECT_NE(shown.toStdString(), "none");
        EXPECT_EQ(Lines().size(), 2u) << "a cancelled dialog changes nothing";
    }
}

TEST_F(CommandsTest, TheTimesTipOfTheLineUnderThePointer)
{
    tree.Make({ "a/", "b/" });
    Search(tree.Root());
    Trigger(IDM_TIPTIME);
    ASSERT_EQ(state.settings.tipTime, 1u);
    ResultList* list = window->resultList();
    Hover(list, list->lineRect(1).center());
    ASSERT_TRUE(PumpUntil([] { return QToolTip::isVisible(); }));
    ASSERT_EQ(state.hoverIndex, 1u);
    // Three lines in UTF-8: created (unknown where the file system keeps no
    // birth time), updated, referenced, none after the last; in this run,
    // without a translation, the program's own labels (the language runs
    // read the translated ones).
    std::string tip = state.tipText;
    EXPECT_EQ(std::count(tip.begin(), tip.end(), '\n'), 2);
    EXPECT_EQ(tip.rfind("\xE4\xBD\x9C\xE6\x88\x90 ", 0), 0u) << tip;
    EXPECT_NE(tip.find("\n\xE6\x9B\xB4\xE6\x96\xB0 "), std::string::npos);
    EXPECT_NE(tip.find("\n\xE5\x8F\x82\xE7\x85\xA7 "), std::string::npos);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8(tip.c_str()));
    // Off the lines, and for a folder gone since the search, no tip (Qt lets
    // a tip fade out over 300 ms).
    Hover(list, QPoint(5, list->viewport()->height() - 2));
    EXPECT_TRUE(PumpUntil([] { return !QToolTip::isVisible(); }));
    rmdir(tree.Path("a").c_str());
    Hover(list, list->lineRect(0).center());
    EXPECT_TRUE(PumpUntil([this] { return state.hoverIndex == 0u; }));
    // No tip comes up by the time one would have.
    Pump(2 * TipWaitsMs);
    EXPECT_FALSE(QToolTip::isVisible());
}

// Drops the given URLs on the window, as a file manager does.
void Drop(MainWindow* window, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    QPoint at = window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
}

TEST_F(CommandsTest, ADroppedFolderBecomesTheFolderText)
{
    tree.Make({ "first\xff/", "second/", "file.txt", "x/" });
    Search(tree.Path("x"));
    ASSERT_EQ(Lines().size(), 1u);
    Drop(window, { QUrl::fromEncoded(QByteArray("file://") + QByteArray(tree.Path("first\xff").c_str()).toPercentEncoding("/")),
                   QUrl::fromLocalFile(QString::fromStdString(tree.Path("second"))) });
    EXPECT_EQ(FolderText(), tree.Path("first\xff")) << "the first item, with its bytes";
    EXPECT_EQ(Lines().size(), 1u) << "the list stays";
    Drop(window, { QUrl::fromLocalFile(QString::fromStdString(tree.Path("file.txt"))) });
    EXPECT_EQ(FolderText(), tree.Path("first\xff")) << "a file is ignored";
    Drop(window, { QUrl("https://example.com/folder") });
    EXPECT_EQ(FolderText(), tree.Path("first\xff"));
    // The bytes go on to the search.
    Click(window->searchButton());
    Pump();
    EXPECT_EQ(Lines(), std::vector<std::string>{ tree.Path("first\xff") });

    // A relative folder is taken from the current folder, made absolute.
    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof(here)), nullptr);
    ASSERT_EQ(chdir(tree.Root().c_str()), 0);
    const char* pwd = getenv("PWD");
    std::string keptPwd = pwd ? pwd : "";
    unsetenv("PWD");
    Drop(window, { QUrl::fromLocalFile("second") });
    EXPECT_EQ(chdir(here), 0);
    if (pwd) setenv("PWD", keptPwd.c_str(), 1);
    EXPECT_EQ(FolderText(), tree.Path("second"));
}

// Names with line breaks, the escape character, direction marks and bytes
// that are not UTF-8: each line shows them visibly and apart from every
// other, the copied text has one such line per folder, and the exact bytes
// go beside it as file URIs.
TEST_F(CommandsTest, OddNamesShowAndCopyAsThemselves)
{
    // "ab\n" is crafted so that a raw copy would hold a line naming the real folder ab.
    const std::vector<std::string> names = { "a\nb", "ab", "ab\n", "cr\rx", "crx", "\xe9t\xe9", "back\\n",
                                             "\xe2\x80\xae" "evil", "tab\tx" };
    for (const std::string& name : names) tree.Make({ name + "/" });
    Search(tree.Root());
    const std::vector<std::string> shown = { "a\\nb", "ab", "ab\\n", "back\\\\n", "cr\\rx", "crx",
                                             "tab\\tx", "\\u{202E}evil", "\\xE9t\\xE9" };
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), shown.size());

    // The list: what it shows of each line, as an assistive tool reads it too.
    QAccessibleInterface* tool = QAccessible::queryAccessibleInterface(window->resultList());
    ASSERT_NE(tool, nullptr);
    std::vector<std::string> drawn;
    for (int i = 0; i < tool->childCount(); i++) drawn.push_back(tool->child(i)->text(QAccessible::Name).toStdString());
    std::vector<std::string> expected;
    for (const std::string& name : shown) expected.push_back(tree.Path(name));
    EXPECT_EQ(drawn, expected);
    ResultList* list = window->resultList();
    EXPECT_GT(list->textWidth(lines[0].data(), (int)lines[0].size()), list->textWidth(lines[1].data(), (int)lines[1].size()))
        << "a\\nb is drawn wider than ab";

    // The copied text: one line per folder, in the same visible form.
    Trigger(IDM_COPY);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    std::string text = copied->text().toStdString();
    std::string joined;
    for (const std::string& line : expected) joined += (joined.empty() ? "" : "\n") + line;
    EXPECT_EQ(text, joined);
    EXPECT_EQ((size_t)std::count(text.begin(), text.end(), '\n') + 1, lines.size());

    // Beside it, the exact bytes as file URIs, one a line.
    ASSERT_TRUE(copied->hasFormat("text/uri-list"));
    QList<QByteArray> uris = copied->data("text/uri-list").split('\n');
    ASSERT_EQ(uris.size(), (qsizetype)lines.size() + 1);
    EXPECT_TRUE(uris.last().isEmpty());
    for (size_t i = 0; i < lines.size(); i++) {
        QByteArray uri = uris[(qsizetype)i];
        ASSERT_TRUE(uri.endsWith('\r')) << uri.toStdString();
        uri.chop(1);
        ASSERT_TRUE(uri.startsWith("file:///")) << uri.toStdString();
        EXPECT_EQ(QByteArray::fromPercentEncoding(uri.mid(7)).toStdString(), lines[i]);
        for (char c : uri) EXPECT_TRUE(c > ' ' && c < 0x7F) << uri.toStdString();
    }
    // Qt reads them back to the same folders.
    QList<QUrl> urls = copied->urls();
    ASSERT_EQ(urls.size(), (qsizetype)lines.size());
    EXPECT_EQ(QFile::encodeName(urls[0].toLocalFile()).toStdString(), lines[0]);

    // Copy Line: the same two forms for the one line, the last one, in view.
    const size_t last = lines.size() - 1;
    Hover(list, list->lineRect((int)last).center());
    Pump();
    ASSERT_TRUE(PrepareContextMenu());
    Trigger(IDM_COPYLINE);
    copied = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(copied->text().toStdString(), expected[last]);
    EXPECT_EQ(copied->data("text/uri-list").toStdString(),
              "file://" + QByteArray(lines[last].c_str()).toPercentEncoding("/").toStdString() + "\r\n");
}

}  // namespace
