// The main window of the Linux program: the seven controls in the layout
// unit's geometry, the menus, the times tip, and the window's own events.
#pragma once
#include "Language.h"
#include <QByteArray>
#include <QFont>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class FolderCombo;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class ResultList;

class MainWindow : public QMainWindow {
public:
    MainWindow();

    FolderCombo* folderCombo() const { return combo; }
    ResultList* resultList() const { return list; }
    QPushButton* searchButton() const { return search; }
    QPushButton* deleteButton() const { return remove; }
    QCheckBox* oneStageBox() const { return oneStage; }
    QCheckBox* dsktpIniBox() const { return dsktpIni; }
    QLabel* statusLabel() const { return status; }
    QMenu* contextMenu() const { return listMenu; }
    QAction* action(unsigned id) const;
    int fontUnit() const { return unit; }
    // The window's texts in the user's language, for the core.
    const Language* language() const { return &texts; }

    // A command as a control or menu item gives it: through the busy gate,
    // then the core's command table. arg: a check box's state, or 1 when the
    // right button chose a menu item.
    void command(unsigned id, int code = 0, int arg = 0);
    // The same, once the event loop comes round again.
    void postCommand(unsigned id, int code = 0, int arg = 0);

    // The status line's text; held back while long work holds the painting.
    void setStatusText(const char* text);
    void holdPainting();
    void releasePainting(bool withScrollBars);

    // The times tip: one text for the list, shown when the pointer rests.
    void setTip(int index, const QByteArray& text);
    void removeTip();
    void activateTip(bool on);

    // The check boxes show the options, without that being a command.
    void showOptionBoxes(bool dsktpIniOn, bool oneStageOn);

    // Top Most: above the ordinary windows, or among them.
    void applyTopMost(bool on);

    // The first showing, at the stored rectangle and z-order.
    void showAtStoredRect();

    // The client area's top-left corner on the screen, where dialogs open.
    QPoint clientCorner() const;
    // Gives a dialog the program's icon and opens it at the client corner,
    // pulled left or up only as far as the primary screen's edge needs.
    void placeDialog(QWidget* dialog) const;

    // Set while long work runs and a close request waits for it to unwind.
    bool takeCloseRequest();

    // Tells the user that nothing on the desktop could open a folder.
    void reportNotOpened();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createControls();
    void createMenus();
    void giveKeys();
    void layoutControls();
    void trackWindowRect(bool moved);
    int captionHalf() const;
    void prepareMenu(int menu);
    void showTipNow();
    void hideTip();
    void followPalette();
    void showStatus(const QString& text);

    WindowLanguage texts;       // first: the controls are made in its words
    int unit = 0;               // the layout unit U, in pixels

    FolderCombo* combo = nullptr;
    QPushButton* search = nullptr;
    QLabel* status = nullptr;
    QCheckBox* oneStage = nullptr;
    QCheckBox* dsktpIni = nullptr;
    QPushButton* remove = nullptr;
    ResultList* list = nullptr;
    QWidget* client = nullptr;
    QMenu* listMenu = nullptr;
    QList<QAction*> actions;
    QFont statusFont;           // the status line's own font; a text too wide is drawn smaller
    bool statusHeld = false;    // long work holds the status text back,
    QString heldStatus;         // this one, when it has one
    bool hasHeldStatus = false;

    QTimer tipTimer;
    QByteArray tipLineText;     // the times tip's text, for line tipLine
    int tipLine = -1;
    bool tipRegistered = false;
    bool tipActive = true;

    bool showingOptions = false;    // the check boxes are being set, not clicked
    bool closeRequested = false;    // a close refused during long work, carried out after it
    int clampDepth = 0;             // pulls onto the screens running, nested through their own moves
    bool rightButtonChose = false;  // the right button chose the menu item
    QSize storedOuterSize;          // the stored size, until the frame's size is known
};
