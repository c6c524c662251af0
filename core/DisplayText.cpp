#include "DisplayText.h"
#include "Utf8.h"
#include <string.h>

namespace {

enum {
    FirstPrintable = 0x20,
    Delete = 0x7F,
    MinHexDigits = 4,           // \u{} holds at least four digits
    MaxEscapeBytes = 10         // "\u{10FFFF}"
};

// Code points, first and last, that show as nothing or as a blank, or are
// not characters at all.
struct CodeRange {
    unsigned first, last;
};

const CodeRange hiddenRanges[] = {
    { 0x0080, 0x00A0 },     // C1 controls, no-break space
    { 0x00AD, 0x00AD },     // soft hyphen
    { 0x034F, 0x034F },     // combining grapheme joiner
    { 0x061C, 0x061C },     // Arabic letter mark
    { 0x115F, 0x1160 },     // Hangul fillers
    { 0x17B4, 0x17B5 },     // Khmer inherent vowels
    { 0x180B, 0x180F },     // Mongolian selectors and vowel separator
    { 0x2000, 0x200F },     // spaces, zero-width characters, direction marks
    { 0x2028, 0x202F },     // line and paragraph separators, embeddings, narrow no-break space
    { 0x205F, 0x206F },     // medium space, joiners, invisible operators, isolates
    { 0x3000, 0x3000 },     // ideographic space
    { 0x3164, 0x3164 },     // Hangul filler
    { 0xFDD0, 0xFDEF },     // noncharacters
    { 0xFE00, 0xFE0F },     // variation selectors
    { 0xFEFF, 0xFEFF },     // zero-width no-break space
    { 0xFFA0, 0xFFA0 },     // halfwidth Hangul filler
    { 0xFFF0, 0xFFFB },     // unassigned specials, interlinear annotation
    { 0x1BCA0, 0x1BCA3 },   // shorthand format controls
    { 0x1D173, 0x1D17A },   // musical format controls
    { 0xE0000, 0xE0FFF },   // tags, variation selectors supplement
};

const char hexDigits[] = "0123456789ABCDEF";

// 1 for a code point the visible form writes as \u{...}.
int IsHidden(unsigned code)
{
    // U+xFFFE and U+xFFFF are noncharacters in every plane.
    if ((code & 0xFFFE) == 0xFFFE) return 1;
    for (const CodeRange& range : hiddenRanges)
        if (code >= range.first && code <= range.last) return 1;
    return 0;
}

// Writes the escape or the bytes that stand for the sequence at p (at most
// left bytes) into out, which holds MaxEscapeBytes; returns how many it
// wrote, and in *used how many input bytes that covered.
int VisibleForm(const unsigned char* p, int left, char* out, int* used)
{
    unsigned code;
    int length = DecodeUtf8(p, left, &code, 0);
    *used = length ? length : 1;
    if (length == 0 || (code < FirstPrintable && code != '\t' && code != '\n' && code != '\r') || code == Delete) {
        out[0] = '\\';
        out[1] = 'x';
        out[2] = hexDigits[p[0] >> 4];
        out[3] = hexDigits[p[0] & 0xF];
        return 4;
    }
    if (code == '\\' || code == '\t' || code == '\n' || code == '\r') {
        out[0] = '\\';
        out[1] = code == '\\' ? '\\' : code == '\t' ? 't' : code == '\n' ? 'n' : 'r';
        return 2;
    }
    if (code >= 0x80 && IsHidden(code)) {
        int digits = MinHexDigits;
        while (digits < 6 && (code >> (4 * digits)) != 0) digits++;
        int n = 0;
        out[n++] = '\\';
        out[n++] = 'u';
        out[n++] = '{';
        for (int d = digits - 1; d >= 0; d--) out[n++] = hexDigits[(code >> (4 * d)) & 0xF];
        out[n++] = '}';
        return n;
    }
    memcpy(out, p, (size_t)length);
    return length;
}

}  // namespace

int IsPlainDisplayText(const char* bytes, int length)
{
    for (int i = 0; i < length; i++) {
        unsigned char c = (unsigned char)bytes[i];
        if (c < FirstPrintable || c >= Delete || c == '\\') return 0;
    }
    return 1;
}

int DisplayTextLength(const char* bytes, int length)
{
    if (IsPlainDisplayText(bytes, length)) return length;
    const unsigned char* p = (const unsigned char*)bytes;
    char form[MaxEscapeBytes];
    int total = 0;
    for (int at = 0; at < length;) {
        int used;
        total += VisibleForm(p + at, length - at, form, &used);
        at += used;
    }
    return total;
}

int WriteDisplayText(const char* bytes, int length, char* out, int size)
{
    int total = DisplayTextLength(bytes, length);
    if (total >= size) return -1;
    if (total == length) {
        // Nothing escaped: the visible form is the bytes themselves.
        memmove(out, bytes, (size_t)length);
        out[length] = 0;
        return length;
    }
    const unsigned char* p = (const unsigned char*)bytes;
    int written = 0;
    for (int at = 0; at < length;) {
        int used;
        written += VisibleForm(p + at, length - at, out + written, &used);
        at += used;
    }
    out[written] = 0;
    return written;
}
