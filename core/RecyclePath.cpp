#include "RecyclePath.h"

int IsInsideRecycleBin(const char* path)
{
    static const char name[] = "RECYCLED";
    for (int i = 0; i < 3; i++)
        if (path[i] == 0) return 0;
    for (int i = 0; i < 8; i++) {
        char c = path[3 + i];
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
        if (c != name[i]) return 0;
    }
    return path[11] == '\\';
}
