// The reference walk of the benchmark's Linux side: the program's
// post-order depth-first walk with its rules, and nothing else. Each folder
// is read whole with getdents64 and closed, its names sorted byte by byte,
// then its subfolders walked in that order, in one path buffer. A folder
// counts as found when its listing ran to its end and held nothing (with
// --dsktp-ini: only a file named desktop.ini, in any ASCII case). A
// subfolder whose path would pass 4,095 bytes is an entry never entered, and
// so is a symbolic link: only the start folder is followed when it is one.
//
//   qx_linux_bare_walk [--dsktp-ini] FOLDER [FOUND_FILE]
//
// Prints found=N, scanned=N, walk_ms=T and walk_end_ns, the clock (NowNs)
// when the walk was over, as key=value lines. FOUND_FILE then receives the
// found folders' paths, one a line.
#include "BenchClock.h"
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <algorithm>
#include <string>
#include <vector>

enum {
    PathLimit = PATH_MAX - 1,   // the longest path entered, in bytes, as the program's
    // Every level adds a separator and at least one byte, so the path limit
    // ends the walk before this depth.
    MaxDepth = PathLimit / 2 + 1,
    FirstReadBytes = 32 * 1024,
    MinReadBytes = 4 * 1024     // room left before a read; more is made by doubling
};

// One depth's listing: the kernel's records as read, and the offsets of the
// records of the names, sorted. Kept per depth and reused.
struct Level {
    std::vector<char> records;
    std::vector<uint32_t> names;
};

static char pathBuffer[PATH_MAX + 1];
static std::vector<Level> levels;
static std::string foundPaths;
static unsigned foundCount, scannedCount;
static bool dsktpIni;

static bool IsDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// desktop.ini in any mix of ASCII case, exactly 11 bytes.
static bool IsDesktopIni(const char* name)
{
    static const char lower[] = "desktop.ini";
    for (int i = 0; i < 11; i++) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return name[11] == 0;
}

static const struct dirent64* RecordAt(const Level& level, uint32_t offset)
{
    return (const struct dirent64*)(level.records.data() + offset);
}

// Reads every record of the open folder fd into level and indexes the names
// but "." and ".."; a type the file system left out is looked up. false when
// a read failed: the listing is incomplete.
static bool ReadFolder(int fd, Level& level)
{
    size_t used = 0;
    level.names.clear();
    for (;;) {
        if (level.records.size() - used < MinReadBytes)
            level.records.resize(std::max<size_t>(FirstReadBytes, level.records.size() * 2));
        ssize_t got = getdents64(fd, level.records.data() + used, level.records.size() - used);
        if (got == 0) return true;
        if (got < 0) return false;
        for (size_t at = used; at < used + (size_t)got;) {
            struct dirent64* record = (struct dirent64*)(level.records.data() + at);
            if (!IsDotEntry(record->d_name)) {
                if (record->d_type == DT_UNKNOWN) {
                    struct stat st;
                    bool folder = fstatat(fd, record->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
                    record->d_type = folder ? DT_DIR : DT_REG;
                }
                level.names.push_back((uint32_t)at);
            }
            at += record->d_reclen;
        }
        used += (size_t)got;
    }
}

// Walks the folder whose path fills pathBuffer[0..end) at depth.
static void WalkFolder(int end, int depth, bool followLink)
{
    pathBuffer[end] = 0;
    int fd = open(end ? pathBuffer : "/", O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) return;
    Level& level = levels[depth];
    bool complete = ReadFolder(fd, level);
    close(fd);
    std::sort(level.names.begin(), level.names.end(), [&level](uint32_t a, uint32_t b) {
        return strcmp(RecordAt(level, a)->d_name, RecordAt(level, b)->d_name) < 0;
    });
    unsigned entries = 0;
    bool firstIsDesktopIni = false;
    for (uint32_t offset : level.names) {
        const struct dirent64* record = RecordAt(level, offset);
        const char* name = record->d_name;
        if (record->d_type != DT_DIR) {
            if (entries == 0) firstIsDesktopIni = IsDesktopIni(name);
            entries++;
            continue;
        }
        int length = (int)strlen(name);
        if (end + length < PathLimit) {
            pathBuffer[end] = '/';
            memcpy(pathBuffer + end + 1, name, (size_t)length + 1);
            WalkFolder(end + 1 + length, depth + 1, false);
            pathBuffer[end] = 0;
        }
        entries++;
    }
    scannedCount++;
    bool found = dsktpIni ? entries == 1 && firstIsDesktopIni : entries == 0;
    if (!complete || !found) return;
    foundCount++;
    if (end == 0) foundPaths += '/';
    else foundPaths.append(pathBuffer, (size_t)end);
    foundPaths += '\n';
}

int main(int argc, char** argv)
{
    int arg = 1;
    if (arg < argc && strcmp(argv[arg], "--dsktp-ini") == 0) {
        dsktpIni = true;
        arg++;
    }
    if (arg >= argc || argc - arg > 2) {
        fputs("usage: qx_linux_bare_walk [--dsktp-ini] FOLDER [FOUND_FILE]\n", stderr);
        return 2;
    }
    const char* folder = argv[arg];
    const char* foundFile = arg + 1 < argc ? argv[arg + 1] : nullptr;
    size_t length = strlen(folder);
    // Trailing separators are not doubled into the paths; "/" walks from 0.
    while (length > 0 && folder[length - 1] == '/') length--;
    if (length == 0 && folder[0] != '/') return 2;
    if (length > PathLimit) return 2;
    memcpy(pathBuffer, folder, length);
    levels.resize(MaxDepth);
    int64_t start = NowNs();
    WalkFolder((int)length, 0, true);
    int64_t stop = NowNs();
    printf("found=%u\nscanned=%u\nwalk_ms=%.3f\nwalk_end_ns=%lld\n", foundCount, scannedCount,
           MsBetween(start, stop), (long long)stop);
    fflush(stdout);
    if (foundFile) {
        FILE* out = fopen(foundFile, "wb");
        if (!out || fwrite(foundPaths.data(), 1, foundPaths.size(), out) != foundPaths.size() || fclose(out) != 0)
            return 1;
    }
    return 0;
}
