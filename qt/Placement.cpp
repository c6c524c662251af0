// Keeping the main window on the screens, recording its normal-state
// rectangle, and placing the dialogs at its client corner.
#include "MainWindow.h"
#include "AppState.h"
#include "../core/PlacementMath.h"
#include "../core/Settings.h"
#include <QGuiApplication>
#include <QScreen>
#include <QVector>

// The screens as the placement arithmetic takes them.
static QVector<PlaceScreen> Screens()
{
    QVector<PlaceScreen> screens;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry(), w = screen->availableGeometry();
        const PlaceScreen place = { { g.left(), g.top(), g.left() + g.width(), g.top() + g.height() },
                                    { w.left(), w.top(), w.left() + w.width(), w.top() + w.height() } };
        screens.append(place);
    }
    return screens;
}

// Shows the window first at the stored rectangle, the options as stored.
void MainWindow::showAtStoredRect()
{
    const SettingsBlock& settings = core->settings;
    showOptionBoxes(settings.dsktpIni != 0, settings.oneStage != 0);
    applyTopMost(OptionOn(settings.topMost));
    // Shown as a move to the stored rectangle would leave it: no larger than
    // the work area, and pulled back onto the screens.
    const ScreenRect& r = settings.windowRect;
    const PlaceRect stored = { r.left, r.top, r.right, r.bottom };
    const QVector<PlaceScreen> screens = Screens();
    PlaceRect shown;
    StoredWindowPlace(&stored, screens.constData(), int(screens.size()), captionHalf(), &shown);
    storedOuterSize = QSize(shown.right - shown.left, shown.bottom - shown.top);
    // Kept as shown, also where no move or resize follows (no window manager).
    KeepWindowRect(shown.left, shown.top, shown.right, shown.bottom);
    move(shown.left, shown.top);
    resize(storedOuterSize);
    show();
}

// Half the height of what the window manager's frame puts above the client
// area; 0 while the frame is not known.
int MainWindow::captionHalf() const
{
    return (geometry().top() - frameGeometry().top()) / 2;
}

// Records the outer rectangle while the window is shown in its normal
// state, pulling it back toward a screen first when it moved off one.
void MainWindow::trackWindowRect(bool moved)
{
    if (!isVisible() || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    QRect outer = frameGeometry();
    // The stored size is the outer one, frame included: once the window
    // manager's frame is known, the client size is made smaller by it, so
    // that the window does not grow by its frame from run to run.
    if (storedOuterSize.isValid()) {
        QSize frameExtra = outer.size() - size();
        if (!frameExtra.isNull()) {
            resize(storedOuterSize - frameExtra);
            storedOuterSize = QSize();
            outer = frameGeometry();
            // The frame came round the window where it was shown: that
            // place is checked again as a move is.
            moved = true;
        }
    }
    if (moved && clampDepth < 2) {
        const PlaceRect r = { outer.left(), outer.top(), outer.left() + outer.width(), outer.top() + outer.height() };
        const QVector<PlaceScreen> screens = Screens();
        int32_t left, top;
        if (PullOntoScreens(&r, screens.constData(), int(screens.size()), captionHalf(), &left, &top)) {
            clampDepth++;
            move(left, top);
            clampDepth--;
            outer = frameGeometry();
        }
    }
    KeepWindowRect(outer.left(), outer.top(), outer.left() + outer.width(), outer.top() + outer.height());
}

// The client area's top left corner on the screen, by the stored rectangle.
QPoint MainWindow::clientCorner() const
{
    const ScreenRect& r = core->settings.windowRect;
    QPoint offset = client->mapTo(this, QPoint(0, 0)) + (geometry().topLeft() - frameGeometry().topLeft());
    return QPoint(r.left, r.top) + offset;
}

// Gives a dialog the program's icon and puts it at the client corner, on the screen.
void MainWindow::placeDialog(QWidget* dialog) const
{
    dialog->setWindowIcon(windowIcon());
    QSize size = dialog->sizeHint().expandedTo(dialog->minimumSizeHint());
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    QPoint corner = clientCorner();
    dialog->move(PopupCoordinate(corner.x(), size.width(), screen.width()),
                 PopupCoordinate(corner.y(), size.height(), screen.height()));
}
