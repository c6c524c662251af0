// The Linux program: quarnevix [FOLDER]. Reads the settings, shows the
// window and searches FOLDER at once when it names a folder. With --list or
// --delete it runs without a window, before anything of Qt is made.
#include "MainWindow.h"
#include "Startup.h"
#include "../cli/ScriptMode.h"
#include "../core/ScriptArguments.h"
#include "../res/resource.h"
#include <QApplication>

int main(int argc, char** argv)
{
    if (IsScriptCommandLine(argc, argv)) return RunScriptMode(argc, argv);
    int answered = AnswerEarlyArguments(argc, argv);
    if (answered >= 0) return answered;
    QApplication application(argc, argv);
    // The desktop entry the window belongs to: Wayland compositors take the
    // window's icon and name from it.
    QGuiApplication::setDesktopFileName(APP_ID);
    MainWindow window;
    int searchFolder = 0;
    answered = StartProgram(argc, argv, &window, &searchFolder);
    if (answered >= 0) return answered;
    // A start folder's search runs from the event loop, once the window is up.
    return application.exec();
}
