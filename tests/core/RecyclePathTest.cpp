#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "RecyclePath.h"

namespace {

struct Case {
    const char* path;
    int inside;
};

const Case cases[] = {
    // Inside a recycle bin: the name, any ASCII case, then a backslash.
    { "X:\\Recycled\\Old", 1 },
    { "c:\\rEcYcLeD\\a\\b", 1 },
    { "X:\\RECYCLED\\", 1 },
    // The first three characters are not looked at.
    { "\\\\sRECYCLED\\x", 1 },
    { "abcrecycled\\x", 1 },
    // The bin itself, a look-alike, a name that goes on, another separator.
    { "X:\\RECYCLED", 0 },
    { "X:\\RECYCLER\\Old", 0 },
    { "X:\\Recycled2\\Old", 0 },
    { "X:\\Recycled/Old", 0 },
    { "X:\\$Recycle.Bin\\Old", 0 },
    { "X:\\Data\\Recycled\\Old", 0 },
    { "X:\\RECYCLE\xC4\\Old", 0 },
    // Short texts are read no further than their end.
    { "", 0 },
    { "X:", 0 },
    { "X:\\", 0 },
    { "X:\\RECYCLE", 0 },
};

}  // namespace

TEST(RecyclePath, InsideTable)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // An exact-size copy, so that a read past the NUL is caught by the sanitizer.
        size_t size = strlen(c.path) + 1;
        std::unique_ptr<char[]> path(new char[size]);
        memcpy(path.get(), c.path, size);
        EXPECT_EQ(IsInsideRecycleBin(path.get()), c.inside);
    }
}

TEST(RecyclePath, InsideTrashTable)
{
    const char* const home = "/root/.local/share/Trash";
    const struct Case {
        const char* path;
        const char* homeTrash;
        int inside;
    } cases[] = {
        // Strictly below the home trash, with at least one more name.
        { "/root/.local/share/Trash/files/x", home, 1 },
        { "/root/.local/share/Trash/info", home, 1 },
        { "/root/.local/share/Trash//x", home, 1 },
        { "/root/.local/share/Trash/files/x", "/root/.local/share/Trash/", 1 },
        { "/root/.local/share/Trash", home, 0 },
        { "/root/.local/share/Trash/", home, 0 },
        { "/root/.local/share/Trash//", home, 0 },
        { "/root/.local/share/Trashcan/x", home, 0 },
        { "/root/.local/share/Tras", home, 0 },
        { "/root/.local/share", home, 0 },
        { "/root/.local/share/trash/x", home, 0 },
        // No home trash, or one that would take in everything.
        { "/root/.local/share/Trash/files/x", "", 0 },
        { "/a/b", "/", 0 },
        { "/a/b", "//", 0 },
        // A mount's trash of a user: .Trash-<digits>, then more names.
        { "/mnt/.Trash-1000/files/x", home, 1 },
        { "/mnt/.Trash-0/info", home, 1 },
        { ".Trash-0/x", home, 1 },
        { "/.Trash-12//x", "", 1 },
        { "/\xff\xfe/.Trash-0/files/a", home, 1 },
        { "/mnt/.Trash-1000", home, 0 },
        { "/mnt/.Trash-1000/", home, 0 },
        { "/mnt/.Trash-1000//", home, 0 },
        { "/mnt/.Trash-/x", home, 0 },
        { "/mnt/.Trash-10a/x", home, 0 },
        { "/mnt/.Trash-1000\xff/x", home, 0 },
        { "/mnt/x.Trash-1000/y", home, 0 },
        { "/mnt/.trash-1000/x", home, 0 },
        { "/mnt/.Trash-+1/x", home, 0 },
        // The shared trash: .Trash, <digits>, then more names.
        { "/mnt/.Trash/1000/files", home, 1 },
        { "/mnt/.Trash//1000//x", home, 1 },
        { "/mnt/.Trash/.Trash-5/x", home, 1 },
        { "/mnt/.Trash/.Trash/7/x", home, 1 },
        { "/mnt/.Trash/1000", home, 0 },
        { "/mnt/.Trash/1000/", home, 0 },
        { "/mnt/.Trash/abc/x", home, 0 },
        { "/mnt/.Trash/10a/x", home, 0 },
        { "/mnt/.Trash", home, 0 },
        { "/mnt/.Trashy/1/x", home, 0 },
        { "/mnt/1/.Trash/x", home, 0 },
        // Short texts are read no further than their end.
        { "", home, 0 },
        { "", "", 0 },
        { "/", home, 0 },
        { "/root", home, 0 },
        { ".Trash", "", 0 },
        { ".Trash-", "", 0 },
    };
    for (const Case& c : cases) {
        // Exact-size copies, so that a read past the NUL is caught by the sanitizer.
        size_t pathSize = strlen(c.path) + 1;
        size_t homeSize = strlen(c.homeTrash) + 1;
        std::unique_ptr<char[]> path(new char[pathSize]);
        std::unique_ptr<char[]> homeTrash(new char[homeSize]);
        memcpy(path.get(), c.path, pathSize);
        memcpy(homeTrash.get(), c.homeTrash, homeSize);
        EXPECT_EQ(IsInsideTrash(path.get(), homeTrash.get()), c.inside) << c.path << " in " << c.homeTrash;
    }
}

namespace {

int AllDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The rule of IsInsideTrash written out plainly over names, to check it on
// generated paths.
int PlainInsideTrash(const std::string& path, const std::string& homeTrash)
{
    std::string home = homeTrash;
    while (!home.empty() && home.back() == '/') home.pop_back();
    if (!home.empty() && path.compare(0, home.size(), home) == 0 && path.size() > home.size()
        && path[home.size()] == '/' && path.find_first_not_of('/', home.size()) != std::string::npos)
        return 1;
    std::vector<std::string> names;
    size_t at = 0;
    while (at <= path.size()) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        if (slash > at) names.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    for (size_t i = 0; i < names.size(); i++) {
        if (names[i].compare(0, 7, ".Trash-") == 0 && AllDigits(names[i].substr(7)) && i + 1 < names.size()) return 1;
        if (names[i] == ".Trash" && i + 2 < names.size() && AllDigits(names[i + 1])) return 1;
    }
    return 0;
}

}  // namespace

TEST(RecyclePath, InsideTrashOnGeneratedPaths)
{
    const char* const pieces[] = { "/", "//", ".Trash", ".Trash-", "7", "42",
                                   "a", "\xff", "-", "/h/Trash", "/h/Trash/" };
    const char* const homes[] = { "/h/Trash", "/h/Trash/", "", "/" };
    const int pieceCount = sizeof(pieces) / sizeof(pieces[0]);
    unsigned int seed = 12345;
    for (int round = 0; round < 20000; round++) {
        std::string path;
        seed = seed * 1103515245u + 12345u;
        int count = (int)(seed >> 16) % 9;
        for (int i = 0; i < count; i++) {
            seed = seed * 1103515245u + 12345u;
            path += pieces[(seed >> 16) % pieceCount];
        }
        const char* home = homes[round % 4];
        std::unique_ptr<char[]> copy(new char[path.size() + 1]);
        memcpy(copy.get(), path.c_str(), path.size() + 1);
        ASSERT_EQ(IsInsideTrash(copy.get(), home), PlainInsideTrash(path, home)) << path << " in " << home;
    }
}
