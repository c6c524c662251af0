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

// The absolute path of the folder to trash with its parent resolved to a real
// path, so that mounts and the path in the trash are worked out from where
// it really is. 0 for a relative or too long path, or one that does not end
// in a name.
static int ResolveFolderPath(const char* path, char (&out)[PATH_MAX])
{
    size_t length = strnlen(path, PATH_MAX);
    if (path[0] != '/' || length == PATH_MAX) return 0;
    while (length > 1 && path[length - 1] == '/') length--;
    char parent[PATH_MAX];
    memcpy(parent, path, length);
    parent[length] = 0;
    char* slash = strrchr(parent, '/');
    char baseName[NAME_MAX + 1];
    size_t nameLength = strlen(slash + 1);
    if (nameLength == 0 || nameLength > NAME_MAX) return 0;
    memcpy(baseName, slash + 1, nameLength + 1);
    if (strcmp(baseName, ".") == 0 || strcmp(baseName, "..") == 0) return 0;
    slash[slash == parent ? 1 : 0] = 0;
    char realParent[PATH_MAX];
    if (!realpath(parent, realParent)) return 0;
    return JoinPath(out, realParent, baseName);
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

// Renames from to to unless something is at to already. 1 when renamed, -1
// when the name is taken, 0 when the rename failed.
static int RenameToFreeName(const char* from, const char* to)
{
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 1;
    if (errno == EEXIST) return -1;
    if (errno != EINVAL && errno != ENOSYS) return 0;
    // A file system without RENAME_NOREPLACE: rename() would replace an
    // empty folder of that name, so it goes only where nothing is.
    struct stat st;
    if (lstat(to, &st) == 0) return -1;
    if (errno != ENOENT) return 0;
    return rename(from, to) == 0;
}

int MoveToTrashUsing(const char* path, const char* homeTrash)
{
    char folder[PATH_MAX];
    struct statx folderStat;
    if (!ResolveFolderPath(path, folder) || !StatPlace(folder, AT_SYMLINK_NOFOLLOW, &folderStat)) return 0;
    // A mount's top can't be renamed, and its trash would lie inside it.
    if (!(folderStat.stx_mask & STATX_TYPE) || !S_ISDIR(folderStat.stx_mode) || IsMountRoot(folderStat)) return 0;
    const char* baseName = strrchr(folder, '/') + 1;

    // The trash directory, and the path its .trashinfo file names: absolute
    // in the home trash, relative to the mount's top in the top's trash.
    char trash[PATH_MAX];
    const char* infoPath = folder;
    if (HomeTrashFits(folder, folderStat, homeTrash, trash)) {
        if (!MakeFolders(trash)) return 0;
    } else {
        char top[PATH_MAX];
        if (!FindMountTop(folder, folderStat, top) || !PrepareTopTrash(top, folder, trash)) return 0;
        infoPath = folder + (strcmp(top, "/") == 0 ? 1 : strlen(top) + 1);
    }
    char filesFolder[PATH_MAX];
    char infoFolder[PATH_MAX];
    if (!JoinPath(filesFolder, trash, "files") || !JoinPath(infoFolder, trash, "info")) return 0;
    if (!EnsureFolder(filesFolder, 0, 0) || !EnsureFolder(infoFolder, 0, 0)) return 0;

    char text[TrashInfoMaxBytes];
    int textLength = BuildTrashInfo(text, sizeof(text), infoPath, LocalTimeFromSeconds(time(NULL)));
    if (textLength < 0) return 0;

    for (unsigned int attempt = 1; attempt <= MaxNameAttempts; attempt++) {
        char name[TrashNameMaxBytes + 1];
        char infoName[NAME_MAX + 1];
        char infoFile[PATH_MAX];
        char target[PATH_MAX];
        int nameLength = TrashEntryName(name, sizeof(name), baseName, attempt);
        if (nameLength < 0) return 0;
        memcpy(infoName, name, (size_t)nameLength);
        memcpy(infoName + nameLength, infoSuffix, sizeof(infoSuffix));
        if (!JoinPath(infoFile, infoFolder, infoName) || !JoinPath(target, filesFolder, name)) return 0;
        // The info file comes first and claims the name; the folder follows.
        int fd = open(infoFile, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, InfoFileMode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return 0;
        }
        int written = WriteAll(fd, text, (size_t)textLength);
        if (close(fd) != 0) written = 0;
        int moved = written ? RenameToFreeName(folder, target) : 0;
        if (moved == 1) return 1;
        unlink(infoFile);
        if (moved == 0) return 0;
    }
    return 0;
}

int MoveToTrash(const char* path)
{
    return MoveToTrashUsing(path, HomeTrashPath());
}
