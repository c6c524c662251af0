// Start-up, the outer message loop and the end of the process.
#pragma once
#include <windows.h>

// Runs start-up on the command line, in UTF-8: the window, its controls, the
// settings, the first showing and the search of a start folder; 0 when the
// program ends at once.
int StartProgram(const char* commandLine);

// Dispatches one message by the outer loop's rules; 0 when WM_QUIT came.
int DispatchLoopMessage(MSG* held);

// The outer message loop, until the main window is gone.
int RunMessageLoop();

// Deletes the UI font and ends COM.
void EndProgram();
