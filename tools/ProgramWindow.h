// The program's main window seen from another process, for the driver and
// the end-to-end tests, which start the program as a user does.
#pragma once
#include <windows.h>

// The main window of the program running as process processId; NULL while
// it has none.
static inline HWND FindProgramWindow(DWORD processId)
{
    HWND wnd = NULL;
    while ((wnd = FindWindowExA(NULL, wnd, "Quarnevix", NULL)) != NULL) {
        DWORD owner = 0;
        GetWindowThreadProcessId(wnd, &owner);
        if (owner == processId) return wnd;
    }
    return NULL;
}
