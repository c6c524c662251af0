// The text of the folder-times tip: when a folder was created, last modified
// and last accessed, in local time.
#pragma once

struct LocalTime {
    int valid;              // 0 when the time could not be read or converted
    unsigned int year, month, day, hour, minute, second;
};

// Room for the three lines in either encoding (in UTF-8 with five-digit
// years they take 104 bytes and the NUL), and a fourth of a folder count.
enum { TipTextSize = 128 + 32 };

// Writes three lines, created / updated / referenced, with a line break
// between them and none after the last, into text. The labels and the date
// marks are code page 932 text with CR LF breaks, or with utf8 set UTF-8
// text with LF breaks. A time that is not valid reads as unknown. Returns
// the length of the text.
int FormatTimesText(char text[TipTextSize], const LocalTime times[3], int utf8);

// Writes a line break and "%u Folders" with the count at the end of the
// times text, at text; the line break is the times text's (LF with utf8, else
// CR LF). Returns the length written.
int FormatFoldersLine(char* text, unsigned int folders, int utf8);
