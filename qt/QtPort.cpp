#include "QtPort.h"
#include "AppState.h"

Port* QtPort(MainWindow* window)
{
    static Port table;
    app.window = window;
    if (!table.pumpStep) {
        table.rules = PosixRules;
        FillFilesPort(&table);
        FillControlsPort(&table);
        FillLongWorkPort(&table);
        FillDesktopPort(&table);
    }
    return &table;
}
