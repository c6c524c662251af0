#include "Status.h"
#include "Decimal.h"
#include "Texts.h"

void FormatFolderCounts(char text[StatusTextSize], uint32_t first, uint32_t second)
{
    char* out = AppendDecimal(text, first, 1);
    out = AppendText(out, " / ");
    out = AppendDecimal(out, second, 1);
    out = AppendText(out, " Folders");
    *out = 0;
}

void FormatMovedCount(char text[StatusTextSize], uint32_t count)
{
    char* out = AppendDecimal(text, count, 1);
    out = AppendText(out, " ");
    out = AppendText(out, MovedText);
    *out = 0;
}

void UpdateStatus(StatusMode mode)
{
    char text[StatusTextSize];
    if (mode == StatusReset) {
        port->listClear();
        port->listSetExtent(0);
        core->resultCount = 0;
        core->scannedCount = 0;
        core->selectedCount = 0;
        core->maxTextWidth = 0;
        AppendText(text, NotYetText)[0] = 0;
    } else {
        if (mode == StatusRecount) core->resultCount = (uint32_t)port->listCount();
        if (core->resultCount != 0) {
            core->selectedCount = (uint32_t)port->listSelectedCount();
            FormatFolderCounts(text, core->selectedCount, core->resultCount);
        } else {
            core->selectedCount = 0;
            AppendText(text, NoFolderText)[0] = 0;
        }
    }
    port->setStatus(text);
    port->enableDelete(core->selectedCount != 0);
}

int NamesLine(uint32_t value)
{
    return value < core->resultCount;
}
