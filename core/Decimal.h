// Writing texts and decimal numbers into byte buffers, as the status line
// and the times text need them.
#pragma once
#include <stdint.h>

// Copies text to out without its NUL; returns the position behind it.
char* AppendText(char* out, const char* text);

// Writes value in decimal, at least minDigits digits with leading zeros;
// returns the position behind it. At most 10 digits.
char* AppendDecimal(char* out, uint32_t value, int minDigits);
