// Writing texts and decimal numbers into byte buffers, as the status line
// and the times text need them.
#pragma once
#include <stdint.h>

enum { DecimalDigitsMax = 10 };     // the digits of the largest 32-bit value

// Copies text to out without its NUL; returns the position behind it.
char* AppendText(char* out, const char* text);

// Copies as much of text as fits before end (where the NUL goes) to out,
// cut before a UTF-8 character rather than inside one; returns the position
// behind it.
char* AppendWithin(char* out, const char* end, const char* text);

// Writes value in decimal, at least minDigits digits with leading zeros;
// returns the position behind it. At most 10 digits.
char* AppendDecimal(char* out, uint32_t value, int minDigits);
