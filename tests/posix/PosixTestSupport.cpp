/*
 * Makes and clears folder trees on disk, counts threads through /proc, and runs a piece of a test
 * in a forked child. The fixture's SetUp makes a folder and keeps its path in root, which At and
 * MakeFolder build on and TearDown hands to RemoveTree. RunInChild drops capabilities in the child
 * only, so the test process keeps its own.
 */
#include "PosixTestSupport.h"
#include <dirent.h>
#include <algorithm>
#include <fcntl.h>
#include <linux/capability.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Removes name in the folder dirFd and everything below it, each level
// opened relative to the one above so that no path grows too long.
static void RemoveTreeAt(int dirFd, const char* name)
{
    struct stat st;
    if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        unlinkat(dirFd, name, 0);
        return;
    }
    // A folder whose mode can't be changed is opened all the same.
    int modeChanged = fchmodat(dirFd, name, 0700, 0);
    (void)modeChanged;
    // O_NOFOLLOW makes the open fail if a link has taken the folder's place since fstatat, so
    // nothing outside the tree is emptied.
    int fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        // The names are gathered before anything is removed, since removing entries during readdir
        // may make it skip some.
        std::vector<std::string> names;
        DIR* folder = fdopendir(fd);
        while (const dirent* entry = readdir(folder))
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
        // The folder stays open while its children are removed, so each level of depth holds one
        // descriptor.
        for (const std::string& inner : names) RemoveTreeAt(dirfd(folder), inner.c_str());
        closedir(folder);
    }
    unlinkat(dirFd, name, AT_REMOVEDIR);
}

void RemoveTree(const std::string& path)
{
    RemoveTreeAt(AT_FDCWD, path.c_str());
}

std::vector<std::string> EntriesIn(const std::string& path)
{
    std::vector<std::string> names;
    if (DIR* folder = opendir(path.c_str())) {
        while (const dirent* entry = readdir(folder))
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
        closedir(folder);
    }
    std::sort(names.begin(), names.end());
    return names;
}

int ThreadCount()
{
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    while (tasks && readdir(tasks)) count++;
    if (tasks) closedir(tasks);
    return count - 2;   // "." and ".."
}

int ThreadCountOnceSettled(int expected)
{
    enum { Polls = 1000, PollMicroseconds = 1000 };
    int count = ThreadCount();
    // The last count is returned even when it never matched, so a failed check shows the real
    // number.
    for (int i = 0; i < Polls && count != expected; i++) {
        usleep(PollMicroseconds);
        count = ThreadCount();
    }
    return count;
}

// Takes away the capabilities that let root pass permission bits.
static int DropFileCapabilities()
{
    __user_cap_header_struct header = { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) return 0;
    for (int cap : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER }) {
        // Capability 3, CAP_FOWNER, is in word 3 / 32 = 0 under the mask 1 << 3 = 8.
        unsigned int bit = 1u << (cap % 32);
        data[cap / 32].effective &= ~bit;
        data[cap / 32].permitted &= ~bit;
        data[cap / 32].inheritable &= ~bit;
    }
    return syscall(SYS_capset, &header, data) == 0;
}

int RunInChild(const char* locked, const std::function<int()>& body)
{
    // Text still buffered at the fork would be copied into the child and could be printed twice.
    fflush(NULL);
    pid_t child = fork();
    if (child == 0) {
        if (locked) {
            if (!DropFileCapabilities()) _exit(ChildCannotDrop);
            int fd = open(locked, O_RDONLY | O_DIRECTORY);
            if (fd >= 0) _exit(ChildCannotDrop);
        }
        // _exit skips the exit handlers and stream flushing inherited from the parent. Only the
        // low 8 bits arrive, so a body returning 256 reads as 0.
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void ScratchFolderTest::SetUp()
{
    std::string pattern = std::string("/tmp/") + prefix + ".XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    // Set only once mkdtemp has succeeded, so after a failure TearDown finds root empty and
    // removes nothing.
    root = pattern;
}

void ScratchFolderTest::TearDown()
{
    if (!root.empty()) RemoveTree(root);
}

void ScratchFolderTest::MakeFolder(const std::string& relative) const
{
    ASSERT_EQ(mkdir(At(relative).c_str(), 0755), 0) << relative;
}
