// Command-line splitting on arbitrary process command lines.
#include <string.h>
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
    }
    free(line);
    return 0;
}
