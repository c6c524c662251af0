// The folder-times text for arbitrary times, in both encodings. The input is
// a 32-bit field whose bit 0 picks UTF-8, then three times, each a 32-bit
// field whose bit 0 says valid, then year, month, day, hour, minute and
// second as 32-bit fields, little-endian.
#include <string.h>
#include "TimesFormat.h"
#include "FuzzSupport.h"

// The labels, marks and line break of one encoding, written out here apart
// from the program's own table.
struct Words {
    const char* labels[3];
    const char* yearMark;
    const char* monthMark;
    const char* dayMark;
    const char* lineBreak;
    int longest;            // the longest text: five-digit years on all three lines
};

static const Words codePage932 = {
    { "\x8D\xEC\x90\xAC", "\x8D\x58\x90\x56", "\x8E\x51\x8F\xC6" },
    "\x94\x4E", "\x8C\x8E", "\x93\xFA", "\r\n", 91,
};

static const Words utf8 = {
    { "\xE4\xBD\x9C\xE6\x88\x90", "\xE6\x9B\xB4\xE6\x96\xB0", "\xE5\x8F\x82\xE7\x85\xA7" },
    "\xE5\xB9\xB4", "\xE6\x9C\x88", "\xE6\x97\xA5", "\n", 104,
};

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
static void CheckTimeLine(const char* line, const char* end, const Words& words, int index, const LocalTime& t)
{
    const char* p = line;
    FUZZ_CHECK(ReadMark(&p, end, words.labels[index]));
    FUZZ_CHECK(ReadMark(&p, end, " "));
    const char* yearStart = p;
    unsigned int year, month, day, hour, minute, second;
    FUZZ_CHECK(ReadNumber(&p, end, 1, 5, &year));
    FUZZ_CHECK(p - yearStart == 1 || *yearStart != '0');   // no leading zeros in the year
    FUZZ_CHECK(ReadMark(&p, end, words.yearMark));
    FUZZ_CHECK(ReadNumber(&p, end, 2, 2, &month));
    FUZZ_CHECK(ReadMark(&p, end, words.monthMark));
    FUZZ_CHECK(ReadNumber(&p, end, 2, 2, &day));
    FUZZ_CHECK(ReadMark(&p, end, words.dayMark));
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

// Formats into a heap block of exactly the tip's size, filled with a mark
// first, and checks the size limits and the NUL.
static int FormatChecked(const LocalTime times[3], int inUtf8, const Words& words, char* copy)
{
    char* text = (char*)malloc(TipTextSize);
    memset(text, 0x7F, TipTextSize);
    int length = FormatTimesText(text, times, inUtf8);
    FUZZ_CHECK(length >= 0 && length <= words.longest && length < TipTextSize);
    FUZZ_CHECK(text[length] == 0 && (int)strlen(text) == length);
    memcpy(copy, text, TipTextSize);
    free(text);
    return length;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FieldReader reader = { data, size, 0 };
    int inUtf8 = (int)(ReadU32(&reader) & 1);
    const Words& words = inUtf8 ? utf8 : codePage932;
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
    int length = FormatChecked(times, inUtf8, words, text);

    // Exactly three lines: two line breaks, none at the end, no other CR or LF.
    size_t breakLength = strlen(words.lineBreak);
    const char* lineStart[3];
    const char* lineEnd[3];
    int lines = 0;
    lineStart[0] = text;
    for (int i = 0; i < length; i++) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        FUZZ_CHECK(memcmp(text + i, words.lineBreak, breakLength) == 0 && lines < 2);
        FUZZ_CHECK(i + (int)breakLength < length);
        lineEnd[lines++] = text + i;
        lineStart[lines] = text + i + breakLength;
        i += (int)breakLength - 1;
    }
    FUZZ_CHECK(lines == 2);
    lineEnd[2] = text + length;

    for (int i = 0; i < 3; i++) {
        if (times[i].valid) {
            CheckTimeLine(lineStart[i], lineEnd[i], words, i, times[i]);
            continue;
        }
        // An unknown time reads the same whatever its fields hold, with no digits.
        const char* p = lineStart[i];
        FUZZ_CHECK(ReadMark(&p, lineEnd[i], words.labels[i]) && ReadMark(&p, lineEnd[i], " "));
        FUZZ_CHECK(p < lineEnd[i]);
        for (const char* q = p; q < lineEnd[i]; q++) FUZZ_CHECK(!IsDigit(*q));
        LocalTime blank[3] = { times[0], times[1], times[2] };
        blank[i] = LocalTime();
        char other[TipTextSize];
        FormatChecked(blank, inUtf8, words, other);
        FUZZ_CHECK(memcmp(text, other, (size_t)length + 1) == 0);
    }
    return 0;
}
