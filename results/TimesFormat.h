// The text of the folder-times tooltip. Plain C++ without windows.h.
#pragma once

struct LocalTime {
    int valid;              // 0 when the time could not be read or converted
    unsigned int year, month, day, hour, minute, second;
};

enum { TipTextSize = 96 };

// Writes three lines, created / updated / referenced, with CR LF between them
// and none after the last, into text (96 bytes). The labels and the date
// format are code page 932 text. A time that is not valid reads as unknown.
// Returns the length of the text.
int FormatTimesText(char text[TipTextSize], const LocalTime times[3]);
