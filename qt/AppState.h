// The Linux program's one state record: the core's state, then what the Qt
// shell keeps beside it.
#pragma once
#include "PosixFiles.h"
#include "../core/CoreState.h"
#include <QByteArray>
#include <QList>

class MainWindow;
class QObject;

struct AppState : CoreState {
    MainWindow* window;             // the main window the port works
    QObject* longWorkFilter;        // sees every event first while long work runs

    DeletionTarget deletion;        // the one folder being deleted; the core deletes one at a time

    QByteArray clipboardBlock;      // the block being filled for the clipboard
    QList<QByteArray> clipboardPaths;   // the exact paths copied into it

    QByteArray settingsPath;        // the settings file; empty when no place could be found
};

extern AppState app;

// Clears the core's part of the record, for a new start of the core.
void ClearCoreState();
