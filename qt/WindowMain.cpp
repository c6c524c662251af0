// The window program, a module the Linux program loads when a window is
// wanted: quarnevix [FOLDER]. Reads the settings, shows the window and
// searches FOLDER at once when it names a folder.
#include "Language.h"
#include "MainWindow.h"
#include "Startup.h"
#include "../posix/WindowModule.h"
#include "../res/resource.h"
#include <QApplication>

extern "C" __attribute__((visibility("default"))) int QuarnevixWindowMain(int argc, char** argv)
{
    int answered = AnswerEarlyArguments(argc, argv);
    if (answered >= 0) return answered;
    ReadStartFolderAhead(argc, argv);
    QApplication application(argc, argv);
    // The desktop entry the window belongs to: Wayland compositors take the
    // window's icon and name from it.
    QGuiApplication::setDesktopFileName(APP_ID);
    InstallTranslations();
    MainWindow window;
    int searchFolder = 0;
    answered = StartProgram(argc, argv, &window, &searchFolder);
    if (answered >= 0) return answered;
    // A start folder's search runs from the event loop, once the window is up.
    return application.exec();
}

// The entry has the type the loader calls it by.
[[maybe_unused]] static WindowModuleEntry* const entryAsLoaded = QuarnevixWindowMain;
