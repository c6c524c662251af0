// Long work on Linux: the held painting of the list and status line, and
// one step of the event loop, with the keys that cancel the work.
#include "AppState.h"
#include "MainWindow.h"
#include "QtPort.h"
#include "../core/PortParts.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>

// Sees every event of the program first while long work runs: Escape and X
// cancel it, and typed characters are dropped, as keys give no characters
// during long work on Win32 either. With Alt held a key passes, as a menu's.
class LongWorkFilter : public QObject {
public:
    bool cancelKey = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (!core || core->busy == Idle) return false;
        QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
        QKeyEvent* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & Qt::AltModifier) return false;
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_X) {
            cancelKey = true;
            return true;
        }
        return type == QEvent::KeyPress && !key->text().isEmpty() && key->text()[0].isPrint();
    }
};

// The filter app holds, installed on the application once.
static LongWorkFilter* Filter()
{
    if (!app.longWorkFilter) {
        app.longWorkFilter = new LongWorkFilter;
        qApp->installEventFilter(app.longWorkFilter);
    }
    return static_cast<LongWorkFilter*>(app.longWorkFilter);
}

// Keeps the list and the status line from drawing each change as it comes.
static void HoldPainting() { app.window->holdPainting(); }

// Draws the status line and the list as they stand, and lets them draw again.
static void ReleasePainting(int withScrollBars) { app.window->releasePainting(withScrollBars != 0); }

// How often long work runs the whole event loop: the display's input, the
// accessibility bus and timers wait at most this long. At the steps between,
// only what was posted to the window thread is delivered (a key or click
// posted, a queued command), which costs a fraction of the loop's pass.
static const qint64 FullPumpNs = 4 * 1000 * 1000;

// One pass of the event loop, never waiting. A close request that came
// meanwhile ends the work at once and is carried out once it has unwound.
static int PumpStep()
{
    LongWorkFilter* filter = Filter();
    filter->cancelKey = false;
    if (!app.sinceFullPump.isValid() || app.sinceFullPump.nsecsElapsed() >= FullPumpNs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        app.sinceFullPump.start();
    } else {
        QCoreApplication::sendPostedEvents();
    }
    if (app.window->takeCloseRequest()) {
        QTimer::singleShot(0, app.window, [] { app.window->close(); });
        return PumpClosing;
    }
    return filter->cancelKey ? PumpCancelKey : PumpGoOn;
}

static void Pause(int milliseconds)
{
    QThread::msleep((unsigned long)milliseconds);
}

// Milliseconds since the first call.
static uint32_t ClockMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return (uint32_t)clock.elapsed();
}

static int ShiftDown()
{
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
}

void FillLongWorkPort(Port* table)
{
    Filter();
    LONG_WORK_PORT_ENTRIES(FILL_PORT_ENTRY)
}
