// The benchmark's slow file system: shows a folder as it is, read-only, and
// answers each call only after a delay, as a network share does. The kernel
// keeps nothing of it between calls (no entry, attribute or listing cache),
// so every run pays for every call, and a walk is as fast as the number of
// calls it keeps waiting at once.
//
//   qx_linux_delay_fs FOLDER DELAY_US MOUNT_POINT [FUSE OPTIONS]
//
// e.g. qx_linux_delay_fs /tmp/tree 1000 /tmp/slow -o max_threads=256; it
// serves until unmounted (fusermount3 -u /tmp/slow).
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static int folder = -1;         // the folder shown, open
static long delayNs;

// Waits out the delay of one call.
static void Delay(void)
{
    struct timespec wait = { delayNs / 1000000000L, delayNs % 1000000000L };
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

// The path inside the folder: "." for its root.
static const char* Inside(const char* path)
{
    return path[1] ? path + 1 : ".";
}

static void* Init(struct fuse_conn_info* connection, struct fuse_config* config)
{
    (void)connection;
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->use_ino = 1;
    return NULL;
}

static int Getattr(const char* path, struct stat* st, struct fuse_file_info* file)
{
    (void)file;
    Delay();
    return fstatat(folder, Inside(path), st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
}

static int Readlink(const char* path, char* buffer, size_t size)
{
    Delay();
    ssize_t length = readlinkat(folder, Inside(path), buffer, size - 1);
    if (length < 0) return -errno;
    buffer[length] = 0;
    return 0;
}

static int Opendir(const char* path, struct fuse_file_info* file)
{
    Delay();
    int fd = openat(folder, Inside(path), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -errno;
    DIR* listing = fdopendir(fd);
    if (!listing) {
        int error = errno;
        close(fd);
        return -error;
    }
    file->fh = (uintptr_t)listing;
    return 0;
}

// The whole listing in one call: the library serves the kernel's further
// reads of it from what it was given.
static int Readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info* file,
                   enum fuse_readdir_flags flags)
{
    (void)path;
    (void)offset;
    (void)flags;
    Delay();
    DIR* listing = (DIR*)(uintptr_t)file->fh;
    rewinddir(listing);
    struct dirent* entry;
    while ((entry = readdir(listing))) {
        struct stat st;
        memset(&st, 0, sizeof(st));
        st.st_ino = entry->d_ino;
        st.st_mode = DTTOIF(entry->d_type);
        if (fill(buffer, entry->d_name, &st, 0, 0)) break;
    }
    return 0;
}

static int Releasedir(const char* path, struct fuse_file_info* file)
{
    (void)path;
    Delay();
    closedir((DIR*)(uintptr_t)file->fh);
    return 0;
}

static int Open(const char* path, struct fuse_file_info* file)
{
    Delay();
    if ((file->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
    int fd = openat(folder, Inside(path), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -errno;
    file->fh = (uint64_t)fd;
    return 0;
}

static int Read(const char* path, char* buffer, size_t size, off_t offset, struct fuse_file_info* file)
{
    (void)path;
    Delay();
    ssize_t got = pread((int)file->fh, buffer, size, offset);
    return got < 0 ? -errno : (int)got;
}

static int Release(const char* path, struct fuse_file_info* file)
{
    (void)path;
    Delay();
    close((int)file->fh);
    return 0;
}

static const struct fuse_operations operations = {
    .getattr = Getattr,
    .readlink = Readlink,
    .open = Open,
    .read = Read,
    .release = Release,
    .opendir = Opendir,
    .readdir = Readdir,
    .releasedir = Releasedir,
    .init = Init,
};

// Every folder a walker holds open here is one open here too: this process
// may open as many as the system lets one process open.
static void RaiseFileLimit(void)
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    FILE* most = fopen("/proc/sys/fs/nr_open", "r");
    unsigned long nrOpen = 0;
    if (most) {
        if (fscanf(most, "%lu", &nrOpen) != 1) nrOpen = 0;
        fclose(most);
    }
    if (nrOpen > limit.rlim_max) {
        struct rlimit raised = { nrOpen, nrOpen };
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) return;
    }
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: qx_linux_delay_fs FOLDER DELAY_US MOUNT_POINT [FUSE OPTIONS]\n");
        return 2;
    }
    folder = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        perror(argv[1]);
        return 1;
    }
    delayNs = strtol(argv[2], NULL, 10) * 1000L;
    RaiseFileLimit();
    // The library sees its own name, then the mount point and its options.
    argv[2] = argv[0];
    return fuse_main(argc - 2, argv + 2, &operations, NULL);
}
