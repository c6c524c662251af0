// The Linux program's one state record: the core's state, then what the Qt
// shell keeps beside it.
#pragma once
#include "../core/CoreState.h"
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QSize>

class MainWindow;
class QObject;

struct AppState : CoreState {
    MainWindow* window;             // the main window the port works
    QObject* longWorkFilter;        // sees every event first while long work runs
    QElapsedTimer sinceFullPump;    // since long work last ran the whole event loop

    QByteArray clipboardBlock;      // the block being filled for the clipboard
    QList<QByteArray> clipboardPaths;   // the exact paths copied into it

    QByteArray settingsPath;        // the settings file; empty when no place could be found

    // The main window's own state; each new window starts it afresh.
    int fontUnit;                   // the layout unit U, in pixels
    bool statusHeld;                // long work holds the status text back,
    bool hasHeldStatus;             // and holds this one
    QByteArray heldStatus;
    QByteArray tipLineText;         // the times tip's text, for line tipLine
    int tipLine;
    bool tipRegistered;
    bool tipActive;
    bool showingOptions;            // the check boxes are being set, not clicked
    bool closeRequested;            // a close refused during long work, carried out after it
    int clampDepth;                 // pulls onto the screens running, nested through their own moves
    bool rightButtonChose;          // the right button chose the menu item
    QSize storedOuterSize;          // the stored size, until the frame's size is known
};

extern AppState app;

// Clears the core's part of the record, for a new start of the core.
void ClearCoreState();

// Starts the main window's part of the record afresh, for a new window.
void ResetWindowState();
