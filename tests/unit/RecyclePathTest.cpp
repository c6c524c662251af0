#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include "RecyclePath.h"

namespace {

struct Case {
    const char* path;
    unsigned int recycle;
    unsigned int flags;
};

const unsigned int P = 0x414;   // FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI
const unsigned int R = 0x454;   // the same plus FOF_ALLOWUNDO

const Case cases[] = {
    // With Recycle off every deletion is permanent.
    { "X:\\Data\\Old", 0, P },
    { "X:\\Recycled\\Old", 0, P },
    // Only bit 0 of the option counts.
    { "X:\\Data\\Old", 2, P },
    { "X:\\Data\\Old", 3, R },
    { "X:\\Data\\Old", 1, R },
    // Inside a recycle bin: the name, any ASCII case, then a backslash.
    { "X:\\Recycled\\Old", 1, P },
    { "c:\\rEcYcLeD\\a\\b", 1, P },
    { "X:\\RECYCLED\\", 1, P },
    // The first three characters are not looked at.
    { "\\\\sRECYCLED\\x", 1, P },
    { "abcrecycled\\x", 1, P },
    // The bin itself, a look-alike, a name that goes on, another separator.
    { "X:\\RECYCLED", 1, R },
    { "X:\\RECYCLER\\Old", 1, R },
    { "X:\\Recycled2\\Old", 1, R },
    { "X:\\Recycled/Old", 1, R },
    { "X:\\$Recycle.Bin\\Old", 1, R },
    { "X:\\Data\\Recycled\\Old", 1, R },
    { "X:\\RECYCLE\xC4\\Old", 1, R },
    // Short texts are read no further than their end.
    { "", 1, R },
    { "X:", 1, R },
    { "X:\\", 1, R },
    { "X:\\RECYCLE", 1, R },
    { "X:\\RECYCLED", 0, P },
};

}  // namespace

TEST(RecyclePath, FlagsTable)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SCOPED_TRACE(c.recycle);
        // An exact-size copy, so that a read past the NUL is caught by the sanitizer.
        size_t size = strlen(c.path) + 1;
        std::unique_ptr<char[]> path(new char[size]);
        memcpy(path.get(), c.path, size);
        EXPECT_EQ(DeleteRequestFlags(path.get(), c.recycle), c.flags);
    }
}
