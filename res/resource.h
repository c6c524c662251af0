// The Win32 program's resource ids, and the Linux program's application id.
// The ids of the controls and commands are the core's (core/Commands.h),
// the version the project's (core/Version.h.in).
#pragma once

#define IDI_APP         101
#define IDR_MENU        102
#define IDD_JUNKFILES   103     // the junk list's dialog
#define IDC_JUNKTEXT    1001    // its words above the names
#define IDC_JUNKNAMES   1002    // the names, one a line

// The Linux program's application id: the name of its desktop entry, its
// metainfo and its icon, and the desktop file name Wayland compositors map
// its window to. The command stays quarnevix.
#define APP_ID "org.quarnevix.Quarnevix"
