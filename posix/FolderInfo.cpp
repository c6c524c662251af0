// What a path names, the current folder as the user reached it, and a
// folder's times, over Linux calls.
#include "FolderInfo.h"
#include "PathNames.h"
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

int PathKind(const char* original)
{
    char trimmed[PATH_MAX];
    const char* path = WithoutTrailingSlash(original, trimmed);
    // Only an absent name is missing; a path that can't be looked up for
    // another reason (too long, no access on the way) may still hold something.
    if (!path) return *original ? PathFile : PathMissing;
    struct stat st;
    if (stat(path, &st) != 0) return errno == ENOENT || errno == ENOTDIR ? PathMissing : PathFile;
    return S_ISDIR(st.st_mode) ? PathFolder : PathFile;
}

// 1 when path is absolute and has no "." or ".." name in it.
static int IsPlainAbsolutePath(const char* path)
{
    if (path[0] != '/') return 0;
    for (const char* p = path; *p;) {
        while (*p == '/') p++;
        const char* end = p;
        while (*end && *end != '/') end++;
        if (end > p && IsNoFolderName(p, (size_t)(end - p))) return 0;
        p = end;
    }
    return 1;
}

int CurrentFolderPath(char* out, size_t size)
{
    const char* logical = getenv("PWD");
    struct stat shown, here;
    if (logical && IsPlainAbsolutePath(logical) && strlen(logical) < size && stat(logical, &shown) == 0
        && stat(".", &here) == 0 && shown.st_dev == here.st_dev && shown.st_ino == here.st_ino) {
        strcpy(out, logical);
        return 1;
    }
    return getcwd(out, size) != NULL;
}

LocalTime LocalTimeFromSeconds(long long seconds)
{
    enum { TmYearBase = 1900, TmMonthBase = 1 };
    LocalTime result = {};
    time_t value = (time_t)seconds;
    struct tm fields;
    if ((long long)value != seconds || !localtime_r(&value, &fields)) return result;
    long long year = (long long)fields.tm_year + TmYearBase;
    if (year < 1) return result;
    result.valid = 1;
    result.year = (unsigned int)year;
    result.month = (unsigned int)(fields.tm_mon + TmMonthBase);
    result.day = (unsigned int)fields.tm_mday;
    result.hour = (unsigned int)fields.tm_hour;
    result.minute = (unsigned int)fields.tm_min;
    result.second = (unsigned int)fields.tm_sec;
    return result;
}

int FolderTimes(const char* path, FolderTimesRecord* out)
{
    *out = FolderTimesRecord();
    char trimmed[PATH_MAX];
    path = WithoutTrailingSlash(path, trimmed);
    if (!path) return 0;
    struct statx sx;
    unsigned int wanted = STATX_TYPE | STATX_BTIME | STATX_MTIME | STATX_ATIME;
    if (statx(AT_FDCWD, path, AT_STATX_SYNC_AS_STAT | AT_SYMLINK_NOFOLLOW, wanted, &sx) != 0) return 0;
    if (!(sx.stx_mask & STATX_TYPE) || !S_ISDIR(sx.stx_mode)) return 0;
    if (sx.stx_mask & STATX_BTIME) out->created = LocalTimeFromSeconds(sx.stx_btime.tv_sec);
    if (sx.stx_mask & STATX_MTIME) out->modified = LocalTimeFromSeconds(sx.stx_mtime.tv_sec);
    if (sx.stx_mask & STATX_ATIME) out->accessed = LocalTimeFromSeconds(sx.stx_atime.tv_sec);
    return 1;
}
