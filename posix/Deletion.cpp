// A folder deleted through handles: opened once from the walk's start, and
// every later step taken on that folder and its parent, whatever their
// paths name by then.
#include "Deletion.h"
#include "Listing.h"
#include "PathNames.h"
#include "../core/NameMatch.h"
#include "../core/SetAside.h"
#include <dirent.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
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
    target->parentFd = target->folderFd = target->trashFilesFd = target->trashInfoFd = target->asideFd = -1;
    target->name[0] = target->parentPath[0] = target->asideName[0] = 0;
    target->trashName[0] = target->infoName[0] = 0;
    target->removed = 0;
    target->heldMode = -1;
    target->faultReason = LeftGone;
    target->faultError = 0;
}

// Why the last opening that opened nothing did so.
static int openFaultReason = LeftGone;
static int openFaultError = 0;

// Notes why an opening failed; always 0, for the caller to return.
static int OpeningFails(int reason, int error)
{
    openFaultReason = reason;
    openFaultError = error;
    return 0;
}

int OpenDeletionFault(int* error)
{
    *error = openFaultError;
    return openFaultReason;
}

// 1 when the descriptor is the folder id names, or id is not known.
static int IsFolder(int fd, const FolderId& id)
{
    if (id.volume == 0 && id.file == 0) return 1;
    struct stat st;
    return fstat(fd, &st) == 0 && (uint64_t)st.st_dev == id.volume && (uint64_t)st.st_ino == id.file;
}

// Opens path[at..end) below the folder fd as a place, every name a real
// folder below it: through openat2 where the kernel has it, never through
// a link and never out of fd by "..", else one name at a time without
// following a link. Every name is checked first: no ".", no "..". -1 with
// errno set when the way is not there.
static int OpenBelow(int fd, const char* path, int at, int end)
{
    const int placeFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    char rest[PATH_MAX];
    int restLength = 0;
    for (int i = at; i < end;) {
        while (i < end && path[i] == '/') i++;
        int nameEnd = i;
        while (nameEnd < end && path[nameEnd] != '/') nameEnd++;
        if (nameEnd == i) break;
        if (IsNoFolderName(path + i, (size_t)(nameEnd - i)) || nameEnd - i > NAME_MAX) {
            errno = EXDEV;
            return -1;
        }
        if (restLength) rest[restLength++] = '/';
        memcpy(rest + restLength, path + i, (size_t)(nameEnd - i));
        restLength += nameEnd - i;
        i = nameEnd;
    }
    if (restLength == 0) return fcntl(fd, F_DUPFD_CLOEXEC, 0);
    rest[restLength] = 0;
    struct open_how how = {};
    how.flags = placeFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    int opened = (int)syscall(SYS_openat2, fd, rest, &how, sizeof(how));
    if (opened >= 0 || (errno != ENOSYS && errno != EPERM)) return opened;
    // A kernel before 5.6, or a sandbox that filters the call: one name at a time.
    int current = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    for (char* name = rest; current >= 0 && name;) {
        char* slash = strchr(name, '/');
        if (slash) *slash = 0;
        int next = openat(current, name, placeFlags | O_NOFOLLOW);
        int error = errno;
        close(current);
        errno = error;
        current = next;
        name = slash ? slash + 1 : nullptr;
    }
    return current;
}

// Opens the walk's start of the line (its first startLength bytes) as the
// walk opened it, its links followed, and confirms it is the start the
// line knows. -1 with the reason noted when it is not there, or not it.
static int OpenStart(const DeletionLine* line)
{
    char start[PATH_MAX];
    if (line->startLength == 0) {
        strcpy(start, line->path[0] == '/' ? "/" : ".");
    } else {
        memcpy(start, line->path, (size_t)line->startLength);
        start[line->startLength] = 0;
    }
    int known = line->start.volume != 0 || line->start.file != 0;
    int fd = open(start, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        OpeningFails(known ? LeftMoved : LeftGone, errno);
        return -1;
    }
    if (!IsFolder(fd, line->start)) {
        close(fd);
        OpeningFails(LeftMoved, 0);
        return -1;
    }
    return fd;
}

// The reason for a way below the start that could not be opened: a link
// or a name that leads out of the start is no longer the way searched; a
// name that is not there, gone.
static int WayFault(int error)
{
    return error == ELOOP || error == EXDEV ? LeftMoved : LeftGone;
}

