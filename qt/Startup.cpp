#include "Startup.h"
#include "../posix/FolderPath.h"
#include "MainWindow.h"
#include "../posix/FolderInfo.h"
#include "QtPort.h"
#include "../posix/ReadAhead.h"
#include "SettingsFile.h"
#include "../core/Arguments.h"
#include "AppState.h"
#include "../core/LongWork.h"
#include "../core/Settings.h"
#include "../core/Startup.h"
#include "../core/Texts.h"
#include "Version.h"     // written by the build (core/Version.h.in)
#include <QGuiApplication>
#include <QSessionManager>
#include <limits.h>
#include <stdio.h>
#include <string.h>

static const char usage[] =
    "Usage: quarnevix [FOLDER]\n"
    "Finds the empty folders under FOLDER and deletes them, into the trash or for good.\n"
    "With FOLDER the search starts at once. A folder whose name begins with '-'\n"
    "is given as ./-name, or after --.\n"
    "Without a window, for scripts: quarnevix --list FOLDER or --delete FOLDER;\n"
    "'quarnevix --list --help' tells more.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n";

// 1 for the options that QApplication takes for itself (its own and those of
// QGuiApplication and the X11 platform); the others are the program's.
static int IsQtOption(const char* arg)
{
    static const char* const options[] = {
        "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qmljsdebugger",
        "-qwindowgeometry", "-qwindowicon", "-qwindowtitle", "-reverse", "-session", "-style",
        "-stylesheet", "-widgetcount", "-display", "-geometry", "-name", "-title", "-visual",
        "-ncols", "-cmap", "-nograb", "-dograb", "-sync", "-dialogs",
    };
    for (const char* option : options)
        if (strcmp(arg, option) == 0 || (arg[1] == '-' && strcmp(arg + 1, option) == 0)) return 1;
    return 0;
}

// Prints what --help, --version or a wrong argument asks for; -1 when the
// program is to start.
static int Answer(const ParsedArguments& parsed)
{
    switch (parsed.action) {
    case PrintUsage:
        fputs(usage, stdout);
        return 0;
    case PrintVersion:
        printf("quarnevix %s\n%s", APP_VERSION_TEXT, VersionNotice);
        return 0;
    case BadArguments:
        if (parsed.offending[0] == '-') fprintf(stderr, "quarnevix: unrecognized option '%s'\n", parsed.offending);
        else fprintf(stderr, "quarnevix: extra operand '%s'\n", parsed.offending);
        fputs("Try 'quarnevix --help' for more information.\n", stderr);
        return 2;
    }
    return -1;
}

int AnswerEarlyArguments(int argc, char** argv)
{
    ParsedArguments parsed = ParseArguments(argc, argv);
    if (parsed.action == BadArguments && IsQtOption(parsed.offending)) return -1;
    return Answer(parsed);
}

void ReadStartFolderAhead(int argc, char** argv)
{
    ParsedArguments parsed = ParseArguments(argc, argv);
    char folder[PATH_MAX];
    if (parsed.action == RunWithArguments && parsed.folder && AbsoluteFolder(parsed.folder, folder, sizeof(folder)))
        StartReadAhead(folder);
}

int StartProgram(int argc, char** argv, MainWindow* window, int* searchFolder)
{
    ParsedArguments parsed = ParseArguments(argc, argv);
    int answered = Answer(parsed);
    if (answered >= 0) return answered;
    *searchFolder = 0;

    ChooseSettingsFile();
    AttachCore(&app, QtPort(window));
    KeepWindowRect(0, 0, window->width(), window->height());
    LoadSettings();
    window->showAtStoredRect();

    // The session's end saves the settings, as closing does; during long
    // work the session is asked to wait, and the work stops.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, [](QSessionManager& manager) {
        if (!AdmitClose()) {
            manager.cancel();
            return;
        }
        SaveSettings();
    });

    // The start folder as an absolute path, so that its lines, its history
    // entry and the trash name the folder wherever the program runs next.
    char folder[PATH_MAX];
    if (parsed.folder && AbsoluteFolder(parsed.folder, folder, sizeof(folder))) *searchFolder = SearchAtStart(folder);
    return -1;
}
