#include "Win32Port.h"

Port* Win32Port()
{
    static Port table;
    if (!table.pumpStep) FillPortParts(&table, Win32Rules);
    return &table;
}
