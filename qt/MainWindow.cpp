#include "MainWindow.h"
#include "FolderCombo.h"
#include "ResultList.h"
#include "ResultListAccessible.h"
#include "../posix/FolderPath.h"
#include "../core/Commands.h"
#include "../core/CoreState.h"
#include "../core/History.h"
#include "../core/Layout.h"
#include "../core/ListInput.h"
#include "../core/LongWork.h"
#include "../core/Menus.h"
#include "../core/Settings.h"
#include "../core/Texts.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QShortcut>
#include <QToolTip>
#include <QUrl>
#include <QWindow>
#include <limits.h>
#include <string.h>

enum {
    MarkSide = 12,              // the check boxes' mark, as on Win32, in pixels
    SmallestMarkSide = 8,       // what it may shrink to so that a caption fits
    MarkSpacing = 2,            // between the mark and its caption
    HalfLightness = 128,        // a colour below it is a dark one
    TipShade = 150              // how much darker than the window a tip made from its colours is
};

// A colour part of the way (0 to 1) from one colour to another.
static QColor Mix(const QColor& from, const QColor& to, double part)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * part,
                            from.greenF() + (to.greenF() - from.greenF()) * part,
                            from.blueF() + (to.blueF() - from.blueF()) * part);
}

// The check boxes' own metrics and mark: a small mark close to its caption,
// as on Win32, smaller where the caption would not fit the box the layout
// unit gives it; drawn so that it stands out in a light or a dark palette.
class CheckBoxStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight) return MarkSideFor(widget);
        if (metric == PM_CheckBoxLabelSpacing) return MarkSpacing;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_IndicatorCheckBox) DrawMark(option, painter);
        else QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    // The mark's side for a check box: MarkSide, or less where its caption
    // needs the room.
    static int MarkSideFor(const QWidget* widget)
    {
        const QCheckBox* box = qobject_cast<const QCheckBox*>(widget);
        if (!box) return MarkSide;
        int room = box->width() - MarkSpacing - box->fontMetrics().horizontalAdvance(box->text());
        return qBound((int)SmallestMarkSide, room, (int)MarkSide);
    }

    // The box with an edge part of the way from the window's colour to its
    // text's, which stands out from the window in any palette, and the tick
    // in the text colour on the base colour.
    static void DrawMark(const QStyleOption* option, QPainter* painter)
    {
        const QPalette& colours = option->palette;
        const QColor ink = colours.color(QPalette::Text);
        const QColor edge = Mix(colours.color(QPalette::Window), colours.color(QPalette::WindowText), 0.6);
        const QColor fill = option->state & State_Sunken ? Mix(colours.color(QPalette::Base), ink, 0.2)
                                                         : colours.color(QPalette::Base);
        const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(edge, 1.0));
        painter->setBrush(fill);
        painter->drawRect(box);
        const qreal side = box.width();
        QPen stroke(ink, qMax<qreal>(1.5, side / 6), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(stroke);
        if (option->state & State_NoChange) {
            painter->drawLine(QPointF(box.left() + side * 0.25, box.center().y()),
                              QPointF(box.right() - side * 0.25, box.center().y()));
        } else if (option->state & State_On) {
            const QPointF tick[] = {
                { box.left() + side * 0.22, box.top() + side * 0.52 },
                { box.left() + side * 0.42, box.top() + side * 0.72 },
                { box.left() + side * 0.78, box.top() + side * 0.30 },
            };
            painter->drawPolyline(tick, 3);
        }
        painter->restore();
    }
};

// A check box that takes a click anywhere in its box, as a Win32 check box
// does, not only on its mark and caption.
class OptionBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// The program's icon at every size the window carries, so that a title bar,
// a task bar or a window switcher each picks a sharp one.
static QIcon AppIcon()
{
    static const char* const files[] = {
        ":/quarnevix-16.png", ":/quarnevix-24.png", ":/quarnevix.png", ":/quarnevix-48.png",
        ":/quarnevix-64.png", ":/quarnevix-128.png",
    };
    QIcon icon;
    for (const char* file : files) icon.addFile(file);
    return icon;
}

