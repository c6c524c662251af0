// The Linux file operations on real folder trees made in a temporary folder.
#include <gtest/gtest.h>
#include <algorithm>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "Deletion.h"
#include "FolderInfo.h"
#include "Listing.h"
#include "PosixTestSupport.h"

namespace {

// One entry as NextEntry delivered it.
struct Listed {
    std::string name;
    int isFolder;
};

// The whole listing of path: its entries and how it ended; opened 0 when it
// could not be opened.
struct ListedFolder {
    int opened;
    std::vector<Listed> entries;
    int end;
};

ListedFolder ListAll(const std::string& path, int followLink = 0)
{
    ListedFolder result = { 0, {}, 0 };
    Listing* handle = OpenListing(path.c_str(), followLink);
    if (!handle) return result;
    result.opened = 1;
    const char* name;
    int isFolder;
    while ((result.end = NextEntry(handle, &name, &isFolder)) == 1) result.entries.push_back({ name, isFolder });
    CloseListing(handle);
    return result;
}

// Removes the empty folder at path as the deletion does: opened below its
// parent, removed through the handles. 1 when removed.
int RemoveEmptyFolder(const std::string& path)
{
    DeletionTarget target;
    if (!OpenDeletionTarget(&target, path.c_str(), (int)path.size(), (int)path.rfind('/'))) return 0;
    int removed = RemoveDeletionTarget(&target);
    CloseDeletionTarget(&target);
    return removed;
}

// The names in the folder at path, sorted, as the deletion's listing reads them.
std::vector<std::string> NamesIn(const std::string& path)
{
    std::vector<std::string> names;
    for (const Listed& entry : ListAll(path).entries) names.push_back(entry.name);
    return names;
}

// The moment local names in this time zone, in seconds since the epoch, as
// mktime works it out (daylight saving time by the system's rules).
time_t LocalSeconds(const LocalTime& local)
{
    struct tm fields = {};
    fields.tm_year = (int)local.year - 1900;
    fields.tm_mon = (int)local.month - 1;
    fields.tm_mday = (int)local.day;
    fields.tm_hour = (int)local.hour;
    fields.tm_min = (int)local.minute;
    fields.tm_sec = (int)local.second;
    fields.tm_isdst = -1;
    return mktime(&fields);
}

// A local time's fields as a failure message shows them.
std::string FieldsText(const LocalTime& t)
{
    return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) + " "
           + std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.second);
}

// actual is valid and reads as expected, field by field.
::testing::AssertionResult SameLocalTime(const LocalTime& actual, const LocalTime& expected)
{
    if (actual.valid && actual.year == expected.year && actual.month == expected.month && actual.day == expected.day
        && actual.hour == expected.hour && actual.minute == expected.minute && actual.second == expected.second)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "valid " << actual.valid << ", " << FieldsText(actual) << "; expected "
                                         << FieldsText(expected);
}

class PosixFiles : public ScratchFolderTest {
protected:
    PosixFiles() : ScratchFolderTest("PosixFilesTest") {}

    void MakeFile(const std::string& relative) const
    {
        int fd = open(At(relative).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << relative;
        close(fd);
    }

    void MakeLink(const std::string& target, const std::string& relative) const
    {
        ASSERT_EQ(symlink(target.c_str(), At(relative).c_str()), 0) << relative;
    }
};

}  // namespace

TEST_F(PosixFiles, ListingComesInByteOrderWithoutDotEntries)
{
    // Made in an order of their own; bytes from 0x80 up sort after ASCII.
    const char* const files[] = { "b", "\xffz", "a0", "~", "10", "A", "\x80x", ".hidden", "a\x7f" };
    const char* const folders[] = { "_", "\xc3\xa9", "9", "B", "a" };
    for (const char* name : files) MakeFile(name);
    for (const char* name : folders) MakeFolder(name);

    const Listed expected[] = {
        { ".hidden", 0 }, { "10", 0 }, { "9", 1 }, { "A", 0 }, { "B", 1 }, { "_", 1 }, { "a", 1 },
        { "a0", 0 }, { "a\x7f", 0 }, { "b", 0 }, { "~", 0 }, { "\x80x", 0 }, { "\xc3\xa9", 1 }, { "\xffz", 0 },
    };
    for (int run = 0; run < 2; run++) {
        ListedFolder listing = ListAll(root);
        ASSERT_TRUE(listing.opened);
        EXPECT_EQ(listing.end, 0);
        ASSERT_EQ(listing.entries.size(), sizeof(expected) / sizeof(expected[0]));
        for (size_t i = 0; i < listing.entries.size(); i++) {
            EXPECT_EQ(listing.entries[i].name, expected[i].name) << "entry " << i;
            EXPECT_EQ(listing.entries[i].isFolder, expected[i].isFolder) << expected[i].name;
        }
    }
}

