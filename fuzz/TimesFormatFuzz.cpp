// The folder-times text for arbitrary times. The input is three times, each a
// 32-bit field whose bit 0 says valid, then year, month, day, hour, minute
// and second as 32-bit fields, little-endian.
#include <string.h>
#include "TimesFormat.h"
#include "FuzzSupport.h"

// Code page 932 bytes of the labels and the date marks.
static const char* const labels[3] = { "\x8D\xEC\x90\xAC", "\x8D\x58\x90\x56", "\x8E\x51\x8F\xC6" };
static const char yearMark[] = "\x94\x4E";
static const char monthMark[] = "\x8C\x8E";
static const char dayMark[] = "\x93\xFA";

static int IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a decimal number at *p of between minDigits and maxDigits digits.
static int ReadNumber(const char** p, const char* end, int minDigits, int maxDigits,
                      unsigned int* value)
{
    int count = 0;
    *value = 0;
    while (*p < end && IsDigit(**p) && count < maxDigits) {
        *value = *value * 10 + (unsigned int)(**p - '0');
        (*p)++;
        count++;
    }
    return count >= minDigits && !(*p < end && IsDigit(**p));
}

static int ReadMark(const char** p, const char* end, const char* mark)
{
    size_t n = strlen(mark);
    if ((size_t)(end - *p) < n || memcmp(*p, mark, n) != 0) return 0;
    *p += n;
    return 1;
}

// One line: the label, a blank, then the time in the date format, its fields
// reduced to the digits shown: up to five for the year, two for the others.
static void CheckTimeLine(const char* line, const char* end, const char* label, const LocalTime& t)
{
    const char* p = line;
    FUZZ_CHECK(ReadMark(&p, end, label));
    FUZZ_CHECK(ReadMark(&p, end, " "));
    unsigned int year, month, day, hour, minute, second;
    FUZZ_CHECK(ReadNumber(&p, end, 1, 5, &year));
    FUZZ_CHECK(p - line == 6 || line[5] != '0');   // no leading zeros in the year
    FUZZ_CHECK(ReadMark(&p, end, yearMark));
    FUZZ_CHECK(ReadNumber(&p, end, 2, 2, &month));
    FUZZ_CHECK(ReadMark(&p, end, monthMark));
    FUZZ_CHECK(ReadNumber(&p, end, 2, 2, &day));
    FUZZ_CHECK(ReadMark(&p, end, dayMark));
    FUZZ_CHECK(ReadMark(&p, end, " "));
    FUZZ_CHECK(ReadNumber(&p, end, 2, 2, &hour));
    FUZZ_CHECK(ReadMark(&p, end, ":"));
    FUZZ_CHECK(ReadNumber(&p, end, 2, 2, &minute));
    FUZZ_CHECK(ReadMark(&p, end, ":"));
    FUZZ_CHECK(ReadNumber(&p, end, 2, 2, &second));
    FUZZ_CHECK(p == end);
    FUZZ_CHECK(year == t.year % 100000 && month == t.month % 100 && day == t.day % 100);
    FUZZ_CHECK(hour == t.hour % 100 && minute == t.minute % 100 && second == t.second % 100);
}

// Formats into a heap block of exactly the tooltip's size, filled with a mark
// first, and checks the size limits and the NUL.
static int FormatChecked(const LocalTime times[3], char* copy)
{
    char* text = (char*)malloc(TipTextSize);
    memset(text, 0x7F, TipTextSize);
    int length = FormatTimesText(text, times);
    FUZZ_CHECK(length >= 0 && length <= 91);
    FUZZ_CHECK(text[length] == 0 && (int)strlen(text) == length);
    memcpy(copy, text, TipTextSize);
    free(text);
    return length;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FieldReader reader = { data, size, 0 };
    LocalTime times[3];
    for (LocalTime& t : times) {
        t.valid = (int)(ReadU32(&reader) & 1);
        t.year = ReadU32(&reader);
        t.month = ReadU32(&reader);
        t.day = ReadU32(&reader);
        t.hour = ReadU32(&reader);
        t.minute = ReadU32(&reader);
        t.second = ReadU32(&reader);
    }
    char text[TipTextSize];
    int length = FormatChecked(times, text);

    // Exactly three lines: two CR LF pairs, none at the end, no other line breaks.
    const char* lineStart[3];
    const char* lineEnd[3];
    int lines = 0;
    lineStart[0] = text;
    for (int i = 0; i < length; i++) {
        if (text[i] == '\n') FUZZ_CHECK(i > 0 && text[i - 1] == '\r');
        if (text[i] != '\r') continue;
        FUZZ_CHECK(i + 1 < length && text[i + 1] == '\n' && lines < 2);
        lineEnd[lines++] = text + i;
        lineStart[lines] = text + i + 2;
    }
    FUZZ_CHECK(lines == 2);
    lineEnd[2] = text + length;

    for (int i = 0; i < 3; i++) {
        if (times[i].valid) {
            CheckTimeLine(lineStart[i], lineEnd[i], labels[i], times[i]);
            continue;
        }
        // An unknown time reads the same whatever its fields hold, with no digits.
        const char* p = lineStart[i];
        FUZZ_CHECK(ReadMark(&p, lineEnd[i], labels[i]) && ReadMark(&p, lineEnd[i], " "));
        FUZZ_CHECK(p < lineEnd[i]);
        for (const char* q = p; q < lineEnd[i]; q++) FUZZ_CHECK(!IsDigit(*q));
        LocalTime blank[3] = { times[0], times[1], times[2] };
        blank[i] = LocalTime();
        char other[TipTextSize];
        FormatChecked(blank, other);
        FUZZ_CHECK(memcmp(text, other, (size_t)length + 1) == 0);
    }
    return 0;
}
