// The desktop.ini test of the Dsktp.ini search. Plain C++ without windows.h.
#pragma once

// Stores the first 12 bytes of an entry name with bit 5 cleared in bytes 0-6
// and 8-10; bytes 7 and 11 are kept. name must have 12 readable bytes (the
// system's name field always has), a shorter name simply stores its NUL.
void StoreFirstFileName(char stored[12], const char* name);

// 1 when the 12 stored bytes read "DESKTOP.INI" and a NUL: desktop.ini in any
// mix of ASCII case, exactly 11 characters long.
int IsDesktopIniName(const char stored[12]);
