// The desktop's keys beside the program's own: Tab and Shift+Tab through the
// controls as they stand, Ctrl+Q closing as the close box does (during a
// search: ShellSearchTest.cpp), the keys the menu items show; and the
// program's own keys as they were (Enter in the folder box, Ctrl+A in it).
#include "ShellHarness.h"
#include "FolderCombo.h"
#include "ResultList.h"
#include "../../core/Commands.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <sys/stat.h>

namespace {

class KeysTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // The control that has the focus: the folder box for its edit field.
    QWidget* Focused() const
    {
        QWidget* focused = QApplication::focusWidget();
        if (focused && focused->parentWidget() == window->folderCombo()) return window->folderCombo();
        return focused;
    }

    // The controls the focus goes through, from the list on, key after key.
    std::vector<QWidget*> Walk(int key, int presses)
    {
        std::vector<QWidget*> reached;
        for (int i = 0; i < presses; i++) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            reached.push_back(Focused());
        }
        return reached;
    }
};

TEST_F(KeysTest, TabGoesThroughTheControlsAsTheyStand)
{
    tree.Make({ "a/", "b/" });
    Search(tree.Root());
    MainWindow* w = window;
    QWidget* list = w->resultList();
    ASSERT_EQ(Focused(), list) << "the search leaves the focus in the list";
    // Delete is disabled with no line selected: Tab passes it by.
    EXPECT_EQ(Walk(Qt::Key_Tab, 5), (std::vector<QWidget*>{ w->folderCombo(), w->searchButton(), w->oneStageBox(),
                                                            w->dsktpIniBox(), list }));
    QTest::mouseClick(w->resultList()->viewport(), Qt::LeftButton, {}, w->resultList()->lineRect(0).center());
    Pump();
    ASSERT_TRUE(w->deleteButton()->isEnabled());
    EXPECT_EQ(Walk(Qt::Key_Tab, 6), (std::vector<QWidget*>{ w->folderCombo(), w->searchButton(), w->oneStageBox(),
                                                            w->dsktpIniBox(), w->deleteButton(), list }));
    EXPECT_EQ(Walk(Qt::Key_Backtab, 6), (std::vector<QWidget*>{ w->deleteButton(), w->dsktpIniBox(), w->oneStageBox(),
                                                                w->searchButton(), w->folderCombo(), list }));
    // Tab changed nothing on its way: the selection and the options stand.
    EXPECT_EQ(SelectedLines(), std::vector<int>{ 0 });
    EXPECT_FALSE(w->oneStageBox()->isChecked());
    EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(KeysTest, EnterInTheFolderBoxStillSearchesNothing)
{
    tree.Make({ "a/" });
    window->folderCombo()->setFolderBytes(QByteArray(tree.Root().c_str()));
    window->folderCombo()->setFocus();
    QTest::keyClick(window->folderCombo()->lineEdit(), Qt::Key_Return);
    Pump(50);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Status(), "Not yet");
    EXPECT_EQ(History(), std::vector<std::string>{});
}

// Each menu item that has a key shows it; Ctrl+A and Ctrl+C stay the list's
// own, so that in the folder box they still select and copy its text.
TEST_F(KeysTest, TheMenuItemsShowTheirKeys)
{
    const struct {
        unsigned id;
        const char* key;
    } shown[] = { { IDM_EXIT, "Ctrl+Q" }, { IDM_SELALL, "Ctrl+A" }, { IDM_COPY, "Ctrl+C" }, { IDM_HELP, "F1" } };
    for (const auto& item : shown) EXPECT_EQ(window->action(item.id)->shortcut(), QKeySequence(item.key)) << item.key;
    for (unsigned id : { IDM_FOLDER, IDM_SELREV, IDM_SELCLR, IDM_TOPMOST, IDM_RECYCLE, IDM_TIPTIME, IDM_ABOUT })
        EXPECT_TRUE(window->action(id)->shortcut().isEmpty()) << id;
    // Del deletes the selected lines, as the Delete button does: the button tells.
    EXPECT_TRUE(window->deleteButton()->toolTip().contains("(Del)")) << window->deleteButton()->toolTip().toStdString();

    tree.Make({ "a/", "b/" });
    Search(tree.Root());
    QLineEdit* edit = window->folderCombo()->lineEdit();
    edit->setFocus();
    edit->deselect();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit->selectedText().toStdString(), tree.Root());
    EXPECT_EQ(SelectedLines(), std::vector<int>{});
    // In the list they are the list's keys, as before.
    QTest::keyClick(window->resultList(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(SelectedLines(), (std::vector<int>{ 0, 1 }));
}

TEST_F(KeysTest, CtrlQClosesAsTheCloseBoxDoes)
{
    QTest::keyClick(window->resultList(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(PumpUntil([this] { return !window->isVisible(); }, 2000));
    struct stat st;
    EXPECT_EQ(stat(settingsPath.c_str(), &st), 0) << "closing saves the settings";
}

}  // namespace
