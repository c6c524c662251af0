// The start-up reference of the benchmark's Linux side: QApplication and one
// plain QWidget of the program window's size, shown, timed to its first
// paint as the runner times the program's; then it quits. With TEXT the
// window also shows TEXT in a label, and so pays for the font database that
// any window with text loads at its first text.
//
//   qx_linux_bare_window WIDTH HEIGHT [TEXT]
//
// Prints the same clock keys as qx_linux_runner: launch_ns, process_start_ns,
// main_ns, application_ns, started_ns (shown), painted_ns and idle_ns, and
// the resident set at idle and at its peak.
#include "BenchClock.h"
#include "PaintWatch.h"
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

enum { MaxDrainPasses = 100000 };

int main(int argc, char** argv)
{
    int64_t mainNs = NowNs();
    if (argc != 3 && argc != 4) {
        fputs("usage: qx_linux_bare_window WIDTH HEIGHT [TEXT]\n", stderr);
        return 2;
    }
    int width = atoi(argv[1]), height = atoi(argv[2]);
    QApplication application(argc, argv);
    int64_t applicationNs = NowNs();
    PaintWatch paint;
    QWidget window;
    paint.watch(&window);
    window.resize(width, height);
    if (argc == 4) (new QLabel(argv[3], &window))->move(0, 0);
    window.show();
    int64_t shownNs = NowNs();
    paint.onPainted = [&] {
        QTimer::singleShot(0, &window, [&] {
            QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
            for (int pass = 0; pass < MaxDrainPasses && dispatcher->processEvents(QEventLoop::AllEvents); pass++) {
            }
            int64_t idle = NowNs();
            printf("launch_ns=%lld\n", (long long)LaunchNs());
            printf("process_start_ns=%lld\n", (long long)ProcessStartNs());
            printf("main_ns=%lld\n", (long long)mainNs);
            printf("application_ns=%lld\n", (long long)applicationNs);
            printf("started_ns=%lld\n", (long long)shownNs);
            printf("painted_ns=%lld\n", (long long)paint.paintedNs());
            printf("idle_ns=%lld\n", (long long)idle);
            printf("rss_idle=%llu\n", (unsigned long long)StatusBytes("VmRSS"));
            printf("rss_peak=%llu\n", (unsigned long long)StatusBytes("VmHWM"));
            printf("platform=%s\n", QGuiApplication::platformName().toLocal8Bit().constData());
            fflush(stdout);
            QCoreApplication::exit(0);
        });
    };
    return application.exec();
}