// Every listing tells who the folder it listed is, however it was opened:
// by path, through the walk's start link, or from a handle.
TEST_F(PosixFiles, ListingsTellWhoTheirFolderIs)
{
    MakeFolder("real");
    MakeFolder("real/inner");
    MakeLink(At("real"), "link");
    auto idOf = [](Listing* listing) {
        uint64_t device = 0, inode = 0;
        ListingFolderId(listing, &device, &inode);
        CloseListing(listing);
        return std::make_pair(device, inode);
    };
    struct stat real, inner;
    ASSERT_EQ(stat(At("real").c_str(), &real), 0);
    ASSERT_EQ(stat(At("real/inner").c_str(), &inner), 0);
    const auto realId = std::make_pair((uint64_t)real.st_dev, (uint64_t)real.st_ino);
    EXPECT_EQ(idOf(OpenListing(At("real").c_str(), 0)), realId);
    EXPECT_EQ(idOf(OpenListing(At("link").c_str(), 1)), realId) << "the link's folder, not the link";
    EXPECT_EQ(idOf(OpenListing(At("real/inner/").c_str(), 0)),
              std::make_pair((uint64_t)inner.st_dev, (uint64_t)inner.st_ino));
    int fd = open(At("real").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(idOf(ListOpenFolder(fd)), realId);
    close(fd);
}

// A read with an allowance asks before its records take more, and ends as
// too large when it is refused; without one it reads all.
TEST_F(PosixFiles, AReadAsksBeforeItTakesMore)
{
    enum { Names = 3000, First = 1024 };
    for (int i = 0; i < Names; i++) MakeFile("file-" + std::to_string(100000 + i));
    struct Asked {
        size_t most = 0;
        int asks = 0;
        bool grant = false;
    };
    auto ask = [](void* context, size_t bytes) {
        Asked* asked = static_cast<Asked*>(context);
        asked->asks++;
        asked->most = std::max(asked->most, bytes);
        return asked->grant ? 1 : 0;
    };
    for (bool grant : { false, true }) {
        SCOPED_TRACE(grant ? "granted" : "refused");
        Asked asked;
        asked.grant = grant;
        ReadAllowance allowance = { First, ask, &asked };
        int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        errno = 0;
        Listing* listing = ReadListing(fd, &allowance);
        close(fd);
        EXPECT_GT(asked.asks, 0);
        if (!grant) {
            EXPECT_EQ(listing, nullptr);
            EXPECT_EQ(errno, EFBIG);
            continue;
        }
        ASSERT_NE(listing, nullptr);
        EXPECT_EQ(listing->count, (size_t)Names);
        EXPECT_LE(listing->bytes, asked.most + sizeof(Listing)) << "no larger than the records asked for";
        FreeListing(listing);
    }
    EXPECT_EQ(ListAll(root).entries.size(), (size_t)Names);
}

TEST_F(PosixFiles, EmptyFolderAndRootListings)
{
    MakeFolder("empty");
    ListedFolder empty = ListAll(At("empty"));
    ASSERT_TRUE(empty.opened);
    EXPECT_TRUE(empty.entries.empty());
    EXPECT_EQ(empty.end, 0);

    // One trailing '/' names the same folder; the root is "/".
    MakeFile("empty/file");
    ListedFolder withSlash = ListAll(At("empty/"));
    ASSERT_TRUE(withSlash.opened);
    ASSERT_EQ(withSlash.entries.size(), 1u);
    EXPECT_EQ(withSlash.entries[0].name, "file");

    ListedFolder top = ListAll("/");
    ASSERT_TRUE(top.opened);
    EXPECT_EQ(top.end, 0);
    int tmpFound = 0;
    for (const Listed& entry : top.entries) {
        EXPECT_NE(entry.name, ".");
        EXPECT_NE(entry.name, "..");
        if (entry.name == "tmp") tmpFound = entry.isFolder;
    }
    EXPECT_TRUE(tmpFound);
}

TEST_F(PosixFiles, LinksAreEntriesButNeverFolders)
{
    MakeFolder("real");
    MakeFile("file");
    MakeLink(At("real"), "toFolder");
    MakeLink("real", "toFolderRelative");
    MakeLink(At("file"), "toFile");
    MakeLink(At("nowhere"), "dangling");
    MakeLink("loop", "loop");

    ListedFolder listing = ListAll(root);
    ASSERT_TRUE(listing.opened);
    ASSERT_EQ(listing.entries.size(), 7u);
    for (const Listed& entry : listing.entries) EXPECT_EQ(entry.isFolder, entry.name == "real") << entry.name;

    // A link is not entered, with or without a trailing '/'.
    for (const char* link : { "toFolder", "toFolder/", "toFolderRelative", "toFolderRelative/", "loop", "dangling/" })
        EXPECT_FALSE(ListAll(At(link)).opened) << link;
    // Only the walk's own start is listed through a link, when asked to be.
    for (const char* link : { "toFolder", "toFolderRelative/" }) EXPECT_TRUE(ListAll(At(link), 1).opened) << link;
    for (const char* link : { "toFile", "loop", "dangling" }) EXPECT_FALSE(ListAll(At(link), 1).opened) << link;
}

TEST_F(PosixFiles, WhatCannotBeListed)
{
    MakeFile("file");
    std::string tooLong = root + "/" + std::string(PATH_MAX, 'x');
    tooLong.resize(PATH_MAX);
    const std::string cases[] = { At("missing"), At("file"), At("file/"), At("missing/deeper"), "", tooLong };
    for (const std::string& path : cases) EXPECT_FALSE(ListAll(path).opened) << path.substr(0, 80);
}

TEST_F(PosixFiles, PathKinds)
{
    MakeFolder("folder");
    MakeFile("file");
    MakeLink(At("folder"), "toFolder");
    MakeLink(At("file"), "toFile");
    MakeLink(At("nowhere"), "dangling");
    mkfifo(At("fifo").c_str(), 0644);
    struct Case {
        std::string path;
        int kind;
    } const cases[] = {
        { At("folder"), PathFolder },       { At("folder/"), PathFolder },    { root, PathFolder },
        { "/", PathFolder },                { At("file"), PathFile },    { At("fifo"), PathFile },
        // A link is taken for what it leads to; one that leads nowhere is missing.
        { At("toFolder"), PathFolder },  { At("toFolder/"), PathFolder }, { At("toFile"), PathFile },
        { At("dangling"), PathMissing },  { At("missing"), PathMissing },   { At("file/inside"), PathMissing },
        { "", PathMissing },
    };
    for (const Case& c : cases) EXPECT_EQ(PathKind(c.path.c_str()), c.kind) << c.path;
}

TEST_F(PosixFiles, UnreadableFolders)
{
    MakeFolder("locked");
    MakeFile("locked/inside");
    MakeFolder("closedLater");
    ASSERT_EQ(chmod(At("locked").c_str(), 0), 0);

    // The parent lists it as a folder all the same.
    ListedFolder parent = ListAll(root);
    ASSERT_EQ(parent.entries.size(), 2u);
    EXPECT_EQ(parent.entries[1].name, "locked");
    EXPECT_EQ(parent.entries[1].isFolder, 1);

    std::string locked = At("locked");
    std::string inside = At("locked/inside");
    std::string closedLater = At("closedLater");
    int code = RunInChild(locked.c_str(), [&] {
        if (OpenListing(locked.c_str(), 0)) return 1;
        // What can't be looked at for lack of access is not taken as missing.
        if (PathKind(inside.c_str()) != PathFile) return 2;
        if (PathKind(locked.c_str()) != PathFolder) return 3;
        // Readable when listed, unreadable by the time it is entered.
        Listing* outer = OpenListing(closedLater.c_str(), 0);
        if (!outer) return 4;
        chmod(closedLater.c_str(), 0);
        if (OpenListing(closedLater.c_str(), 0)) return 5;
        const char* name;
        int isFolder;
        if (NextEntry(outer, &name, &isFolder) != 0) return 6;
        CloseListing(outer);
        return 0;
    });
    if (code == ChildCannotDrop) GTEST_SKIP() << "permission bits can't be made to hold for this process";
    EXPECT_EQ(code, 0);
    // Nothing was lost on the way.
    chmod(At("locked").c_str(), 0700);
    EXPECT_EQ(PathKind(inside.c_str()), PathFile);
}

TEST_F(PosixFiles, FolderThatVanishesBeforeItIsEntered)
{
    MakeFolder("gone");
    MakeFolder("stays");
    Listing* outer = OpenListing(root.c_str(), 0);
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(rmdir(At("gone").c_str()), 0);
    const char* name;
    int isFolder;
    ASSERT_EQ(NextEntry(outer, &name, &isFolder), 1);
    EXPECT_STREQ(name, "gone");
    EXPECT_EQ(OpenListing(At(name).c_str(), 0), nullptr);
    ASSERT_EQ(NextEntry(outer, &name, &isFolder), 1);
    EXPECT_STREQ(name, "stays");
    Listing* inner = OpenListing(At(name).c_str(), 0);
    EXPECT_NE(inner, nullptr);
    CloseListing(inner);
    EXPECT_EQ(NextEntry(outer, &name, &isFolder), 0);
    CloseListing(outer);
}

// Each level holds many long names and one folder "sub" that leads deeper, so
// that the nested listings outgrow the first name blocks.
TEST_F(PosixFiles, NestedListingsKeepTheirEntries)
{
    const int levels = 8;
    const int namesPerLevel = 300;
    const std::string padding(200, 'p');
    std::vector<std::vector<std::string>> expected(levels);
    std::string relative;
    for (int level = 0; level < levels; level++) {
        if (level > 0) {
            relative += relative.empty() ? "sub" : "/sub";
            MakeFolder(relative);
        }
        std::string prefix = relative.empty() ? "" : relative + "/";
        for (int i = 0; i < namesPerLevel; i++) {
            char number[16];
            snprintf(number, sizeof(number), "%03d-%d", i, level);
            std::string name = std::string(number) + padding;
            MakeFile(prefix + name);
            expected[level].push_back(name);
        }
        expected[level].push_back("sub");
    }
    MakeFolder(relative + "/sub");

    // Reads half of each level's names, goes one level deeper, and checks
    // after the deeper listing closed that the names already handed out are
    // unchanged and the rest follow in order.
    struct Walker {
        const std::vector<std::vector<std::string>>& expected;
        int Walk(const std::string& path, int level)
        {
            Listing* handle = OpenListing(path.c_str(), 0);
            if (!handle) return 0;
            std::vector<const char*> handedOut;
            const char* name;
            int isFolder;
            size_t half = expected[level].size() / 2;
            for (size_t i = 0; i < half; i++) {
                if (NextEntry(handle, &name, &isFolder) != 1 || expected[level][i] != name || isFolder) return 0;
                handedOut.push_back(name);
            }
            if (level + 1 < (int)expected.size() && !Walk(path + "/sub", level + 1)) return 0;
            for (size_t i = 0; i < half; i++)
                if (expected[level][i] != handedOut[i]) return 0;
            for (size_t i = half; i < expected[level].size(); i++) {
                if (NextEntry(handle, &name, &isFolder) != 1 || expected[level][i] != name) return 0;
                if (isFolder != (expected[level][i] == "sub")) return 0;
            }
            int end = NextEntry(handle, &name, &isFolder);
            CloseListing(handle);
            return end == 0;
        }
    } walker = { expected };
    // Again, on the arena the first walk left behind.
    EXPECT_TRUE(walker.Walk(root, 0));
    EXPECT_TRUE(walker.Walk(root, 0));
}

TEST_F(PosixFiles, ClosingAnOuterListingClosesTheInnerOnes)
{
    MakeFolder("a");
    MakeFolder("a/b");
    MakeFile("a/b/file");
    MakeFile("c");
    Listing* outer = OpenListing(At("a").c_str(), 0);
    Listing* inner = OpenListing(At("a/b").c_str(), 0);
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    CloseListing(outer);
    // Already closed with the outer one: left alone.
    CloseListing(inner);
    ListedFolder after = ListAll(root);
    ASSERT_EQ(after.entries.size(), 2u);
    EXPECT_EQ(after.entries[0].name, "a");
    EXPECT_EQ(after.entries[1].name, "c");
    CloseListing(nullptr);
    const char* name;
    int isFolder;
    EXPECT_EQ(NextEntry(nullptr, &name, &isFolder), -1);
}

// A walk 1,000 folders deep keeps no descriptor open per level: it works
// with far fewer descriptors allowed than levels.
TEST_F(PosixFiles, DeepNestingHoldsNoDescriptors)
{
    const int depth = 1000;
    const rlim_t allowedDescriptors = 64;
    std::vector<std::string> paths;
    std::string path = root;
    for (int i = 0; i < depth; i++) {
        path += "/d";
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << i;
        paths.push_back(path);
    }

    int code = RunInChild(nullptr, [&] {
        struct rlimit limit = { allowedDescriptors, allowedDescriptors };
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 1;
        std::vector<Listing*> handles;
        for (const std::string& folder : paths) {
            Listing* handle = OpenListing(folder.c_str(), 0);
            if (!handle) return 2;
            handles.push_back(handle);
        }
        const char* name;
        int isFolder;
        for (size_t i = handles.size(); i-- > 0;) {
            int expectedEntry = i + 1 < handles.size();
            if (NextEntry(handles[i], &name, &isFolder) != expectedEntry) return 3;
            if (expectedEntry && (strcmp(name, "d") != 0 || !isFolder)) return 4;
            CloseListing(handles[i]);
        }
        return 0;
    });
    ASSERT_NE(code, -1) << "the child did not exit";
    EXPECT_EQ(code, 0);

    // Removed deepest first, each folder empty by then.
    for (size_t i = paths.size(); i-- > 0;) ASSERT_EQ(RemoveEmptyFolder(paths[i]), 1) << i;
}

// A folder whose path is exactly PATH_MAX - 1 bytes, made with relative
// mkdir and chdir, and its parent named with one trailing '/'.
TEST_F(PosixFiles, PathAtTheLengthLimit)
{
    const size_t limit = PATH_MAX - 1;
    const size_t componentBytes = 200;
    int startFolder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(startFolder, 0);
    ASSERT_EQ(chdir(root.c_str()), 0);
    std::string path = root;
    std::string parent;
    int made = 1;
    int componentIndex = 0;
    while (made && path.size() < limit) {
        size_t room = limit - path.size() - 1;
        size_t nameBytes = room <= componentBytes ? room : componentBytes;
        // Leave room for a last name of at least one byte after its '/'.
        if (room > componentBytes && room - componentBytes < 2) nameBytes = componentBytes / 2;
        std::string name(nameBytes, (char)('a' + componentIndex++ % 26));
        // The last name gets a byte that is not UTF-8.
        if (room <= componentBytes) name[0] = '\xfe';
        made = mkdir(name.c_str(), 0755) == 0 && chdir(name.c_str()) == 0;
        parent = path;
        path += "/" + name;
    }
    int fileMade = made ? close(open("file", O_WRONLY | O_CREAT, 0644)) == 0 : 0;
    ASSERT_EQ(fchdir(startFolder), 0);
    close(startFolder);
    ASSERT_TRUE(made && fileMade);
    ASSERT_EQ(path.size(), limit);

    ListedFolder deepest = ListAll(path);
    ASSERT_TRUE(deepest.opened);
    ASSERT_EQ(deepest.entries.size(), 1u);
    EXPECT_EQ(deepest.entries[0].name, "file");

    ListedFolder parentListing = ListAll(parent + "/");
    ASSERT_TRUE(parentListing.opened);
    ASSERT_EQ(parentListing.entries.size(), 1u);
    EXPECT_EQ(parentListing.entries[0].isFolder, 1);
    EXPECT_EQ(parent + "/" + parentListing.entries[0].name, path);

    // One byte more is past the limit.
    EXPECT_FALSE(ListAll(path + "/").opened);
    EXPECT_EQ(PathKind(path.c_str()), PathFolder);
    FolderTimesRecord times;
    EXPECT_EQ(FolderTimes(path.c_str(), &times), 1);
    EXPECT_TRUE(times.modified.valid);

    // Not empty yet, so not removed; removed once the file is gone.
    EXPECT_EQ(RemoveEmptyFolder(path), 0);
    int folderFd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folderFd, 0);
    ASSERT_EQ(unlinkat(folderFd, "file", 0), 0);
    close(folderFd);
    EXPECT_EQ(RemoveEmptyFolder(path), 1);
    EXPECT_EQ(PathKind(path.c_str()), PathMissing);
}

