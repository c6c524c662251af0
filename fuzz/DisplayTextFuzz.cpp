// The visible form of arbitrary bytes: read back, it gives the very bytes
// again, so no two byte strings show the same; it is valid UTF-8 without a
// control character or a character that shows as nothing; and it needs no
// more room than it says.
#include <string.h>
#include "DisplayText.h"
#include "FuzzSupport.h"

// The UTF-8 sequence at p (left bytes): its length and code point; 0 when
// it is not valid UTF-8.
static int Decode(const unsigned char* p, size_t left, unsigned* code)
{
    if (p[0] < 0x80) {
        *code = p[0];
        return 1;
    }
    int length = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC0 ? 2 : 0;
    if (length == 0 || (size_t)length > left) return 0;
    unsigned value = p[0] & (0x7F >> length);
    for (int i = 1; i < length; i++) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        value = (value << 6) | (p[i] & 0x3F);
    }
    static const unsigned least[] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *code = value;
    return length;
}

static int HexValue(unsigned char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends the UTF-8 of code to out at *n.
static void Encode(unsigned code, unsigned char* out, size_t* n)
{
    if (code < 0x80) {
        out[(*n)++] = (unsigned char)code;
    } else if (code < 0x800) {
        out[(*n)++] = (unsigned char)(0xC0 | (code >> 6));
        out[(*n)++] = (unsigned char)(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out[(*n)++] = (unsigned char)(0xE0 | (code >> 12));
        out[(*n)++] = (unsigned char)(0x80 | ((code >> 6) & 0x3F));
        out[(*n)++] = (unsigned char)(0x80 | (code & 0x3F));
    } else {
        out[(*n)++] = (unsigned char)(0xF0 | (code >> 18));
        out[(*n)++] = (unsigned char)(0x80 | ((code >> 12) & 0x3F));
        out[(*n)++] = (unsigned char)(0x80 | ((code >> 6) & 0x3F));
        out[(*n)++] = (unsigned char)(0x80 | (code & 0x3F));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    int length = DisplayTextLength((const char*)data, (int)size);
    FUZZ_CHECK(length >= (int)size && length <= (int)size * DisplayBytesPerByte);
    // Exactly the room it says, and one byte less is refused.
    char* shown = (char*)malloc((size_t)length + 1);
    FUZZ_CHECK(WriteDisplayText((const char*)data, (int)size, shown, length) == -1);
    FUZZ_CHECK(WriteDisplayText((const char*)data, (int)size, shown, length + 1) == length);
    FUZZ_CHECK(shown[length] == 0);
    if (IsPlainDisplayText((const char*)data, (int)size)) FUZZ_CHECK(length == (int)size && memcmp(shown, data, size) == 0);

    // Read back escape by escape, it gives the bytes again.
    const unsigned char* p = (const unsigned char*)shown;
    unsigned char* back = (unsigned char*)malloc(size + 1);
    size_t n = 0;
    for (int at = 0; at < length;) {
        unsigned code;
        int used = Decode(p + at, (size_t)(length - at), &code);
        FUZZ_CHECK(used > 0);   // valid UTF-8 throughout
        FUZZ_CHECK(code >= 0x20 && code != 0x7F && !(code >= 0x80 && code <= 0xA0) && code != 0x200B
                   && code != 0x202E && code != 0x2028 && code != 0xFEFF);
        if (code != '\\') {
            FUZZ_CHECK(n + (size_t)used <= size);
            memcpy(back + n, p + at, (size_t)used);
            n += (size_t)used;
            at += used;
            continue;
        }
        FUZZ_CHECK(at + 1 < length);
        unsigned char kind = p[at + 1];
        if (kind == '\\' || kind == 'n' || kind == 'r' || kind == 't') {
            FUZZ_CHECK(n < size);
            back[n++] = kind == '\\' ? '\\' : kind == 'n' ? '\n' : kind == 'r' ? '\r' : '\t';
            at += 2;
        } else if (kind == 'x') {
            FUZZ_CHECK(at + 3 < length && HexValue(p[at + 2]) >= 0 && HexValue(p[at + 3]) >= 0 && n < size);
            back[n++] = (unsigned char)(HexValue(p[at + 2]) * 16 + HexValue(p[at + 3]));
            at += 4;
        } else {
            FUZZ_CHECK(kind == 'u' && at + 2 < length && p[at + 2] == '{');
            unsigned value = 0;
            int digits = 0;
            at += 3;
            for (; at < length && p[at] != '}'; at++, digits++) {
                FUZZ_CHECK(HexValue(p[at]) >= 0 && digits < 6);
                value = value * 16 + (unsigned)HexValue(p[at]);
            }
            FUZZ_CHECK(at < length && digits >= 4 && value <= 0x10FFFF);
            at++;
            FUZZ_CHECK(n + 4 <= size + 4);
            size_t before = n;
            unsigned char encoded[4];
            size_t m = 0;
            Encode(value, encoded, &m);
            FUZZ_CHECK(before + m <= size);
            memcpy(back + n, encoded, m);
            n += m;
        }
    }
    FUZZ_CHECK(n == size && memcmp(back, data, size) == 0);
    free(back);
    free(shown);
    return 0;
}
