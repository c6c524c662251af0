// The benchmark's Linux side's fast references: how quickly the machine
// lists a tree when each folder is opened relative to its parent's handle
// (openat, links never followed) and nothing is sorted, with one thread or
// with several. A folder counts as found when its listing ran to its end
// and held nothing but "." and "..", as the program's rule without
// --dsktp-ini; a subfolder whose path would pass 4,095 bytes is an entry
// never entered, as in the program and the sorted walk (BareWalk.cpp).
//
//   qx_linux_openat_walk [--threads N] FOLDER [FOUND_FILE]
//
// One thread walks depth first, each folder's handle open while its
// subfolders are walked. Several threads each keep a stack of folders to
// list, take their own newest first (depth first, few handles open) and
// take half of another's oldest when theirs is empty; a folder's handle
// stays open until the last of its subfolders has been opened from it.
//
// Prints found=N, scanned=N, threads=N, walk_ms=T and walk_end_ns, the
// clock (NowNs) when the walk was over, as key=value lines. FOUND_FILE then
// receives the found folders' paths, one a line, in no particular order.
#include "BenchClock.h"
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum {
    PathLimit = PATH_MAX - 1,   // the longest path entered, in bytes, as the program's
    ReadBytes = 32 * 1024,      // one getdents64 call's buffer
    MaxThreads = 256,
    CacheLine = 64,
    // Every level adds a separator and at least one byte, so the path limit
    // ends the walk before this depth.
    MaxDepth = PathLimit / 2 + 1
};

static const int OpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

