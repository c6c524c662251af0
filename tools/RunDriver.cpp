// Runs the Linux program on a folder as tools/run.sh shows it: the start-up
// and the search exactly as the program does them, then the status line and
// the found folders printed, the window made tall enough to show every line
// (up to a screenful), saved as a picture and closed.
//
//   qx_run [--stay] FOLDER SCREENSHOT.png
//
// With --stay the window stays open until it is closed.
#include "../qt/Language.h"
#include "../qt/MainWindow.h"
#include "../qt/ResultList.h"
#include "../qt/Startup.h"
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <stdio.h>
#include <string.h>
#include <vector>

enum {
    MostGrowth = 800,           // pixels the window may grow by at once to show its lines
    GrowPasses = 3
};

int main(int argc, char** argv)
{
    bool stay = argc > 1 && strcmp(argv[1], "--stay") == 0;
    if (stay) {
        argv[1] = argv[0];
        argv++;
        argc--;
    }
    if (argc != 3) {
        fputs("usage: qx_run [--stay] FOLDER SCREENSHOT.png\n", stderr);
        return 2;
    }
    QApplication application(argc, argv);
    InstallTranslations();
    MainWindow window;
    char* programArgs[] = { argv[0], argv[1], nullptr };
    int searchFolder = 0;
    if (StartProgram(2, programArgs, &window, &searchFolder) >= 0 || !searchFolder) {
        fprintf(stderr, "qx_run: %s is no folder\n", argv[1]);
        return 1;
    }
    // The search start-up posted, then what it left to do.
    QApplication::processEvents();
    QApplication::processEvents();

    printf("status: %s\n", window.statusLabel()->text().toLocal8Bit().constData());
    ResultList* list = window.resultList();
    // Grown until every line shows: the first size change also lets the
    // window take its frame into account, which may take back some height.
    for (int pass = 0; pass < GrowPasses && list->count() > 0; pass++) {
        const int shortBy = list->lineRect(0).height() * list->count() - list->viewport()->height();
        if (shortBy <= 0) break;
        window.resize(window.width(), window.height() + qMin(shortBy, int(MostGrowth)));
        QApplication::processEvents();
    }
    std::vector<char> line(8192);
    for (int i = 0; i < list->count(); i++) {
        list->text(i, line.data(), (int)line.size());
        printf("%s\n", line.data());
    }
    if (!window.grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) fprintf(stderr, "qx_run: no screenshot\n");
    fflush(stdout);
    if (stay) return application.exec();
    window.close();
    return 0;
}
