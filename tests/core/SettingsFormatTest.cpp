#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>
#include <random>
#include <string>
#include <vector>
#include "SettingsFormat.h"

namespace {

// Walks data the way loading does; the data lies in a buffer of exactly its
// own size, so that a read past its end shows under the address sanitizer.
std::vector<std::string> Entries(const std::string& bytes, const PathRules* rules = &Win32Rules)
{
    std::vector<char> data(bytes.begin(), bytes.end());
    std::vector<std::string> entries;
    size_t pos = 0;
    const char* entry;
    size_t length;
    while (NextHistoryEntry(data.data(), data.size(), &pos, rules, &entry, &length)) {
        EXPECT_GE(entry, data.data());
        EXPECT_LE(entry + length, data.data() + data.size());
        entries.push_back(std::string(entry, length));
        if (entries.size() > data.size()) break;
    }
    return entries;
}

std::string S(const char* text, size_t size)
{
    return std::string(text, size);
}

}  // namespace

TEST(SettingsBlock, FieldsStandAtTheirFileOffsets)
{
    uint8_t bytes[48];
    for (int i = 0; i < 48; i++) bytes[i] = (uint8_t)(0xA0 + i);
    const int32_t left = -1920, top = -8, right = 100, bottom = 600;
    memcpy(bytes + 0, &left, 4);
    memcpy(bytes + 4, &top, 4);
    memcpy(bytes + 8, &right, 4);
    memcpy(bytes + 12, &bottom, 4);
    const uint32_t flags[5] = { 1, 2, 3, 4, 5 };
    memcpy(bytes + 16, flags, sizeof(flags));
    SettingsBlock block = {};
    DecodeSettingsBlock(bytes, sizeof(bytes), &block);
    EXPECT_EQ(block.windowRect.left, -1920);
    EXPECT_EQ(block.windowRect.top, -8);
    EXPECT_EQ(block.windowRect.right, 100);
    EXPECT_EQ(block.windowRect.bottom, 600);
    EXPECT_EQ(block.dsktpIni, 1u);
    EXPECT_EQ(block.topMost, 2u);
    EXPECT_EQ(block.recycle, 3u);
    EXPECT_EQ(block.tipTime, 4u);
    EXPECT_EQ(block.oneStage, 5u);
    EXPECT_EQ(memcmp(&block.ignoreJunk, bytes + 36, 12), 0) << "the bytes behind the five options, as held";
}

TEST(SettingsBlock, ShortDataReplacesOnlyItsOwnBytes)
{
    for (size_t size : { 0, 1, 12, 20, 47, 48, 60 }) {
        SCOPED_TRACE(size);
        uint8_t data[60];
        for (size_t i = 0; i < sizeof(data); i++) data[i] = (uint8_t)(i + 1);
        SettingsBlock block;
        memset(&block, 0xEE, sizeof(block));
        DecodeSettingsBlock(data, size, &block);
        const uint8_t* raw = (const uint8_t*)&block;
        for (size_t i = 0; i < sizeof(block); i++)
            ASSERT_EQ(raw[i], i < size ? (uint8_t)(i + 1) : 0xEE) << "byte " << i;
    }
}

TEST(HistoryArea, AcceptanceTable)
{
    const std::string longest(259, 'C');
    const std::string tooLong(260, 'C');
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        { "no data", "", {} },
        { "two entries as written", S("C:\\Temp\0D:\\\0", 12), { "C:\\Temp", "D:\\" } },
        { "backslash and lower case pass", S("\\\\srv\\share\0c:\\low\0", 20), { "\\\\srv\\share", "c:\\low" } },
        { "empty strings are skipped", S("\0\0C:\\a\0\0", 8), { "C:\\a" } },
        // Each string is judged by its own first byte: a bad one does not
        // take the entries after it along.
        { "bytes below 'A' are skipped", S("1x\0 C:\\b\0@c\0.\\rel\0A\0", 21), { "A" } },
        { "high bytes count as negative", S("\x80x\0\xE9t\xE9\0\xFFz\0Z:\\\0", 15), { "Z:\\" } },
        { "a last string without NUL is dropped", S("C:\\a\0C:\\cut", 11), { "C:\\a" } },
        { "only a string without NUL", "C:\\never ends", {} },
        { "NULs only", std::string(40, '\0'), {} },
        { "259 bytes pass", longest + '\0' + "D:\\" + '\0', { longest, "D:\\" } },
        { "260 bytes are skipped, the next one is read", tooLong + '\0' + "D:\\" + '\0', { "D:\\" } },
        { "a long last string without NUL", "E:\\" + std::string(1, '\0') + std::string(300, 'B'), { "E:\\" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Entries(c.bytes), c.entries);
    }
}

// POSIX folder texts begin with the root's slash; the rest of the rule stays.
TEST(HistoryArea, PosixAcceptanceTable)
{
    const std::string longest = "/" + std::string(4094, 'p');
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        { "absolute paths pass", S("/home/u\0/\0", 10), { "/home/u", "/" } },
        { "a relative name passes, dots and digits do not", S("rel\0./x\0" "9\0", 9), { "rel" } },
        { "bytes that are not UTF-8 stay as they are", S("/a\xFF\xFE\0", 5), { "/a\xFF\xFE" } },
        { "4,095 bytes pass, 4,096 are skipped", longest + '\0' + longest + "q" + '\0' + "/b" + '\0', { longest, "/b" } },
        { "a Win32 entry reads too", S("C:\\a\0", 5), { "C:\\a" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Entries(c.bytes, &PosixRules), c.entries);
    }
    // The same slash is no entry for Win32.
    EXPECT_EQ(Entries(S("/home/u\0", 8)), std::vector<std::string>());
}

TEST(HistoryArea, RandomBytesStayInsideTheData)
{
    std::mt19937 random(20240611);
    // Mostly bytes that make entries and cut them: NULs, letters, backslashes, high bytes.
    const char alphabet[] = { '\0', '\0', 'A', 'C', 'z', '\\', ':', '1', ' ', '\x80', '\xFF', '@' };
    for (int round = 0; round < 3000; round++) {
        size_t size = random() % 700;
        std::vector<char> data(size);
        for (char& byte : data)
            byte = (round % 3 == 0) ? (char)random() : alphabet[random() % sizeof(alphabet)];
        if (round % 5 == 0) std::fill(data.begin(), data.begin() + size / 2, 'D');   // a long string
        size_t pos = 0, lastEnd = 0;
        const char* entry;
        size_t length;
        int count = 0;
        while (NextHistoryEntry(data.data(), size, &pos, &Win32Rules, &entry, &length)) {
            size_t offset = (size_t)(entry - data.data());
            ASSERT_GE(offset, lastEnd);
            ASSERT_LT(offset + length, size);
            ASSERT_EQ(entry[length], '\0');
            ASSERT_EQ(memchr(entry, 0, length), nullptr);
            ASSERT_GE(length, 1u);
            ASSERT_LE(length, (size_t)Win32Rules.historyEntryMax);
            ASSERT_GE((signed char)entry[0], 'A');
            ASSERT_EQ(pos, offset + length + 1);
            lastEnd = pos;
            ASSERT_LE(++count, (int)size);
        }
        ASSERT_LE(pos, size);
    }
}
