#include <gtest/gtest.h>
#include "TimesFormat.h"
#include <cstring>
#include <string>

namespace {

// The code page 932 texts of the tooltip.
const std::string created = "\x8D\xEC\x90\xAC";
const std::string updated = "\x8D\x58\x90\x56";
const std::string referenced = "\x8E\x51\x8F\xC6";
const std::string unknown = "\x95\x73\x96\xBE";

// One line's time, written as the tooltip shows it.
std::string When(const char* year, const char* month, const char* day, const char* clock)
{
    return std::string(" ") + year + "\x94\x4E" + month + "\x8C\x8E" + day + "\x93\xFA " + clock;
}

LocalTime At(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second)
{
    return LocalTime{ 1, year, month, day, hour, minute, second };
}

const LocalTime Unreadable = {};

struct TimesCase {
    const char* name;
    LocalTime times[3];   // created, updated, referenced
    std::string text;
};

const TimesCase timesCases[] = {
    { "four-digit years",
      { At(2023, 1, 5, 8, 4, 9), At(2023, 12, 31, 23, 59, 59), At(2024, 2, 29, 0, 0, 0) },
      created + When("2023", "01", "05", "08:04:09") + "\r\n" +
      updated + When("2023", "12", "31", "23:59:59") + "\r\n" +
      referenced + When("2024", "02", "29", "00:00:00") },
    { "the earliest file time",
      { At(1601, 1, 1, 0, 0, 0), At(1601, 1, 1, 9, 0, 0), At(1980, 10, 10, 10, 10, 10) },
      created + When("1601", "01", "01", "00:00:00") + "\r\n" +
      updated + When("1601", "01", "01", "09:00:00") + "\r\n" +
      referenced + When("1980", "10", "10", "10:10:10") },
    { "five-digit years",
      { At(30827, 12, 31, 23, 59, 59), At(10000, 1, 1, 0, 0, 0), At(30827, 9, 14, 2, 48, 5) },
      created + When("30827", "12", "31", "23:59:59") + "\r\n" +
      updated + When("10000", "01", "01", "00:00:00") + "\r\n" +
      referenced + When("30827", "09", "14", "02:48:05") },
    { "an unreadable time among readable ones",
      { At(2023, 1, 5, 8, 4, 9), Unreadable, At(2023, 1, 6, 7, 8, 9) },
      created + When("2023", "01", "05", "08:04:09") + "\r\n" +
      updated + " " + unknown + "\r\n" +
      referenced + When("2023", "01", "06", "07:08:09") },
    { "no readable time",
      { Unreadable, Unreadable, Unreadable },
      created + " " + unknown + "\r\n" + updated + " " + unknown + "\r\n" + referenced + " " + unknown },
};

TEST(TimesFormat, WritesThreeLabelledLinesWithoutATrailingBreak)
{
    for (const TimesCase& c : timesCases) {
        SCOPED_TRACE(c.name);
        char text[TipTextSize];
        memset(text, 0x5A, sizeof(text));
        int length = FormatTimesText(text, c.times, 0);
        EXPECT_EQ(std::string(text, strnlen(text, sizeof(text))), c.text);
        EXPECT_EQ(length, (int)c.text.size());
        // Nothing is written past the terminating zero.
        for (size_t i = c.text.size() + 1; i < sizeof(text); i++) ASSERT_EQ(text[i], 0x5A) << i;
    }
}

TEST(TimesFormat, LengthsOfFourAndFiveDigitYears)
{
    char text[TipTextSize];
    EXPECT_EQ(FormatTimesText(text, timesCases[0].times, 0), 88);
    EXPECT_EQ(FormatTimesText(text, timesCases[2].times, 0), 91);
}

TEST(TimesFormat, TheExampleLineByteForByte)
{
    const LocalTime times[3] = { At(2023, 1, 5, 8, 4, 9), At(2023, 1, 5, 8, 4, 9), At(2023, 1, 5, 8, 4, 9) };
    char text[TipTextSize];
    FormatTimesText(text, times, 0);
    const unsigned char firstLine[] = {
        0x8D, 0xEC, 0x90, 0xAC, ' ', '2', '0', '2', '3', 0x94, 0x4E, '0', '1', 0x8C, 0x8E,
        '0', '5', 0x93, 0xFA, ' ', '0', '8', ':', '0', '4', ':', '0', '9', '\r', '\n',
    };
    EXPECT_EQ(memcmp(text, firstLine, sizeof(firstLine)), 0);
}

TEST(TimesFormat, Utf8LabelsWithLineFeeds)
{
    const LocalTime times[3] = { Unreadable, At(2023, 1, 5, 8, 4, 9), At(30827, 12, 31, 23, 59, 59) };
    char text[TipTextSize];
    int length = FormatTimesText(text, times, 1);
    EXPECT_EQ(std::string(text, length),
              "\xE4\xBD\x9C\xE6\x88\x90 \xE4\xB8\x8D\xE6\x98\x8E\n"
              "\xE6\x9B\xB4\xE6\x96\xB0 2023\xE5\xB9\xB4" "01\xE6\x9C\x88" "05\xE6\x97\xA5 08:04:09\n"
              "\xE5\x8F\x82\xE7\x85\xA7 30827\xE5\xB9\xB4" "12\xE6\x9C\x88" "31\xE6\x97\xA5 23:59:59");
    // Five-digit years on all three lines: the longest text, with its NUL, fits.
    const LocalTime longest[3] = { At(30827, 12, 31, 23, 59, 59), At(30827, 12, 31, 23, 59, 59),
                                   At(30827, 12, 31, 23, 59, 59) };
    EXPECT_EQ(FormatTimesText(text, longest, 1), 104);
    EXPECT_LT(104, (int)TipTextSize);
}

}  // namespace
