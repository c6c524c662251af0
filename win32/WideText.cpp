/*
 * Converts UTF-16 to UTF-8 or code-page bytes and back, into buffers the caller owns. The UTF-8
 * side works by hand, one code point at a time, so that a surrogate without a partner survives the
 * trip. The code-page side uses the system's converters and checks their answers. Failure comes
 * back as -1, so test a result before using it as a length.
 */
#include "WideText.h"
#include "../core/Utf8.h"

enum {
    JapaneseCodePage = 932,
    HighSurrogateFirst = 0xD800,
    LowSurrogateFirst = 0xDC00,
    SurrogateEnd = 0xE000,
    SupplementaryFirst = 0x10000
};

static int IsHighSurrogate(unsigned unit)
{
    return unit >= HighSurrogateFirst && unit < LowSurrogateFirst;
}

static int IsLowSurrogate(unsigned unit)
{
    return unit >= LowSurrogateFirst && unit < SurrogateEnd;
}

// The code point at text[*at] (a surrogate pair, or one unit), moving *at past it.
static unsigned NextCodePoint(const WCHAR* text, int length, int* at)
{
    unsigned unit = text[(*at)++];
    if (IsHighSurrogate(unit) && *at < length && IsLowSurrogate(text[*at])) {
        unsigned low = text[(*at)++];
        // In hex, D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600.
        return SupplementaryFirst + ((unit - HighSurrogateFirst) << 10) + (low - LowSurrogateFirst);
    }
    return unit;
}

static int Utf8Bytes(unsigned code)
{
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < SupplementaryFirst ? 3 : 4;
}

// Walks the text with the same helpers as Utf8FromWide, so a buffer of this length plus one is
// enough there.
int Utf8Length(const WCHAR* text, int length)
{
    int bytes = 0;
    for (int at = 0; at < length;) bytes += Utf8Bytes(NextCodePoint(text, length, &at));
    return bytes;
}

int Utf8FromWide(const WCHAR* text, int length, char* out, int size)
{
    if (size <= 0) return -1;
    int written = 0;
    for (int at = 0; at < length;) {
        unsigned code = NextCodePoint(text, length, &at);
        int bytes = Utf8Bytes(code);
        // Equality fails too, because the NUL needs a byte: one three-byte character takes a size
        // of 4.
        if (written + bytes >= size) {
            out[0] = 0;
            return -1;
        }
        unsigned char* p = (unsigned char*)out + written;
        if (bytes == 1) {
            p[0] = (unsigned char)code;
        } else {
            static const unsigned char leads[] = { 0, 0, 0xC0, 0xE0, 0xF0 };
            // Filled from the back, six bits at a time, which leaves code with the lead byte's
            // bits: 20AC gives AC, then 82, then E0 | 2 = E2.
            for (int i = bytes - 1; i > 0; i--, code >>= 6) p[i] = (unsigned char)(0x80 | (code & 0x3F));
            p[0] = (unsigned char)(leads[bytes] | code);
        }
        written += bytes;
    }
    out[written] = 0;
    return written;
}

int WideFromUtf8(const char* text, int length, WCHAR* out, int size)
{
    if (size <= 0) return -1;
    const unsigned char* p = (const unsigned char*)text;
    int written = 0;
    for (int at = 0; at < length;) {
        unsigned code = 0;
        int used = DecodeUtf8(p + at, length - at, &code, 1);
        int units = code >= SupplementaryFirst ? 2 : 1;
        // A high surrogate written on its own and a low one right behind it
        // would read as the pair, which is written in four bytes instead.
        int pairSplit = IsLowSurrogate(code) && written > 0 && IsHighSurrogate(out[written - 1]);
        // The unit before can be a high surrogate only if it came alone, as a written pair ends in
        // a low one. Refusing the split form keeps one UTF-8 spelling per text.
        if (!used || pairSplit || written + units >= size) {
            out[0] = 0;
            return -1;
        }
        if (units == 2) {
            // For 1F600 the remainder is F600: its upper bits, 3D, give D83D and its low ten, 200,
            // give DE00.
            out[written++] = (WCHAR)(HighSurrogateFirst + ((code - SupplementaryFirst) >> 10));
            out[written++] = (WCHAR)(LowSurrogateFirst + ((code - SupplementaryFirst) & 0x3FF));
        } else {
            out[written++] = (WCHAR)code;
        }
        at += used;
    }
    out[written] = 0;
    return written;
}

int WideFromUtf8(const char* text, WCHAR* out, int size)
{
    return WideFromUtf8(text, lstrlenA(text), out, size);
}

int CodePageLength(const WCHAR* text, int length)
{
    // The system call treats length 0 as an error and -1 as a NUL-terminated text.
    if (length <= 0) return 0;
    int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, length, NULL, 0, NULL, NULL);
    // A code page of UTF-8 takes no such flag.
    if (bytes == 0) bytes = WideCharToMultiByte(CP_ACP, 0, text, length, NULL, 0, NULL, NULL);
    return bytes;
}

// With limit 260, up to 86 units pass uncounted, as they take at most 258 bytes.
int FitsCodePage(const WCHAR* text, int length, int limit)
{
    // Most texts are far too short for the count to matter.
    if (length <= limit / CodePageBytesPerUnit) return 1;
    return CodePageLength(text, length) <= limit;
}

int ExactCodePageText(UINT codePage, const WCHAR* text, int length, char* out, int size)
{
    if (size <= 0) return -1;
    out[0] = 0;
    if (length == 0) return 0;
    // The buffer for reading back holds this many units, so a longer text could not be compared.
    if (length > ExactTextUnits) return -1;
    BOOL replaced = FALSE;
    int bytes = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text, length, out, size - 1, NULL, &replaced);
    // A short buffer would fail again, so only other errors lead to the second attempt.
    if (bytes == 0 && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        // A code page of UTF-8 takes neither the flag nor the question; the
        // reading back below tells whether anything was replaced.
        replaced = FALSE;
        bytes = WideCharToMultiByte(codePage, 0, text, length, out, size - 1, NULL, NULL);
    }
    WCHAR back[ExactTextUnits];
    int same = bytes > 0 && !replaced &&
               MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, out, bytes, back, ExactTextUnits) == length;
    for (int i = 0; same && i < length; i++) same = back[i] == text[i];
    if (!same) {
        out[0] = 0;
        return -1;
    }
    out[bytes] = 0;
    return bytes;
}

int WideFromCodePage(UINT codePage, const char* text, int length, WCHAR* out, int size)
{
    if (size <= 0) return -1;
    out[0] = 0;
    if (length == 0) return 0;
    int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, length, out, size - 1);
    // The text is not empty here, so 0 units means failure, including bytes the strict flag
    // rejects.
    if (units <= 0) {
        out[0] = 0;
        return -1;
    }
    out[units] = 0;
    return units;
}

int WideFromJapanese(const char* text, WCHAR* out, int size)
{
    int length = lstrlenA(text);
    int units = WideFromCodePage(JapaneseCodePage, text, length, out, size);
    // Any failure leads here, a text too long for out included; the second result then stands, -1
    // or not.
    if (units < 0) units = WideFromCodePage(CP_ACP, text, length, out, size);
    return units;
}
