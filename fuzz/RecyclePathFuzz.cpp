// The recycle-bin rule of a delete request on arbitrary paths. The input is
// the 32-bit recycle option, little-endian, then the path.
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
    FieldReader reader = { data, size, 0 };
    unsigned int recycle = ReadU32(&reader);
    size_t length;
    char* path = ExactString(data + reader.pos, size > reader.pos ? size - reader.pos : 0, &length);

    int inside = IsInsideRecycleBin(path);
    FUZZ_CHECK(inside == NamesRecycleBin(path, length));

    // Into the recycle bin only when the option's bit 0 is set and the path
    // is not already inside one.
    unsigned int flags = DeleteRequestFlags(path, recycle);
    unsigned int expected = ((recycle & 1) && !inside) ? 0x454u : 0x414u;
    FUZZ_CHECK(flags == expected);
    free(path);
    return 0;
}
