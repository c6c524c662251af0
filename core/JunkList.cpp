#include "JunkList.h"
#include <string.h>

// The names of a first start, as the list's text gives them.
static const char* const defaultNames[] = { ".DS_Store", "Thumbs.db", "ehthumbs.db", "desktop.ini", "._*", ".directory" };

// The byte in upper case when it is an ASCII letter.
static char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
}

// 1 when name[0..length) can stand in a list: a file's name, and a
// pattern that does not match every file.
int IsJunkListName(const char* name, size_t length)
{
    if (length == 0 || length > JunkNameMax) return 0;
    if (memchr(name, 0, length) || memchr(name, '/', length) || memchr(name, '\\', length)) return 0;
    if ((length == 1 && name[0] == '.') || (length == 2 && name[0] == '.' && name[1] == '.')) return 0;
    // A last CR would be read back as the line's CR LF.
    if (name[length - 1] == '\r') return 0;
    return !(length == 1 && name[0] == '*');
}

// The end of the names stored in list: where the next one goes.
static size_t UsedBytes(const JunkList* list)
{
    size_t used = 0;
    for (int i = 0; i < list->count; i++) used += strlen(list->names + used) + 1;
    return used;
}

int AddJunkName(JunkList* list, const char* name, size_t length)
{
    if (list->count >= JunkNamesMax || !IsJunkListName(name, length)) return 0;
    size_t used = UsedBytes(list);
    if (used + length + 1 > sizeof(list->names)) return 0;
    memcpy(list->names + used, name, length);
    list->names[used + length] = 0;
    list->count++;
    return 1;
}

void SetDefaultJunkList(JunkList* list)
{
    list->count = 0;
    for (const char* name : defaultNames) AddJunkName(list, name, strlen(name));
}

int ParseJunkList(const char* text, size_t size, JunkList* list)
{
    list->count = 0;
    size_t at = 0;
    while (at < size) {
        const char* line = text + at;
        const char* end = (const char*)memchr(line, '\n', size - at);
        size_t length = end ? (size_t)(end - line) : size - at;
        at += length + 1;
        if (length > 0 && line[length - 1] == '\r') length--;
        AddJunkName(list, line, length);
    }
    return list->count;
}

int WriteJunkList(const JunkList* list, char* out, int size, const char* lineBreak)
{
    size_t breakLength = strlen(lineBreak);
    size_t written = 0;
    const char* name = list->names;
    for (int i = 0; i < list->count; i++) {
        size_t length = strlen(name);
        if (written + length + breakLength >= (size_t)size) return -1;
        memcpy(out + written, name, length);
        memcpy(out + written + length, lineBreak, breakLength);
        written += length + breakLength;
        name += length + 1;
    }
    if (size <= 0) return -1;
    out[written] = 0;
    return (int)written;
}

// 1 when name matches pattern: the same bytes ignoring ASCII case, or with
// a pattern that ends in "*" the same first bytes.
static int MatchesPattern(const char* pattern, const char* name)
{
    size_t length = strlen(pattern);
    int prefix = length > 0 && pattern[length - 1] == '*';
    if (prefix) length--;
    for (size_t i = 0; i < length; i++)
        if (!name[i] || AsciiUpper(name[i]) != AsciiUpper(pattern[i])) return 0;
    return prefix || name[length] == 0;
}

int IsJunkName(const JunkList* list, const char* name)
{
    // A name the list could not hold is none a pattern stands for: "*"
    // or ".." met by "**" or ".*", or a name with a separator.
    if (!IsJunkListName(name, strlen(name))) return 0;
    const char* pattern = list->names;
    for (int i = 0; i < list->count; i++) {
        if (MatchesPattern(pattern, name)) return 1;
        pattern += strlen(pattern) + 1;
    }
    return 0;
}

int SameJunkList(const JunkList* a, const JunkList* b)
{
    return a->count == b->count && memcmp(a->names, b->names, UsedBytes(a)) == 0;
}
