// Resource, control and command ids shared by the program and its .rc file.
#pragma once

#define IDI_APP         101
#define IDR_MENU        102

// Controls. All ids lie above 0x8000, like every command id of the program.
#define IDC_FOLDER      0x8100
#define IDC_SEARCH      0x8101
#define IDC_DSKTPINI    0x8102
#define IDC_DELETE      0x8103
#define IDC_ONESTAGE    0x8104
#define IDC_STATUS      0x8105
#define IDC_LIST        0x8106

// Menu commands.
#define IDM_FOLDER      40000
#define IDM_EXIT        40001
#define IDM_SELREV      40004
#define IDM_SELALL      40005
#define IDM_SELCLR      40006
#define IDM_COPY        40007
#define IDM_TOPMOST     40008
#define IDM_RECYCLE     40009
#define IDM_TIPTIME     40010
#define IDM_HELP        40012
#define IDM_ABOUT       40013
#define IDM_OPENSELF    40016
#define IDM_OPENFOLDER  40017
#define IDM_COPYLINE    40018
#define IDM_DELEFOLDER  40019
#define IDM_CANCEL      40020

#define APP_VERSION_BIN  1,6,2,0
#define APP_VERSION_TEXT "1.6.2.0"

// The Linux program's application id: the name of its desktop entry, its
// metainfo and its icon, and the desktop file name Wayland compositors map
// its window to. The command stays quarnevix.
#define APP_ID "org.quarnevix.Quarnevix"
