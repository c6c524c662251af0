#include "RecyclePath.h"
#include <string.h>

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

// 1 when path begins with the folder dir and goes on below it with at least
// one more name.
static int IsStrictlyBelow(const char* path, const char* dir)
{
    size_t length = strlen(dir);
    while (length > 0 && dir[length - 1] == '/') length--;
    // An empty or all-slash dir would put everything in the trash.
    if (length == 0 || strncmp(path, dir, length) != 0 || path[length] != '/') return 0;
    const char* rest = path + length;
    while (*rest == '/') rest++;
    return *rest != 0;
}

// 1 when the bytes from begin to end are one or more ASCII digits.
static int AllDigits(const char* begin, const char* end)
{
    if (begin == end) return 0;
    for (const char* p = begin; p < end; p++)
        if (*p < '0' || *p > '9') return 0;
    return 1;
}

// 1 when the name from begin to end is exactly word.
static int NameIs(const char* begin, const char* end, const char* word)
{
    size_t length = strlen(word);
    return (size_t)(end - begin) == length && memcmp(begin, word, length) == 0;
}

// 1 when path has a ".Trash-<digits>" name, or ".Trash" followed by a
// "<digits>" name, and more names after that.
static int HasTrashNames(const char* path)
{
    static const char sharedTrash[] = ".Trash";
    static const char ownTrashPrefix[] = ".Trash-";
    const size_t prefixLength = sizeof(ownTrashPrefix) - 1;
    enum { Outside, AfterSharedTrash, InsideTrash } state = Outside;
    const char* p = path;
    for (;;) {
        while (*p == '/') p++;
        if (*p == 0) return 0;
        const char* begin = p;
        while (*p && *p != '/') p++;
        if (state == InsideTrash) return 1;
        if (state == AfterSharedTrash) {
            state = Outside;
            if (AllDigits(begin, p)) {
                state = InsideTrash;
                continue;
            }
        }
        if (NameIs(begin, p, sharedTrash)) state = AfterSharedTrash;
        else if ((size_t)(p - begin) > prefixLength && memcmp(begin, ownTrashPrefix, prefixLength) == 0
                 && AllDigits(begin + prefixLength, p))
            state = InsideTrash;
    }
}

int IsInsideTrash(const char* path, const char* homeTrash)
{
    if (homeTrash && IsStrictlyBelow(path, homeTrash)) return 1;
    return HasTrashNames(path);
}
