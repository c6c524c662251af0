// Command-line splitting on arbitrary process command lines, the sibling
// paths built from the program path found there, and the POSIX program's
// arguments made of the same bytes split at blanks.
#include <string.h>
#include <string>
#include <vector>
#include "Arguments.h"
#include "CommandLine.h"
#include "FuzzSupport.h"

// A dot whose next three characters are e, x, e in any case and whose fourth is
// the end, a blank, a double quote or 0x02; the four must lie within the text.
static int IsExeDot(const char* line, size_t length, size_t dot)
{
    if (line[dot] != '.' || dot + 4 > length) return 0;
    const char* letters = "exe";
    for (int i = 0; i < 3; i++)
        if ((line[dot + 1 + i] | 0x20) != letters[i]) return 0;
    char after = line[dot + 4];
    return after == 0 || after == ' ' || after == '"' || after == 0x02;
}

static int IsSkipped(char c)
{
    return c == ' ' || c == '"';
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t length;
    char* line = ExactString(data, size, &length);
    CommandLineParts parts;
    int found = ParseCommandLine(line, &parts);

    size_t dot = 0;
    while (dot < length && !IsExeDot(line, length, dot)) dot++;
    FUZZ_CHECK(found == (dot < length));
    if (found) {
        // The first qualifying dot wins; the path starts after an opening quote.
        FUZZ_CHECK(parts.exePathStart == (line[0] == '"' ? 1u : 0u));
        FUZZ_CHECK(parts.exeExtension == dot + 1);
        FUZZ_CHECK(parts.exePathEnd == dot + 4);
        FUZZ_CHECK(parts.exePathStart <= dot && parts.exePathEnd <= length);

        // Only blanks and quotes lie between the path and the folder, and the
        // folder runs to the end, less one closing quote.
        FUZZ_CHECK(parts.startFolderStart >= parts.exePathEnd);
        FUZZ_CHECK(parts.startFolderStart <= parts.startFolderEnd);
        FUZZ_CHECK(parts.startFolderEnd <= length);
        for (size_t i = parts.exePathEnd; i < parts.startFolderStart; i++)
            FUZZ_CHECK(IsSkipped(line[i]));
        FUZZ_CHECK(parts.startFolderStart == length || !IsSkipped(line[parts.startFolderStart]));
        size_t end = length;
        if (end > parts.startFolderStart && line[end - 1] == '"') end--;
        FUZZ_CHECK(parts.startFolderEnd == end);

        // The settings path: the program path with its extension replaced,
        // and nothing written past the buffer, whatever its size.
        size_t exeLength = parts.exePathEnd - parts.exePathStart;
        std::vector<char> exePath(line + parts.exePathStart, line + parts.exePathEnd);
        exePath.push_back(0);
        for (size_t room : { exeLength, exeLength + 1, exeLength + 5 }) {
            std::vector<char> out(room + 1, 'Z');
            int built = BuildSiblingPath(out.data(), room, exePath.data(), parts.exeExtension - parts.exePathStart, "qnf");
            FUZZ_CHECK(out[room] == 'Z');
            FUZZ_CHECK(built == (exeLength > 0 && exeLength < room));
            if (built) {
                FUZZ_CHECK(strlen(out.data()) == exeLength);
                FUZZ_CHECK(memcmp(out.data(), exePath.data(), exeLength - 3) == 0);
                FUZZ_CHECK(memcmp(out.data() + exeLength - 3, "qnf", 3) == 0);
            } else if (room > 0) {
                FUZZ_CHECK(out[0] == 0);
            }
        }
    }

    // The same bytes as a POSIX argument vector, split at blanks.
    std::vector<std::string> words(1, "quarnevix");
    std::string word;
    for (size_t i = 0; i <= length; i++) {
        if (i == length || line[i] == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += line[i];
        }
    }
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    ParsedArguments parsed = ParseArguments((int)argv.size(), argv.data());
    FUZZ_CHECK(parsed.action >= RunWithArguments && parsed.action <= BadArguments);
    if (parsed.action == RunWithArguments && parsed.folder) {
        int isArgument = 0;
        for (size_t i = 1; i < argv.size(); i++) isArgument |= argv[i] == parsed.folder;
        FUZZ_CHECK(isArgument);
    }
    if (parsed.action == BadArguments) FUZZ_CHECK(parsed.offending != NULL);
    free(line);
    return 0;
}