// A folder is opened for its deletion only where a real folder is, and
// removed only while it is that folder and empty.
TEST_F(PosixFiles, OpeningAndRemovingFolders)
{
    MakeFolder("empty");
    MakeFolder("full");
    MakeFile("full/kept");
    MakeFolder("target");
    MakeLink(At("target"), "toTarget");
    MakeFile("file");
    struct Case {
        const char* name;
        int opened;
        int removed;
        int kindAfter;
    } const cases[] = {
        { "empty", 1, 1, PathMissing },
        // The point of removing with rmdir: a folder that is not empty stays.
        { "full", 1, 0, PathFolder },
        { "missing", 0, 0, PathMissing },
        { "file", 0, 0, PathFile },
        // A link to an empty folder is no folder to delete, and the folder stays too.
        { "toTarget", 0, 0, PathFolder },
    };
    for (const Case& c : cases) {
        std::string path = At(c.name);
        DeletionTarget target;
        EXPECT_EQ(OpenDeletionTarget(&target, path.c_str(), (int)path.size(), (int)root.size()), c.opened) << c.name;
        if (c.opened) {
            EXPECT_EQ(RemoveDeletionTarget(&target), c.removed) << c.name;
            EXPECT_EQ(target.removed, c.removed) << c.name;
            CloseDeletionTarget(&target);
        }
        EXPECT_EQ(PathKind(path.c_str()), c.kindAfter) << c.name;
    }
    EXPECT_EQ(PathKind(At("full/kept").c_str()), PathFile);
    EXPECT_EQ(PathKind(At("target").c_str()), PathFolder);
}

