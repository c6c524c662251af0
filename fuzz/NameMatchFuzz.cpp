// The desktop.ini test on arbitrary entry names.
#include <string.h>
#include "NameMatch.h"
#include "FuzzSupport.h"

static char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

// The name compared with desktop.ini, ignoring the case of ASCII letters only.
static int IsDesktopIniText(const char* name)
{
    const char* expected = "desktop.ini";
    size_t i = 0;
    for (; expected[i]; i++)
        if (AsciiLower(name[i]) != expected[i]) return 0;
    return name[i] == 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The name as the system's name field holds it: NUL-terminated, with at
    // least 12 readable bytes, and no more than that when the name is short;
    // what follows the NUL of a short name is whatever the input holds there.
    const uint8_t* nul = (const uint8_t*)memchr(data, 0, size);
    size_t length = nul ? (size_t)(nul - data) : size;
    size_t fieldSize = length + 1 < 12 ? 12 : length + 1;
    char* name = (char*)calloc(fieldSize, 1);
    memcpy(name, data, size < fieldSize ? size : fieldSize);
    name[length] = 0;

    char* stored = (char*)malloc(12);
    StoreFirstFileName(stored, name);
    FUZZ_CHECK(IsDesktopIniName(stored) == IsDesktopIniText(name));

    // The raw 12 bytes: only the exact upper-case form and its NUL match.
    char* raw = (char*)calloc(12, 1);
    memcpy(raw, data, size < 12 ? size : 12);
    FUZZ_CHECK(IsDesktopIniName(raw) == (memcmp(raw, "DESKTOP.INI", 12) == 0));

    free(raw);
    free(stored);
    free(name);
    return 0;
}
