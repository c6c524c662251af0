#include "Utf8.h"

enum {
    MaxCodePoint = 0x10FFFF,
    SurrogateFirst = 0xD800,
    SurrogateLast = 0xDFFF
};

int DecodeUtf8(const unsigned char* p, int left, unsigned* code, int surrogates)
{
    unsigned lead = p[0];
    int length;
    unsigned value, least;
    if (lead < 0x80) {
        *code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (left < length) return 0;
    for (int i = 1; i < length; i++) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        value = (value << 6) | (p[i] & 0x3F);
    }
    if (value < least || value > MaxCodePoint) return 0;
    if (!surrogates && value >= SurrogateFirst && value <= SurrogateLast) return 0;
    *code = value;
    return length;
}
