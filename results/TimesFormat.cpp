// The text of the folder-times tooltip, built without windows.h.
#include "TimesFormat.h"

// Code page 932 bytes of the labels and the date marks.
static const char* const timeLabels[3] = {
    "\x8D\xEC\x90\xAC",   // created
    "\x8D\x58\x90\x56",   // updated
    "\x8E\x51\x8F\xC6",   // referenced
};
static const char yearMark[] = "\x94\x4E";
static const char monthMark[] = "\x8C\x8E";
static const char dayMark[] = "\x93\xFA";
static const char unknownText[] = "\x95\x73\x96\xBE";   // "unknown"

// Copies text to out without its zero byte.
static char* AppendText(char* out, const char* text)
{
    while (*text) *out++ = *text++;
    return out;
}

// Writes value in decimal, at least minDigits digits with leading zeros.
static char* AppendNumber(char* out, unsigned int value, int minDigits)
{
    char digits[10];
    int count = 0;
    do {
        digits[count++] = (char)('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count < minDigits) digits[count++] = '0';
    while (count > 0) *out++ = digits[--count];
    return out;
}

// Builds the three lines of the tooltip from the three local times.
int FormatTimesText(char text[TipTextSize], const LocalTime times[3])
{
    char* out = text;
    for (int i = 0; i < 3; i++) {
        const LocalTime& t = times[i];
        out = AppendText(out, timeLabels[i]);
        *out++ = ' ';
        if (t.valid) {
            // The year has no leading zeros; file times reach five digits.
            out = AppendNumber(out, t.year % 100000, 1);
            out = AppendText(out, yearMark);
            out = AppendNumber(out, t.month % 100, 2);
            out = AppendText(out, monthMark);
            out = AppendNumber(out, t.day % 100, 2);
            out = AppendText(out, dayMark);
            *out++ = ' ';
            out = AppendNumber(out, t.hour % 100, 2);
            *out++ = ':';
            out = AppendNumber(out, t.minute % 100, 2);
            *out++ = ':';
            out = AppendNumber(out, t.second % 100, 2);
        } else {
            out = AppendText(out, unknownText);
        }
        if (i < 2) {
            *out++ = '\r';
            *out++ = '\n';
        }
    }
    *out = 0;
    return (int)(out - text);
}
