#include <gtest/gtest.h>
#include <string>
#include "CommandLine.h"

namespace {

struct Case {
    const char* commandLine;
    int qualifies;
    const char* exePath;
    const char* extension;     // the three letters at exeExtension
    const char* startFolder;
};

const Case cases[] = {
    { "prog", 0, "", "", "" },
    { "\"D:\\Tools\\prog.exe\"", 1, "D:\\Tools\\prog.exe", "exe", "" },
    { "D:\\Tools\\PROG.EXE E:\\My Data", 1, "D:\\Tools\\PROG.EXE", "EXE", "E:\\My Data" },
    { "\"D:\\Tools\\prog.exe\" \"E:\\My Data\"", 1, "D:\\Tools\\prog.exe", "exe", "E:\\My Data" },
    { "prog.exe \"E:\\a\"\"", 1, "prog.exe", "exe", "E:\\a\"" },
    { "prog.exe \"E:\\a\" ", 1, "prog.exe", "exe", "E:\\a\" " },
    { "\"D:\\my.exe files\\prog.exe\"", 1, "D:\\my.exe", "exe", "files\\prog.exe" },
    { "prog.exe", 1, "prog.exe", "exe", "" },
    { "a.exec.exe x", 1, "a.exec.exe", "exe", "x" },
    { "p.ExE\x02tail", 1, "p.ExE", "ExE", "\x02tail" },
    { "p.ex", 0, "", "", "" },
    { "p.exe.", 0, "", "", "" },
    { "", 0, "", "", "" },
    { "\"", 0, "", "", "" },
    { "p.exe\t x", 0, "", "", "" },
    { "p.exex q.EXE", 1, "p.exex q.EXE", "EXE", "" },
    { "p.eXe\"x", 1, "p.eXe", "eXe", "x" },
    { "\"p.exe\"  \"\"\"E:\\x\"", 1, "p.exe", "exe", "E:\\x" },
    { "\"p.exe\" \"\"", 1, "p.exe", "exe", "" },
    { "p.exe   E:\\a b  ", 1, "p.exe", "exe", "E:\\a b  " },
    { "\".exe\" x", 1, ".exe", "exe", "x" },
};

}  // namespace

TEST(CommandLine, Table)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        CommandLineParts parts;
        int qualifies = ParseCommandLine(c.commandLine, &parts);
        EXPECT_EQ(qualifies, c.qualifies);
        if (!qualifies) continue;
        std::string line = c.commandLine;
        EXPECT_EQ(line.substr(parts.exePathStart, parts.exePathEnd - parts.exePathStart), c.exePath);
        EXPECT_EQ(line.substr(parts.exeExtension, 3), c.extension);
        EXPECT_EQ(line.substr(parts.startFolderStart, parts.startFolderEnd - parts.startFolderStart),
                  c.startFolder);
    }
}
