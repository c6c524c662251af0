// The junk list's text from arbitrary bytes: the names it takes, the text
// it writes back, and which file names the list makes junk. The input is
// the list's text, and its lines are also the file names matched against
// the list, each in a heap block of exactly its own size.
#include <string.h>
#include <string>
#include <vector>
#include "JunkList.h"
#include "FuzzSupport.h"

static char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
}

// The lines of the text as the list takes them: each line without its LF
// and one CR before it, in order.
static std::vector<std::string> LinesOf(const uint8_t* data, size_t size)
{
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < size) {
        const uint8_t* end = (const uint8_t*)memchr(data + from, '\n', size - from);
        size_t length = end ? (size_t)(end - (data + from)) : size - from;
        std::string line((const char*)data + from, length);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        from += length + 1;
    }
    return lines;
}

// A name the list can hold: a file's name, never one that would match
// every file, nor one a line's CR LF would take its last CR from.
static bool CanStandInList(const std::string& name)
{
    if (name.empty() || name.size() > JunkNameMax || name == "." || name == ".." || name == "*") return false;
    if (name.back() == '\r') return false;
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// The name matches the pattern by the list's rule: the same bytes ignoring
// ASCII case, or with a pattern ending in "*" the same first bytes.
static bool Matches(const std::string& pattern, const std::string& name)
{
    bool prefix = !pattern.empty() && pattern.back() == '*';
    size_t length = pattern.size() - (prefix ? 1 : 0);
    if (name.size() < length || (!prefix && name.size() != length)) return false;
    for (size_t i = 0; i < length; i++)
        if (AsciiUpper(name[i]) != AsciiUpper(pattern[i])) return false;
    return true;
}

static std::vector<std::string> NamesOf(const JunkList& list)
{
    std::vector<std::string> names;
    const char* name = list.names;
    for (int i = 0; i < list.count; i++, name += strlen(name) + 1) names.push_back(name);
    return names;
}

// The list's text written with lineBreak into a block of exactly its size,
// which one byte less does not hold; read back, it is the same list.
static void CheckRoundTrip(const JunkList& list, const char* lineBreak)
{
    size_t expected = 0;
    for (const std::string& name : NamesOf(list)) expected += name.size() + strlen(lineBreak);
    char* text = (char*)malloc(expected + 1);
    FUZZ_CHECK(WriteJunkList(&list, text, (int)expected + 1, lineBreak) == (int)expected);
    FUZZ_CHECK(text[expected] == 0);
    if (expected > 0) FUZZ_CHECK(WriteJunkList(&list, text, (int)expected, lineBreak) == -1);
    JunkList* again = (JunkList*)malloc(sizeof(JunkList));
    FUZZ_CHECK(ParseJunkList(text, expected, again) == list.count);
    FUZZ_CHECK(SameJunkList(again, &list));
    free(again);
    free(text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char* text = (char*)malloc(size ? size : 1);
    memcpy(text, data, size);
    JunkList* list = (JunkList*)malloc(sizeof(JunkList));
    int count = ParseJunkList(text, size, list);
    free(text);

    // The names taken are the lines the list can hold, in order, the first JunkNamesMax of them.
    const std::vector<std::string> lines = LinesOf(data, size);
    std::vector<std::string> taken;
    for (const std::string& line : lines)
        if (CanStandInList(line) && taken.size() < JunkNamesMax) taken.push_back(line);
    FUZZ_CHECK(count == list->count && count == (int)taken.size());
    FUZZ_CHECK(NamesOf(*list) == taken);
    for (const std::string& name : taken) FUZZ_CHECK(IsJunkListName(name.data(), name.size()));

    CheckRoundTrip(*list, "\n");
    CheckRoundTrip(*list, "\r\n");

    // A name is junk when a name of the list matches it, and never when it
    // is a name the list could not hold: no file's name, or one holding a
    // separator of either platform.
    // The names are the first lines, enough for every name the list takes.
    enum { LinesMatched = 2 * JunkNamesMax };
    std::vector<std::string> names = { "", ".", "..", "*" };
    for (size_t i = 0; i < lines.size() && i < LinesMatched; i++) {
        const std::string& line = lines[i];
        names.push_back(line.substr(0, line.find('\0')));
        std::string flipped = names.back();
        for (char& c : flipped) c = (char)(c ^ ((c | 0x20) >= 'a' && (c | 0x20) <= 'z' ? 0x20 : 0));
        names.push_back(flipped);
        names.push_back(names[names.size() - 2] + "x");
    }
    for (const std::string& name : names) {
        size_t length;
        char* exact = ExactString((const uint8_t*)name.data(), name.size(), &length);
        bool matched = false;
        for (const std::string& pattern : taken) matched = matched || Matches(pattern, name);
        FUZZ_CHECK(IsJunkName(list, exact) == (matched && CanStandInList(name)));
        free(exact);
    }
    free(list);
    return 0;
}