int OpenDeletionTarget(DeletionTarget* target, const DeletionLine* line)
{
    ClearTarget(target);
    const char* path = line->path;
    int length = line->length;
    int startLength = line->startLength;
    if (length <= 0 || length >= PATH_MAX || startLength < 0 || startLength > length)
        return OpeningFails(LeftGone, ENAMETOOLONG);
    int slash = length - 1;
    while (slash >= 0 && path[slash] != '/') slash--;
    size_t nameLength = (size_t)(length - slash - 1);
    if (IsNoFolderName(path + slash + 1, nameLength) || nameLength > NAME_MAX) return OpeningFails(LeftGone, 0);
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
    // The line is the start itself: its parent is reached as the walk reached the start.
    if (slash <= startLength) {
        target->parentFd = open(target->parentPath, O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (target->parentFd < 0) return OpeningFails(LeftGone, errno);
    } else {
        int start = OpenStart(line);
        if (start < 0) return 0;
        target->parentFd = OpenBelow(start, path, startLength, slash);
        int error = errno;
        close(start);
        if (target->parentFd < 0) return OpeningFails(WayFault(error), error);
    }
    if (!IsFolder(target->parentFd, line->origin.parent)) {
        CloseDeletionTarget(target);
        return OpeningFails(LeftMoved, 0);
    }
    target->folderFd = openat(target->parentFd, target->name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (target->folderFd < 0 || fstat(target->folderFd, &st) != 0) {
        int error = errno;
        CloseDeletionTarget(target);
        return OpeningFails(error == EACCES || error == EPERM ? LeftRefused : LeftGone, error);
    }
    target->device = st.st_dev;
    target->inode = st.st_ino;
    if (!IsFolder(target->folderFd, line->origin.folder)) {
        CloseDeletionTarget(target);
        return OpeningFails(LeftMoved, 0);
    }
    return 1;
}

int OpenChildTarget(DeletionTarget* child, const DeletionTarget* parent, const char* name)
{
    ClearTarget(child);
    size_t nameLength = strnlen(name, NAME_MAX + 1);
    if (IsNoFolderName(name, nameLength) || nameLength > NAME_MAX) return OpeningFails(LeftGone, 0);
    int pathLength = snprintf(child->parentPath, sizeof(child->parentPath), "%s%s%s", parent->parentPath,
                              strcmp(parent->parentPath, "/") == 0 ? "" : "/", parent->name);
    if (pathLength < 0 || pathLength >= (int)sizeof(child->parentPath)) return OpeningFails(LeftGone, ENAMETOOLONG);
    memcpy(child->name, name, nameLength + 1);
    child->parentFd = fcntl(parent->folderFd, F_DUPFD_CLOEXEC, 0);
    if (child->parentFd < 0) return OpeningFails(LeftRefused, errno);
    child->folderFd = openat(child->parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (child->folderFd < 0 || fstat(child->folderFd, &st) != 0) {
        int error = errno;
        CloseDeletionTarget(child);
        return OpeningFails(error == EACCES || error == EPERM || error == EMFILE ? LeftRefused : LeftGone, error);
    }
    child->device = st.st_dev;
    child->inode = st.st_ino;
    return 1;
}

int OpenDeletionTarget(DeletionTarget* target, const char* path, int length, int startLength)
{
    DeletionLine line = {};
    line.path = path;
    line.length = length;
    line.startLength = startLength;
    return OpenDeletionTarget(target, &line);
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

// Notes why a step on the target failed; always 0, for the caller to return.
static int StepFails(DeletionTarget* target, int reason, int error)
{
    target->faultReason = reason;
    target->faultError = error;
    return 0;
}

int RemoveDeletionTarget(DeletionTarget* target)
{
    // Between the look and the removal only an empty folder could be
    // removed: the file system refuses a link, a file, a full folder and a
    // mount point.
    if (!IsStillAtItsName(*target)) return StepFails(target, LeftGone, 0);
    if (unlinkat(target->parentFd, target->name, AT_REMOVEDIR) != 0)
        return StepFails(target, errno == ENOTEMPTY || errno == EEXIST ? LeftNotEmpty : LeftRefused, errno);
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

// Writes the name of the folder's set-aside folder into out; 0 when it
// would be longer than a name may be.
static int AsideFolderName(const DeletionTarget* target, char (&out)[NAME_MAX + 1])
{
    return SetAsideFolderName(&PosixRules, target->name, (int)strlen(target->name), out, sizeof(out), NAME_MAX) > 0;
}

int SetAsideFile(DeletionTarget* target, const char* name)
{
    size_t nameLength = strnlen(name, NAME_MAX + 1);
    if (nameLength == 0 || nameLength > NAME_MAX) return StepFails(target, LeftRefused, ENAMETOOLONG);
    if (target->asideFd < 0) {
        if (!AsideFolderName(target, target->asideName)) return StepFails(target, LeftRefused, ENAMETOOLONG);
        // Private to its owner while it holds the files.
        if (mkdirat(target->parentFd, target->asideName, S_IRWXU) != 0) {
            int error = errno;
            target->asideName[0] = 0;
            return StepFails(target, LeftRefused, error);
        }
        target->asideFd = openat(target->parentFd, target->asideName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (target->asideFd < 0) {
            int error = errno;
            unlinkat(target->parentFd, target->asideName, AT_REMOVEDIR);
            target->asideName[0] = 0;
            return StepFails(target, LeftRefused, error);
        }
    }
    int moved = RenameToFreeName(target->folderFd, name, target->asideFd, name);
    if (moved != 1) return StepFails(target, LeftRefused, moved < 0 ? EEXIST : errno);
    // Only a regular file is set aside: a folder or a link that took the
    // file's place goes back.
    struct stat st;
    if (fstatat(target->asideFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) return 1;
    RenameToFreeName(target->asideFd, name, target->folderFd, name);
    return StepFails(target, LeftNotEmpty, 0);
}

// Calls each for every entry of the open folder fd but "." and ".."; 0 when
// it can't be read to its end.
template <typename Each>
static int ForEachEntry(int fd, Each each)
{
    int copy = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) return 0;
    DIR* folder = fdopendir(copy);
    if (!folder) {
        close(copy);
        return 0;
    }
    errno = 0;
    struct dirent* entry;
    while ((entry = readdir(folder)) != NULL) {
        if (!IsDotEntry(entry->d_name)) each(entry->d_name);
        errno = 0;
    }
    int complete = errno == 0;
    closedir(folder);
    return complete;
}

// Moves every file of the set-aside folder asideFd back into folderFd under
// its own name, then removes the set-aside folder (name in parentFd) once it
// is empty. An AsideStep.
static int EmptyAsideInto(int asideFd, int folderFd, int parentFd, const char* asideName)
{
    int moved = 0;
    ForEachEntry(asideFd, [&](const char* name) { moved += RenameToFreeName(asideFd, name, folderFd, name) == 1; });
    if (unlinkat(parentFd, asideName, AT_REMOVEDIR) != 0) return AsideKept;
    return moved ? AsideRestored : AsideCleared;
}

void PutBackFile(DeletionTarget* target)
{
    if (target->asideFd < 0) return;
    EmptyAsideInto(target->asideFd, target->folderFd, target->parentFd, target->asideName);
    close(target->asideFd);
    target->asideFd = -1;
    target->asideName[0] = 0;
}

// 1 when the entry name of the open folder fd is a file of a name a
// deletion sets aside.
static int IsSetAsideFile(int fd, const char* name, const JunkList* junk)
{
    struct stat st;
    return IsSetAsideFileName(name, junk) && fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

// Deletes the files of the open set-aside folder asideFd when every entry
// is one a deletion sets aside; else nothing. 1 when they are deleted.
static int DeleteAsideFiles(int asideFd, const JunkList* junk)
{
    int onlyOurs = 1;
    if (!ForEachEntry(asideFd, [&](const char* name) { onlyOurs = onlyOurs && IsSetAsideFile(asideFd, name, junk); }))
        return 0;
    if (!onlyOurs) return 0;
    ForEachEntry(asideFd, [&](const char* name) {
        if (IsSetAsideFile(asideFd, name, junk)) unlinkat(asideFd, name, 0);
    });
    return 1;
}

void DropSetAsideFile(DeletionTarget* target)
{
    if (target->asideFd < 0) return;
    // What this deletion set aside, each one confirmed a regular file then.
    ForEachEntry(target->asideFd, [&](const char* name) { unlinkat(target->asideFd, name, 0); });
    unlinkat(target->parentFd, target->asideName, AT_REMOVEDIR);
    close(target->asideFd);
    target->asideFd = -1;
    target->asideName[0] = 0;
}

int RestoreSetAside(DeletionTarget* target)
{
    char name[NAME_MAX + 1];
    if (!AsideFolderName(target, name)) return AsideNone;
    int aside = openat(target->parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (aside < 0) return AsideNone;
    int step = EmptyAsideInto(aside, target->folderFd, target->parentFd, name);
    close(aside);
    return step;
}

int FinishSetAside(DeletionTarget* target, const JunkList* junk)
{
    if (!DeleteAsideFiles(target->folderFd, junk)) return 0;
    return RemoveDeletionTarget(target);
}
