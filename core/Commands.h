// The program's commands: their ids, what a control says with one, and the
// command table that carries them out.
#pragma once

// The ids of the program's controls and commands, the same on every
// platform: a control's id is the command it gives. All of them lie above
// 0x8000. The Win32 resource script takes them from here too: the build
// writes each line of the form "    ID..._... = value," out as a macro for it.
enum Command : unsigned {
    IDC_FOLDER = 0x8100,        // the folder text and its history
    IDC_SEARCH = 0x8101,
    IDC_DSKTPINI = 0x8102,
    IDC_DELETE = 0x8103,
    IDC_ONESTAGE = 0x8104,
    IDC_STATUS = 0x8105,
    IDC_LIST = 0x8106,          // the result list

    IDM_FOLDER = 40000,
    IDM_EXIT = 40001,
    IDM_SELREV = 40004,
    IDM_SELALL = 40005,
    IDM_SELCLR = 40006,
    IDM_COPY = 40007,
    IDM_TOPMOST = 40008,
    IDM_RECYCLE = 40009,
    IDM_TIPTIME = 40010,
    IDM_HELP = 40012,
    IDM_ABOUT = 40013,
    IDM_OPENSELF = 40016,
    IDM_OPENFOLDER = 40017,
    IDM_COPYLINE = 40018,
    IDM_DELEFOLDER = 40019,
    IDM_CANCEL = 40020,         // only closes the context menu
    IDM_IGNOREJUNK = 40021,     // Set'g, Ignore junk files
    IDM_NESTED = 40022,         // Set'g, Nested folders
    IDM_JUNKFILES = 40023,      // Set'g, Junk Files...: the junk list's dialog
};

// What a control says of itself with a command. Each shell tells its
// controls' notices in these terms.
enum Notification {
    NotifyClicked,              // a button, a check box or a menu item was used
    NotifySelectionChanged,     // the result list's selection changed
    NotifyListOpens,            // the folder history's list drops down
    NotifyListCloses,           // and closes again
    NotifyFocusOnly,            // the focus moved between controls, or the like: long work goes on
    NotifyOther                 // anything else a control tells
};

// Carries out a command that the busy gate let through. arg is the check
// box's state for the two check boxes, the right-button mark (1) for a menu
// command. 0 when the command is none of the program's: the shell passes it on.
int CarryOutCommand(unsigned id, int notification, int arg);

