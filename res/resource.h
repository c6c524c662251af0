// The Win32 program's resource ids, and the Linux program's application id.
// The ids of the controls and commands are the core's (core/Commands.h).
#pragma once

#define IDI_APP         101
#define IDR_MENU        102

#define APP_VERSION_BIN  1,6,2,0
#define APP_VERSION_TEXT "1.6.2.0"

// The Linux program's application id: the name of its desktop entry, its
// metainfo and its icon, and the desktop file name Wayland compositors map
// its window to. The command stays quarnevix.
#define APP_ID "org.quarnevix.Quarnevix"
