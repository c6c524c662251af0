#include <gtest/gtest.h>
#include <string.h>
#include <vector>
#include "ScriptArguments.h"

namespace {

// Flags in a case's expectation.
enum {
    OneStage = 1,
    DsktpIni = 2,
    NulEnded = 4,
    Trash = 8,
    DryRun = 16,
    FromInput = 32,
    Nested = 64,
    JunkDefault = 128
};

struct Case {
    std::vector<const char*> args;  // after the program's name
    int action;
    int problem;
    const char* offending;          // for ScriptBad
    const char* folder;
    int flags;
    std::vector<const char*> junk;  // the --junk names, in order
};

const Case cases[] = {
    { { "--list", "d" }, ScriptList, 0, nullptr, "d", 0 },
    { { "d", "--list" }, ScriptList, 0, nullptr, "d", 0 },
    { { "--list", "--list", "d" }, ScriptList, 0, nullptr, "d", 0 },
    { { "--list", "--one-stage", "--dsktp-ini", "-0", "d" }, ScriptList, 0, nullptr, "d", OneStage | DsktpIni | NulEnded },
    { { "--list", "--null", "-" }, ScriptList, 0, nullptr, "-", NulEnded },
    { { "--list", "--", "--delete" }, ScriptList, 0, nullptr, "--delete", 0 },
    { { "--list", "--", "-x" }, ScriptList, 0, nullptr, "-x", 0 },
    { { "--delete", "--trash", "--dry-run", "d" }, ScriptDelete, 0, nullptr, "d", Trash | DryRun },
    { { "--delete", "--from", "-" }, ScriptDelete, 0, nullptr, nullptr, FromInput },
    { { "--delete", "--from=-", "-0", "d" }, ScriptDelete, 0, nullptr, "d", FromInput | NulEnded },
    { { "--list", "--help", "--bogus" }, ScriptUsage, 0, nullptr, nullptr, 0 },
    { { "--bogus", "--version", "--help", "--list" }, ScriptVersion, 0, nullptr, nullptr, 0 },
    { { "--list", "--", "--help" }, ScriptList, 0, nullptr, "--help", 0 },
    { { "--list" }, ScriptBad, ScriptNoFolder, nullptr, nullptr, 0 },
    { { "--delete", "--trash" }, ScriptBad, ScriptNoFolder, nullptr, nullptr, 0 },
    { { "--list", "a", "b" }, ScriptBad, ScriptExtraOperand, "b", nullptr, 0 },
    { { "--list", "--bogus", "d" }, ScriptBad, ScriptUnknownOption, "--bogus", nullptr, 0 },
    { { "--list", "-0x", "d" }, ScriptBad, ScriptUnknownOption, "-0x", nullptr, 0 },
    { { "--list", "--from=", "d" }, ScriptBad, ScriptBadFrom, "", nullptr, 0 },
    { { "--list", "--delete", "d" }, ScriptBad, ScriptTwoActions, "--delete", nullptr, 0 },
    { { "--list", "--trash", "d" }, ScriptBad, ScriptNeedsDelete, "--trash", nullptr, 0 },
    { { "--list", "--dry-run", "d" }, ScriptBad, ScriptNeedsDelete, "--dry-run", nullptr, 0 },
    { { "--list", "--from", "-" }, ScriptBad, ScriptNeedsDelete, "--from", nullptr, 0 },
    { { "--delete", "--from" }, ScriptBad, ScriptNeedsValue, "--from", nullptr, 0 },
    { { "--delete", "--from", "list.txt" }, ScriptBad, ScriptBadFrom, "list.txt", nullptr, 0 },
    { { "--one-stage", "d" }, ScriptBad, ScriptNoAction, nullptr, nullptr, 0 },
    { { "--list", "--nested", "--junk-default", "d" }, ScriptList, 0, nullptr, "d", Nested | JunkDefault },
    { { "--delete", "--junk", "Thumbs.db", "--junk=._*", "d" }, ScriptDelete, 0, nullptr, "d", 0, { "Thumbs.db", "._*" } },
    { { "--list", "--junk", "--", "d" }, ScriptList, 0, nullptr, "d", 0, { "--" } },
    { { "--list", "--junk" }, ScriptBad, ScriptNeedsValue, "--junk", nullptr, 0 },
    { { "--list", "--junk", "*", "d" }, ScriptBad, ScriptBadJunk, "*", nullptr, 0 },
    { { "--list", "--junk=a/b", "d" }, ScriptBad, ScriptBadJunk, "a/b", nullptr, 0 },
    { { "--list", "--junk", "", "d" }, ScriptBad, ScriptBadJunk, "", nullptr, 0 },
};

TEST(ScriptArguments, Table)
{
    for (const Case& c : cases) {
        std::vector<const char*> argv = { "quarnevix" };
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string line;
        for (const char* arg : c.args) line += std::string(" ") + arg;
        SCOPED_TRACE(line);
        ScriptArguments parsed = ParseScriptArguments((int)argv.size(), argv.data());
        EXPECT_EQ(parsed.action, c.action);
        if (c.action == ScriptBad) {
            EXPECT_EQ(parsed.problem, c.problem);
            EXPECT_STREQ(parsed.offending, c.offending);
            // A problem that names an argument has a place for it, and only then.
            EXPECT_EQ(strstr(ScriptProblemFormat(parsed.problem), "%s") != nullptr, c.offending != nullptr);
            continue;
        }
        EXPECT_STREQ(parsed.folder, c.folder);
        int flags = (parsed.oneStage ? OneStage : 0) | (parsed.dsktpIni ? DsktpIni : 0) | (parsed.nulEnded ? NulEnded : 0)
            | (parsed.trash ? Trash : 0) | (parsed.dryRun ? DryRun : 0) | (parsed.fromInput ? FromInput : 0)
            | (parsed.nested ? Nested : 0) | (parsed.junkDefault ? JunkDefault : 0);
        EXPECT_EQ(flags, c.flags);
        std::vector<std::string> junk(parsed.junkNames, parsed.junkNames + parsed.junkCount);
        EXPECT_EQ(junk, std::vector<std::string>(c.junk.begin(), c.junk.end()));
    }
}

TEST(ScriptArguments, OnlyListOrDeleteBeforeTheEndOfOptionsLeavesTheWindow)
{
    const struct {
        std::vector<const char*> args;
        int script;
    } lines[] = {
        { {}, 0 },
        { { "d" }, 0 },
        { { "--help" }, 0 },
        { { "--list" }, 1 },
        { { "d", "--delete" }, 1 },
        { { "--", "--list" }, 0 },
        { { "--listing" }, 0 },
        { { "--junk", "--", "--list", "d" }, 1 },   // "--" is the value of --junk
        { { "--junk", "--list", "d" }, 0 },         // and here "--list"
    };
    for (const auto& l : lines) {
        std::vector<const char*> argv = { "quarnevix" };
        argv.insert(argv.end(), l.args.begin(), l.args.end());
        EXPECT_EQ(IsScriptCommandLine((int)argv.size(), argv.data()), l.script) << argv.size();
    }
}

}  // namespace
