#include "Commands.h"
#include "CoreState.h"
#include "Delete.h"
#include "History.h"
#include "Search.h"
#include "Selection.h"
#include "Status.h"
#include "../res/resource.h"

// The Set'g options in the order of their commands, Top Most first.
static uint32_t SettingsBlock::* const setgOptions[] = {
    &SettingsBlock::topMost, &SettingsBlock::recycle, &SettingsBlock::tipTime
};
enum { SetgTopMost = 0, SetgRecycle = 1, SetgTipTime = 2 };

// Stores a check box's state in its option and empties the result list.
static void SetOptionBox(uint32_t* option, int state)
{
    *option = (uint32_t)state;
    UpdateStatus(StatusReset);
}

// Flips a Set'g option and applies it.
static void ToggleOption(int index)
{
    uint32_t* option = &(core->settings.*setgOptions[index]);
    // Only bit 0 counts; a stored value the menu has not reduced yet still
    // turns into 0 or 1, so Top Most never asks for another z-order.
    *option = (*option & 1) ^ 1;
    if (index == SetgTopMost) port->applyTopMost((int)*option);
    if (index == SetgTipTime) port->activateTip((int)*option);
}

// The history list's notifications; other codes are not the program's.
static int OnFolderNotify(int code)
{
    if (code == NotifyListOpens) FolderListOpened();
    else if (code == NotifyListCloses) FolderListClosed();
    else return 0;
    return 1;
}

// The result list's selection notice; other codes are not the program's.
static int OnListNotify(int code)
{
    if (code != NotifySelectionChanged) return 0;
    UpdateStatus(StatusRefresh);
    return 1;
}

int CarryOutCommand(unsigned id, int code, int arg)
{
    switch (id) {
    case IDC_FOLDER:     return OnFolderNotify(code);
    case IDC_LIST:       return OnListNotify(code);
    case IDC_SEARCH:     RunSearch(); return 1;
    case IDC_DSKTPINI:   SetOptionBox(&core->settings.dsktpIni, arg); return 1;
    case IDC_ONESTAGE:   SetOptionBox(&core->settings.oneStage, arg); return 1;
    case IDC_DELETE:     DeleteFolders(id); return 1;
    case IDM_DELEFOLDER: DeleteFolders(id); return 1;
    case IDM_FOLDER:     ChooseSearchFolder(arg != 0); return 1;
    case IDM_EXIT:       port->requestClose(); return 1;
    case IDM_SELREV:     SelectLines(id); return 1;
    case IDM_SELALL:     SelectLines(id); return 1;
    case IDM_SELCLR:     SelectLines(id); return 1;
    case IDM_COPY:       CopyToClipboard(-1); return 1;
    case IDM_TOPMOST:    ToggleOption(SetgTopMost); return 1;
    case IDM_RECYCLE:    ToggleOption(SetgRecycle); return 1;
    case IDM_TIPTIME:    ToggleOption(SetgTipTime); return 1;
    case IDM_HELP:       port->openHelp(); return 1;
    case IDM_ABOUT:      port->showAbout(); return 1;
    case IDM_OPENSELF:   OpenSelf(); return 1;
    case IDM_OPENFOLDER: OpenFolder(); return 1;
    case IDM_COPYLINE:   CopyToClipboard((int)core->hoverIndex); return 1;
    }
    return 0;
}

int EditItemsEnabled()
{
    return core->resultCount != 0;
}

void PrepareSetgMenu()
{
    for (uint32_t SettingsBlock::* option : setgOptions) core->settings.*option &= 1;
    port->applyTopMost((int)core->settings.topMost);
}

int OptionTicked(int index)
{
    return (int)(core->settings.*setgOptions[index] & 1);
}