// Links are followed up to the walk's start and nowhere below it; the line
// that is the start itself is opened from the folder above.
TEST_F(PosixFiles, DeletionFollowsLinksOnlyToTheStart)
{
    MakeFolder("real");
    MakeFolder("real/a");
    MakeFolder("real/a/b");
    MakeLink(At("real"), "toReal");
    MakeLink(At("real/a/b"), "real/a/toB");
    const struct {
        std::string line;
        std::string start;
        int opened;
    } cases[] = {
        { At("real/a/b"), At("real"), 1 },
        { At("toReal/a/b"), At("toReal"), 1 },       // the start itself is a link
        { At("toReal/a/b"), root, 0 },               // a link below the start
        { At("real/a/toB"), At("real"), 0 },         // the folder itself is a link
        { At("real/a"), At("real/a"), 1 },           // the start, from above it
        { At("toReal/a"), At("toReal/a"), 1 },       // the same, through a link above the start
        { At("real/a/../a/b"), At("real"), 0 },      // no ".." below the start
        { At("real//a/b"), At("real"), 1 },
        { "/", "", 0 },
        { At("real/a/"), At("real"), 0 },
    };
    for (const auto& c : cases) {
        DeletionTarget target;
        int opened = OpenDeletionTarget(&target, c.line.c_str(), (int)c.line.size(), (int)c.start.size());
        EXPECT_EQ(opened, c.opened) << c.line << " from " << c.start;
        if (opened) {
            EXPECT_TRUE(IsStillAtItsName(target)) << c.line;
            CloseDeletionTarget(&target);
        }
    }
    // A relative line, below the current folder.
    int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(chdir(At("real").c_str()), 0);
    DeletionTarget target;
    int opened = OpenDeletionTarget(&target, "a/b", 3, 1);
    EXPECT_EQ(fchdir(here), 0);
    close(here);
    ASSERT_EQ(opened, 1);
    EXPECT_STREQ(target.name, "b");
    CloseDeletionTarget(&target);
}

