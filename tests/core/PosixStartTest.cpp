// The POSIX program's command line and the place of its settings file.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "Arguments.h"
#include "SettingsLocation.h"

namespace {

TEST(Arguments, Table)
{
    struct Case {
        std::vector<const char*> args;   // after the program's name
        int action;
        const char* folder;
        const char* offending;
    } const cases[] = {
        { {}, RunWithArguments, nullptr, nullptr },
        { { "/data" }, RunWithArguments, "/data", nullptr },
        { { "rel/ative" }, RunWithArguments, "rel/ative", nullptr },
        { { "-" }, RunWithArguments, "-", nullptr },
        { { "--help" }, PrintUsage, nullptr, nullptr },
        { { "--version" }, PrintVersion, nullptr, nullptr },
        // Wherever they stand before "--"; the first of the two wins.
        { { "/data", "--version" }, PrintVersion, nullptr, nullptr },
        { { "--version", "--help" }, PrintVersion, nullptr, nullptr },
        { { "-x", "--help" }, PrintUsage, nullptr, nullptr },
        // After "--" a name that starts with a dash is a folder.
        { { "--", "--help" }, RunWithArguments, "--help", nullptr },
        { { "--", "-x" }, RunWithArguments, "-x", nullptr },
        { { "--", "--" }, RunWithArguments, "--", nullptr },
        { { "./--help" }, RunWithArguments, "./--help", nullptr },
        // Unknown options and a second folder.
        { { "-x" }, BadArguments, nullptr, "-x" },
        { { "--bogus" }, BadArguments, nullptr, "--bogus" },
        { { "/a", "/b" }, BadArguments, nullptr, "/b" },
        { { "/a", "--", "/b" }, BadArguments, nullptr, "/b" },
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = { "quarnevix" };
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string what;
        for (const char* arg : c.args) what += std::string(arg) + " ";
        SCOPED_TRACE(what);
        ParsedArguments parsed = ParseArguments((int)argv.size(), argv.data());
        EXPECT_EQ(parsed.action, c.action);
        EXPECT_STREQ(parsed.folder, c.folder);
        EXPECT_STREQ(parsed.offending, c.offending);
    }
}

// A relative folder made absolute behind the current folder, its bytes as
// they are and nothing resolved.
TEST(Arguments, JoinCurrentFolderTable)
{
    const struct {
        const char* current;
        const char* folder;
        int size;
        const char* joined;         // nullptr: -1
    } cases[] = {
        { "/base", "rel", 64, "/base/rel" },
        { "/base/", "rel/deeper/", 64, "/base/rel/deeper/" },
        { "/", "rel", 64, "/rel" },
        { "/base", "/abs/olute", 64, "/abs/olute" },
        { "relative", "/abs", 64, "/abs" },
        // Links and ".." are not resolved; a leading "./" goes, "." alone is the current folder.
        { "/base", "../up", 64, "/base/../up" },
        { "/base", "./here", 64, "/base/here" },
        { "/base", ".//./x/./y", 64, "/base/x/./y" },
        { "/base", ".", 64, "/base" },
        { "/base", "./", 64, "/base" },
        { "/", ".", 64, "/" },
        { "/base", ".hidden", 64, "/base/.hidden" },
        { "/base", "-dash", 64, "/base/-dash" },
        // Bytes that are not text, and a blank, as they are.
        { "/b\xE9se", "r\xFF l", 64, "/b\xE9se/r\xFF l" },
        // Nothing to join to, nothing to join, and just too long.
        { "relative", "rel", 64, nullptr },
        { "/base", "", 64, nullptr },
        { "/base", "rel", 9, nullptr },
        { "/base", "rel", 10, "/base/rel" },
        { "/base", "/abs", 4, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " + " + c.folder);
        char out[64];
        int length = JoinCurrentFolder(out, c.size, c.current, c.folder);
        if (!c.joined) {
            EXPECT_EQ(length, -1);
            EXPECT_STREQ(out, "");
        } else {
            EXPECT_EQ(length, (int)strlen(c.joined));
            EXPECT_STREQ(out, c.joined);
        }
    }
}

TEST(SettingsLocation, Table)
{
    struct Case {
        const char* exeFolder;
        int fileBeside, writable;
        const char* xdg;
        const char* home;
        const char* path;        // "" when no place fits
    } const cases[] = {
        // A portable copy keeps its settings beside it.
        { "/opt/tools/qx", 1, 0, "/x", "/home/u", "/opt/tools/qx/Quarnevix.qnf" },
        { "/home/u/bin", 0, 1, "/x", "/home/u", "/home/u/bin/Quarnevix.qnf" },
        { "/media/u/STICK", 0, 1, nullptr, "/home/u", "/media/u/STICK/Quarnevix.qnf" },
        { "/run/media/u/STICK", 0, 1, nullptr, "/home/u", "/run/media/u/STICK/Quarnevix.qnf" },
        // A system folder, writable by root, does not take one.
        { "/usr/bin", 0, 1, "/home/u/.cfg", "/home/u", "/home/u/.cfg/quarnevix/Quarnevix.qnf" },
        { "/usr/local/bin", 0, 1, nullptr, "/home/u", "/home/u/.config/quarnevix/Quarnevix.qnf" },
        { "/bin", 0, 1, nullptr, "/root", "/root/.config/quarnevix/Quarnevix.qnf" },
        { "/opt", 0, 1, nullptr, "/root", "/root/.config/quarnevix/Quarnevix.qnf" },
        // Unless a file is already there.
        { "/usr/bin", 1, 1, nullptr, "/root", "/usr/bin/Quarnevix.qnf" },
        // Names that only begin like a system folder are none.
        { "/usrx/bin", 0, 1, nullptr, "/root", "/usrx/bin/Quarnevix.qnf" },
        { "/binaries", 0, 1, nullptr, "/root", "/binaries/Quarnevix.qnf" },
        // A folder that can't be written; XDG_CONFIG_HOME only when absolute.
        { "/home/u/ro", 0, 0, "/home/u/.cfg", "/home/u", "/home/u/.cfg/quarnevix/Quarnevix.qnf" },
        { "/home/u/ro", 0, 0, "relative", "/home/u", "/home/u/.config/quarnevix/Quarnevix.qnf" },
        { "/home/u/ro", 0, 0, "", "/home/u", "/home/u/.config/quarnevix/Quarnevix.qnf" },
        { "/home/u/ro", 0, 0, nullptr, "", "" },
        { "/home/u/ro", 0, 0, nullptr, nullptr, "" },
        { nullptr, 0, 1, nullptr, "/home/u", "/home/u/.config/quarnevix/Quarnevix.qnf" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exeFolder ? c.exeFolder : "(none)");
        char out[4096] = "unchanged";
        int chosen = ChooseSettingsPath(out, sizeof(out), c.exeFolder, c.fileBeside, c.writable, c.xdg, c.home);
        EXPECT_EQ(chosen, c.path[0] != 0);
        EXPECT_STREQ(out, c.path);
    }
    // A path that does not fit is no place, and nothing is written past the buffer.
    char small[16];
    EXPECT_EQ(ChooseSettingsPath(small, sizeof(small), "/home/u/bin", 0, 1, nullptr, "/home/u"), 0);
    EXPECT_STREQ(small, "");
}

TEST(SettingsLocation, FolderOfAPath)
{
    char out[64];
    EXPECT_EQ(SettingsFolderOf(out, sizeof(out), "/home/u/.config/quarnevix/Quarnevix.qnf"), 1);
    EXPECT_STREQ(out, "/home/u/.config/quarnevix");
    EXPECT_EQ(SettingsFolderOf(out, sizeof(out), "/Quarnevix.qnf"), 0);
    EXPECT_EQ(SettingsFolderOf(out, sizeof(out), "Quarnevix.qnf"), 0);
    char tiny[4];
    EXPECT_EQ(SettingsFolderOf(tiny, sizeof(tiny), "/home/u/x.qnf"), 0);
    EXPECT_STREQ(tiny, "");
}

}  // namespace
