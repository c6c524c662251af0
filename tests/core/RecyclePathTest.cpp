#include <gtest/gtest.h>
#include <cstring>
#include <memory>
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
