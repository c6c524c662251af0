#include "QtPort.h"
#include "AppState.h"
#include "MainWindow.h"

Port* QtPort(MainWindow* window)
{
    static Port table;
    app.window = window;
    app.language = window->language();
    if (!table.pumpStep) FillPortParts(&table, PosixRules);
    return &table;
}