// The client area: it tells the window when its size changes.
class ClientArea : public QWidget {
public:
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (onResize) onResize();
    }
};

MainWindow::MainWindow()
{
    setWindowTitle(ProgramName);
    setWindowIcon(AppIcon());
    setAcceptDrops(true);
    // U from the application font's pixel height, as from the icon-title font.
    unit = FontUnitFromHeight(-QFontInfo(font()).pixelSize(), 1);
    ClientArea* area = new ClientArea;
    area->onResize = [this] { layoutControls(); };
    client = area;
    setCentralWidget(client);
    createControls();
    createMenus();
    giveKeys();

    int width, height;
    MinimumClientSize(unit, &width, &height);
    client->setMinimumSize(width, height);
    DefaultClientSize(unit, &width, &height);
    resize(width, height + menuBar()->sizeHint().height());
    tipTimer.setSingleShot(true);
    tipTimer.setInterval(TipWaitsMs);
    connect(&tipTimer, &QTimer::timeout, this, [this] { showTipNow(); });
    followPalette();
}

// Creates one control at its creation box, named by its id for tools and tests.
template <class Control>
static Control* Place(Control* control, const ControlBox& box, const char* idName)
{
    control->setGeometry(box.x, box.y, box.width, box.height);
    control->setObjectName(idName);
    // Tab reaches every control that takes the focus, as a click does.
    if (control->focusPolicy() != Qt::NoFocus) control->setFocusPolicy(Qt::StrongFocus);
    return control;
}

void MainWindow::createControls()
{
    ControlBox boxes[SlotCount];
    CreationLayout(unit, boxes);
    // The folder box shows its edit field at a button's height; its list drops below.
    boxes[SlotFolder].height = unit + 8;
    combo = Place(new FolderCombo(client), boxes[SlotFolder], "IDC_FOLDER");
    search = Place(new QPushButton(texts.text(SearchText), client), boxes[SlotSearch], "IDC_SEARCH");
    status = Place(new QLabel(texts.text(NotYetStatus), client), boxes[SlotStatus], "IDC_STATUS");
    status->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    statusFont = status->font();
    oneStage = Place(new OptionBox(Translated("Texts", OneStageCaption), client), boxes[SlotOneStage], "IDC_ONESTAGE");
    dsktpIni = Place(new OptionBox(Translated("Texts", DsktpIniCaption), client), boxes[SlotDsktpIni], "IDC_DSKTPINI");
    QStyle* boxStyle = new CheckBoxStyle;
    boxStyle->setParent(this);
    oneStage->setStyle(boxStyle);
    dsktpIni->setStyle(boxStyle);
    remove = Place(new QPushButton(texts.text(DeleteText), client), boxes[SlotDelete], "IDC_DELETE");
    remove->setEnabled(false);
    // The Delete key does in the list what the button does.
    remove->setToolTip(Translated(WindowContext, DeleteButtonTip));
    ResultListAccessible::install();
    list = Place(new ResultList(client), boxes[SlotList], "IDC_LIST");
    // Tab goes through the controls as they stand: left to right, top to bottom.
    QWidget* order[] = { combo, search, oneStage, dsktpIni, remove, list };
    for (int i = 1; i < int(sizeof(order) / sizeof(order[0])); i++) setTabOrder(order[i - 1], order[i]);

    connect(search, &QPushButton::clicked, this, [this] { command(IDC_SEARCH); });
    connect(remove, &QPushButton::clicked, this, [this] { command(IDC_DELETE); });
    // A box changed by the user (a click, a key, an assistive tool's toggle);
    // one that only shows its option again is no command.
    connect(oneStage, &QCheckBox::toggled, this, [this](bool on) {
        if (!showingOptions) command(IDC_ONESTAGE, NotifyClicked, on);
    });
    connect(dsktpIni, &QCheckBox::toggled, this, [this](bool on) {
        if (!showingOptions) command(IDC_DSKTPINI, NotifyClicked, on);
    });
    combo->onListOpens = [this] { command(IDC_FOLDER, NotifyListOpens); };
    combo->onListCloses = [this] { command(IDC_FOLDER, NotifyListCloses); };

    list->onUserSelectionChange = [this] { command(IDC_LIST, NotifySelectionChanged); };
    // Every press of the left button refreshes the status once more, after
    // the list has handled the press.
    list->onLeftPress = [this] { postCommand(IDC_LIST, NotifySelectionChanged); };
    list->onMouseMove = [this](Qt::MouseButtons held, unsigned hit) {
        int buttons = 0;
        if (held & Qt::LeftButton) buttons |= ListLeftButton;
        if (held & Qt::RightButton) buttons |= ListRightButton;
        ListMouseMove(buttons, hit);
        if (tipRegistered && tipActive) tipTimer.start();
    };
    list->onRightPress = [](unsigned) { ListRightPress(); };
    list->onContextMenu = [this](QPoint at) {
        if (PrepareContextMenu()) listMenu->exec(at);
    };
    list->onKeyRelease = [](int key) {
        if (key == Qt::Key_Delete) PressListKey(ListKeyDelete);
    };
    list->onCtrlChar = [](char c) {
        if (c == 1) PressListKey(ListKeySelectAll);
        if (c == 3) PressListKey(ListKeyCopyAll);
    };
}

