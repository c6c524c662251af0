#include "QtPort.h"
#include "AppState.h"

Port* QtPort(MainWindow* window)
{
    static Port table;
    app.window = window;
    if (!table.pumpStep) FillPortParts(&table, PosixRules);
    return &table;
}
