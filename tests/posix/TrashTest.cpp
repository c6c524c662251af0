// Moving folders to the trash on real folder trees, and the trash's text
// rules by table.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "PosixTestSupport.h"
#include "Trash.h"

namespace {

// What a child process reports when it could not make a mount of its own.
const int ChildCannotMount = 78;

// The names in a folder, sorted; none when it can't be read.
std::vector<std::string> Names(const std::string& path)
{
    std::vector<std::string> names;
    DIR* folder = opendir(path.c_str());
    if (!folder) return names;
    while (const dirent* entry = readdir(folder))
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
    closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(const std::string& path)
{
    std::string text;
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return "<missing>";
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof(buffer))) > 0) text.append(buffer, (size_t)got);
    close(fd);
    return text;
}

int IsRealFolder(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

unsigned int PermissionBits(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The .trashinfo text for encodedPath deleted at the local time when.
std::string InfoText(const std::string& encodedPath, time_t when)
{
    struct tm fields;
    localtime_r(&when, &fields);
    char date[64];
    strftime(date, sizeof(date), "%Y-%m-%dT%H:%M:%S", &fields);
    return "[Trash Info]\nPath=" + encodedPath + "\nDeletionDate=" + date + "\n";
}

// The info file at path names encodedPath, deleted between before and after.
::testing::AssertionResult InfoNames(const std::string& path, const std::string& encodedPath, time_t before,
                                     time_t after)
{
    std::string text = ReadFile(path);
    for (time_t when = before; when <= after; when++)
        if (text == InfoText(encodedPath, when)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " holds:\n"
                                         << text << "expected:\n"
                                         << InfoText(encodedPath, before);
}

// A temporary folder with a home trash inside it, not made yet.
class Trash : public ScratchFolderTest {
protected:
    Trash() : ScratchFolderTest("TrashTest") {}

    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        homeTrash = root + "/home/.local/share/Trash";
    }

    // Moves the folder at relative into the test's home trash, and returns
    // what MoveToTrashUsing returned.
    int TrashFolder(const std::string& relative) const
    {
        return MoveToTrashUsing(At(relative).c_str(), homeTrash.c_str());
    }

    std::string homeTrash;
};

}  // namespace

TEST_F(Trash, FolderGoesToTheHomeTrashWithItsInfoFile)
{
    MakeFolder("victim");
    time_t before = time(NULL);
    ASSERT_EQ(TrashFolder("victim"), 1);
    time_t after = time(NULL);

    EXPECT_FALSE(Exists(At("victim")));
    EXPECT_EQ(Names(homeTrash + "/files"), std::vector<std::string>{ "victim" });
    EXPECT_TRUE(IsRealFolder(homeTrash + "/files/victim"));
    EXPECT_EQ(Names(homeTrash + "/info"), std::vector<std::string>{ "victim.trashinfo" });
    EXPECT_TRUE(InfoNames(homeTrash + "/info/victim.trashinfo", At("victim"), before, after));
    // Made for the user alone.
    for (const char* made : { "", "/files", "/info" }) EXPECT_EQ(PermissionBits(homeTrash + made), 0700u) << made;
}

// The path in the info file is where the folder really was: the parent's
// links resolved, a trailing '/' gone.
TEST_F(Trash, InfoFileNamesTheRealPath)
{
    MakeFolder("real");
    MakeFolder("real/victim");
    ASSERT_EQ(symlink(At("real").c_str(), At("link").c_str()), 0);
    time_t before = time(NULL);
    ASSERT_EQ(MoveToTrashUsing(At("link/victim/").c_str(), homeTrash.c_str()), 1);
    time_t after = time(NULL);
    EXPECT_FALSE(Exists(At("real/victim")));
    EXPECT_TRUE(IsRealFolder(At("real")));
    EXPECT_TRUE(Exists(At("link")));
    EXPECT_TRUE(InfoNames(homeTrash + "/info/victim.trashinfo", At("real/victim"), before, after));
}

TEST_F(Trash, HomeTrashFromTheEnvironment)
{
    const struct passwd* user = getpwuid(getuid());
    std::string accountTrash = user ? std::string(user->pw_dir) + "/.local/share/Trash" : "";
    const struct Case {
        const char* dataHome;       // nullptr: not set
        const char* home;           // relative to root; nullptr: not set
        std::string trash;
        int move;                   // also trash a folder there
    } cases[] = {
        { "xdg", "home", At("xdg/Trash"), 1 },
        { "xdg/", "home", At("xdg/Trash"), 1 },
        { nullptr, "home", At("home/.local/share/Trash"), 1 },
        { nullptr, "home/", At("home/.local/share/Trash"), 1 },
        // A relative or empty XDG_DATA_HOME is ignored.
        { "=relative/data", "home", At("home/.local/share/Trash"), 1 },
        { "=", "home", At("home/.local/share/Trash"), 1 },
        // Without HOME the account's home folder, left as it is.
        { nullptr, nullptr, accountTrash, 0 },
    };
    int index = 0;
    for (const Case& c : cases) {
        std::string victim = At("victim" + std::to_string(index++));
        ASSERT_EQ(mkdir(victim.c_str(), 0755), 0);
        // This process never asks for the home trash, so each child works it
        // out afresh from the environment it was given.
        int code = RunInChild(nullptr, [&] {
            unsetenv("XDG_DATA_HOME");
            unsetenv("HOME");
            // "=" marks a value taken as it stands, not below root.
            if (c.dataHome) setenv("XDG_DATA_HOME", c.dataHome[0] == '=' ? c.dataHome + 1 : At(c.dataHome).c_str(), 1);
            if (c.home) setenv("HOME", At(c.home).c_str(), 1);
            if (c.trash != HomeTrashPath()) return 1;
            if (c.move && MoveToTrash(victim.c_str()) != 1) return 2;
            return 0;
        });
        EXPECT_EQ(code, 0) << c.trash;
        if (c.move) {
            EXPECT_TRUE(IsRealFolder(c.trash + "/files/" + victim.substr(root.size() + 1))) << c.trash;
        }
    }
}

TEST_F(Trash, NameCollisionsGetNumbers)
{
    // Names taken in the trash already: a folder in files/ without info,
    // and an info file without its folder. Neither is replaced.
    ASSERT_EQ(mkdir((root + "/home").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((root + "/home/.local").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((root + "/home/.local/share").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(homeTrash.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((homeTrash + "/files").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((homeTrash + "/info").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((homeTrash + "/files/orphan").c_str(), 0700), 0);
    ASSERT_EQ(close(open((homeTrash + "/info/lone.trashinfo").c_str(), O_WRONLY | O_CREAT, 0600)), 0);

    time_t before = time(NULL);
    for (const char* parent : { "a", "b", "c" }) {
        MakeFolder(parent);
        MakeFolder(std::string(parent) + "/same");
        ASSERT_EQ(TrashFolder(std::string(parent) + "/same"), 1) << parent;
    }
    MakeFolder("orphan");
    ASSERT_EQ(TrashFolder("orphan"), 1);
    MakeFolder("lone");
    ASSERT_EQ(TrashFolder("lone"), 1);
    time_t after = time(NULL);

    std::vector<std::string> files = { "lone.2", "orphan", "orphan.2", "same", "same.2", "same.3" };
    EXPECT_EQ(Names(homeTrash + "/files"), files);
    std::vector<std::string> infos = { "lone.2.trashinfo", "lone.trashinfo",  "orphan.2.trashinfo",
                                       "same.2.trashinfo", "same.3.trashinfo", "same.trashinfo" };
    EXPECT_EQ(Names(homeTrash + "/info"), infos);
    EXPECT_TRUE(InfoNames(homeTrash + "/info/same.trashinfo", At("a/same"), before, after));
    EXPECT_TRUE(InfoNames(homeTrash + "/info/same.2.trashinfo", At("b/same"), before, after));
    EXPECT_TRUE(InfoNames(homeTrash + "/info/same.3.trashinfo", At("c/same"), before, after));
    EXPECT_TRUE(InfoNames(homeTrash + "/info/orphan.2.trashinfo", At("orphan"), before, after));
    EXPECT_TRUE(InfoNames(homeTrash + "/info/lone.2.trashinfo", At("lone"), before, after));
    EXPECT_EQ(ReadFile(homeTrash + "/info/lone.trashinfo"), "");
}

TEST_F(Trash, NameThatIsNotUtf8)
{
    const std::string name = "bad\xff\xfe name \xc3\xa9%";
    MakeFolder(name);
    time_t before = time(NULL);
    ASSERT_EQ(TrashFolder(name), 1);
    time_t after = time(NULL);
    EXPECT_TRUE(IsRealFolder(homeTrash + "/files/" + name));
    EXPECT_TRUE(InfoNames(homeTrash + "/info/" + name + ".trashinfo", At("bad%FF%FE%20name%20%C3%A9%25"), before,
                          after));
}

// A name of 255 bytes leaves no room for ".trashinfo": it is shortened in
// the trash, and the info file keeps the whole name.
TEST_F(Trash, LongNameIsShortenedInTheTrash)
{
    const std::string name(NAME_MAX, 'n');
    MakeFolder(name);
    time_t before = time(NULL);
    ASSERT_EQ(TrashFolder(name), 1);
    time_t after = time(NULL);
    const std::string kept(TrashNameMaxBytes, 'n');
    EXPECT_EQ(Names(homeTrash + "/files"), std::vector<std::string>{ kept });
    EXPECT_TRUE(InfoNames(homeTrash + "/info/" + kept + ".trashinfo", At(name), before, after));
}

TEST_F(Trash, RefusesWhatIsNoFolder)
{
    MakeFolder("folder");
    ASSERT_EQ(close(open(At("file").c_str(), O_WRONLY | O_CREAT, 0644)), 0);
    ASSERT_EQ(symlink(At("folder").c_str(), At("link").c_str()), 0);
    std::string tooLong = root + "/" + std::string(PATH_MAX, 'x');
    tooLong.resize(PATH_MAX);
    const std::string cases[] = { At("file"), At("link"), At("link/"), At("missing"), At("missing/deeper"), "folder",
                                  "", "/", "//", At("."), At(".."), At("folder/.."), tooLong };
    for (const std::string& path : cases) EXPECT_EQ(MoveToTrashUsing(path.c_str(), homeTrash.c_str()), 0) << path;
    EXPECT_TRUE(IsRealFolder(At("folder")));
    EXPECT_TRUE(Exists(At("file")));
    EXPECT_TRUE(Exists(At("link")));
    EXPECT_FALSE(Exists(root + "/home"));
}

// The rename fails (the folder's parent can't be written): the info file goes
// again and the folder stays where it was.
TEST_F(Trash, FailedRenameLeavesEverything)
{
    MakeFolder("locked");
    MakeFolder("readOnly");
    MakeFolder("readOnly/victim");
    ASSERT_EQ(chmod(At("locked").c_str(), 0), 0);
    ASSERT_EQ(chmod(At("readOnly").c_str(), 0555), 0);
    std::string victim = At("readOnly/victim");
    int code = RunInChild(At("locked").c_str(), [&] { return MoveToTrashUsing(victim.c_str(), homeTrash.c_str()); });
    if (code == ChildCannotDrop) GTEST_SKIP() << "permission bits can't be made to hold for this process";
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(IsRealFolder(victim));
    EXPECT_EQ(Names(homeTrash + "/files"), std::vector<std::string>{});
    EXPECT_EQ(Names(homeTrash + "/info"), std::vector<std::string>{});
}

// The trash at the top of another mount, where /dev/shm is one: the home
// trash is on the temporary folder's device, the folders on /dev/shm's.
TEST_F(Trash, TopDirectoryTrashOnAnotherDevice)
{
    const std::string top = "/dev/shm";
    struct stat topStat, rootStat;
    if (stat(top.c_str(), &topStat) != 0 || stat(root.c_str(), &rootStat) != 0 || topStat.st_dev == rootStat.st_dev)
        GTEST_SKIP() << top << " is not a device of its own here";
    const std::string uid = std::to_string(geteuid());
    const std::string shared = top + "/.Trash";
    const std::string own = top + "/.Trash-" + uid;
    if (Exists(shared) || Exists(own)) GTEST_SKIP() << top << " has a trash already; it is left alone";
    char pattern[] = "/dev/shm/TrashTest.XXXXXX";
    if (!mkdtemp(pattern)) GTEST_SKIP() << top << " can't be written";
    const std::string scratch = pattern;
    const std::string scratchName = scratch.substr(top.size() + 1);

    enum Shared { NoShared, StickyShared, PlainShared, LinkedShared };
    const struct Case {
        Shared sharedTrash;
        int homeInside;             // the home trash lies in the folder being trashed
        std::string trash;
    } cases[] = {
        { NoShared, 0, own },
        { StickyShared, 0, shared + "/" + uid },
        { PlainShared, 0, own },
        { LinkedShared, 0, own },
        { NoShared, 1, own },
    };
    int index = 0;
    for (const Case& c : cases) {
        std::string name = "victim" + std::to_string(index++);
        std::string victim = scratch + "/" + name;
        ASSERT_EQ(mkdir(victim.c_str(), 0755), 0);
        if (c.sharedTrash == StickyShared || c.sharedTrash == PlainShared) {
            ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
            ASSERT_EQ(chmod(shared.c_str(), c.sharedTrash == StickyShared ? 01777 : 0777), 0);
        }
        if (c.sharedTrash == LinkedShared) {
            ASSERT_EQ(mkdir((scratch + "/sticky").c_str(), 0777), 0);
            ASSERT_EQ(chmod((scratch + "/sticky").c_str(), 01777), 0);
            ASSERT_EQ(symlink((scratch + "/sticky").c_str(), shared.c_str()), 0);
        }
        std::string home = c.homeInside ? victim + "/data/Trash" : homeTrash;
        time_t before = time(NULL);
        int moved = MoveToTrashUsing(victim.c_str(), home.c_str());
        time_t after = time(NULL);
        EXPECT_EQ(moved, 1) << c.trash;
        EXPECT_TRUE(IsRealFolder(c.trash + "/files/" + name)) << c.trash;
        EXPECT_EQ(Names(c.trash + "/files/" + name), std::vector<std::string>{}) << c.trash;
        EXPECT_TRUE(InfoNames(c.trash + "/info/" + name + ".trashinfo", scratchName + "/" + name, before, after));
        EXPECT_EQ(PermissionBits(c.trash), 0700u);
        EXPECT_FALSE(Exists(victim));
        EXPECT_FALSE(Exists(root + "/home"));
        RemoveTree(shared);
        RemoveTree(own);
        RemoveTree(scratch + "/sticky");
    }
    RemoveTree(scratch);
}

// A bind mount is a mount of its own on the same device: rename() can't
// leave it, so its folders go to the trash at its top, not the home trash.
TEST_F(Trash, BindMountHasATrashOfItsOwn)
{
    MakeFolder("disk");
    MakeFolder("disk/victim");
    MakeFolder("bound");
    const std::string disk = At("disk");
    const std::string bound = At("bound");
    const std::string victim = At("bound/victim");
    time_t before = time(NULL);
    // The mount lives in the child's own mount namespace and goes with it.
    int code = RunInChild(nullptr, [&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(NULL, "/", NULL, MS_REC | MS_PRIVATE, NULL) != 0
            || mount(disk.c_str(), bound.c_str(), NULL, MS_BIND, NULL) != 0)
            return ChildCannotMount;
        return MoveToTrashUsing(victim.c_str(), homeTrash.c_str()) == 1 ? 0 : 1;
    });
    time_t after = time(NULL);
    if (code == ChildCannotMount) GTEST_SKIP() << "no mount namespace can be made here";
    EXPECT_EQ(code, 0);
    const std::string own = disk + "/.Trash-" + std::to_string(geteuid());
    EXPECT_FALSE(Exists(At("disk/victim")));
    EXPECT_TRUE(IsRealFolder(own + "/files/victim"));
    EXPECT_TRUE(InfoNames(own + "/info/victim.trashinfo", "victim", before, after));
    EXPECT_FALSE(Exists(root + "/home"));
}

TEST(TrashText, PercentEncodingTable)
{
    const struct Case {
        const char* path;
        const char* encoded;
    } cases[] = {
        { "/a/b", "/a/b" },
        { "/home/user/Old folder", "/home/user/Old%20folder" },
        { "AZaz09-._~", "AZaz09-._~" },
        { "/100%", "/100%25" },
        { "/!$&'()*+,;=:@?#[]", "/%21%24%26%27%28%29%2A%2B%2C%3B%3D%3A%40%3F%23%5B%5D" },
        { "/\xc3\xa9t\xc3\xa9", "/%C3%A9t%C3%A9" },
        { "/\xff\xfe\x80", "/%FF%FE%80" },
        { "/\x01\x1f\x7f", "/%01%1F%7F" },
        { "\\\"<>`{|}^", "%5C%22%3C%3E%60%7B%7C%7D%5E" },
        { "", "" },
    };
    for (const Case& c : cases) {
        char out[256];
        int length = PercentEncodePath(out, sizeof(out), c.path);
        EXPECT_EQ(length, (int)strlen(c.encoded)) << c.path;
        EXPECT_STREQ(out, c.encoded) << c.path;
        // Exactly enough room, and one byte less.
        size_t size = strlen(c.encoded) + 1;
        std::unique_ptr<char[]> exact(new char[size]);
        EXPECT_EQ(PercentEncodePath(exact.get(), size, c.path), (int)size - 1) << c.path;
        EXPECT_EQ(PercentEncodePath(exact.get(), size - 1, c.path), -1) << c.path;
    }
}

TEST(TrashText, InfoTextTable)
{
    const struct Case {
        const char* path;
        LocalTime when;
        const char* text;
    } cases[] = {
        { "/root/Old", { 1, 2024, 3, 9, 14, 5, 7 },
          "[Trash Info]\nPath=/root/Old\nDeletionDate=2024-03-09T14:05:07\n" },
        { "data/a b", { 1, 987, 1, 2, 3, 4, 5 }, "[Trash Info]\nPath=data/a%20b\nDeletionDate=0987-01-02T03:04:05\n" },
        { "/\xff", { 1, 1999, 12, 31, 23, 59, 59 }, "[Trash Info]\nPath=/%FF\nDeletionDate=1999-12-31T23:59:59\n" },
    };
    for (const Case& c : cases) {
        char out[256];
        EXPECT_EQ(BuildTrashInfo(out, sizeof(out), c.path, c.when), (int)strlen(c.text)) << c.path;
        EXPECT_STREQ(out, c.text) << c.path;
        size_t size = strlen(c.text) + 1;
        for (size_t small : { size - 1, size / 2, (size_t)5, (size_t)1, (size_t)0 })
            EXPECT_EQ(BuildTrashInfo(out, small, c.path, c.when), -1) << c.path << " in " << small;
    }
    // The longest path, every byte encoded, fits the largest text.
    std::string longest(PATH_MAX - 1, '\xff');
    std::unique_ptr<char[]> text(new char[TrashInfoMaxBytes]);
    EXPECT_GT(BuildTrashInfo(text.get(), TrashInfoMaxBytes, longest.c_str(), { 1, 2024, 1, 1, 0, 0, 0 }), 0);
}

TEST(TrashText, EntryNameTable)
{
    const std::string a243(243, 'a');
    const std::string a242(242, 'a');
    const struct Case {
        std::string baseName;
        unsigned int attempt;
        std::string name;
    } cases[] = {
        { "name", 1, "name" },
        { "name", 2, "name.2" },
        { "name", 10, "name.10" },
        { "name.2", 2, "name.2.2" },
        { "\xff", 3, "\xff.3" },
        { std::string(TrashNameMaxBytes, 'x'), 1, std::string(TrashNameMaxBytes, 'x') },
        { std::string(NAME_MAX, 'x'), 1, std::string(TrashNameMaxBytes, 'x') },
        { std::string(NAME_MAX, 'x'), 2, std::string(TrashNameMaxBytes - 2, 'x') + ".2" },
        { std::string(NAME_MAX, 'x'), 4294967295u, std::string(TrashNameMaxBytes - 11, 'x') + ".4294967295" },
        // Cut before a UTF-8 sequence, not through it.
        { a243 + "\xc3\xa9zzz", 1, a243 + "\xc3\xa9" },
        { a243 + "\xc3\xa9zzz", 2, a243 + ".2" },
        { a242 + "\xc3\xa9zzz", 2, a242 + ".2" },
        { a242 + "\xe2\x82\xac" + "zz", 1, a242 + "\xe2\x82\xac" },
        { a242 + "\xe2\x82\xac" + "zz", 2, a242 + ".2" },
        { a243 + "\xe2\x82\xac", 1, a243 },
        // Bytes that are not UTF-8 are cut where the limit falls.
        { std::string(240, 'a') + std::string(10, '\x80'), 1, std::string(240, 'a') + std::string(5, '\x80') },
    };
    for (const Case& c : cases) {
        char out[NAME_MAX + 1];
        int length = TrashEntryName(out, sizeof(out), c.baseName.c_str(), c.attempt);
        EXPECT_EQ(length, (int)c.name.size()) << c.baseName << " " << c.attempt;
        EXPECT_EQ(std::string(out), c.name) << c.baseName << " " << c.attempt;
        EXPECT_EQ(TrashEntryName(out, c.name.size(), c.baseName.c_str(), c.attempt), -1) << c.baseName;
    }
}
