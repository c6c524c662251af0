// The visible form of a name's bytes: what passes as it is, what becomes an
// escape, and that no two byte strings come out the same.
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "DisplayText.h"

namespace {

// The visible form of bytes, written into a buffer of exactly the length the
// routine says it needs, so that the sanitizer catches a write past it.
std::string Shown(const std::string& bytes)
{
    int length = DisplayTextLength(bytes.data(), (int)bytes.size());
    std::unique_ptr<char[]> out(new char[length + 1]);
    EXPECT_EQ(WriteDisplayText(bytes.data(), (int)bytes.size(), out.get(), length + 1), length);
    EXPECT_EQ(WriteDisplayText(bytes.data(), (int)bytes.size(), out.get(), length), -1) << "one byte short";
    return std::string(out.get(), (size_t)length);
}

}  // namespace

TEST(DisplayText, EscapesTable)
{
    const struct {
        std::string bytes;
        std::string shown;
    } cases[] = {
        { "", "" },
        { "/home/ann/Old Photos (2019)", "/home/ann/Old Photos (2019)" },
        // UTF-8 of characters that show stays as it is.
        { "/tmp/\xC3\xA9t\xC3\xA9", "/tmp/\xC3\xA9t\xC3\xA9" },
        { "\xE6\xA4\x9C\xE7\xB4\xA2", "\xE6\xA4\x9C\xE7\xB4\xA2" },
        { "\xF0\x9F\x93\x81", "\xF0\x9F\x93\x81" },
        // The escape character itself, and the three named controls.
        { "a\\b", "a\\\\b" },
        { "a\nb", "a\\nb" },
        { "cr\rx", "cr\\rx" },
        { "t\tt", "t\\tt" },
        { "\\n", "\\\\n" },
        // Other control bytes, DEL, and a NUL inside the bytes.
        { std::string("\x01\x1B[31m\x7F", 7), "\\x01\\x1B[31m\\x7F" },
        { std::string("a\0b", 3), "a\\x00b" },
        // Bytes that are not UTF-8: each one escaped on its own.
        { "\xE9t\xE9", "\\xE9t\\xE9" },
        { "\xFF\xFE", "\\xFF\\xFE" },
        { "\xC3", "\\xC3" },                              // cut at the end
        { "\xE2\x82x", "\\xE2\\x82x" },                   // cut in the middle
        { "\xC0\xAF", "\\xC0\\xAF" },                     // overlong '/'
        { "\xE0\x80\xAF", "\\xE0\\x80\\xAF" },            // overlong '/' in three bytes
        { "\xED\xA0\x80", "\\xED\\xA0\\x80" },            // a surrogate
        { "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80" },   // past U+10FFFF
        { "\x80", "\\x80" },                              // a stray continuation byte
        // Characters that show as nothing or as a blank, or reorder the text.
        { "\xC2\x85", "\\u{0085}" },                      // NEL, a C1 control
        { "a\xC2\xA0" "b", "a\\u{00A0}b" },               // no-break space
        { "a\xE2\x80\x8B" "b", "a\\u{200B}b" },           // zero-width space
        { "\xE2\x80\xAE" "gpj.exe", "\\u{202E}gpj.exe" }, // right-to-left override
        { "\xE2\x80\xA8", "\\u{2028}" },                  // line separator
        { "\xEF\xBB\xBF" "x", "\\u{FEFF}x" },             // byte order mark
        { "\xEF\xBF\xBF", "\\u{FFFF}" },                  // a noncharacter
        { "\xF3\xA0\x80\x81", "\\u{E0001}" },             // a tag
        { "\xF4\x8F\xBF\xBF", "\\u{10FFFF}" },            // the last code point, a noncharacter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(Shown(c.bytes), c.shown);
        // A name that needs no copy is its own visible form.
        if (IsPlainDisplayText(c.bytes.data(), (int)c.bytes.size())) EXPECT_EQ(c.bytes, c.shown);
    }
}

// Byte strings that showed alike before: every one of them differs once
// shown, and none holds a line break.
TEST(DisplayText, NoTwoNamesLookAlike)
{
    const std::vector<std::string> names = {
        "a\nb", "ab", "a\\nb", "a\\\\nb", "a\rb", "a\\rb", "crx", "cr\rx", "cr\\x", "\xE9",
        "\xEF\xBF\xBD", "\\xE9", "\\\\xE9", "\xC2\xA0", " ", "a\xE2\x80\x8B" "b", "a\\u{200B}b",
    };
    std::set<std::string> shown;
    for (const std::string& name : names) {
        std::string text = Shown(name);
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
        EXPECT_TRUE(shown.insert(text).second) << name << " shows as another name does: " << text;
    }
}
