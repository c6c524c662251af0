#include "Decimal.h"
#include <string.h>

char* AppendText(char* out, const char* text)
{
    while (*text) *out++ = *text++;
    return out;
}

char* AppendWithin(char* out, const char* end, const char* text)
{
    size_t room = out < end ? (size_t)(end - out) : 0;
    size_t length = strlen(text);
    if (length > room) {
        length = room;
        // The first byte left out continues a character: that character goes.
        while (length > 0 && ((unsigned char)text[length] & 0xC0) == 0x80) length--;
    }
    memcpy(out, text, length);
    return out + length;
}

char* AppendDecimal(char* out, uint32_t value, int minDigits)
{
    char digits[DecimalDigitsMax];
    int count = 0;
    do {
        digits[count++] = (char)('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count < minDigits && count < DecimalDigitsMax) digits[count++] = '0';
    while (count > 0) *out++ = digits[--count];
    return out;
}