static bool IsDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Whether the record names a real directory; a type the file system left
// out is looked up without following a link.
static bool IsFolderRecord(int folderFd, const struct dirent64* record)
{
    if (record->d_type != DT_UNKNOWN) return record->d_type == DT_DIR;
    struct stat st;
    return fstatat(folderFd, record->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// Lets the process keep as many handles open as its hard limit allows: a
// walk one thread deep holds one per level.
static void RaiseHandleLimit()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// ---- one thread ----------------------------------------------------------------

static char pathBuffer[PATH_MAX + 1];
// One read buffer per depth, made when first used and left uncleared: a deep
// chain touches one page of each.
static std::vector<std::unique_ptr<char[]>> levelBuffers;
static std::string onePathsFound;
static unsigned oneFound, oneScanned;

// Lists the open folder fd whose path fills pathBuffer[0..end), walking each
// subfolder as its record comes; closes fd.
static void WalkOpenFolder(int fd, int end, size_t depth)
{
    std::unique_ptr<char[]>& buffer = levelBuffers[depth];
    if (!buffer) buffer.reset(new char[ReadBytes]);
    unsigned entries = 0;
    bool complete = true;
    for (;;) {
        ssize_t got = getdents64(fd, buffer.get(), ReadBytes);
        if (got <= 0) {
            complete = got == 0;
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const struct dirent64* record = (const struct dirent64*)(buffer.get() + at);
            at += record->d_reclen;
            const char* name = record->d_name;
            if (IsDotEntry(name)) continue;
            entries++;
            if (!IsFolderRecord(fd, record)) continue;
            int length = (int)strlen(name);
            if (end + length >= PathLimit) continue;
            int child = openat(fd, name, OpenFlags | O_NOFOLLOW);
            if (child < 0) continue;
            pathBuffer[end] = '/';
            memcpy(pathBuffer + end + 1, name, (size_t)length + 1);
            WalkOpenFolder(child, end + 1 + length, depth + 1);
            pathBuffer[end] = 0;
        }
    }
    close(fd);
    oneScanned++;
    if (!complete || entries != 0) return;
    oneFound++;
    if (end == 0) onePathsFound += '/';
    else onePathsFound.append(pathBuffer, (size_t)end);
    onePathsFound += '\n';
}

// ---- several threads -----------------------------------------------------------

// An open folder whose subfolders are still being opened from its handle.
struct OpenFolder {
    int fd;
    std::atomic<int> users;     // subfolders not yet opened, and its lister while it lists
};

// A folder to list: its path and where its name starts in it, opened from
// its parent's handle (none for the start folder).
struct Task {
    OpenFolder* parent;
    std::string path;
    size_t nameAt;
};

struct alignas(CacheLine) Worker {
    std::mutex lock;
    std::deque<Task> tasks;     // newest at the back
    std::string pathsFound;
    unsigned found = 0, scanned = 0;
    std::vector<char> buffer;
};

static std::vector<Worker> workers;
static std::atomic<long> queued(0);         // tasks waiting in the stacks
static std::atomic<long> unfinished(0);     // tasks not yet done
static std::atomic<int> sleepers(0);
static std::mutex sleepLock;
static std::condition_variable wakeUp;

static void Release(OpenFolder* folder)
{
    if (folder && folder->users.fetch_sub(1) == 1) {
        close(folder->fd);
        delete folder;
    }
}

// Wakes a sleeping worker for each task just made available.
static void WakeFor(size_t count)
{
    if (sleepers.load() == 0) return;
    std::lock_guard<std::mutex> guard(sleepLock);
    if (count > 1) wakeUp.notify_all();
    else wakeUp.notify_one();
}

static bool TakeOwn(Worker& self, Task* task)
{
    std::lock_guard<std::mutex> guard(self.lock);
    if (self.tasks.empty()) return false;
    *task = std::move(self.tasks.back());
    self.tasks.pop_back();
    queued.fetch_sub(1);
    return true;
}

// Moves half of another worker's oldest tasks to self's stack, and one of them into task.
static bool Steal(size_t selfIndex, Task* task)
{
    Worker& self = workers[selfIndex];
    for (size_t step = 1; step < workers.size(); step++) {
        Worker& victim = workers[(selfIndex + step) % workers.size()];
        std::vector<Task> taken;
        {
            std::lock_guard<std::mutex> guard(victim.lock);
            size_t count = (victim.tasks.size() + 1) / 2;
            for (size_t i = 0; i < count; i++) {
                taken.push_back(std::move(victim.tasks.front()));
                victim.tasks.pop_front();
            }
        }
        if (taken.empty()) continue;
        *task = std::move(taken.front());
        queued.fetch_sub(1);
        if (taken.size() > 1) {
            std::lock_guard<std::mutex> guard(self.lock);
            // Oldest stays oldest: the shallowest go to the front.
            for (size_t i = taken.size() - 1; i >= 1; i--) self.tasks.push_front(std::move(taken[i]));
            WakeFor(taken.size() - 1);
        }
        return true;
    }
    return false;
}

// The next task for worker selfIndex; false once every task is done.
static bool NextTask(size_t selfIndex, Task* task)
{
    for (;;) {
        if (TakeOwn(workers[selfIndex], task) || Steal(selfIndex, task)) return true;
        std::unique_lock<std::mutex> guard(sleepLock);
        if (unfinished.load() == 0) return false;
        sleepers.fetch_add(1);
        while (queued.load() == 0 && unfinished.load() != 0) wakeUp.wait(guard);
        sleepers.fetch_sub(1);
        if (unfinished.load() == 0) return false;
    }
}

// Opens and lists one folder, handing its subfolders to self's stack.
static void RunTask(Worker& self, Task& task)
{
    // The start folder opens by its path, following a link ("/" is the one of length 0).
    const char* name = task.path.c_str() + task.nameAt;
    int fd = task.parent ? openat(task.parent->fd, name, OpenFlags | O_NOFOLLOW)
                         : open(task.path.empty() ? "/" : name, OpenFlags);
    Release(task.parent);
    if (fd < 0) return;
    OpenFolder* folder = new OpenFolder;
    folder->fd = fd;
    folder->users.store(1);
    if (self.buffer.empty()) self.buffer.resize(ReadBytes);
    unsigned entries = 0;
    bool complete = true;
    size_t end = task.path.size();
    for (;;) {
        ssize_t got = getdents64(fd, self.buffer.data(), self.buffer.size());
        if (got <= 0) {
            complete = got == 0;
            break;
        }
        size_t added = 0;
        for (ssize_t at = 0; at < got;) {
            const struct dirent64* record = (const struct dirent64*)(self.buffer.data() + at);
            at += record->d_reclen;
            const char* entry = record->d_name;
            if (IsDotEntry(entry)) continue;
            entries++;
            if (!IsFolderRecord(fd, record)) continue;
            size_t length = strlen(entry);
            if (end + length >= PathLimit) continue;
            Task child;
            child.parent = folder;
            child.path.reserve(end + 1 + length);
            child.path.append(task.path).append(1, '/').append(entry, length);
            child.nameAt = end + 1;
            folder->users.fetch_add(1);
            unfinished.fetch_add(1);
            {
                std::lock_guard<std::mutex> guard(self.lock);
                self.tasks.push_back(std::move(child));
            }
            queued.fetch_add(1);
            added++;
        }
        if (added) WakeFor(added);
    }
    Release(folder);
    self.scanned++;
    if (!complete || entries != 0) return;
    self.found++;
    self.pathsFound.append(end ? task.path : std::string("/")).append(1, '\n');
}

static void WorkerLoop(size_t selfIndex)
{
    Task task;
    while (NextTask(selfIndex, &task)) {
        RunTask(workers[selfIndex], task);
        task = Task();
        if (unfinished.fetch_sub(1) == 1) {
            std::lock_guard<std::mutex> guard(sleepLock);
            wakeUp.notify_all();
        }
    }
}

// ---- the command ---------------------------------------------------------------

int main(int argc, char** argv)
{
    int arg = 1;
    int threads = 1;
    if (arg + 1 < argc && strcmp(argv[arg], "--threads") == 0) {
        threads = atoi(argv[arg + 1]);
        arg += 2;
    }
    if (arg >= argc || argc - arg > 2 || threads < 1 || threads > MaxThreads) {
        fputs("usage: qx_linux_openat_walk [--threads N] FOLDER [FOUND_FILE]\n", stderr);
        return 2;
    }
    const char* folder = argv[arg];
    const char* foundFile = arg + 1 < argc ? argv[arg + 1] : nullptr;
    size_t length = strlen(folder);
    // Trailing separators are not doubled into the paths; "/" walks from 0.
    while (length > 0 && folder[length - 1] == '/') length--;
    if (length == 0 && folder[0] != '/') return 2;
    if (length > PathLimit) return 2;
    RaiseHandleLimit();

    unsigned found = 0, scanned = 0;
    std::string paths;
    int64_t start = NowNs();
    if (threads == 1) {
        levelBuffers.resize(MaxDepth);
        memcpy(pathBuffer, folder, length);
        pathBuffer[length] = 0;
        // The folder the user chose may be reached through a link; nothing below it is.
        int fd = open(length ? pathBuffer : "/", OpenFlags);
        if (fd >= 0) WalkOpenFolder(fd, (int)length, 0);
        found = oneFound;
        scanned = oneScanned;
    } else {
        workers = std::vector<Worker>((size_t)threads);
        Task first;
        first.parent = nullptr;
        first.path.assign(folder, length);
        first.nameAt = 0;
        workers[0].tasks.push_back(std::move(first));
        queued.store(1);
        unfinished.store(1);
        std::vector<std::thread> pool;
        for (size_t i = 1; i < (size_t)threads; i++) pool.emplace_back(WorkerLoop, i);
        WorkerLoop(0);
        for (std::thread& thread : pool) thread.join();
    }
    int64_t stop = NowNs();
    if (threads > 1) {
        for (Worker& worker : workers) {
            found += worker.found;
            scanned += worker.scanned;
        }
    }
    printf("found=%u\nscanned=%u\nthreads=%d\nwalk_ms=%.3f\nwalk_end_ns=%lld\n", found, scanned, threads,
           MsBetween(start, stop), (long long)stop);
    fflush(stdout);
    if (foundFile) {
        if (threads == 1) paths.swap(onePathsFound);
        else
            for (Worker& worker : workers) paths += worker.pathsFound;
        FILE* out = fopen(foundFile, "wb");
        if (!out || fwrite(paths.data(), 1, paths.size(), out) != paths.size() || fclose(out) != 0) return 1;
    }
    return 0;
}
