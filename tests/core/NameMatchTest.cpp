#include <gtest/gtest.h>
#include <string.h>
#include "NameMatch.h"

namespace {

// The system's name field holds 260 bytes; a name is stored with whatever
// an earlier, longer name left behind its zero byte.
int Matches(const char* name, const char* leftOver = "XXXXXXXXXXXXXXXX")
{
    char field[260];
    memset(field, 0, sizeof(field));
    memcpy(field, leftOver, strlen(leftOver));
    memcpy(field, name, strlen(name) + 1);
    char stored[12];
    StoreFirstFileName(stored, field);
    return IsDesktopIniName(stored);
}

}  // namespace

TEST(NameMatch, DesktopIniInAnyAsciiCaseAndNothingElse)
{
    const struct { const char* name; int matches; } cases[] = {
        { "desktop.ini", 1 },
        { "Desktop.ini", 1 },
        { "DESKTOP.INI", 1 },
        { "dEsKtOp.InI", 1 },
        { "desktop.ini.bak", 0 },
        { "desktop.ini ", 0 },   // the twelfth byte is kept: a blank is no end
        { "desktop.in", 0 },
        { "desktop", 0 },
        { "desktopXini", 0 },
        { "desktop\x0Eini", 0 }, // the dot is kept: its bit-5-less twin is no dot
        { "desktop.in\x09", 0 },
        { "desktop_ini", 0 },
        { "", 0 },
        { "esktop.ini", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Matches(c.name), c.matches);
    }
}

TEST(NameMatch, BytesLeftBehindTheNameDoNotMatter)
{
    EXPECT_EQ(Matches("desktop.ini", "desktop.ini.bak.old"), 1);
    EXPECT_EQ(Matches("desktop.in", "desktop.ini"), 0);
    EXPECT_EQ(Matches("d", "desktop.ini"), 0);
}
