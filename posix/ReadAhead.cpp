// Listings read ahead of the walk: a tree of the folders the walk will enter,
// each node read once by a worker (or by the walk when it gets there first),
// and freed as the walk leaves it. Workers always take the earliest folder
// in walk order that is still waiting, so that what they hold is what the
// walk needs next.
#include "ReadAhead.h"
#include "Listing.h"
#include "../core/NameMatch.h"
#include "../core/PathRules.h"
#include "../core/Search.h"
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <mutex>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

enum {
    MostThreads = 8,                    // workers at first, whatever the machine has
    MostThreadsWaiting = 32,            // workers at most while reads wait for the device
    ReadsPerWait = 2,                   // a batch waited when one read in this many slept,
    WaitShare = 2,                      // and this share of its time, at least, was spent asleep
    MostThreadsAsked = 64,              // the most QUARNEVIX_THREADS may ask for
    DefaultListings = 4096,             // listings held ahead at most
    DefaultBytes = 32 * 1024 * 1024,    // their memory at most when a worker starts a read,
    OverdraftShare = 4,                 // and a quarter of it more that reads under way may add
    RecordCostFactor = 7,               // a listing's memory at most, per byte of its records
    FirstRecordBytes = 64 * 1024,       // a worker's record buffer at first
    KeptRecordBytes = 256 * 1024,       // kept beyond a read, the rest given back
    MappedBlockBytes = 64 * 1024,       // blocks this large are mapped, and unmapped when let go
    MinReadBytes = 32 * 1024,           // room left for one more read of records
    BatchSize = 16,                     // folders a worker takes at once
    GarbageBatch = 1024,                // blocks let go before a waiting worker frees them
    SpinTries = 2000,                   // the walk's tries for the lock before it sleeps
    WaitRounds = 32,                    // the walk's looks at a folder being read before it sleeps,
    RoundPauses = 64,                   // this many spins apart
    ReservedFds = 256                   // descriptors left to the rest of the program
};

// Where a folder of the tree stands.
enum NodeState {
    Pending,        // waiting to be read
    Reading,        // a worker or the walk reads it now
    Read,           // its listing is held for the walk
    Unlistable,     // it could not be opened: the walk gets no listing
    Unheld,         // out of descriptors or memory, or too large to hold: the walk reads it itself
    Walked          // the walk has it open
};

struct AheadEntry {
    const char* name;
    int isFolder;
    int isFile;
};

struct Node {
    int tag;                // AheadListingTag: the walk's handle
    int state;
    int dropped;            // the walk has passed it by
    int refs;               // its own hold until dropped or closed, a reader's, one per live child
    int fd;                 // held open while some child is not yet opened; -1 none
    int unopened;           // children not yet opened
    int unfinished;         // folders below it waiting or being read
    int pathLength;         // the path's bytes as the walk names it
    int depth;              // its level in the walk, the start's being 1
    uint64_t device;        // who it is, as it was read
    uint64_t inode;
    int index;              // its place among its parent's children
    int broken;             // the listing broke off
    int stale;              // the program changed the folder after it was taken to read: the walk
                            // reads it itself
    int error;              // errno of the failed open or the break, for the walk to see
    Node* parent;
    AheadEntry* entries;    // sorted, names behind them in the same block
    size_t count;
    size_t next;
    size_t bytes;           // counted against the budget while held for the walk
    Node** children;        // the children themselves in the same block, behind their pointers
    int childCount;
    int walkCursor;         // children before it the walk has entered or passed
    int takeCursor;         // children before it have nothing left to read
    char name[1];
};

// What one read gave, before it joins the tree.
struct Listed {
    int fd;
    int openError;
    uint64_t device;        // who the folder read is
    uint64_t inode;
    AheadEntry* entries;
    size_t count;
    int broken;
    int readError;          // errno behind broken
    int unread;             // left to the walk: reading on would take the read-ahead past its
                            // memory, or there was none
    size_t bytes;           // the memory it holds, as the allocator counts it
    size_t reserved;        // counted in the unsettled bytes while it was read
    Node** children;
    int childCount;
};