// The handle stays with the folder opened: once another stands at its
// name, neither its check nor its removal reaches that other one.
TEST_F(PosixFiles, ADeletionStaysWithTheFolderOpened)
{
    MakeFolder("x");
    MakeFolder("other");
    MakeFile("other/file");
    std::string path = At("x");
    DeletionTarget target;
    ASSERT_EQ(OpenDeletionTarget(&target, path.c_str(), (int)path.size(), (int)root.size()), 1);
    ASSERT_EQ(renameat2(AT_FDCWD, At("x").c_str(), AT_FDCWD, At("other").c_str(), RENAME_EXCHANGE), 0);
    EXPECT_FALSE(IsStillAtItsName(target));
    Listing* listing = static_cast<Listing*>(ListDeletionTarget(&target));
    ASSERT_NE(listing, nullptr);
    const char* name;
    int isFolder;
    EXPECT_EQ(NextEntry(listing, &name, &isFolder), 0) << "the folder opened is still empty";
    CloseListing(listing);
    EXPECT_EQ(RemoveDeletionTarget(&target), 0);
    CloseDeletionTarget(&target);
    EXPECT_EQ(NamesIn(At("x")), std::vector<std::string>{ "file" });
    EXPECT_EQ(NamesIn(At("other")), std::vector<std::string>{});
}

