#include "Status.h"
#include "Decimal.h"
#include "Texts.h"

void FormatFolderCounts(char text[StatusTextSize], uint32_t first, uint32_t second)
{
    char numbers[2][DecimalDigitsMax + 1];
    *AppendDecimal(numbers[0], first, 1) = 0;
    *AppendDecimal(numbers[1], second, 1) = 0;
    const char* values[] = { numbers[0], numbers[1] };
    FillText(text, StatusTextSize, ShownText(FolderCountsStatus), values, 2, "\n");
}

void FormatMovedCount(char text[StatusTextSize], uint32_t count)
{
    char number[DecimalDigitsMax + 1];
    *AppendDecimal(number, count, 1) = 0;
    const char* values[] = { number };
    FillText(text, StatusTextSize, ShownText(MovedStatus), values, 1, "\n");
}

// 1 when the counts are of folders, not lines: Nested folders is on.
static int CountsFolders()
{
    return OptionOn(core->settings.nested);
}

uint32_t FoundCount()
{
    return CountsFolders() ? core->foundFolders : core->resultCount;
}

// The folders the lines stand for, all of them or the selected ones only.
static uint32_t FoldersOfLines(int selectedOnly)
{
    uint32_t folders = 0;
    for (int i = 0; i < (int)core->resultCount; i++) {
        if (selectedOnly && port->listSelected(i) <= 0) continue;
        LineFolder line = {};
        folders += port->listFolder(i, &line) && line.folders > 0 ? line.folders : 1;
    }
    return folders;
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
        core->foundFolders = 0;
        core->maxTextWidth = 0;
        AppendWithin(text, text + StatusTextSize - 1, ShownText(NotYetStatus))[0] = 0;
    } else {
        if (mode == StatusRecount) core->resultCount = (uint32_t)port->listCount();
        if (core->resultCount != 0) {
            core->selectedCount = (uint32_t)port->listSelectedCount();
            if (CountsFolders()) {
                core->foundFolders = FoldersOfLines(0);
                FormatFolderCounts(text, core->selectedCount ? FoldersOfLines(1) : 0, core->foundFolders);
            } else {
                FormatFolderCounts(text, core->selectedCount, core->resultCount);
            }
        } else {
            core->selectedCount = 0;
            AppendWithin(text, text + StatusTextSize - 1, ShownText(NoFolderStatus))[0] = 0;
        }
    }
    port->setStatus(text);
    port->enableDelete(core->selectedCount != 0);
}

int NamesLine(uint32_t value)
{
    return value < core->resultCount;
}