// One walk's read-ahead. The walk's stack is the walk's thread's alone;
// everything else is under lock.
struct Session {
    std::mutex lock;
    std::condition_variable work;       // something to read, or stop
    std::condition_variable ready;      // a read finished
    std::vector<std::thread> workers;
    size_t mostWorkers = 0;             // more are started while reads wait for the device
    Node* root = nullptr;
    char rootPath[PATH_MAX];
    WalkPlan plan;                      // what the walk opens: the workers read only that
    bool stop = false;
    bool budgetFull = false;            // a worker waits for room in the budget
    size_t listingBudget;
    size_t byteBudget;
    size_t heldListings = 0;
    // Bytes of listings held for the walk, and of listings workers have
    // read but not yet put into the tree; workers read both without the lock.
    std::atomic<size_t> heldBytes{0};
    std::atomic<size_t> unsettledBytes{0};
    int heldFds = 0;
    int pending = 0;
    int reading = 0;
    int idle = 0;                       // workers waiting for something to read
    // The walk's open listings, outermost first, and the path of the
    // innermost node among them.
    std::vector<void*> walkStack;
    char walkPath[PATH_MAX];
    std::vector<Node*> closed;          // left by the walk, dropped at its next locked step
    std::vector<void*> garbage;         // memory let go under lock, freed by a worker outside it
};

Session* session;
int threadsWanted;
size_t listingBudget = DefaultListings;
size_t byteBudget = DefaultBytes;
std::atomic<size_t> mostBytes{ 0 };
int fdBudget;
std::atomic<size_t> listingsRead{ 0 };
void (*walkSeam)(const char* path);
void (*workerSeam)(const char* name);
// The plan of the next walk; until one is told, every folder the POSIX
// rules let a walk enter.
WalkPlan nextPlan = { &PosixRules, 0, {}, 0 };

}  // namespace

// The thread count asked for: by SetReadAhead, else by QUARNEVIX_THREADS; 0 when neither asks.
static int ThreadsAsked()
{
    if (threadsWanted > 0) return threadsWanted;
    const char* asked = getenv("QUARNEVIX_THREADS");
    if (asked && *asked) {
        char* end;
        long count = strtol(asked, &end, 10);
        if (!*end && count >= 1 && count <= MostThreadsAsked) return (int)count;
    }
    return 0;
}

int ReadAheadThreads()
{
    if (int asked = ThreadsAsked()) return asked;
    int cores = (int)std::thread::hardware_concurrency();
    return std::max(1, std::min(cores, (int)MostThreads));
}

void SetReadAhead(int threads, int listings, size_t bytes)
{
    threadsWanted = threads;
    listingBudget = listings > 0 ? (size_t)listings : (size_t)DefaultListings;
    byteBudget = bytes > 0 ? bytes : (size_t)DefaultBytes;
}

// 1 when the workers may read one more listing now.
static bool WithinBudget(const Session* s)
{
    return s->heldListings < s->listingBudget && s->heldBytes + s->unsettledBytes < s->byteBudget &&
           s->heldFds < fdBudget;
}

// Wakes the workers held back by a full budget once a quarter of it is free
// again, so that they read in batches rather than one listing a folder.
static void WakeIfRoom(Session* s)
{
    if (!s->budgetFull || s->heldListings > s->listingBudget - s->listingBudget / 4 ||
        s->heldBytes > s->byteBudget / 4 * 3 || s->heldFds > fdBudget / 4 * 3)
        return;
    s->budgetFull = false;
    s->work.notify_all();
}

// Adds delta to the count of unfinished folders of every folder above node.
static void CountUnfinished(Node* node, int delta)
{
    for (Node* above = node->parent; above; above = above->parent) above->unfinished += delta;
}

// What a block of the read-ahead's keeps in front of it: its size as taken.
struct alignas(16) BlockHead {
    size_t bytes;
    int mapped;
};

// A block of at least bytes for a listing or a folder's children, NULL when
// there is no memory. Large ones are mapped on their own, so that what the
// walk lets go goes back to the system at once, whichever thread read it:
// the allocator's per-thread pools would keep the most each worker ever held.
static void* TakeBlock(size_t bytes)
{
    size_t whole = sizeof(BlockHead) + bytes;
    BlockHead* head;
    int mapped = whole >= MappedBlockBytes;
    if (mapped) {
        size_t page = (size_t)sysconf(_SC_PAGESIZE);
        whole = (whole + page - 1) / page * page;
        void* map = mmap(nullptr, whole, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) return nullptr;
        head = (BlockHead*)map;
    } else {
        head = (BlockHead*)malloc(whole);
        if (!head) return nullptr;
        whole += sizeof(size_t);   // the allocator's own word
    }
    head->bytes = whole;
    head->mapped = mapped;
    return head + 1;
}

// Gives a block back.
static void GiveBackBlock(void* block)
{
    if (!block) return;
    BlockHead* head = (BlockHead*)block - 1;
    if (head->mapped) munmap(head, head->bytes);
    else free(head);
}

// The memory a block takes, counted against the budget.
static size_t BlockBytes(void* block)
{
    return block ? ((BlockHead*)block - 1)->bytes : 0;
}

// The bytes a node named with length bytes takes in its parent's block.
static size_t NodeBytes(size_t length)
{
    return (offsetof(Node, name) + length + 1 + alignof(Node) - 1) / alignof(Node) * alignof(Node);
}

