#include "Decimal.h"

char* AppendText(char* out, const char* text)
{
    while (*text) *out++ = *text++;
    return out;
}

char* AppendDecimal(char* out, uint32_t value, int minDigits)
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
