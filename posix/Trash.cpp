// The freedesktop.org trash: choosing the trash directory of a folder,
// writing its .trashinfo file and renaming the folder into files/.
#include "Trash.h"
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static const char infoSuffix[] = ".trashinfo";
static const char infoHeader[] = "[Trash Info]\nPath=";

enum {
    MaxNameAttempts = 10000,    // names tried before a crowded trash is given up
    MaxUtf8Continuation = 3,    // continuation bytes after a UTF-8 lead byte
    TrashFolderMode = 0700,
    InfoFileMode = 0600,
    NumberTextBytes = 32        // room for an unsigned number in decimal, with a mark before it
};

// What statx is asked for about a place: its kind, owner and mount.
static const unsigned int placeMask = STATX_TYPE | STATX_MODE | STATX_UID | STATX_MNT_ID;

static int IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

int PercentEncodePath(char* out, size_t outSize, const char* path)
{
    static const char hexDigits[] = "0123456789ABCDEF";
    if (outSize == 0) return -1;
    size_t length = 0;
    for (const unsigned char* p = (const unsigned char*)path; *p; p++) {
        int kept = IsUnreserved(*p) || *p == '/';
        size_t need = kept ? 1 : 3;
        if (length + need >= outSize) return -1;
        if (kept) {
            out[length++] = (char)*p;
        } else {
            out[length++] = '%';
            out[length++] = hexDigits[*p >> 4];
            out[length++] = hexDigits[*p & 0xF];
        }
    }
    out[length] = 0;
    return (int)length;
}

int BuildTrashInfo(char* out, size_t outSize, const char* path, const LocalTime& when)
{
    size_t headerLength = sizeof(infoHeader) - 1;
    if (outSize <= headerLength) return -1;
    memcpy(out, infoHeader, headerLength);
    int encoded = PercentEncodePath(out + headerLength, outSize - headerLength, path);
    if (encoded < 0) return -1;
    size_t length = headerLength + (size_t)encoded;
    int date = snprintf(out + length, outSize - length, "\nDeletionDate=%04u-%02u-%02uT%02u:%02u:%02u\n", when.year,
                        when.month, when.day, when.hour, when.minute, when.second);
    if (date < 0 || (size_t)date >= outSize - length) return -1;
    return (int)(length + (size_t)date);
}

static int IsUtf8Continuation(char c)
{
    return ((unsigned char)c & 0xC0) == 0x80;
}

static int IsUtf8Lead(char c)
{
    return ((unsigned char)c & 0xC0) == 0xC0;
}

int TrashEntryName(char* out, size_t outSize, const char* baseName, unsigned int attempt)
{
    char suffix[NumberTextBytes] = "";
    if (attempt > 1) snprintf(suffix, sizeof(suffix), ".%u", attempt);
    size_t suffixLength = strlen(suffix);
    size_t limit = TrashNameMaxBytes - suffixLength;
    size_t keep = strnlen(baseName, limit + 1);
    if (keep > limit) {
        keep = limit;
        // Cut before the lead byte of a UTF-8 sequence the limit falls into;
        // bytes that are not UTF-8 are cut where the limit falls.
        size_t back = keep;
        for (int i = 0; i < MaxUtf8Continuation && back > 0 && IsUtf8Continuation(baseName[back]); i++) back--;
        if (back < keep && IsUtf8Lead(baseName[back])) keep = back;
    }
    if (keep + suffixLength >= outSize) return -1;
    memcpy(out, baseName, keep);
    memcpy(out + keep, suffix, suffixLength + 1);
    return (int)(keep + suffixLength);
}

// Writes folder/name into out, without doubling a '/' at the end of folder.
// 0 when it does not fit.
static int JoinPath(char (&out)[PATH_MAX], const char* folder, const char* name)
{
    size_t length = strlen(folder);
    while (length > 0 && folder[length - 1] == '/') length--;
    size_t nameLength = strlen(name);
    if (length + 1 + nameLength >= PATH_MAX) return 0;
    memmove(out, folder, length);
    out[length] = '/';
    memcpy(out + length + 1, name, nameLength + 1);
    return 1;
}

const char* HomeTrashPath()
{
    static char path[PATH_MAX];
    static int known;
    if (known) return path;
    known = 1;
    const char* dataHome = getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is not valid and is ignored.
    if (dataHome && dataHome[0] == '/') {
        if (!JoinPath(path, dataHome, "Trash")) path[0] = 0;
        return path;
    }
    const char* home = getenv("HOME");
    if (!home || home[0] != '/') {
        const struct passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : NULL;
    }
    if (home && home[0] == '/' && !JoinPath(path, home, ".local/share/Trash")) path[0] = 0;
    return path;
}

