// A folder deleted through handles: opened once from the walk's start, and
// every later step taken on that folder and its parent, whatever their
// paths name by then.
#include "Deletion.h"
#include "Listing.h"
#include "PathNames.h"
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <initializer_list>

// Clears a target: nothing open, nothing set aside.
static void ClearTarget(DeletionTarget* target)
{
    target->parentFd = target->folderFd = target->trashFilesFd = target->trashInfoFd = -1;
    target->name[0] = target->parentPath[0] = target->fileName[0] = target->asideName[0] = 0;
    target->trashName[0] = target->infoName[0] = 0;
    target->removed = 0;
    target->heldMode = -1;
}

// Opens the folder that holds the target's folder: the walk's start (or the
// folder above it) as the walk reached it, then each folder below the start
// without following a link. -1 when one of them can't be opened.
static int OpenParent(const char* path, int slash, int startLength, const char* parentPath)
{
    const int placeFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    if (slash <= startLength) return open(parentPath, placeFlags);
    char start[PATH_MAX];
    if (startLength == 0) {
        strcpy(start, path[0] == '/' ? "/" : ".");
    } else {
        memcpy(start, path, (size_t)startLength);
        start[startLength] = 0;
    }
    int fd = open(start, placeFlags);
    for (int at = startLength; fd >= 0 && at < slash;) {
        while (at < slash && path[at] == '/') at++;
        int end = at;
        while (end < slash && path[end] != '/') end++;
        if (end == at) break;
        char name[NAME_MAX + 1];
        if (IsNoFolderName(path + at, (size_t)(end - at)) || end - at > NAME_MAX) {
            close(fd);
            return -1;
        }
        memcpy(name, path + at, (size_t)(end - at));
        name[end - at] = 0;
        int next = openat(fd, name, placeFlags | O_NOFOLLOW);
        close(fd);
        fd = next;
        at = end;
    }
    return fd;
}

int OpenDeletionTarget(DeletionTarget* target, const char* path, int length, int startLength)
{
    ClearTarget(target);
    if (length <= 0 || length >= PATH_MAX || startLength < 0 || startLength > length) return 0;
    int slash = length - 1;
    while (slash >= 0 && path[slash] != '/') slash--;
    size_t nameLength = (size_t)(length - slash - 1);
    if (IsNoFolderName(path + slash + 1, nameLength) || nameLength > NAME_MAX) return 0;
    memcpy(target->name, path + slash + 1, nameLength);
    target->name[nameLength] = 0;
    if (slash < 0) {
        strcpy(target->parentPath, ".");
    } else if (slash == 0) {
        strcpy(target->parentPath, "/");
    } else {
        memcpy(target->parentPath, path, (size_t)slash);
        target->parentPath[slash] = 0;
    }
    target->parentFd = OpenParent(path, slash, startLength, target->parentPath);
    if (target->parentFd >= 0)
        target->folderFd = openat(target->parentFd, target->name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (target->folderFd < 0 || fstat(target->folderFd, &st) != 0) {
        CloseDeletionTarget(target);
        return 0;
    }
    target->device = st.st_dev;
    target->inode = st.st_ino;
    return 1;
}

int HoldDeletionTarget(DeletionTarget* target)
{
    enum { WriteBits = S_IWUSR | S_IWGRP | S_IWOTH, ModeBits = 07777 };
    if (target->heldMode >= 0) return 1;
    struct stat st;
    if (fstat(target->folderFd, &st) != 0) return 0;
    int mode = (int)(st.st_mode & ModeBits);
    if (!(mode & WriteBits)) return 1;      // nobody may write it already
    if (fchmod(target->folderFd, (mode_t)(mode & ~WriteBits)) != 0) return 0;
    target->heldMode = mode;
    return 1;
}

void ReleaseDeletionTarget(DeletionTarget* target)
{
    if (target->heldMode >= 0 && target->folderFd >= 0) fchmod(target->folderFd, (mode_t)target->heldMode);
    target->heldMode = -1;
}

void CloseDeletionTarget(DeletionTarget* target)
{
    ReleaseDeletionTarget(target);
    for (int fd : { target->parentFd, target->folderFd, target->trashFilesFd, target->trashInfoFd })
        if (fd >= 0) close(fd);
    ClearTarget(target);
}

void* ListDeletionTarget(DeletionTarget* target)
{
    return ListOpenFolder(target->folderFd);
}

int IsStillAtItsName(const DeletionTarget& target)
{
    struct stat st;
    return fstatat(target.parentFd, target.name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == target.device
           && st.st_ino == target.inode;
}

int RemoveDeletionTarget(DeletionTarget* target)
{
    // Between the look and the removal only an empty folder could be
    // removed: the file system refuses a link, a file, a full folder and a
    // mount point.
    if (!IsStillAtItsName(*target) || unlinkat(target->parentFd, target->name, AT_REMOVEDIR) != 0) return 0;
    target->removed = 1;
    return 1;
}

int RenameToFreeName(int fromFd, const char* from, int toFd, const char* to)
{
    if (renameat2(fromFd, from, toFd, to, RENAME_NOREPLACE) == 0) return 1;
    if (errno == EEXIST) return -1;
    if (errno != EINVAL && errno != ENOSYS) return 0;
    // A file system without RENAME_NOREPLACE: a plain rename would replace
    // an empty folder or a file of that name, so it goes only where nothing is.
    struct stat st;
    if (fstatat(toFd, to, &st, AT_SYMLINK_NOFOLLOW) == 0) return -1;
    if (errno != ENOENT) return 0;
    return renameat(fromFd, from, toFd, to) == 0;
}

// Writes the attempt-th private name for a file set aside: the name itself
// for the first, then with ".2", ".3" and so on behind it.
static void AsideName(char (&out)[NAME_MAX + 1], unsigned attempt)
{
    static const char privateName[] = ".quarnevix-set-aside";
    if (attempt == 1) snprintf(out, sizeof(out), "%s", privateName);
    else snprintf(out, sizeof(out), "%s.%u", privateName, attempt);
}

int SetAsideFile(DeletionTarget* target, const char* name)
{
    enum { MaxAsideAttempts = 1000 };
    size_t nameLength = strnlen(name, NAME_MAX + 1);
    if (nameLength == 0 || nameLength > NAME_MAX) return 0;
    memcpy(target->fileName, name, nameLength + 1);
    for (unsigned attempt = 1; attempt <= MaxAsideAttempts; attempt++) {
        AsideName(target->asideName, attempt);
        int moved = RenameToFreeName(target->folderFd, name, target->parentFd, target->asideName);
        if (moved < 0) continue;
        if (moved == 0) break;
        // Only a file is set aside: a folder that took the file's place goes back.
        struct stat st;
        if (fstatat(target->parentFd, target->asideName, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
            return 1;
        PutBackFile(target);
        return 0;
    }
    target->asideName[0] = 0;
    return 0;
}

void PutBackFile(DeletionTarget* target)
{
    if (!target->asideName[0]) return;
    if (RenameToFreeName(target->parentFd, target->asideName, target->folderFd, target->fileName) == -1)
        RenameToFreeName(target->parentFd, target->asideName, target->folderFd, target->asideName);
    target->asideName[0] = 0;
}

void DropSetAsideFile(DeletionTarget* target)
{
    if (!target->asideName[0]) return;
    unlinkat(target->parentFd, target->asideName, 0);
    target->asideName[0] = 0;
}
