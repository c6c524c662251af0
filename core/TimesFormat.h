// The text of the folder-times tip: when a folder was created, last modified
// and last accessed, in local time.
#pragma once

struct LocalTime {
    int valid;              // 0 when the time could not be read or converted
    unsigned int year, month, day, hour, minute, second;
};

// Room for the three lines (in the program's own words in UTF-8 with
// five-digit years they take 104 bytes and the NUL; a language's longer
// words and forms get the rest), and a fourth of a folder count.
enum { TipTextSize = 256 + 32 };

// The tip's words and how it writes a time: the program's own, or a
// language's (core/Texts.h).
struct TimesWords {
    const char* labels[3];  // created, updated, referenced
    const char* unknown;    // a time that could not be read
    const char* lineBreak;  // between two lines
    // Writes a valid time into out, at most size bytes with its NUL; the
    // length written. context is the one below.
    int (*writeTime)(const LocalTime& time, char* out, int size, const void* context);
    const void* context;
};

// The program's own words: code page 932 with CR LF breaks, or with utf8 set
// UTF-8 with LF breaks; a time reads "2023年01月05日 08:04:09".
const TimesWords& OwnTimesWords(int utf8);

// Writes three lines, created / updated / referenced, each its label, a
// blank and the time (or the unknown word), with a line break between them
// and none after the last, into text; what does not fit is cut before a
// character. Returns the length of the text.
int FormatTimesText(char text[TipTextSize], const LocalTime times[3], const TimesWords& words);

// The same in the program's own words (OwnTimesWords).
int FormatTimesText(char text[TipTextSize], const LocalTime times[3], int utf8);

