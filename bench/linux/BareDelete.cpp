// The deletion references of the benchmark's Linux side: the program's
// delete requests in a plain loop, no window, no list, no pump.
//
//   qx_linux_bare_delete FOLDER rmdir|rmdir-tree|trash|trash-checked
//
// Lists FOLDER's subfolders sorted by name, as the program's list holds them
// after a search, and deletes them last first, as the program does:
//   rmdir           rmdir each: deleting for good, where rmdir is the program's
//                   only check (it refuses a folder that is not empty)
//   rmdir-tree      each subfolder a tree of empty folders: read whole, then
//                   rmdir from the bottom up, the reading timed too (the
//                   reference for the deletion of nested empty folders)
//   trash           MoveToTrash (posix/Trash.h) each, nothing else
//   trash-checked   what the program does around that call: the folder listed
//                   with getdents64 until two entries or the end, the call only
//                   when it held nothing, and a stat afterwards to see it gone
// Prints "folders=N deleted=N loop_ms=T".
#include "BenchClock.h"
#include "../../posix/Trash.h"
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <algorithm>
#include <string>
#include <vector>

enum Mode { RemoveOnly, RemoveTree, TrashOnly, TrashChecked };

enum {
    ListingBytes = 32 * 1024,
    EnoughEntries = 2           // the program's check stops reading at two entries
};

static char listing[ListingBytes];

static bool IsDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// The subfolders of folder as full paths, sorted by name.
static std::vector<std::string> Subfolders(const char* folder)
{
    std::vector<std::string> paths;
    DIR* dir = opendir(folder);
    if (!dir) return paths;
    while (struct dirent* entry = readdir(dir)) {
        if (entry->d_type == DT_DIR && !IsDotEntry(entry->d_name)) paths.push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(paths.begin(), paths.end());
    for (std::string& path : paths) path = std::string(folder) + "/" + path;
    return paths;
}

// Whether the folder holds nothing, read as the program's check reads it:
// not through a link, until two entries or the end, and a listing that
// breaks off never counts.
static bool HoldsNothing(const char* path)
{
    int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    int entries = 0;
    bool complete = false;
    while (entries < EnoughEntries) {
        ssize_t got = getdents64(fd, listing, sizeof(listing));
        if (got <= 0) {
            complete = got == 0;
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const struct dirent64* record = (const struct dirent64*)(listing + at);
            at += record->d_reclen;
            if (!IsDotEntry(record->d_name)) entries++;
        }
    }
    close(fd);
    return complete && entries == 0;
}

// Adds the folders of the tree at path to order, each after those below it.
static void BottomUp(const std::string& path, std::vector<std::string>* order)
{
    for (const std::string& sub : Subfolders(path.c_str())) BottomUp(sub, order);
    order->push_back(path);
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fputs("usage: qx_linux_bare_delete FOLDER rmdir|rmdir-tree|trash|trash-checked\n", stderr);
        return 2;
    }
    Mode mode;
    if (strcmp(argv[2], "rmdir") == 0) mode = RemoveOnly;
    else if (strcmp(argv[2], "rmdir-tree") == 0) mode = RemoveTree;
    else if (strcmp(argv[2], "trash") == 0) mode = TrashOnly;
    else if (strcmp(argv[2], "trash-checked") == 0) mode = TrashChecked;
    else return 2;
    int64_t readStart = NowNs();
    std::vector<std::string> paths = Subfolders(argv[1]);
    std::reverse(paths.begin(), paths.end());
    if (mode == RemoveTree) {
        std::vector<std::string> order;
        for (const std::string& path : paths) BottomUp(path, &order);
        paths.swap(order);
    }
    // Reading the trees is part of removing them; a flat list is one the
    // program's list holds already, so its reading is not timed.
    int64_t start = mode == RemoveTree ? readStart : NowNs();
    unsigned deleted = 0;
    for (const std::string& path : paths) {
        const char* folder = path.c_str();
        if (mode == RemoveOnly || mode == RemoveTree) {
            if (rmdir(folder) == 0) deleted++;
            continue;
        }
        if (mode == TrashChecked && !HoldsNothing(folder)) continue;
        if (!MoveToTrash(folder)) continue;
        struct stat st;
        if (mode == TrashChecked && stat(folder, &st) == 0) continue;
        deleted++;
    }
    int64_t stop = NowNs();
    printf("folders=%zu\ndeleted=%u\nloop_ms=%.3f\n", paths.size(), deleted, MsBetween(start, stop));
    return 0;
}
