#include "TimesFormat.h"
#include "Decimal.h"

// The date marks of the program's own form in one encoding.
struct DateMarks {
    const char* year;
    const char* month;
    const char* day;
};

static const DateMarks codePage932Marks = { "\x94\x4E", "\x8C\x8E", "\x93\xFA" };
static const DateMarks utf8Marks = { "\xE5\xB9\xB4", "\xE6\x9C\x88", "\xE6\x97\xA5" };

enum {
    OwnTimeBytes = 32       // "30827年12月31日 23:59:59" takes 27 bytes in UTF-8, and its NUL
};

// The program's own form: the year without leading zeros (file times reach
// five digits), every other number with two digits. context: the DateMarks.
static int WriteOwnTime(const LocalTime& t, char* out, int size, const void* context)
{
    const DateMarks& marks = *static_cast<const DateMarks*>(context);
    // Written in full into a buffer of its own, then as much as fits.
    char time[OwnTimeBytes];
    char* at = AppendDecimal(time, t.year % 100000, 1);
    at = AppendText(at, marks.year);
    at = AppendDecimal(at, t.month % 100, 2);
    at = AppendText(at, marks.month);
    at = AppendDecimal(at, t.day % 100, 2);
    at = AppendText(at, marks.day);
    *at++ = ' ';
    at = AppendDecimal(at, t.hour % 100, 2);
    *at++ = ':';
    at = AppendDecimal(at, t.minute % 100, 2);
    *at++ = ':';
    at = AppendDecimal(at, t.second % 100, 2);
    *at = 0;
    char* end = AppendWithin(out, out + size - 1, time);
    *end = 0;
    return (int)(end - out);
}

static const TimesWords codePage932Words = {
    { "\x8D\xEC\x90\xAC", "\x8D\x58\x90\x56", "\x8E\x51\x8F\xC6" },
    "\x95\x73\x96\xBE", "\r\n", WriteOwnTime, &codePage932Marks,
};

static const TimesWords utf8Words = {
    { "\xE4\xBD\x9C\xE6\x88\x90", "\xE6\x9B\xB4\xE6\x96\xB0", "\xE5\x8F\x82\xE7\x85\xA7" },
    "\xE4\xB8\x8D\xE6\x98\x8E", "\n", WriteOwnTime, &utf8Marks,
};

const TimesWords& OwnTimesWords(int utf8)
{
    return utf8 ? utf8Words : codePage932Words;
}

int FormatTimesText(char text[TipTextSize], const LocalTime times[3], const TimesWords& words)
{
    const char* end = text + TipTextSize - 1;   // where the NUL goes at the latest
    char* out = text;
    for (int i = 0; i < 3; i++) {
        out = AppendWithin(out, end, words.labels[i]);
        out = AppendWithin(out, end, " ");
        if (times[i].valid) out += words.writeTime(times[i], out, (int)(end - out) + 1, words.context);
        else out = AppendWithin(out, end, words.unknown);
        if (i < 2) out = AppendWithin(out, end, words.lineBreak);
    }
    *out = 0;
    return (int)(out - text);
}

int FormatTimesText(char text[TipTextSize], const LocalTime times[3], int utf8)
{
    return FormatTimesText(text, times, OwnTimesWords(utf8));
}
