#include "Win32Port.h"

Port* Win32Port()
{
    static Port table;
    if (!table.pumpStep) {
        table.rules = Win32Rules;
        FillFilesPort(&table);
        FillControlsPort(&table);
        FillLongWorkPort(&table);
        FillDesktopPort(&table);
    }
    return &table;
}
