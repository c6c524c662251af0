// The window procedures of the main window and of the subclassed result list.
#pragma once
#include <windows.h>

// Every message and command of the main window.
LRESULT CALLBACK MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The result list's subclass: hover, drag, right button, context menu, keys.
LRESULT CALLBACK ListWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