static int StatPlace(const char* path, int flags, struct statx* sx)
{
    return statx(AT_FDCWD, path, AT_STATX_SYNC_AS_STAT | flags, placeMask, sx) == 0;
}

// 1 when two places are on the same device and, where the kernel tells, in
// the same mount: rename() works only within one mount.
static int SameMount(const struct statx& a, const struct statx& b)
{
    if (a.stx_dev_major != b.stx_dev_major || a.stx_dev_minor != b.stx_dev_minor) return 0;
    if ((a.stx_mask & STATX_MNT_ID) && (b.stx_mask & STATX_MNT_ID)) return a.stx_mnt_id == b.stx_mnt_id;
    return 1;
}

static int IsMountRoot(const struct statx& sx)
{
    return (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// 1 when path is folder or lies below it.
static int IsAtOrBelow(const char* path, const char* folder)
{
    size_t length = strlen(folder);
    return strncmp(path, folder, length) == 0 && (path[length] == 0 || path[length] == '/');
}

// The real path of the opened folder: its parent's path as the kernel
// knows the handle, else the parent as the line names it with its links
// resolved, and the folder's name. 0 when it can't be worked out.
static int RealFolderPath(const DeletionTarget& target, char (&out)[PATH_MAX])
{
    char link[NumberTextBytes + sizeof("/proc/self/fd/")];
    snprintf(link, sizeof(link), "/proc/self/fd/%d", target.parentFd);
    char parent[PATH_MAX];
    ssize_t length = readlink(link, parent, sizeof(parent) - 1);
    if (length > 0 && parent[0] == '/') {
        parent[length] = 0;
    } else if (!realpath(target.parentPath, parent)) {
        return 0;
    }
    return JoinPath(out, parent, target.name);
}

// The real path of path whose last names may not exist yet: its longest
// existing beginning resolved, the rest added as it stands. existing gets
// that beginning's statx.
static int ResolvePartly(const char* path, char (&out)[PATH_MAX], struct statx* existing)
{
    size_t length = strnlen(path, PATH_MAX);
    if (path[0] != '/' || length == PATH_MAX) return 0;
    char head[PATH_MAX];
    char real[PATH_MAX];
    size_t cut = length;
    for (;;) {
        memcpy(head, path, cut);
        head[cut] = 0;
        if (realpath(head, real)) break;
        if (errno != ENOENT || cut <= 1) return 0;
        while (cut > 1 && path[cut - 1] == '/') cut--;
        while (cut > 1 && path[cut - 1] != '/') cut--;
        if (cut > 1) cut--;
    }
    if (!StatPlace(real, 0, existing)) return 0;
    const char* rest = path + cut;
    while (*rest == '/') rest++;
    if (*rest == 0) {
        memcpy(out, real, strlen(real) + 1);
        return 1;
    }
    return JoinPath(out, real, rest);
}

// Makes each missing folder along path, an absolute path.
static int MakeFolders(const char* path)
{
    char partial[PATH_MAX];
    size_t length = strlen(path);
    if (length >= PATH_MAX) return 0;
    memcpy(partial, path, length + 1);
    for (size_t i = 1; i <= length; i++) {
        if (partial[i] != '/' && partial[i] != 0) continue;
        char kept = partial[i];
        partial[i] = 0;
        struct stat st;
        int made = mkdir(partial, TrashFolderMode) == 0
                   || (errno == EEXIST && stat(partial, &st) == 0 && S_ISDIR(st.st_mode));
        partial[i] = kept;
        if (!made) return 0;
    }
    return 1;
}

// Makes the folder at path, or accepts the real directory (not a link) that
// is there; with an owner given, one that the owner owns.
static int EnsureFolder(const char* path, int checkOwner, uid_t owner)
{
    if (mkdir(path, TrashFolderMode) == 0) return 1;
    struct stat st;
    if (errno != EEXIST || lstat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
    return !checkOwner || st.st_uid == owner;
}

// The home trash, resolved into trash, when the folder can be renamed into
// it: on the folder's mount and not inside the folder itself.
static int HomeTrashFits(const char* folder, const struct statx& folderStat, const char* homeTrash,
                         char (&trash)[PATH_MAX])
{
    struct statx existing;
    if (!homeTrash || homeTrash[0] != '/' || !ResolvePartly(homeTrash, trash, &existing)) return 0;
    return SameMount(existing, folderStat) && !IsAtOrBelow(trash, folder);
}

// The top folder of the mount that holds folder. 0 when it can't be worked
// out, or folder is that top itself.
static int FindMountTop(const char* folder, const struct statx& folderStat, char (&top)[PATH_MAX])
{
    memcpy(top, folder, strlen(folder) + 1);
    for (;;) {
        char parent[PATH_MAX];
        memcpy(parent, top, strlen(top) + 1);
        char* slash = strrchr(parent, '/');
        slash[slash == parent ? 1 : 0] = 0;
        struct statx parentStat;
        if (!StatPlace(parent, 0, &parentStat)) return 0;
        if (!SameMount(parentStat, folderStat)) return strcmp(top, folder) != 0;
        memcpy(top, parent, strlen(parent) + 1);
        if (strcmp(top, "/") == 0) return 1;
    }
}

// The trash of the user at the mount's top: top/.Trash/<uid> where the
// administrator made top/.Trash a real sticky directory, else
// top/.Trash-<uid>. Makes the one chosen when it is missing; never one at or
// inside folder, the folder to trash.
static int PrepareTopTrash(const char* top, const char* folder, char (&trash)[PATH_MAX])
{
    uid_t uid = geteuid();
    char uidText[NumberTextBytes];
    char ownName[NumberTextBytes + sizeof(".Trash-")];
    snprintf(uidText, sizeof(uidText), "%u", (unsigned int)uid);
    snprintf(ownName, sizeof(ownName), ".Trash-%u", (unsigned int)uid);
    char shared[PATH_MAX];
    struct stat st;
    if (JoinPath(shared, top, ".Trash") && lstat(shared, &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)
        && JoinPath(trash, shared, uidText) && !IsAtOrBelow(trash, folder) && EnsureFolder(trash, 1, uid))
        return 1;
    return JoinPath(trash, top, ownName) && !IsAtOrBelow(trash, folder) && EnsureFolder(trash, 1, uid);
}

static int WriteAll(int fd, const char* text, size_t length)
{
    while (length > 0) {
        ssize_t done = write(fd, text, length);
        if (done < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        text += done;
        length -= (size_t)done;
    }
    return 1;
}

// Opens the place path names as a folder handle; -1 when it can't be.
static int OpenPlace(const char* path)
{
    return open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// 1 when the thing at name in folderFd is the target's folder itself.
static int IsTargetAt(const DeletionTarget& target, int folderFd, const char* name)
{
    struct stat st;
    return fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == target.device
           && st.st_ino == target.inode;
}

// Works out the trash for the target: its files/ and info/ folders opened
// into the target, and the path its .trashinfo file names. 0 when no trash
// on the folder's mount can take it.
static int OpenTrashFor(DeletionTarget* target, const char* homeTrash, char (&infoPath)[PATH_MAX])
{
    char folder[PATH_MAX];
    struct statx folderStat;
    if (!RealFolderPath(*target, folder)
        || statx(target->folderFd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, placeMask, &folderStat) != 0)
        return 0;
    // A mount's top can't be renamed, and its trash would lie inside it.
    if (IsMountRoot(folderStat)) return 0;
    // The path in the .trashinfo file: absolute in the home trash, relative
    // to the mount's top in the top's trash.
    char trash[PATH_MAX];
    const char* named = folder;
    if (HomeTrashFits(folder, folderStat, homeTrash, trash)) {
        if (!MakeFolders(trash)) return 0;
    } else {
        char top[PATH_MAX];
        if (!FindMountTop(folder, folderStat, top) || !PrepareTopTrash(top, folder, trash)) return 0;
        named = folder + (strcmp(top, "/") == 0 ? 1 : strlen(top) + 1);
    }
    memcpy(infoPath, named, strlen(named) + 1);
    char filesFolder[PATH_MAX];
    char infoFolder[PATH_MAX];
    if (!JoinPath(filesFolder, trash, "files") || !JoinPath(infoFolder, trash, "info")) return 0;
    if (!EnsureFolder(filesFolder, 0, 0) || !EnsureFolder(infoFolder, 0, 0)) return 0;
    target->trashFilesFd = OpenPlace(filesFolder);
    target->trashInfoFd = OpenPlace(infoFolder);
    return target->trashFilesFd >= 0 && target->trashInfoFd >= 0;
}

int TrashDeletionTarget(DeletionTarget* target, const char* homeTrash)
{
    if (!IsStillAtItsName(*target)) return TrashRefused;
    char infoPath[PATH_MAX];
    if (!OpenTrashFor(target, homeTrash, infoPath)) return TrashRefused;
    char text[TrashInfoMaxBytes];
    int textLength = BuildTrashInfo(text, sizeof(text), infoPath, LocalTimeFromSeconds(time(NULL)));
    if (textLength < 0) return TrashRefused;

    for (unsigned int attempt = 1; attempt <= MaxNameAttempts; attempt++) {
        char* name = target->trashName;
        char* infoName = target->infoName;
        int nameLength = TrashEntryName(name, sizeof(target->trashName), target->name, attempt);
        if (nameLength < 0) return TrashRefused;
        memcpy(infoName, name, (size_t)nameLength);
        memcpy(infoName + nameLength, infoSuffix, sizeof(infoSuffix));
        // The info file comes first and claims the name; the folder follows.
        int fd = openat(target->trashInfoFd, infoName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                        InfoFileMode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return TrashRefused;
        }
        int written = WriteAll(fd, text, (size_t)textLength);
        if (close(fd) != 0) written = 0;
        int moved = written ? RenameToFreeName(target->parentFd, target->name, target->trashFilesFd, name) : 0;
        if (moved == 1) {
            if (IsTargetAt(*target, target->trashFilesFd, name)) {
                // A rename carries along whoever had found the folder
                // already: a writer whose lookup of its path came a moment
                // before. Held from here until it is let go, it takes no
                // entry that its check in the trash, which comes next, could
                // miss. Where it can't be held, that check is all there is.
                HoldDeletionTarget(target);
                return TrashMoved;
            }
            // Something else stood at the folder's name by the time of the
            // rename: it goes back there, and its info file goes.
            if (RenameToFreeName(target->trashFilesFd, name, target->parentFd, target->name) == 1)
                unlinkat(target->trashInfoFd, infoName, 0);
            return TrashRefused;
        }
        unlinkat(target->trashInfoFd, infoName, 0);
        if (moved == 0) return TrashRefused;
    }
    return TrashRefused;
}

int UntrashDeletionTarget(DeletionTarget* target)
{
    if (target->trashFilesFd < 0 || !IsTargetAt(*target, target->trashFilesFd, target->trashName)) return 0;
    // Moving a folder to another parent takes its own write permission.
    ReleaseDeletionTarget(target);
    if (RenameToFreeName(target->trashFilesFd, target->trashName, target->parentFd, target->name) != 1) return 0;
    unlinkat(target->trashInfoFd, target->infoName, 0);
    return 1;
}

namespace {

// Who a folder is: its device, inode and mount, and when it was made,
// which tells a folder from a later one given the same inode.
struct Identity {
    unsigned int major, minor;
    unsigned long long inode;
    unsigned long long mount;
    int hasMount;
    long long birthSeconds;
    unsigned int birthNanoseconds;
    int hasBirth;
};

int IdentityOf(int fd, const char* name, int flags, Identity* id)
{
    struct statx sx;
    if (statx(fd, name, flags | AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_INO | STATX_MNT_ID | STATX_BTIME, &sx) != 0)
        return 0;
    if (!(sx.stx_mask & STATX_TYPE) || !S_ISDIR(sx.stx_mode)) return 0;
    id->major = sx.stx_dev_major;
    id->minor = sx.stx_dev_minor;
    id->inode = sx.stx_ino;
    id->hasMount = (sx.stx_mask & STATX_MNT_ID) != 0;
    id->mount = sx.stx_mnt_id;
    id->hasBirth = (sx.stx_mask & STATX_BTIME) != 0;
    id->birthSeconds = sx.stx_btime.tv_sec;
    id->birthNanoseconds = sx.stx_btime.tv_nsec;
    return 1;
}

int SameFolder(const Identity& a, const Identity& b)
{
    return a.major == b.major && a.minor == b.minor && a.inode == b.inode;
}

// 1 when both are the same folder made at the same moment: not merely a
// later folder that was given the inode of one removed since.
int SameMadeFolder(const Identity& a, const Identity& b)
{
    return SameFolder(a, b) && a.hasBirth && b.hasBirth && a.birthSeconds == b.birthSeconds
           && a.birthNanoseconds == b.birthNanoseconds;
}

// 1 when b lies in another mount than a.
int OtherMount(const Identity& a, const Identity& b)
{
    if (a.major != b.major || a.minor != b.minor) return 1;
    return a.hasMount && b.hasMount && a.mount != b.mount;
}

// 1 when the trash at the top of a mount, opened at topFd, is the folder
// child (a folder right below the top) or grandchild (right below child).
int IsTopTrash(int topFd, const Identity* child, const Identity* grandchild)
{
    char uidText[NumberTextBytes];
    char ownName[NumberTextBytes + sizeof(".Trash-")];
    snprintf(uidText, sizeof(uidText), "%u", (unsigned int)geteuid());
    snprintf(ownName, sizeof(ownName), ".Trash-%u", (unsigned int)geteuid());
    Identity trash;
    if (child && IdentityOf(topFd, ownName, AT_SYMLINK_NOFOLLOW, &trash) && SameFolder(trash, *child)) return 1;
    if (!child || !grandchild) return 0;
    // .Trash/<uid> counts where .Trash is a real sticky directory.
    struct stat shared;
    if (fstatat(topFd, ".Trash", &shared, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(shared.st_mode)
        || !(shared.st_mode & S_ISVTX))
        return 0;
    Identity sharedId;
    char own[NumberTextBytes + sizeof(".Trash/")];
    snprintf(own, sizeof(own), ".Trash/%s", uidText);
    return IdentityOf(topFd, ".Trash", AT_SYMLINK_NOFOLLOW, &sharedId) && SameFolder(sharedId, *child)
           && IdentityOf(topFd, own, AT_SYMLINK_NOFOLLOW, &trash) && SameFolder(trash, *grandchild);
}

}  // namespace

// The last folder found to lie outside every trash, and the home trash it
// was found with: the folders of a list mostly share their parent, and the
// walk up from it is then not made again. It is known by its birth time
// as well, so that a folder made later with the same inode is not taken for
// it; where the file system keeps no birth time, the walk is made each time.
// Should that folder move into a trash meanwhile, a folder in it goes to the
// trash once more, which loses nothing.
static struct {
    int known;
    Identity parent;
    int hasHome;
    Identity home;
} lastOutside;

int IsInsideUserTrash(const DeletionTarget& target, const char* homeTrash)
{
    enum { MaxLevels = PATH_MAX / 2 };    // more levels than a path can have
    Identity home = {};
    int hasHome = homeTrash && homeTrash[0] == '/' && IdentityOf(AT_FDCWD, homeTrash, 0, &home);
    // Up from the parent, folder by folder through "..", keeping the two
    // folders passed last, for the trash at the top of the folder's mount.
    Identity here, below[2];
    int passed = 0;
    int topChecked = 0;
    int inside = 0;
    int fd = target.parentFd;
    if (!IdentityOf(fd, "", AT_EMPTY_PATH, &here)) return 0;
    if (lastOutside.known && SameMadeFolder(lastOutside.parent, here) && lastOutside.hasHome == hasHome
        && (!hasHome || SameFolder(lastOutside.home, home)))
        return 0;
    lastOutside.known = 0;
    const Identity parent = here;
    for (int level = 0; level < MaxLevels; level++) {
        if (hasHome && SameFolder(here, home)) inside = 1;
        Identity above;
        int up = inside ? -1 : openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        int atRoot = up < 0 || !IdentityOf(up, "", AT_EMPTY_PATH, &above) || SameFolder(above, here);
        if (!inside && !topChecked && (atRoot || OtherMount(here, above))) {
            topChecked = 1;
            inside = IsTopTrash(fd, passed >= 1 ? &below[0] : nullptr, passed >= 2 ? &below[1] : nullptr);
        }
        if (fd != target.parentFd) close(fd);
        if (inside || atRoot) {
            if (up >= 0) close(up);
            if (!inside) lastOutside = { 1, parent, hasHome, home };
            return inside;
        }
        below[1] = below[0];
        below[0] = here;
        passed++;
        here = above;
        fd = up;
    }
    if (fd != target.parentFd) close(fd);
    return inside;
}

int MoveToTrashUsing(const char* path, const char* homeTrash)
{
    // The path as a line of the walk whose start is the parent: its links
    // are followed, the folder's own name is not.
    size_t length = strnlen(path, PATH_MAX);
    if (path[0] != '/' || length == PATH_MAX) return 0;
    while (length > 1 && path[length - 1] == '/') length--;
    const char* slash = (const char*)memrchr(path, '/', length);
    DeletionTarget target;
    if (!OpenDeletionTarget(&target, path, (int)length, (int)(slash - path))) return 0;
    int moved = TrashDeletionTarget(&target, homeTrash) == TrashMoved;
    CloseDeletionTarget(&target);
    return moved;
}
int MoveToTrash(const char* path)
{
    return MoveToTrashUsing(path, HomeTrashPath());
}
