#include "NameMatch.h"

void StoreFirstFileName(char stored[12], const char* name)
{
    // Bytes behind the name's NUL are stored as zeros: they can't make a
    // shorter name match, and a name is never read past its end.
    int ended = 0;
    for (int i = 0; i < 12; i++) {
        char c = ended ? 0 : name[i];
        if (c == 0) ended = 1;
        if (i != 7 && i != 11) c = (char)(c & ~0x20);
        stored[i] = c;
    }
}

int IsDesktopIniName(const char stored[12])
{
    static const char expected[12] = { 'D', 'E', 'S', 'K', 'T', 'O', 'P', '.', 'I', 'N', 'I', 0 };
    for (int i = 0; i < 12; i++)
        if (stored[i] != expected[i]) return 0;
    return 1;
}