// A file set aside goes into the folder's set-aside folder beside it, whose
// name says which folder it serves, and back under its own name; one whose
// name was taken meanwhile stays there, for the next run to put back.
TEST_F(PosixFiles, SettingAFileAsideAndBack)
{
    typedef std::vector<std::string> Names;
    MakeFolder("x");
    MakeFile("x/desktop.ini");
    std::string path = At("x");
    DeletionTarget target;
    ASSERT_EQ(OpenDeletionTarget(&target, path.c_str(), (int)path.size(), (int)root.size()), 1);

    ASSERT_EQ(SetAsideFile(&target, "desktop.ini"), 1);
    EXPECT_EQ(NamesIn(At("x")), Names{});
    EXPECT_EQ(NamesIn(root), (Names{ ".quarnevix-x", "x" }));
    EXPECT_EQ(NamesIn(At(".quarnevix-x")), Names{ "desktop.ini" });
    PutBackFile(&target);
    EXPECT_EQ(NamesIn(At("x")), Names{ "desktop.ini" });
    EXPECT_EQ(NamesIn(root), Names{ "x" });

    // Its name taken meanwhile, it stays beside; a set-aside folder already
    // there takes no other file, and goes once its files can go back.
    ASSERT_EQ(SetAsideFile(&target, "desktop.ini"), 1);
    MakeFile("x/desktop.ini");
    PutBackFile(&target);
    EXPECT_EQ(NamesIn(At(".quarnevix-x")), Names{ "desktop.ini" });
    EXPECT_EQ(SetAsideFile(&target, "desktop.ini"), 0);
    EXPECT_EQ(target.faultError, EEXIST);
    EXPECT_EQ(RestoreSetAside(&target), AsideKept);
    ASSERT_EQ(unlink(At("x/desktop.ini").c_str()), 0);
    EXPECT_EQ(RestoreSetAside(&target), AsideRestored);
    EXPECT_EQ(NamesIn(root), Names{ "x" });
    EXPECT_EQ(NamesIn(At("x")), Names{ "desktop.ini" });
    EXPECT_EQ(RestoreSetAside(&target), AsideNone);

    ASSERT_EQ(SetAsideFile(&target, "desktop.ini"), 1);
    DropSetAsideFile(&target);
    EXPECT_EQ(NamesIn(At("x")), Names{});
    EXPECT_EQ(NamesIn(root), Names{ "x" });

    // Only a file is set aside; a missing one is not.
    MakeFolder("x/sub");
    EXPECT_EQ(SetAsideFile(&target, "sub"), 0);
    EXPECT_EQ(SetAsideFile(&target, "missing"), 0);
    EXPECT_EQ(NamesIn(At("x")), Names{ "sub" });
    CloseDeletionTarget(&target);
    EXPECT_EQ(NamesIn(root), (Names{ ".quarnevix-x", "x" })) << "the set-aside folder made stays empty";
    rmdir(At(".quarnevix-x").c_str());

    // A folder whose set-aside folder's name would be too long keeps its file.
    std::string longName(NAME_MAX - 4, 'n');
    MakeFolder(longName);
    MakeFile(longName + "/desktop.ini");
    std::string longPath = At(longName);
    ASSERT_EQ(OpenDeletionTarget(&target, longPath.c_str(), (int)longPath.size(), (int)root.size()), 1);
    EXPECT_EQ(SetAsideFile(&target, "desktop.ini"), 0);
    EXPECT_EQ(target.faultError, ENAMETOOLONG);
    EXPECT_EQ(NamesIn(longPath), Names{ "desktop.ini" });
    CloseDeletionTarget(&target);
}

