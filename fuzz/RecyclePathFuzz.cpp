// The recycle-bin rule on arbitrary paths: the input is the path.
#include "RecyclePath.h"
#include "FuzzSupport.h"

static char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
}

// Bytes 3 to 10 spell RECYCLED in any ASCII case and byte 11 is a backslash.
static int NamesRecycleBin(const char* path, size_t length)
{
    if (length < 12) return 0;
    const char* name = "RECYCLED";
    for (int i = 0; i < 8; i++)
        if (AsciiUpper(path[3 + i]) != name[i]) return 0;
    return path[11] == '\\';
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t length;
    char* path = ExactString(data, size, &length);
    FUZZ_CHECK(IsInsideRecycleBin(path) == NamesRecycleBin(path, length));
    free(path);
    return 0;
}
