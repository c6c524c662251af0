// The Linux program's one state record: the core's state, then what the Qt
// shell's ports keep beside it. The window keeps its own state itself.
#pragma once
#include "../core/CoreState.h"
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>

class MainWindow;
class QObject;

struct AppState : CoreState {
    MainWindow* window;             // the main window the port works
    QObject* longWorkFilter;        // sees every event first while long work runs
    QElapsedTimer sinceFullPump;    // since long work last ran the whole event loop

    QByteArray clipboardBlock;      // the block being filled for the clipboard
    QList<QByteArray> clipboardPaths;   // the exact paths copied into it

    QByteArray settingsPath;        // the settings file; empty when no place could be found
};

extern AppState app;

// Clears the core's part of the record, for a new start of the core.
void ClearCoreState();
