// The desktop.ini test of the Dsktp.ini search. Plain C++ without windows.h.
#pragma once

// Stores the first 12 bytes of an entry name with bit 5 cleared in bytes 0-6
// and 8-10; bytes 7 and 11 are kept. A shorter name stores its NUL and zeros
// behind it; nothing past the NUL is read.
void StoreFirstFileName(char stored[12], const char* name);

// 1 when the 12 stored bytes read "DESKTOP.INI" and a NUL: desktop.ini in any
// mix of ASCII case, exactly 11 bytes long.
int IsDesktopIniName(const char stored[12]);

// 1 for the entries "." and "..", which every folder listing holds.
inline int IsDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}
