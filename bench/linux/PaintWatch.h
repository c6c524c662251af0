// Notes when a top-level window has been painted for the first time: its
// widgets drawn and the result handed to the window system (the backing
// store flushed), the moment a user could first see it.
#pragma once
#include <QObject>
#include <functional>
#include <stdint.h>

class QWidget;

class PaintWatch : public QObject {
public:
    // Watches the application's events from now on; call watch() once the
    // window exists. The watch takes itself off after the first paint.
    PaintWatch();

    void watch(QWidget* window);

    // The clock (NowNs) once the first paint was flushed; 0 until then.
    int64_t paintedNs() const { return painted; }

    // Called once, right after the first paint.
    std::function<void()> onPainted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window = nullptr;
    bool sawPaint = false;
    int64_t painted = 0;
};
