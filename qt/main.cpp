// The Linux program: quarnevix [FOLDER]. Reads the settings, shows the
// window and searches FOLDER at once when it names a folder.
#include "MainWindow.h"
#include "QtPort.h"
#include "SettingsFile.h"
#include "../core/Arguments.h"
#include "../core/CoreState.h"
#include "../core/History.h"
#include "../core/LongWork.h"
#include "../core/Startup.h"
#include "../res/resource.h"
#include <QApplication>
#include <QSessionManager>
#include <QTimer>
#include <stdio.h>
#include <string.h>

static const char usage[] =
    "Usage: quarnevix [FOLDER]\n"
    "Finds the empty folders under FOLDER and deletes them, into the trash or for good.\n"
    "With FOLDER the search starts at once. A folder whose name begins with '-'\n"
    "is given as ./-name, or after --.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n";

// The one state record of the core.
static CoreState state;

// Prints what --help, --version or a wrong argument asks for; -1 when the
// program is to start.
static int AnswerArguments(int argc, char** argv)
{
    ParsedArguments parsed = ParseArguments(argc, argv);
    switch (parsed.action) {
    case PrintUsage:
        fputs(usage, stdout);
        return 0;
    case PrintVersion:
        printf("quarnevix %s\n", APP_VERSION_TEXT);
        return 0;
    case BadArguments:
        if (parsed.offending[0] == '-') fprintf(stderr, "quarnevix: unrecognized option '%s'\n", parsed.offending);
        else fprintf(stderr, "quarnevix: extra operand '%s'\n", parsed.offending);
        fputs("Try 'quarnevix --help' for more information.\n", stderr);
        return 2;
    }
    return -1;
}

int main(int argc, char** argv)
{
    // --help and --version answer without a display.
    ParsedArguments early = ParseArguments(argc, argv);
    if (early.action == PrintUsage || early.action == PrintVersion) return AnswerArguments(argc, argv);

    QApplication application(argc, argv);
    // What is left once Qt has taken its own options.
    int answered = AnswerArguments(argc, argv);
    if (answered >= 0) return answered;
    const char* startFolder = ParseArguments(argc, argv).folder;

    ChooseSettingsFile();
    MainWindow window;
    AttachCore(&state, QtPort(&window));
    int width = window.width(), height = window.height();
    state.settings.windowRect = { 0, 0, width, height };
    LoadSettings();
    window.showAtStoredRect();

    // The session's end saves the settings, as closing does; during long
    // work the session is asked to wait, and the work stops.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, [](QSessionManager& manager) {
        if (!AdmitClose()) {
            manager.cancel();
            return;
        }
        SaveSettings();
    });

    if (startFolder && strlen(startFolder) < (size_t)PosixRules.folderTextLimit && ShouldSearchAtStart(startFolder)) {
        port->setFolderText(startFolder);
        QTimer::singleShot(0, &window, [&window] { window.command(IDC_SEARCH); });
    }
    return application.exec();
}
