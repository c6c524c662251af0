// Long work on Win32: the paced painting of the list and status line, and
// one step of the message pump.
#pragma once
#include <windows.h>

// Changes the list (a caret move, a selection): during long work without
// letting it draw or scroll pixels, else as usual.
LRESULT ChangeList(UINT msg, WPARAM wParam, LPARAM lParam);