void MainWindow::createMenus()
{
    // The menus of the core's table, in order; the list's context menu also
    // stands blank in the menu bar.
    QMenuBar* bar = menuBar();
    QMenu* menus[MenuCount];
    for (int index = 0; index < MenuCount; index++) menus[index] = bar->addMenu(Translated("Menus", menuTitles[index]));
    for (int i = 0; i < menuItemCount; i++) {
        const MenuItem& item = menuItems[i];
        if (!item.text) {
            menus[item.menu]->addSeparator();
            continue;
        }
        QAction* action = menus[item.menu]->addAction(Translated("Menus", item.text));
        action->setData(item.id);
        action->setCheckable(item.tickable != 0);
        actions.append(action);
        const unsigned id = item.id;
        connect(action, &QAction::triggered, this, [this, id] { command(id, NotifyClicked, rightButtonChose ? 1 : 0); });
    }
    listMenu = menus[ListMenu];
    for (int index = 0; index < MenuCount; index++) {
        QMenu* menu = menus[index];
        menu->installEventFilter(this);
        connect(menu, &QMenu::aboutToShow, this, [this, index] { prepareMenu(index); });
    }
}

// The desktop's keys beside the program's own, each shown on its menu item.
// F1 gives Help anywhere in the window. Ctrl+Q closes the window as its
// close box does, so that long work stops first; its item, Exit, gives the
// program's own command. Ctrl+A and Ctrl+C stay the list's own keys: their
// items show them, and take them only while their menu is open.
void MainWindow::giveKeys()
{
    const QKeySequence quitKey(Qt::CTRL | Qt::Key_Q);
    action(IDM_HELP)->setShortcut(QKeySequence(Qt::Key_F1));
    const struct {
        unsigned id;
        QKeySequence key;
    } shown[] = { { IDM_EXIT, quitKey }, { IDM_SELALL, QKeySequence(Qt::CTRL | Qt::Key_A) },
                  { IDM_COPY, QKeySequence(Qt::CTRL | Qt::Key_C) } };
    for (const auto& item : shown) {
        action(item.id)->setShortcut(item.key);
        action(item.id)->setShortcutContext(Qt::WidgetShortcut);
    }
    QShortcut* quit = new QShortcut(quitKey, this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
}

QAction* MainWindow::action(unsigned id) const
{
    for (QAction* item : actions)
        if (item->data().toUInt() == id) return item;
    return nullptr;
}

void MainWindow::setStatusText(const char* text)
{
    if (statusHeld) {
        heldStatus = QString::fromUtf8(text);
        hasHeldStatus = true;
        return;
    }
    showStatus(QString::fromUtf8(text));
}

namespace {

// A status text and the font it is measured in, for FittedTextHeight.
struct StatusMeasure {
    QFont font;
    const QString* text;
};

// The text's width with the font at a pixel height.
int StatusWidthAt(int height, void* context)
{
    StatusMeasure* measure = static_cast<StatusMeasure*>(context);
    measure->font.setPixelSize(height);
    return QFontMetrics(measure->font).horizontalAdvance(*measure->text);
}

}   // namespace

// Shows a status text whole: in the label's own font where it fits the
// label, else in the same font at the greatest smaller size that does.
void MainWindow::showStatus(const QString& text)
{
    const int height = QFontInfo(statusFont).pixelSize();
    StatusMeasure measure = { statusFont, &text };
    const int fitted = FittedTextHeight(height, status->contentsRect().width(), StatusWidthAt, &measure);
    QFont shown = statusFont;
    if (fitted != height) shown.setPixelSize(fitted);
    if (status->font() != shown) status->setFont(shown);
    status->setText(text);
}

void MainWindow::holdPainting()
{
    statusHeld = true;
    list->holdPainting(true);
}

void MainWindow::releasePainting(bool withScrollBars)
{
    statusHeld = false;
    if (hasHeldStatus) {
        showStatus(heldStatus);
        hasHeldStatus = false;
    }
    status->repaint();
    if (withScrollBars) list->holdPainting(false);
    else list->paintNow(false);
}

void MainWindow::setTip(int index, const QByteArray& text)
{
    tipLineText = text;
    tipLine = index;
    tipRegistered = true;
}

void MainWindow::removeTip()
{
    tipRegistered = false;
    hideTip();
}

void MainWindow::activateTip(bool on)
{
    tipActive = on;
    if (!on) hideTip();
}

// Shows the tip of the line last registered while the pointer rests on the
// list, and no menu or list is open above it.
void MainWindow::showTipNow()
{
    if (!tipRegistered || !tipActive || !list->underMouse() || QApplication::activePopupWidget()) return;
    // The tip belongs to its line's rectangle: on a new line it moves there,
    // also when its text is the same as the last line's.
    QToolTip::showText(QCursor::pos(), QString::fromUtf8(tipLineText), list->viewport(), list->lineRect(tipLine),
                       TipShowsMs);
}

// Takes the tip on the screen away, and the one about to come.
void MainWindow::hideTip()
{
    tipTimer.stop();
    QToolTip::hideText();
}

// The tips' colours: the palette's tooltip colours, unless they are a light
// tip's in a dark palette (a theme that leaves Qt's pale yellow in place);
// then a shade of the window's own.
void MainWindow::followPalette()
{
    const QPalette colours = palette();
    QPalette tip = colours;
    const QColor window = colours.color(QPalette::Window);
    if (window.lightness() < HalfLightness && colours.color(QPalette::ToolTipBase).lightness() >= HalfLightness) {
        tip.setColor(QPalette::ToolTipBase, window.darker(TipShade));
        tip.setColor(QPalette::ToolTipText, colours.color(QPalette::WindowText));
    }
    QToolTip::setPalette(tip);
}

void MainWindow::applyTopMost(bool on)
{
    // Before the first showing the widget's flag is set.
    QWindow* handle = windowHandle();
    if (!handle) {
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
        return;
    }
    // The window's own flag changes without hiding it. Another client (a
    // pager, the window manager's menu) may have changed the state since
    // the flag was last set: the flag goes the other way first, so that the
    // window manager hears of the state wanted anew.
    if (handle->flags().testFlag(Qt::WindowStaysOnTopHint) == on) handle->setFlag(Qt::WindowStaysOnTopHint, !on);
    handle->setFlag(Qt::WindowStaysOnTopHint, on);
}

void MainWindow::showOptionBoxes(bool dsktpIniOn, bool oneStageOn)
{
    showingOptions = true;
    dsktpIni->setChecked(dsktpIniOn);
    oneStage->setChecked(oneStageOn);
    showingOptions = false;
}

void MainWindow::layoutControls()
{
    if (!list) return;   // a size change while the window is being built
    ResizeLayout layout;
    ComputeResizeLayout(unit, (unsigned)client->width(), (unsigned)client->height(), &layout);
    combo->setGeometry(combo->x(), combo->y(), layout.folderWidth, combo->height());
    search->move(layout.searchX, layout.searchY);
    remove->move(layout.deleteX, layout.deleteY);
    list->setGeometry(list->x(), list->y(), layout.listWidth, layout.listHeight);
}

// The window's events and commands follow, in the order in which the Win32
// window procedure handles the same ones.

// 1 once after a close was refused during long work.
bool MainWindow::takeCloseRequest()
{
    bool requested = closeRequested;
    closeRequested = false;
    return requested;
}

void MainWindow::reportNotOpened()
{
    setStatusText(Translated(WindowContext, NothingOpensText).toUtf8().constData());
}

// Saves the settings and lets the window close, unless long work runs.
void MainWindow::closeEvent(QCloseEvent* event)
{
    // During long work the request is refused and stops the work; it is
    // carried out once the work has unwound.
    if (!AdmitClose()) {
        closeRequested = true;
        event->ignore();
        return;
    }
    SaveSettings();
    event->accept();
}

// Grays and ticks the items of the menu that opens as the core's menu table
// says: the Edit items on an empty list, the Set'g options by their state.
// The times tip goes: it would stand over the menu.
void MainWindow::prepareMenu(int menu)
{
    hideTip();
    rightButtonChose = false;
    PrepareMenu(menu);
    int count;
    const MenuItem* items = MenuItemsOf(menu, &count);
    for (const MenuItem* item = items; item < items + count; item++) {
        if (!item->id) continue;
        const int state = MenuItemState(item->id);
        action(item->id)->setEnabled(!(state & ItemGrayed));
        if (item->tickable) action(item->id)->setChecked(state & ItemTicked);
    }
}

// Notes which button chose a menu item: the right one marks its command.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (qobject_cast<QMenu*>(watched)) {
        if (event->type() == QEvent::MouseButtonRelease)
            rightButtonChose = static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
        else if (event->type() == QEvent::KeyPress)
            rightButtonChose = false;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Takes a drag that carries URLs.
void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// The first dropped item becomes the folder text when it is a folder; its
// path is taken as the bytes the URL carries, also when they are not UTF-8.
void MainWindow::dropEvent(QDropEvent* event)
{
    QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    QByteArray path = QByteArray::fromPercentEncoding(urls.first().path(QUrl::FullyEncoded).toLatin1());
    event->acceptProposedAction();
    char folder[PATH_MAX];
    if (path.isEmpty() || !AbsoluteFolder(path.constData(), folder, sizeof(folder))) return;
    DropFolder(folder, int(strlen(folder)));
}

// Carries out a command the busy gate lets through.
void MainWindow::command(unsigned id, int code, int arg)
{
    if (!AdmitCommand(code)) return;
    CarryOutCommand(id, code, arg);
}

// Carries out a command once the event loop is back.
void MainWindow::postCommand(unsigned id, int code, int arg)
{
    QTimer::singleShot(0, this, [this, id, code, arg] { command(id, code, arg); });
}

// The list has the focus whenever the window becomes active; the tips
// follow a new palette.
void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) list->setFocus();
    if (event->type() == QEvent::PaletteChange) followPalette();
}

// Records the rectangle, pulling it back onto the screens first.
void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    trackWindowRect(true);
}

// Records the rectangle as resized.
void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    trackWindowRect(false);
}