// Makes a node waiting to be read in the memory at at, named name (length
// bytes), under parent.
static Node* MakeNode(void* at, Node* parent, const char* name, size_t length, int pathLength, int index)
{
    Node* node = (Node*)at;
    memset(node, 0, offsetof(Node, name));
    node->tag = AheadListingTag;
    node->state = Pending;
    node->refs = 1;
    node->fd = -1;
    node->pathLength = pathLength;
    node->depth = parent ? parent->depth + 1 : 1;
    node->index = index;
    node->parent = parent;
    memcpy(node->name, name, length);
    node->name[length] = 0;
    return node;
}

// The walk's start, a node in a block of its own.
static Node* NewRoot(int pathLength)
{
    void* at = TakeBlock(NodeBytes(0));
    return at ? MakeNode(at, nullptr, "", 0, pathLength, 0) : nullptr;
}

static void Release(Session* s, Node* node);

// Closes the node's descriptor once no child needs it any more.
static void ChildOpened(Session* s, Node* parent)
{
    if (!parent || --parent->unopened > 0 || parent->fd < 0) return;
    close(parent->fd);
    parent->fd = -1;
    s->heldFds--;
    WakeIfRoom(s);
}

// Lets memory go under lock: a worker frees it once it has let go of the
// lock, so that the walk neither frees what workers allocated nor waits for
// their allocator.
static void Discard(Session* s, void* block)
{
    if (!block) return;
    s->garbage.push_back(block);
    // Workers held back by a full budget free it too: what the walk lets go
    // need not free any of the budget (a folder's waiting subfolders are
    // counted with its listing).
    if (s->garbage.size() % GarbageBatch == 0 && s->idle > 0) s->work.notify_one();
}

// Frees what the garbage held; no lock held.
static void FreeAll(std::vector<void*>& blocks)
{
    for (void* block : blocks) GiveBackBlock(block);
    blocks.clear();
}

// Frees what the node read: its listing and the descriptor it holds.
static void FreeListing(Session* s, Node* node)
{
    Discard(s, node->entries);
    node->entries = nullptr;
    node->count = node->next = 0;
    if (node->fd >= 0) {
        close(node->fd);
        node->fd = -1;
        s->heldFds--;
    }
}

// The walk has passed the node by, or left it: nothing of it is needed any more.
static void Drop(Session* s, Node* node)
{
    if (node->dropped) return;
    node->dropped = 1;
    if (node->state == Pending || node->state == Reading) CountUnfinished(node, -1);
    if (node->state == Pending) {
        s->pending--;
        ChildOpened(s, node->parent);
    }
    if (node->state == Read) {
        s->heldListings--;
        s->heldBytes -= node->bytes;
    }
    for (int i = node->walkCursor; i < node->childCount; i++)
        if (node->children[i]) Drop(s, node->children[i]);
    if (node->state != Reading) FreeListing(s, node);
    Release(s, node);
}

// Lets go of one hold on the node; the last frees it and lets go of its
// parent's. Its children are gone by then (each held it), and it lives in
// its parent's block, which its parent frees in turn.
static void Release(Session* s, Node* node)
{
    if (--node->refs > 0) return;
    FreeListing(s, node);
    Discard(s, node->children);
    Node* parent = node->parent;
    if (!parent) {
        Discard(s, node);
        return;
    }
    parent->children[node->index] = nullptr;
    Release(s, parent);
}

// The earliest folder in walk order below node that waits to be read.
static Node* FindPending(Node* node)
{
    if (node->unfinished == 0) return nullptr;
    bool passed = true;   // every child before this one has nothing left
    for (int i = node->takeCursor; i < node->childCount; i++) {
        Node* child = node->children[i];
        if (child && child->state == Pending) return child;
        bool done = !child || (child->state != Reading && child->unfinished == 0);
        if (done) {
            if (passed) node->takeCursor = i + 1;
            continue;
        }
        passed = false;
        if (child->state == Reading) continue;
        if (Node* found = FindPending(child)) return found;
    }
    return nullptr;
}

