// The shell's open operation the Open Self and Open Folder commands go
// through. It is the system's ShellExecuteW; tests put a recorder in its place.
#pragma once
#include <windows.h>

typedef HINSTANCE (WINAPI* ShellExecuteFn)(HWND wnd, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                                            LPCWSTR directory, INT show);

// The operation in use; the system's unless a test replaced it.
ShellExecuteFn ShellOpen();

// Replaces the operation (NULL restores the system's).
void SetShellOpen(ShellExecuteFn op);
