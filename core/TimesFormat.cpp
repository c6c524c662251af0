#include "TimesFormat.h"
#include "Decimal.h"

// The labels, the date marks and "unknown" in one encoding.
struct TimesWords {
    const char* labels[3];  // created, updated, referenced
    const char* year;
    const char* month;
    const char* day;
    const char* unknown;
    const char* lineBreak;
};

static const TimesWords codePage932Words = {
    { "\x8D\xEC\x90\xAC", "\x8D\x58\x90\x56", "\x8E\x51\x8F\xC6" },
    "\x94\x4E", "\x8C\x8E", "\x93\xFA", "\x95\x73\x96\xBE", "\r\n",
};

static const TimesWords utf8Words = {
    { "\xE4\xBD\x9C\xE6\x88\x90", "\xE6\x9B\xB4\xE6\x96\xB0", "\xE5\x8F\x82\xE7\x85\xA7" },
    "\xE5\xB9\xB4", "\xE6\x9C\x88", "\xE6\x97\xA5", "\xE4\xB8\x8D\xE6\x98\x8E", "\n",
};

int FormatTimesText(char text[TipTextSize], const LocalTime times[3], int utf8)
{
    const TimesWords& words = utf8 ? utf8Words : codePage932Words;
    char* out = text;
    for (int i = 0; i < 3; i++) {
        const LocalTime& t = times[i];
        out = AppendText(out, words.labels[i]);
        *out++ = ' ';
        if (t.valid) {
            // The year has no leading zeros; file times reach five digits.
            out = AppendDecimal(out, t.year % 100000, 1);
            out = AppendText(out, words.year);
            out = AppendDecimal(out, t.month % 100, 2);
            out = AppendText(out, words.month);
            out = AppendDecimal(out, t.day % 100, 2);
            out = AppendText(out, words.day);
            *out++ = ' ';
            out = AppendDecimal(out, t.hour % 100, 2);
            *out++ = ':';
            out = AppendDecimal(out, t.minute % 100, 2);
            *out++ = ':';
            out = AppendDecimal(out, t.second % 100, 2);
        } else {
            out = AppendText(out, words.unknown);
        }
        if (i < 2) out = AppendText(out, words.lineBreak);
    }
    *out = 0;
    return (int)(out - text);
}

int FormatFoldersLine(char* text, unsigned int folders, int utf8)
{
    char* out = AppendText(text, utf8 ? "\n" : "\r\n");
    out = AppendDecimal(out, folders, 1);
    out = AppendText(out, " Folders");
    *out = 0;
    return (int)(out - text);
}