// The type of an entry (DT_DIR, DT_REG, ...), for file systems that leave
// it out of the listing.
static int TypeAt(int folderFd, const char* name)
{
    struct stat st;
    if (fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
    return S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
}

static bool EntryBefore(const AheadEntry& a, const AheadEntry& b)
{
    return strcmp(a.name, b.name) < 0;
}

// 1 when the walk opens the listing of node's entry named with length
// bytes: a folder the plan's walk enters, at a level it lists.
static bool WalkReads(const Session* s, const Node* node, const AheadEntry& entry, size_t length)
{
    return entry.isFolder && WalkEnters(&s->plan, node->pathLength, entry.name, (int)length)
           && WalkLists(&s->plan, node->depth + 1);
}

// Keeps the most the workers held at once, for tests.
static void NoteMostBytes(size_t holding)
{
    size_t most = mostBytes;
    while (holding > most && !mostBytes.compare_exchange_weak(most, holding)) {
    }
}

// Counts what a worker's read under way may come to in the unsettled bytes;
// false, counting nothing more, when that would take the read-ahead past its
// budget and overdraft.
static bool Reserve(Session* s, Listed* out, size_t bytes)
{
    if (bytes <= out->reserved) return true;
    size_t more = bytes - out->reserved;
    size_t unsettled = s->unsettledBytes;
    size_t holding;
    do {
        holding = s->heldBytes + unsettled + more;
        if (holding > s->byteBudget + s->byteBudget / OverdraftShare) return false;
    } while (!s->unsettledBytes.compare_exchange_weak(unsettled, unsettled + more));
    out->reserved = bytes;
    NoteMostBytes(holding);
    return true;
}

// Reads the whole listing of the open folder fd, sorted, and makes a
// waiting node for each subfolder the walk will enter; no lock held. A
// worker's read (capped) stops where the listing would take the read-ahead
// past its memory, and leaves the folder to the walk.
static void ReadRecords(Session* s, Node* node, Listed* out, bool capped)
{
    static thread_local std::vector<char> records;
    size_t used = 0;
    for (;;) {
        if (records.size() - used < MinReadBytes) {
            try {
                records.resize(std::max(records.size() * 2, (size_t)FirstRecordBytes));
            } catch (...) {
                out->broken = 1;
                out->readError = ENOMEM;
                break;
            }
        }
        ssize_t got = getdents64(out->fd, records.data() + used, records.size() - used);
        if (got == 0) break;
        if (got < 0) {
            out->broken = 1;
            out->readError = errno;
            break;
        }
        used += (size_t)got;
        if (capped && !Reserve(s, out, used * RecordCostFactor)) {
            out->unread = 1;
            break;
        }
    }
    if (out->unread) {
        if (records.size() > KeptRecordBytes) std::vector<char>().swap(records);
        return;
    }
    size_t count = 0, nameBytes = 0;
    for (size_t at = 0; at < used;) {
        const struct dirent64* record = (const struct dirent64*)(records.data() + at);
        at += record->d_reclen;
        if (IsDotEntry(record->d_name)) continue;
        count++;
        nameBytes += strlen(record->d_name) + 1;
    }
    size_t bytes = count * sizeof(AheadEntry) + nameBytes;
    AheadEntry* entries = (AheadEntry*)TakeBlock(bytes);
    if (!entries) {
        out->unread = 1;
        return;
    }
    char* names = (char*)(entries + count);
    size_t n = 0;
    for (size_t at = 0; at < used;) {
        const struct dirent64* record = (const struct dirent64*)(records.data() + at);
        at += record->d_reclen;
        if (IsDotEntry(record->d_name)) continue;
        size_t length = strlen(record->d_name) + 1;
        memcpy(names, record->d_name, length);
        int type = record->d_type == DT_UNKNOWN ? TypeAt(out->fd, names) : record->d_type;
        entries[n++] = { names, type == DT_DIR, type == DT_REG };
        names += length;
    }
    if (records.size() > KeptRecordBytes) std::vector<char>().swap(records);
    std::sort(entries, entries + count, EntryBefore);
    out->entries = entries;
    out->count = count;
    out->bytes = BlockBytes(entries);
    listingsRead++;

    // The subfolders the walk enters, their nodes behind their pointers in one block.
    int folders = 0;
    size_t blockBytes = 0;
    for (size_t i = 0; i < count; i++) {
        size_t length = strlen(entries[i].name);
        if (!WalkReads(s, node, entries[i], length)) continue;
        folders++;
        blockBytes += sizeof(Node*) + NodeBytes(length);
    }
    if (folders == 0) return;
    out->children = (Node**)TakeBlock(blockBytes);
    if (!out->children) {
        out->unread = 1;
        return;
    }
    char* at = (char*)(out->children + folders);
    for (size_t i = 0; i < count; i++) {
        size_t length = strlen(entries[i].name);
        if (!WalkReads(s, node, entries[i], length)) continue;
        out->children[out->childCount] =
            MakeNode(at, node, entries[i].name, length, node->pathLength + 1 + (int)length, out->childCount);
        out->childCount++;
        at += NodeBytes(length);
    }
    out->bytes += BlockBytes(out->children);
}

// Opens and reads the node, relative to its parent's handle; no lock held.
static void ReadNode(Session* s, Node* node, int parentFd, Listed* out, bool capped)
{
    memset(out, 0, sizeof(*out));
    if (node->parent) out->fd = openat(parentFd, node->name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    else out->fd = open(s->rootPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (out->fd < 0) {
        out->openError = errno;
        return;
    }
    struct stat st;
    if (fstat(out->fd, &st) == 0) {
        out->device = st.st_dev;
        out->inode = st.st_ino;
    }
    ReadRecords(s, node, out, capped);
    // What it holds is counted from now on, in place of what it might have held.
    if (capped) s->unsettledBytes += out->bytes - out->reserved;
    out->reserved = out->bytes;
}

// Frees the nodes a read made that never joined the tree.
static void DiscardListed(Listed* listed)
{
    GiveBackBlock(listed->children);
    GiveBackBlock(listed->entries);
    if (listed->fd >= 0) close(listed->fd);
}

// Puts what a read gave into the tree; lock held. takesNext: the caller
// looks for a folder to read next itself, so one worker fewer is woken.
static void FinishNode(Session* s, Node* node, Listed* listed, bool takesNext = false)
{
    s->reading--;
    ChildOpened(s, node->parent);
    if (node->dropped || s->stop) {
        DiscardListed(listed);
        if (!node->dropped) CountUnfinished(node, -1);
        Release(s, node);
        s->ready.notify_all();
        return;
    }
    if (listed->fd < 0) {
        int e = listed->openError;
        node->state = e == EMFILE || e == ENFILE || e == ENOMEM ? Unheld : Unlistable;
        node->error = e;
        CountUnfinished(node, -1);
    } else if (listed->unread) {
        DiscardListed(listed);
        node->state = Unheld;
        CountUnfinished(node, -1);
    } else {
        node->state = Read;
        node->device = listed->device;
        node->inode = listed->inode;
        node->entries = listed->entries;
        node->count = listed->count;
        node->broken = listed->broken;
        node->error = listed->readError;
        node->bytes = listed->bytes;
        node->children = listed->children;
        node->childCount = node->unopened = node->unfinished = listed->childCount;
        if (listed->childCount > 0) {
            node->fd = listed->fd;
            s->heldFds++;
        } else {
            close(listed->fd);
        }
        s->pending += listed->childCount;
        s->heldListings++;
        s->heldBytes += node->bytes;
        node->refs += listed->childCount;
        CountUnfinished(node, listed->childCount - 1);
        // One idle worker woken for each folder to read, not all for every one.
        for (int i = std::min(listed->childCount - (int)takesNext, s->idle); i > 0; i--) s->work.notify_one();
    }
    Release(s, node);   // the reader's hold
    s->ready.notify_all();
}

// Marks the node as being read by the caller; lock held. Returns the
// handle to open it relative to.
static int TakeNode(Session* s, Node* node)
{
    node->state = Reading;
    node->refs++;
    s->pending--;
    s->reading++;
    return node->parent ? node->parent->fd : -1;
}

// Hands a folder the caller took but did not read back to the waiting ones;
// lock held. A folder the walk has passed by meanwhile is let go as a read
// nobody wants would be.
static void UntakeNode(Session* s, Node* node)
{
    s->reading--;
    if (node->dropped || s->stop) {
        ChildOpened(s, node->parent);
        if (!node->dropped) CountUnfinished(node, -1);
        Release(s, node);
    } else {
        node->state = Pending;
        s->pending++;
        node->refs--;   // the reader's hold; the node's own keeps it
    }
    s->ready.notify_all();   // a walk waiting for it reads it itself
}

// Puts a worker's read into the tree and takes it off the unsettled bytes; lock held.
static void SettleNode(Session* s, Node* node, Listed* listed, bool takesNext = false)
{
    size_t bytes = listed->bytes;
    FinishNode(s, node, listed, takesNext);
    s->unsettledBytes -= bytes;
}

// The folder a worker reads next, if the budget allows one; lock held.
static Node* NextToRead(Session* s)
{
    if (!s->root) return nullptr;
    if (!WithinBudget(s)) {
        s->budgetFull = true;
        return nullptr;
    }
    return s->root->state == Pending ? s->root : FindPending(s->root);
}

static void Work(Session* s);

// Where this thread stands: the times it has slept in the kernel, and the
// processor time it has had and the clock, in microseconds.
struct ThreadTimes {
    long sleeps;
    long long busy;
    long long clock;
};

static ThreadTimes TimesSoFar()
{
    ThreadTimes times = {};
    struct rusage usage;
    if (getrusage(RUSAGE_THREAD, &usage) == 0) {
        times.sleeps = usage.ru_nvcsw;
        times.busy = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec +
                     usage.ru_stime.tv_usec;
    }
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    times.clock = now.tv_sec * 1000000LL + now.tv_nsec / 1000;
    return times;
}

// 1 when a batch of reads waited for the device: it slept often, and for
// much of its time (a lock's sleeps are short, a disk's are long).
static bool BatchWaited(const ThreadTimes& before, int reads)
{
    ThreadTimes after = TimesSoFar();
    long long wall = after.clock - before.clock;
    long long asleep = wall - (after.busy - before.busy);
    return (after.sleeps - before.sleeps) * ReadsPerWait >= reads && asleep * WaitShare >= wall;
}

// One more worker, when reads wait for the device and every worker is busy
// with more waiting than they hold: a cold disk or a network share answers
// more listings at once than the machine has cores; lock held.
static void AddWorkerIfWaiting(Session* s)
{
    if (s->stop || s->idle > 0 || s->workers.size() >= s->mostWorkers || (size_t)s->pending <= s->workers.size())
        return;
    try {
        s->workers.emplace_back(Work, s);
    } catch (...) {
        s->mostWorkers = s->workers.size();   // no more threads to be had
    }
}

// A worker: reads the earliest waiting folders while the budget allows,
// until stopped. It takes a few at once and puts them into the tree as soon
// as the lock is free, so that the walk and the workers seldom wait for it.
static void Work(Session* s)
{
    pthread_setname_np(pthread_self(), "read-ahead");
    Node* batch[BatchSize];
    int parentFds[BatchSize];
    Listed listed[BatchSize];
    std::vector<void*> garbage;
    std::unique_lock<std::mutex> hold(s->lock);
    for (;;) {
        while (!s->stop && !(batch[0] = NextToRead(s))) {
            if (!s->garbage.empty()) {
                garbage.swap(s->garbage);
                hold.unlock();
                FreeAll(garbage);
                hold.lock();
                continue;
            }
            s->idle++;
            s->work.wait(hold);
            s->idle--;
        }
        if (s->stop) return;
        int count = 0;
        do {
            parentFds[count] = TakeNode(s, batch[count]);
            count++;
        } while (count < BatchSize && (batch[count] = NextToRead(s)));
        bool mayGrow = s->workers.size() < s->mostWorkers;
        garbage.swap(s->garbage);
        hold.unlock();
        FreeAll(garbage);
        ThreadTimes started = mayGrow ? TimesSoFar() : ThreadTimes{};
        int finished = 0, read = 0;
        for (; read < count; read++) {
            // Past the budget the rest of the batch goes back; a read under
            // way stops at the overdraft.
            if (read > 0 && s->heldBytes + s->unsettledBytes >= s->byteBudget) break;
            if (workerSeam) workerSeam(batch[read]->name);
            ReadNode(s, batch[read], parentFds[read], &listed[read], true);
            if (read + 1 == count || !hold.try_lock()) continue;
            for (; finished <= read; finished++) SettleNode(s, batch[finished], &listed[finished]);
            NoteMostBytes(s->heldBytes + s->unsettledBytes);
            hold.unlock();
        }
        bool waited = mayGrow && BatchWaited(started, read);
        hold.lock();
        for (; finished < read; finished++)
            SettleNode(s, batch[finished], &listed[finished], finished + 1 == read);
        NoteMostBytes(s->heldBytes + s->unsettledBytes);
        for (int i = read; i < count; i++) UntakeNode(s, batch[i]);
        if (waited) AddWorkerIfWaiting(s);
    }
}

// The descriptors the read-ahead may hold: what the process may open, less a reserve.
static int FdBudget()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1024;
    return std::max(16, (int)limit.rlim_cur - ReservedFds);
}

// Frees the node and everything below it; the workers are gone.
static void FreeTree(Session* s, Node* node)
{
    for (int i = 0; i < node->childCount; i++)
        if (node->children[i]) FreeTree(s, node->children[i]);
    FreeListing(s, node);
    GiveBackBlock(node->children);
}

// Stops the workers, waits for them, and frees everything they read.
static void EndSession()
{
    Session* s = session;
    if (!s) return;
    {
        std::lock_guard<std::mutex> hold(s->lock);
        s->stop = true;
    }
    s->work.notify_all();
    for (std::thread& worker : s->workers) worker.join();
    if (s->root) {
        FreeTree(s, s->root);
        GiveBackBlock(s->root);
    }
    FreeAll(s->garbage);
    delete s;
    session = nullptr;
}

// A session reading ahead below path (trimmed, at most PATH_MAX - 1 bytes).
static Session* BeginSession(const char* path)
{
    int threads = ReadAheadThreads();
    if (threads <= 1) return nullptr;
    size_t length = strlen(path);
    Session* s = new (std::nothrow) Session;
    if (!s) return nullptr;
    memcpy(s->rootPath, path, length + 1);
    s->plan = nextPlan;
    s->listingBudget = listingBudget;
    s->byteBudget = byteBudget;
    // The walk names the root "" and its entries "/name".
    int walkLength = length == 1 && path[0] == '/' ? 0 : (int)length;
    memcpy(s->walkPath, path, (size_t)walkLength);
    s->root = NewRoot(walkLength);
    if (!s->root) {
        delete s;
        return nullptr;
    }
    s->pending = 1;
    s->root->unfinished = 0;
    if (!fdBudget) fdBudget = FdBudget();
    session = s;
    // A count asked for is kept; the machine's grows while reads wait.
    s->mostWorkers = ThreadsAsked() ? (size_t)threads : (size_t)MostThreadsWaiting;
    try {
        s->workers.reserve(s->mostWorkers);
        for (int i = 0; i < threads; i++) {
            std::lock_guard<std::mutex> starting(s->lock);   // a worker may start one too
            s->workers.emplace_back(Work, s);
        }
    } catch (...) {
        // Fewer workers than asked, or none: the walk reads what they don't.
    }
    return s;
}

void StartReadAhead(const char* path)
{
    EndSession();
    // Named as the walk will name it: without trailing slashes.
    size_t length = strnlen(path, PATH_MAX);
    if (length == 0 || length == PATH_MAX) return;
    while (length > 1 && path[length - 1] == '/') length--;
    char trimmed[PATH_MAX];
    memcpy(trimmed, path, length);
    trimmed[length] = 0;
    BeginSession(trimmed);
}

// Tells the processor that this thread spins.
static inline void CpuPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    __asm__ __volatile__("yield");
#endif
}

// Takes the lock for the walk, trying for a moment before it sleeps: the
// workers hold it briefly, and a sleep and a wake-up would cost the walk
// more than its whole step.
static void LockSpinning(std::unique_lock<std::mutex>& hold)
{
    for (int i = 0; i < SpinTries; i++) {
        if (hold.try_lock()) return;
        CpuPause();
    }
    hold.lock();
}

// Waits until the node is read, reading it on the walk's own thread when no
// worker has taken it yet; lock held.
static void AwaitNode(Session* s, Node* node, std::unique_lock<std::mutex>& hold)
{
    int rounds = 0;
    while (node->state == Pending || node->state == Reading) {
        if (node->state == Reading) {
            // A worker is reading it: most reads end within microseconds,
            // sooner than a sleep and a wake-up would.
            if (rounds++ < WaitRounds) {
                hold.unlock();
                for (int i = 0; i < RoundPauses; i++) CpuPause();
                LockSpinning(hold);
            } else {
                s->ready.wait(hold);
            }
            continue;
        }
        int parentFd = TakeNode(s, node);
        node->refs++;   // kept while the walk looks at it
        hold.unlock();
        Listed listed;
        ReadNode(s, node, parentFd, &listed, false);
        hold.lock();
        FinishNode(s, node, &listed);
        node->refs--;
    }
}

// Gives the node to the walk, read; lock held. 1 with the listing (NULL: it
// can't be listed), 0 when the walk reads it itself.
static int GiveNode(Session* s, Node* node, std::unique_lock<std::mutex>& hold, void** handle)
{
    AwaitNode(s, node, hold);
    if (node->stale) {
        Drop(s, node);
        return 0;
    }
    if (node->state != Read) {
        int answered = node->state == Unlistable;
        int error = node->error;
        Drop(s, node);
        *handle = nullptr;
        // The open failed on a worker: its errno is what the walk's own open would have left.
        if (answered) errno = error;
        return answered;
    }
    node->state = Walked;
    s->heldListings--;
    s->heldBytes -= node->bytes;
    WakeIfRoom(s);
    *handle = node;
    return 1;
}

// The child of the walk's innermost open folder that path names, passing by
// the children before it; NULL when the read-ahead has no such child.
static Node* ChildFor(Session* s, Node* top, const char* path)
{
    size_t length = strlen(path);
    int at = top->pathLength;
    if (length <= (size_t)at + 1 || path[at] != '/' || memcmp(path, s->walkPath, (size_t)at) != 0) return nullptr;
    const char* name = path + at + 1;
    if (strchr(name, '/')) return nullptr;
    while (top->walkCursor < top->childCount) {
        Node* child = top->children[top->walkCursor];
        int order = child ? strcmp(child->name, name) : -1;
        if (order > 0) return nullptr;
        top->walkCursor++;
        if (order == 0) return child;
        if (child) Drop(s, child);
    }
    return nullptr;
}

// Drops the folders the walk has closed since its last locked step; lock held.
static void DropClosed(Session* s)
{
    if (s->closed.empty()) return;
    for (Node* node : s->closed) Drop(s, node);
    s->closed.clear();
    WakeIfRoom(s);
}

int OpenAheadListing(const char* path, int followLink, void** handle)
{
    Session* s = session;
    if (followLink && (!s || s->walkStack.empty())) {
        // The walk's start: a read-ahead started for it is taken up, another dropped.
        if (s && strcmp(s->rootPath, path) != 0) EndSession();
        s = session ? session : BeginSession(path);
        if (!s) return 0;
        std::unique_lock<std::mutex> hold(s->lock);
        int answered = GiveNode(s, s->root, hold, handle);
        if (!*handle) {
            s->root = nullptr;   // dropped and freed
            hold.unlock();
            int error = errno;
            EndSession();
            errno = error;
            return answered;
        }
        hold.unlock();
        s->walkStack.push_back(*handle);
        if (walkSeam) walkSeam(path);
        return 1;
    }
    if (!s || s->walkStack.empty()) return 0;
    Node* top = (Node*)s->walkStack.back();
    if (top->tag != AheadListingTag) return 0;
    std::unique_lock<std::mutex> hold(s->lock, std::defer_lock);
    LockSpinning(hold);
    DropClosed(s);
    Node* child = ChildFor(s, top, path);
    if (!child) {
        WakeIfRoom(s);   // what it passed by is freed
        return 0;
    }
    if (!GiveNode(s, child, hold, handle)) return 0;
    hold.unlock();
    if (!*handle) return 1;
    Node* node = (Node*)*handle;
    s->walkStack.push_back(node);
    memcpy(s->walkPath, path, (size_t)node->pathLength);
    if (walkSeam) walkSeam(path);
    return 1;
}

void ForgetAheadListing(const char* path)
{
    Session* s = session;
    if (!s || s->walkStack.empty()) return;
    Node* top = (Node*)s->walkStack.back();
    if (top->tag != AheadListingTag) return;
    size_t length = strlen(path);
    int at = top->pathLength;
    if (length <= (size_t)at + 1 || path[at] != '/' || memcmp(path, s->walkPath, (size_t)at) != 0) return;
    const char* name = path + at + 1;
    std::lock_guard<std::mutex> hold(s->lock);
    for (int i = top->walkCursor; i < top->childCount; i++) {
        Node* child = top->children[i];
        if (child && strcmp(child->name, name) == 0) child->stale = 1;
    }
}

void NoteArenaListing(void* handle)
{
    if (handle && session && !session->walkStack.empty()) session->walkStack.push_back(handle);
}

int IsAheadOpen(void* handle)
{
    if (!handle || !session) return 0;
    const std::vector<void*>& stack = session->walkStack;
    return std::find(stack.rbegin(), stack.rend(), handle) != stack.rend();
}

void CloseAheadListing(void* handle)
{
    Session* s = session;
    for (;;) {
        void* top = s->walkStack.back();
        s->walkStack.pop_back();
        Node* node = (Node*)top;
        if (node->tag != AheadListingTag) {
            CloseArenaListing(top);
        } else if (node == s->root) {
            s->closed.clear();   // freed with the tree
            EndSession();
            return;
        } else {
            s->closed.push_back(node);
        }
        if (top == handle) return;
    }
}

void PlanReadAhead(const WalkPlan* plan)
{
    // A read-ahead begun before the plan was known reads what this walk
    // may never open: it starts afresh.
    if (session && session->plan.deepestListed != plan->deepestListed) EndSession();
    nextPlan = *plan;
    nextPlan.rules = &PosixRules;
}

void AheadListingFolder(void* handle, uint64_t* device, uint64_t* inode)
{
    const Node* node = (const Node*)handle;
    *device = node->device;
    *inode = node->inode;
}

int NextAheadEntry(void* handle, const char** name, int* isFolder, int* isFile)
{
    Node* node = (Node*)handle;
    if (node->next < node->count) {
        const AheadEntry& entry = node->entries[node->next++];
        *name = entry.name;
        *isFolder = entry.isFolder;
        if (isFile) *isFile = entry.isFile;
        return 1;
    }
    if (!node->broken) return 0;
    errno = node->error;
    return -1;
}

void AwaitReadAhead()
{
    Session* s = session;
    if (!s) return;
    std::unique_lock<std::mutex> hold(s->lock);
    s->ready.wait(hold, [s] {
        return s->workers.empty() || (s->reading == 0 && (s->pending == 0 || !WithinBudget(s)));
    });
}

size_t ListingsReadAhead()
{
    return listingsRead;
}

size_t MostBytesReadAhead()
{
    return mostBytes.exchange(0);
}

void SetReadAheadSeam(void (*seam)(const char* path))
{
    walkSeam = seam;
}

void SetReadAheadWorkerSeam(void (*seam)(const char* name))
{
    workerSeam = seam;
}
