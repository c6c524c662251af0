#include "PaintWatch.h"
#include "BenchClock.h"
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

PaintWatch::PaintWatch()
{
    QCoreApplication::instance()->installEventFilter(this);
}

void PaintWatch::watch(QWidget* target)
{
    window = target;
}

// A widget window paints in one pass, top-level first and its children after
// it, then flushes, all within the handling of an expose or an update
// request. Such an event is handed on here and the clock read once it has
// been handled: when the window's own paint came during it, the window
// stands painted and flushed.
bool PaintWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (!window || painted) return false;
    QEvent::Type type = event->type();
    if (type == QEvent::Paint && watched == window) {
        sawPaint = true;
        return false;
    }
    if (type != QEvent::Expose && type != QEvent::UpdateRequest) return false;
    if (watched != window && watched != window->windowHandle()) return false;
    watched->event(event);
    if (sawPaint) {
        painted = NowNs();
        QCoreApplication::instance()->removeEventFilter(this);
        if (onPainted) onPainted();
    }
    // Handled here in full: the application does not hand it on again.
    return true;
}