// A set-aside folder whose folder is gone is finished: its files go, and it
// does; one that holds anything but the files a deletion sets aside stays.
TEST_F(PosixFiles, FinishingASetAsideFolder)
{
    for (const char* folder : { ".quarnevix-gone", ".quarnevix-mine" }) MakeFolder(folder);
    MakeFile(".quarnevix-gone/Desktop.INI");
    MakeFile(".quarnevix-mine/desktop.ini");
    MakeFile(".quarnevix-mine/notes.txt");
    for (const char* folder : { ".quarnevix-gone", ".quarnevix-mine" }) {
        std::string path = At(folder);
        DeletionTarget target;
        ASSERT_EQ(OpenDeletionTarget(&target, path.c_str(), (int)path.size(), (int)root.size()), 1);
        EXPECT_EQ(FinishSetAside(&target, nullptr), strcmp(folder, ".quarnevix-gone") == 0) << folder;
        CloseDeletionTarget(&target);
    }
    EXPECT_EQ(NamesIn(root), std::vector<std::string>{ ".quarnevix-mine" });
    EXPECT_EQ(NamesIn(At(".quarnevix-mine")), (std::vector<std::string>{ "desktop.ini", "notes.txt" }));
}

// A subfolder of a folder opened for deletion is opened through the
// folder's handle, wherever the folder has gone by then, and only when it
// is a real folder at that name.
TEST_F(PosixFiles, OpeningASubfolderForDeletion)
{
    MakeFolder("x");
    MakeFolder("x/sub");
    MakeFolder("elsewhere");
    MakeFile("x/file");
    MakeLink(At("elsewhere"), "x/link");
    std::string path = At("x");
    DeletionTarget parent;
    ASSERT_EQ(OpenDeletionTarget(&parent, path.c_str(), (int)path.size(), (int)root.size()), 1);
    // The folder moves, and a stranger takes its name: the handle still leads to it.
    ASSERT_EQ(rename(At("x").c_str(), At("moved").c_str()), 0);
    MakeFolder("x");
    MakeFolder("x/sub");
    const struct {
        const char* name;
        int opened;
    } cases[] = { { "sub", 1 }, { "link", 0 }, { "file", 0 }, { "missing", 0 }, { ".", 0 }, { "..", 0 }, { "sub/.", 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeletionTarget child;
        EXPECT_EQ(OpenChildTarget(&child, &parent, c.name), c.opened);
        if (!c.opened) continue;
        struct stat there;
        ASSERT_EQ(stat(At("moved/sub").c_str(), &there), 0);
        EXPECT_EQ(child.device, there.st_dev);
        EXPECT_EQ(child.inode, there.st_ino) << "the subfolder of the folder opened, not of the one at its path";
        EXPECT_EQ(RemoveDeletionTarget(&child), 1);
        CloseDeletionTarget(&child);
    }
    CloseDeletionTarget(&parent);
    EXPECT_EQ(NamesIn(At("moved")), (std::vector<std::string>{ "file", "link" }));
    EXPECT_EQ(NamesIn(At("x")), std::vector<std::string>{ "sub" });
    EXPECT_EQ(NamesIn(At("elsewhere")), std::vector<std::string>{});
}

// With the junk list, a set-aside folder whose folder is gone is finished
// when it holds only regular files of the list's names; a link or a folder
// of such a name, or another file, keeps it.
TEST_F(PosixFiles, FinishingASetAsideFolderOfJunkFiles)
{
    JunkList junk;
    SetDefaultJunkList(&junk);
    const struct {
        const char* what;
        std::vector<std::string> files, folders, links;
        int finished;
    } cases[] = {
        { "junk files of any case and prefix", { "THUMBS.DB", "._x", ".DS_Store", "desktop.ini" }, {}, {}, 1 },
        { "another file", { "Thumbs.db", "notes.txt" }, {}, {}, 0 },
        { "a folder named like a junk file", { "Thumbs.db" }, { ".DS_Store" }, {}, 0 },
        { "a link named like a junk file", { "Thumbs.db" }, {}, { "._x" }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveTree(At(".quarnevix-gone"));
        RemoveTree(At("target"));
        MakeFolder(".quarnevix-gone");
        MakeFolder("target");
        MakeFile("target/kept");
        for (const std::string& name : c.files) MakeFile(".quarnevix-gone/" + name);
        for (const std::string& name : c.folders) MakeFolder(".quarnevix-gone/" + name);
        for (const std::string& name : c.links) MakeLink(At("target/kept"), ".quarnevix-gone/" + name);
        std::string path = At(".quarnevix-gone");
        DeletionTarget target;
        ASSERT_EQ(OpenDeletionTarget(&target, path.c_str(), (int)path.size(), (int)root.size()), 1);
        EXPECT_EQ(FinishSetAside(&target, &junk), c.finished);
        CloseDeletionTarget(&target);
        struct stat st;
        EXPECT_EQ(lstat(path.c_str(), &st) != 0, c.finished == 1);
        if (!c.finished) EXPECT_EQ(NamesIn(path).size(), c.files.size() + c.folders.size() + c.links.size());
        EXPECT_EQ(NamesIn(At("target")), std::vector<std::string>{ "kept" }) << "a link's target is never touched";
    }
}

TEST_F(PosixFiles, FolderTimesInLocalTime)
{
    MakeFolder("folder");
    const LocalTime modified = { 1, 2001, 2, 3, 4, 5, 6 };
    const LocalTime accessed = { 1, 2019, 11, 28, 23, 59, 58 };
    struct timespec stamps[2] = { { LocalSeconds(accessed), 0 }, { LocalSeconds(modified), 0 } };
    ASSERT_EQ(utimensat(AT_FDCWD, At("folder").c_str(), stamps, 0), 0);

    FolderTimesRecord times;
    ASSERT_EQ(FolderTimes(At("folder").c_str(), &times), 1);
    EXPECT_TRUE(SameLocalTime(times.modified, modified));
    EXPECT_TRUE(SameLocalTime(times.accessed, accessed));

    // A birth time only where the file system keeps one; then it is recent.
    struct statx sx;
    ASSERT_EQ(statx(AT_FDCWD, At("folder").c_str(), 0, STATX_BTIME, &sx), 0);
    EXPECT_EQ(times.created.valid, (sx.stx_mask & STATX_BTIME) ? 1 : 0);
    if (times.created.valid) {
        EXPECT_GE(times.created.year, 2020u);
    }
}

TEST_F(PosixFiles, FolderTimesOnlyForFolders)
{
    MakeFolder("folder");
    MakeFile("file");
    MakeLink(At("folder"), "toFolder");
    const struct Case {
        std::string path;
        int result;
    } cases[] = {
        { At("folder"), 1 }, { At("folder/"), 1 },  { At("file"), 0 },    { At("toFolder"), 0 },
        { At("toFolder/"), 0 }, { At("missing"), 0 }, { "", 0 },
    };
    for (const Case& c : cases) {
        FolderTimesRecord times;
        memset(&times, 0xA5, sizeof(times));
        EXPECT_EQ(FolderTimes(c.path.c_str(), &times), c.result) << c.path;
        if (!c.result) {
            EXPECT_FALSE(times.modified.valid || times.accessed.valid || times.created.valid) << c.path;
        }
    }
}

// Times far from today, as a file system stores them (ext4 clamps, tmpfs
// keeps 64 bits): never a crash, and a valid time has sensible fields.
TEST_F(PosixFiles, FolderTimesFarFromToday)
{
    const long long seconds[] = { 0, -1, -2208988800LL /* 1900 */, -62135596800LL /* year 1 */,
                                  -62135596800LL - 86400LL * 366, 32503680000LL /* 3000 */, 67767976233316800LL,
                                  (long long)(~0ULL >> 1) };
    std::vector<std::string> roots = { root };
    char shmPattern[] = "/dev/shm/PosixFilesTest.XXXXXX";
    if (mkdtemp(shmPattern)) roots.push_back(shmPattern);
    for (const std::string& where : roots) {
        for (long long value : seconds) {
            std::string folder = where + "/far";
            mkdir(folder.c_str(), 0755);
            struct timespec stamps[2] = { { (time_t)value, 0 }, { (time_t)value, 0 } };
            utimensat(AT_FDCWD, folder.c_str(), stamps, 0);
            FolderTimesRecord times;
            ASSERT_EQ(FolderTimes(folder.c_str(), &times), 1) << where << " " << value;
            for (const LocalTime* t : { &times.modified, &times.accessed }) {
                if (!t->valid) continue;
                EXPECT_GE(t->year, 1u) << value;
                EXPECT_TRUE(t->month >= 1 && t->month <= 12) << value;
                EXPECT_TRUE(t->day >= 1 && t->day <= 31) << value;
                EXPECT_LE(t->hour, 23u) << value;
                EXPECT_LE(t->minute, 59u) << value;
                EXPECT_LE(t->second, 60u) << value;
            }
            rmdir(folder.c_str());
        }
    }
    if (roots.size() > 1) RemoveTree(shmPattern);
}

TEST(LocalTimes, ConversionLimits)
{
    const LocalTime known = { 1, 2024, 7, 15, 12, 30, 45 };
    EXPECT_TRUE(SameLocalTime(LocalTimeFromSeconds(LocalSeconds(known)), known));

    // Years the system can't hold, and years before year 1, are not valid.
    const long long beforeYearOne = -62135596800LL - 2 * 366 * 86400LL;
    for (long long seconds : { LLONG_MAX, LLONG_MIN, beforeYearOne })
        EXPECT_FALSE(LocalTimeFromSeconds(seconds).valid) << seconds;
    // A year far ahead is valid and whole.
    LocalTime far = LocalTimeFromSeconds(67767976233316800LL);
    if (far.valid) {
        EXPECT_GT(far.year, 2000000000u);
    }
}
