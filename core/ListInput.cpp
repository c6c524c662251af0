#include "ListInput.h"
#include "CoreState.h"
#include "Commands.h"
#include "Desktop.h"
#include "Status.h"
#include "Texts.h"
#include "Decimal.h"
#include <string.h>

// Appends a line break and the count of folders a line stands for to the
// tip's text of length bytes, as much of it as fits.
static void AppendFoldersLine(char* text, int length, uint32_t folders)
{
    char count[DecimalDigitsMax + 1];
    *AppendDecimal(count, folders, 1) = 0;
    const char* values[] = { count };
    const char* lineBreak = ShownTimesWords().lineBreak;
    int breakLength = (int)strlen(lineBreak);
    if (length + breakLength >= TipTextSize) return;
    memcpy(text + length, lineBreak, (size_t)breakLength);
    FillText(text + length + breakLength, TipTextSize - length - breakLength, ShownText(FoldersTipLine), values, 1, lineBreak);
}

// Puts up the times tip for line index when its folder's times can be read;
// a line that stands for more folders than its own says how many.
static void AddTimesTool(int index)
{
    if (port->listText(index, core->contextLine.text, PathCapacity) < 0) return;
    LocalTime times[3];
    if (!port->folderTimes(core->contextLine.text, times)) return;
    int length = FormatTimesText(core->tipText, times, ShownTimesWords());
    LineFolder line = {};
    if (port->listFolder(index, &line) && line.folders > 1) AppendFoldersLine(core->tipText, length, line.folders);
    port->addTip(index, core->tipText);
}

void ListMouseMove(int buttons, uint32_t hit)
{
    if (core->busy != Idle) return;
    if (hit == core->hoverIndex) return;
    core->hoverIndex = hit;
    if (buttons & ListLeftButton) {
        if (!NamesLine(hit)) return;
        port->listSelect((int)hit, port->listSelected((int)hit) == 0);
        UpdateStatus(StatusRefresh);
    } else if (buttons & ListRightButton) {
        port->listSetCaret((int)hit);
    } else if (OptionOn(core->settings.tipTime)) {
        port->removeTip();
        if (NamesLine(hit)) AddTimesTool((int)hit);
    }
}

void ListRightPress()
{
    port->listSetCaret((int)core->hoverIndex);
    port->focusList();
}

int PrepareContextMenu()
{
    if (!NamesLine(core->hoverIndex)) return 0;
    ContextLine& line = core->contextLine;
    line.length = port->listText((int)core->hoverIndex, line.text, PathCapacity);
    return line.length >= 0;
}

void PressListKey(int key)
{
    if (key == ListKeyDelete) {
        port->postCommand(IDC_DELETE, 1);
        return;
    }
    if (core->busy != Idle) return;
    if (key == ListKeySelectAll) CarryOutCommand(IDM_SELALL, NotifyClicked, 0);
    else if (key == ListKeyCopyAll) CopyToClipboard(-1);
}
