#include "Commands.h"
#include "CoreState.h"
#include "Delete.h"
#include "Desktop.h"
#include "History.h"
#include "Search.h"
#include "Selection.h"
#include "Settings.h"
#include "Status.h"

// Stores a check box's state in its option and empties the result list.
static void SetOptionBox(uint32_t* option, int state)
{
    *option = (uint32_t)state;
    UpdateStatus(StatusReset);
}

// Flips a Set'g option; returns its new value. Only bit 0 counts: a stored
// value the menu has not reduced yet still turns into 0 or 1, so Top Most
// never asks for another z-order.
static int ToggleOption(uint32_t* option)
{
    *option = (uint32_t)(OptionOn(*option) ^ 1);
    return (int)*option;
}

// Flips a Set'g option that changes what the search finds; the result list
// empties, as it does when a check box changes.
static void ToggleSearchOption(uint32_t* option)
{
    ToggleOption(option);
    UpdateStatus(StatusReset);
}

// The history list's notices; the others are not the program's.
static int OnFolderNotify(int notification)
{
    if (notification == NotifyListOpens) FolderListOpened();
    else if (notification == NotifyListCloses) FolderListClosed();
    else return 0;
    return 1;
}

// The result list's selection notice; the others are not the program's.
static int OnListNotify(int notification)
{
    if (notification != NotifySelectionChanged) return 0;
    UpdateStatus(StatusRefresh);
    return 1;
}

int CarryOutCommand(unsigned id, int notification, int arg)
{
    switch (id) {
    case IDC_FOLDER:     return OnFolderNotify(notification);
    case IDC_LIST:       return OnListNotify(notification);
    case IDC_SEARCH:     RunSearch(); return 1;
    case IDC_DSKTPINI:   SetOptionBox(&core->settings.dsktpIni, arg); return 1;
    case IDC_ONESTAGE:   SetOptionBox(&core->settings.oneStage, arg); return 1;
    case IDC_DELETE:     DeleteFolders(DeleteSelectedLines); return 1;
    case IDM_DELEFOLDER: DeleteFolders(DeleteContextLine); return 1;
    case IDM_FOLDER:     ChooseSearchFolder(arg != 0); return 1;
    case IDM_EXIT:       port->requestClose(); return 1;
    case IDM_SELREV:     SelectLines(SelectReverse); return 1;
    case IDM_SELALL:     SelectLines(SelectAll); return 1;
    case IDM_SELCLR:     SelectLines(SelectClear); return 1;
    case IDM_COPY:       CopyToClipboard(-1); return 1;
    case IDM_TOPMOST:    port->applyTopMost(ToggleOption(&core->settings.topMost)); return 1;
    case IDM_RECYCLE:    ToggleOption(&core->settings.recycle); return 1;
    case IDM_TIPTIME:    port->activateTip(ToggleOption(&core->settings.tipTime)); return 1;
    case IDM_IGNOREJUNK: ToggleSearchOption(&core->settings.ignoreJunk); return 1;
    case IDM_NESTED:     ToggleSearchOption(&core->settings.nested); return 1;
    case IDM_JUNKFILES:  EditJunkList(); return 1;
    case IDM_HELP:       port->openHelp(); return 1;
    case IDM_ABOUT:      port->showAbout(); return 1;
    case IDM_OPENSELF:   OpenContextFolder(); return 1;
    case IDM_OPENFOLDER: RevealContextFolder(); return 1;
    case IDM_COPYLINE:   CopyToClipboard((int)core->hoverIndex); return 1;
    }
    return 0;
}
