// Writing texts and decimal numbers into byte buffers, as the status line
// and the times text need them.
#pragma once
#include <stdint.h>

// Copies text to out without its NUL; returns the position behind it.
static inline char* AppendText(char* out, const char* text)
{
    while (*text) *out++ = *text++;
    return out;
}

// Writes value in decimal, at least minDigits digits with leading zeros;
// returns the position behind it. At most 10 digits.
static inline char* AppendDecimal(char* out, uint32_t value, int minDigits)
{
    char digits[10];
    int count = 0;
    do {
        digits[count++] = (char)('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count < minDigits && count < 10) digits[count++] = '0';
    while (count > 0) *out++ = digits[--count];
    return out;
}
