// Listings read ahead of the walk.
//
// A session keeps a tree of the folders the walk will open: its start, and
// below every folder whose listing is known, the subfolders the walk's plan
// opens (WalkEnters, WalkLists), in the walk's order. They are made in
// pieces as the reading gets to them, so that a wide folder costs its
// listing, not a node for each of its subfolders at once. A folder is read
// once, by a worker or by the walk when it gets there first; a worker takes
// the earliest folder in walk order still waiting, so what the read-ahead
// holds is what the walk needs next. The walk is given the listing read
// (it frees it on closing), and a folder is freed once the walk has passed
// it and nothing below it is still being read.
//
// Who owns what:
//
//   the walk's thread   `session` (it alone begins and ends one); of a
//                       session `walk` and the folders taken ahead in it,
//                       `walkPath`, `closed`, `freed`, `entered`,
//                       `enteredAtGrowth`, and every node's `walkCursor`;
//                       `workers` once `stop` is set (no worker starts
//                       another after that); a listing once given to it,
//                       which it frees after the tree has let go of its
//                       node (workers read an open folder's listing, under
//                       the lock, to make its pieces)
//   fixed before any    `rootPath`, `rules`, `plan`, the budgets and
//   worker starts       `readReserve`
//   a worker            the reads of its batch until it settles them; its
//                       record buffer (Listing.cpp)
//   fixed once made     a node's piece, parent, depth, pathLength, index
//                       and name: its reader reads them without the lock,
//                       and opens it relative to parent->fd, which stays
//                       open while any child still needs it (needFd)
//   Session::lock       everything else of a session: every other field of
//                       every node, the counts, `stop`, `readsWait`, the
//                       worker counts (`threads`, `quickWorkers`,
//                       `mostWorkers`, `idle`, `waking`), `workers` until
//                       `stop`
//
//   Session::work waits idle workers until there is something to read and
//   room for it, or stop; Session::ready waits the walk for a folder being
//   read, and AwaitReadAhead. Nothing spins.
//   Atomics: `walkWaitsFor` (see there); listingsRead, mostBytes and
//   liveWorkers are figures for tests: nothing here depends on them.
//   The seams and the settings (SetReadAhead, PlanReadAhead) are set by the
//   walk's thread while no worker runs for them: a session copies them.
#include "ReadAhead.h"
#include "Listing.h"
#include "PathNames.h"
#include "../core/DisplayText.h"
#include "../core/Search.h"
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <mutex>
#include <new>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

// The constants, each with what chose it: medians of the benchmark's rows
// (tools/bench.sh), each against the code without it or with another value
// in the same sitting, window search start to idle and processor time.
enum {
    // Workers at most while reads are quick, whatever the machine has:
    // 100,000 folders 156 ms / 783 ms of processor with 6, 182 / 716 with
    // 4, 161 / 809 with 8; 100 folders of 10,000 1,316 ms with 6, 1,634
    // with 4, 1,839 with 8 (the kernel's descriptor table is then the lock).
    MostThreads = 6,
    // Workers at most while reads wait for the device (a cold disk, a
    // network share): they answer more reads at once than there are cores.
    // The 1 ms file system's row: see GrowthFolders' measurement sitting.
    MostThreadsWaiting = 64,
    // The most QUARNEVIX_THREADS may ask for, and the most of a refused
    // value's bytes its message quotes.
    MostThreadsAsked = 64,
    MostThreadsQuoted = 40,
    // Folders a worker takes at once while reads are quick; one at a time
    // while they wait, so that the next folders are read side by side.
    // With 1 always: 100,000 folders 374 ms, 1,000,000 3,508 ms (16: 156, 1,409).
    BatchSize = 16,
    // A batch waited for the device when at least one read in this many
    // slept, this share of its time, at least, was spent asleep, and its
    // reads took this long on average, longer than a lock's sleep: without
    // that last test, lock sleeps on a warm tree started 64 workers (a
    // 100,000-folder search of 406 ms against 139).
    ReadsPerWait = 2,
    WaitShare = 2,
    SlowReadMicros = 50,
    // Subfolders made at once below a folder whose listing is known: 64
    // and 1,024 measured alike (100 folders of 10,000 645 and 660 ms
    // against 643; one folder of 20,000 26.2 and 25.3 against 25.3).
    PieceFolders = 256,
    // Folders the walk enters between one more quick worker and the next:
    // at every catch-up instead (and none fewer when the budget fills),
    // 100 folders of 10,000 725 ms / 4.5 s of processor against 675 / 4.0;
    // 2,048 measured alike, 8,192 slower (100,000 folders 200 ms against 181).
    GrowthFolders = 512,
    // Listings of the next siblings the walk takes when it is given one:
    // without, 100,000 folders 166 ms against 156, 100 folders of 10,000
    // 1,367 against 1,316.
    TakenAhead = 16,
    // Listings held ahead at most, and their bytes, with the nodes of the
    // tree and the reads under way. 4,096 held the workers back with 2 MB
    // held on the /usr-like tree (search 44.2 ms against 41.4) and on 100
    // folders of 10,000 (666 against 620); 32,768 measured alike (41.7, 664)
    // with a higher peak on 1,000,000 folders (46.6 MB against 43.3).
    DefaultListings = 16384,
    DefaultBytes = 32 * 1024 * 1024,
    // What a read may take before it asks for more (of a budget of less than
    // eight times that, an eighth): a folder of a few dozen entries and the
    // nodes of its subfolders. 1,024: 100,000 folders 260 ms against 156,
    // 1,000,000 3,308 against 1,409, every larger folder asking under the lock.
    SmallReadBytes = 4096,
    // Folder descriptors held at most, reads under way included, and those
    // left to the rest of the program when it may open fewer than that and
    // these together. A process allowed 20,000 held 19,744 of them, and a
    // network file system's server, holding as many, ran out; 2,048 and
    // 4,096 measured alike (/usr-like tree 46.2 and 46.8 ms against 47.3).
    MostHeldFds = 1024,
    ReservedFds = 256
};

// Where a folder of the tree stands.
enum NodeState {
    Waiting,        // to be read
    Reading,        // a worker or the walk reads it now
    Held,           // read: its listing waits for the walk
    Unlistable,     // it could not be opened: the walk gets no listing, and its errno
    ForTheWalk,     // not read ahead (out of descriptors or memory): the walk reads it itself
    Open            // the walk has its listing open
};

// A block of nodes made at once, freed with the last of them.
struct Piece {
    int live;
};

struct Node {
    Piece* piece;           // fixed: the block it lives in
    Node* parent;           // fixed
    int depth;              // fixed: its level in the walk, the start's being 1
    int pathLength;         // fixed: the bytes of its path as the walk names it
    int index;              // fixed: its place among its parent's children
    int state;
    int dropped;            // the walk has passed it by or left it
    int error;              // Unlistable: errno of the open
    int fd;                 // its descriptor while subfolders may be opened relative to it; -1 none
    int needFd;             // children that may still open relative to fd, and 1 while some are to be made
    int unfinished;         // at and below it: folders waiting or being read, and ones with subfolders to make
    size_t wantBytes;       // Waiting: the bytes its last read asked for, refused
    Listing* listing;       // Held: the read-ahead's; Open: the walk's, read for the pieces
    int subfolders;         // of its listing, those the walk opens
    int made;               // of them, made into children so far
    size_t scanned;         // entries of its listing looked at for them
    Node** children;        // those made, NULL where freed
    int childCount;
    int childSlots;
    int live;               // children not yet freed
    int walkCursor;         // children before it the walk has entered or passed by
    int takeCursor;         // children before it have nothing left to read
    size_t bytes;           // its own memory, counted while it lives
    char name[1];
};

// Some of a folder's subfolders made into nodes, before they join the tree.
struct PieceMade {
    Piece* piece = nullptr;
    Node** slots = nullptr;     // a new array for the folder's children, or NULL
    int slotCount = 0;
    int count = 0;
    size_t scanned = 0;         // the listing's entries looked at for them
    size_t bytes = 0;           // what they count against the budget
};

// One read by a worker, from its take to its settling in the tree.
struct Read {
    struct Session* session;
    Node* node;
    int parentFd;
    size_t reserved;        // counted in the reserved bytes meanwhile
    size_t wanted;          // more asked for and refused
    int fd;
    int error;              // errno of a failed open or read
    Listing* listing;
    int subfolders;
    PieceMade piece;        // its first subfolders, made by the reader
};

// One of the walk's open folders, its node (NULL for one read outside the
// tree), and the next of its children the walk took ahead, in order.
struct WalkFolder {
    Listing* listing;
    Node* node;
    int takenFirst;
    int takenCount;
    Node* taken[TakenAhead];
};

struct Session {
    std::mutex lock;
    std::condition_variable work;
    std::condition_variable ready;
    std::vector<std::thread> workers;
    int threads = 0;                    // workers at most while reads are quick,
    // of them those the walk needs now: all at first (starting from one,
    // the /usr-like tree's search took 53.4 ms against 44.6, 100,000
    // folders 132 against 121), one fewer each time the budget fills, one
    // more when the walk catches up (GrowthFolders)
    int quickWorkers = 0;
    int mostWorkers = 0;                // and workers at most while reads wait
    int idle = 0;                       // workers waiting on `work`
    int waking = 0;                     // of them, woken and not yet running
    bool stop = false;
    bool readsWait = false;             // the last batch waited for the device
    bool budgetFull = false;            // a worker found no room
    Node* root = nullptr;
    // The folder the walk waits for: written under the lock; a worker also
    // reads it without, after each read, to settle its batch early when the
    // walk waits for one of its folders. A stale value only settles a batch
    // sooner or later than needed: settling itself is under the lock.
    std::atomic<Node*> walkWaitsFor{ nullptr };
    size_t listingBudget = 0;
    size_t byteBudget = 0;
    size_t readReserve = 0;             // what a read may take before it asks for more
    int fdBudget = 0;
    size_t heldBytes = 0;               // the nodes, and the listings held
    size_t reservedBytes = 0;           // reads under way may take these
    size_t heldListings = 0;
    int heldFds = 0;
    int waiting = 0;                    // nodes Waiting
    int unmade = 0;                     // subfolders known and not yet made
    int reading = 0;                    // reads by workers under way
    PathRules rules;
    WalkPlan plan;
    char rootPath[PATH_MAX];
    std::vector<WalkFolder> walk;       // the walk's open folders, outermost first
    char walkPath[PATH_MAX];            // the innermost one's path
    long entered = 0;                   // folders the walk has entered,
    long enteredAtGrowth = 0;           // and had entered when the quick workers last grew
    std::vector<Node*> closed;          // closed by the walk, for the tree to let go of
    std::vector<Listing*> freed;        // their listings, for the walk to free
};

Session* session;
int threadsWanted;
size_t listingBudget = DefaultListings;
size_t byteBudget = DefaultBytes;
// The plan of the next walk; until one is told, every folder the POSIX
// rules let a walk enter.
WalkPlan nextPlan = { &PosixRules, 0, {}, 0 };
void (*walkSeam)(const char* path);
void (*workerSeam)(const char* name);
// The QUARNEVIX_THREADS value named as refused last, so that it is named once.
std::string threadsRefused;
std::atomic<size_t> listingsRead{ 0 };
std::atomic<size_t> mostBytes{ 0 };
std::atomic<int> liveWorkers{ 0 };

}  // namespace

// Says once on stderr that the QUARNEVIX_THREADS value asked is no count
// the read-ahead takes, and that it is ignored; quoted in its visible form,
// shortened, as the program quotes what it was given.
static void NameThreadsRefused(const char* asked)
{
    if (threadsRefused == asked) return;
    threadsRefused = asked;
    int length = (int)strnlen(asked, MostThreadsQuoted + 1);
    bool shortened = length > MostThreadsQuoted;
    if (shortened) length = MostThreadsQuoted;
    char shown[MostThreadsQuoted * DisplayBytesPerByte + 1];
    if (WriteDisplayText(asked, length, shown, (int)sizeof(shown)) < 0) shown[0] = 0;
    fprintf(stderr, "quarnevix: QUARNEVIX_THREADS=\"%s%s\" is not a count from 1 to %d; ignored\n", shown,
            shortened ? "..." : "", (int)MostThreadsAsked);
}

// The thread count asked for: by SetReadAhead, else by QUARNEVIX_THREADS; 0
// when neither asks, or the variable is no count from 1 to MostThreadsAsked.
static int ThreadsAsked()
{
    if (threadsWanted > 0) return threadsWanted;
    const char* asked = getenv("QUARNEVIX_THREADS");
    if (!asked || !*asked) return 0;
    char* end;
    errno = 0;
    long count = strtol(asked, &end, 10);
    if (!*end && errno == 0 && count >= 1 && count <= MostThreadsAsked) return (int)count;
    NameThreadsRefused(asked);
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

// ---- the tree's counts; lock held ---------------------------------------------

// Adds delta to the unfinished work at node and above it. A folder that
// gains work is looked at again by the workers' search.
static void AddWork(Node* node, int delta)
{
    node->unfinished += delta;
    for (Node* above = node->parent; above; node = above, above = above->parent) {
        above->unfinished += delta;
        if (delta > 0) above->takeCursor = std::min(above->takeCursor, node->index);
    }
}

// 1 when bytes more and listings more leave the read-ahead within its budget.
static bool RoomFor(const Session* s, size_t bytes, size_t listings)
{
    return s->heldBytes + s->reservedBytes + bytes <= s->byteBudget &&
           s->heldListings + listings <= s->listingBudget && s->heldFds < s->fdBudget;
}

// Keeps the most the read-ahead held at once, for tests.
static void NoteMostBytes(const Session* s)
{
    size_t holding = s->heldBytes + s->reservedBytes;
    if (holding > mostBytes.load(std::memory_order_relaxed)) mostBytes.store(holding, std::memory_order_relaxed);
}

// One child of node no longer needs node's descriptor; the last closes it.
static void FdNoLongerNeeded(Session* s, Node* node)
{
    if (!node || --node->needFd > 0 || node->fd < 0) return;
    close(node->fd);
    node->fd = -1;
    s->heldFds--;
}

// ---- nodes ------------------------------------------------------------------------

// The bytes a node named with length bytes takes in its piece, aligned for the next.
static size_t NodeSize(size_t length)
{
    return (offsetof(Node, name) + length + 1 + alignof(Node) - 1) / alignof(Node) * alignof(Node);
}

// What a node counts against the budget: itself and its slot in its parent.
static size_t NodeBytes(size_t length)
{
    return NodeSize(length) + sizeof(Node*);
}

// Makes a node waiting to be read at at, in piece, named name (length
// bytes), under parent.
static Node* MakeNode(void* at, Piece* piece, Node* parent, const char* name, size_t length)
{
    Node* node = (Node*)at;
    memset(node, 0, offsetof(Node, name));
    node->piece = piece;
    node->parent = parent;
    node->depth = parent ? parent->depth + 1 : 1;
    node->pathLength = parent ? parent->pathLength + 1 + (int)length : (int)length;
    node->state = Waiting;
    node->fd = -1;
    node->unfinished = 1;
    node->bytes = NodeBytes(length);
    memcpy(node->name, name, length);
    node->name[length] = 0;
    piece->live++;
    return node;
}

// A piece of room for nodes of bytes in all; NULL without memory.
static Piece* NewPiece(size_t bytes)
{
    Piece* piece = (Piece*)malloc(NodeSize(0) + bytes);
    if (piece) piece->live = 0;
    return piece;
}

// Where a piece's first node goes.
static char* PieceNodes(Piece* piece)
{
    return (char*)piece + NodeSize(0);
}

// Frees the node's memory: its children's slots, and its piece with its last node.
static void FreeNode(Node* node)
{
    free(node->children);
    if (--node->piece->live == 0) free(node->piece);
}

// 1 when the walk opens the listing of node's entry: a folder the plan's
// walk enters, at a level it lists.
static bool WalkOpens(const Session* s, const Node* node, const ListedEntry& entry)
{
    return entry.isFolder && WalkLists(&s->plan, node->depth + 1) &&
           WalkEnters(&s->plan, node->pathLength, entry.name, (int)strlen(entry.name));
}

// How many of listing's entries below node the walk opens; no lock needed.
static int CountSubfolders(const Session* s, const Node* node, const Listing* listing)
{
    int count = 0;
    for (size_t i = 0; i < listing->count; i++) count += WalkOpens(s, node, listing->entries[i]);
    return count;
}

// How many of the next most of node's subfolders, from the listing's entry
// from on, fit room as nodes, and the bytes they take.
static int PieceFits(const Session* s, const Node* node, const Listing* listing, size_t from, int most, size_t room,
                     size_t* bytes)
{
    int count = 0;
    *bytes = 0;
    for (size_t at = from; count < most && at < listing->count; at++) {
        const ListedEntry& entry = listing->entries[at];
        if (!WalkOpens(s, node, entry)) continue;
        size_t more = NodeBytes(strlen(entry.name));
        if (*bytes + more > room) break;
        *bytes += more;
        count++;
    }
    return count;
}

// Makes up to most of node's subfolders, from the listing's entry from on,
// into waiting nodes within room bytes: its children from index first on,
// written into slots. Touches nothing of the tree; count 0 without memory
// or room.
static PieceMade MakeNodes(const Session* s, Node* node, const Listing* listing, size_t from, int first, Node** slots,
                           int most, size_t room)
{
    PieceMade made;
    made.scanned = from;
    size_t bytes;
    most = PieceFits(s, node, listing, from, most, room, &bytes);
    made.piece = most > 0 ? NewPiece(bytes) : nullptr;
    if (!made.piece) return made;
    char* at = PieceNodes(made.piece);
    while (made.count < most) {
        const ListedEntry& entry = listing->entries[made.scanned++];
        if (!WalkOpens(s, node, entry)) continue;
        size_t length = strlen(entry.name);
        Node* child = MakeNode(at, made.piece, node, entry.name, length);
        at += NodeSize(length);
        child->index = first + made.count;
        slots[child->index] = child;
        made.bytes += child->bytes;
        made.count++;
    }
    return made;
}

// The first piece of a folder just read, within room bytes, made by its
// reader: its children's slots with it. No lock needed.
static PieceMade MakeFirstPiece(const Session* s, Node* node, const Listing* listing, int subfolders, size_t room)
{
    PieceMade made;
    int most = std::min((int)PieceFolders, subfolders);
    Node** slots = (Node**)malloc((size_t)most * sizeof(Node*));
    if (!slots) return made;
    made = MakeNodes(s, node, listing, 0, 0, slots, most, room);
    if (made.count == 0) {
        free(slots);
        return made;
    }
    made.slots = slots;
    made.slotCount = most;
    return made;
}

// Adds the nodes made to node's children; lock held. When the last of its
// subfolders is made, or none could be (out of memory, the rest is left to
// the walk, read outside the tree), it has none left to make.
static void JoinPiece(Session* s, Node* node, const PieceMade& made)
{
    if (made.slots) {
        node->children = made.slots;
        node->childSlots = made.slotCount;
    }
    node->childCount += made.count;
    node->live += made.count;
    node->needFd += made.count;
    node->made += made.count;
    node->scanned = made.scanned;
    s->heldBytes += made.bytes;
    s->waiting += made.count;
    s->unmade -= made.count;
    if (made.count > 0) AddWork(node, made.count);
    if (node->made == node->subfolders || made.count == 0) {
        s->unmade -= node->subfolders - node->made;
        node->subfolders = node->made;
        AddWork(node, -1);
        FdNoLongerNeeded(s, node);
    }
}

// The bytes the read-ahead may still take.
static size_t Room(const Session* s)
{
    return s->byteBudget - std::min(s->byteBudget, s->heldBytes + s->reservedBytes);
}

// Makes up to most more of node's subfolders into waiting children within
// the room left less a read's (nodes are made to be read), or one at least
// for the walk; lock held. Returns how many it made.
static int MakePiece(Session* s, Node* node, int most, bool forTheWalk = false)
{
    most = std::min(most, node->subfolders - node->made);
    if (node->childCount + most > node->childSlots) {
        int slots = std::max(node->childSlots * 2, node->childCount + most);
        Node** grown = (Node**)realloc(node->children, (size_t)slots * sizeof(Node*));
        if (!grown) most = 0;
        else {
            node->children = grown;
            node->childSlots = slots;
        }
    }
    PieceMade made;
    size_t room = Room(s) - std::min(Room(s), s->readReserve);
    if (forTheWalk) room = std::max(room, NodeBytes(NAME_MAX));
    if (most > 0) made = MakeNodes(s, node, node->listing, node->scanned, node->childCount, node->children, most, room);
    // Out of memory, the rest is left to the walk; out of room, to the next piece.
    if (made.count > 0 || most == 0 || room >= NodeBytes(NAME_MAX)) JoinPiece(s, node, made);
    return made.count;
}

// Gives node its listing, and its descriptor while it has subfolders to
// open relative to it.
static void GiveListing(Session* s, Node* node, Listing* listing, int fd, int subfolders)
{
    node->listing = listing;
    node->subfolders = subfolders;
    if (subfolders == 0) return;
    node->fd = fd;
    s->heldFds++;
    node->needFd++;
    s->unmade += subfolders;
    node->unfinished++;
}

// Frees the node once the walk is done with it, nothing below it lives and
// no one reads it; then its parent, when that was all the parent waited for.
static void FreeIfDone(Session* s, Node* node)
{
    while (node && node->dropped && node->live == 0 && node->state != Reading) {
        if (node->fd >= 0) {
            close(node->fd);
            s->heldFds--;
        }
        Node* parent = node->parent;
        if (node == s->root) s->root = nullptr;
        s->heldBytes -= node->bytes;
        if (parent) {
            parent->children[node->index] = nullptr;
            parent->live--;
        }
        FreeNode(node);
        node = parent;
    }
}

// The walk has passed the node by, or left it: nothing of it is needed any
// more. A read under way is let go when it settles.
static void Drop(Session* s, Node* node)
{
    if (node->dropped) return;
    switch (node->state) {
    case Waiting:
        s->waiting--;
        AddWork(node, -1);
        FdNoLongerNeeded(s, node->parent);
        break;
    case ForTheWalk:
        FdNoLongerNeeded(s, node->parent);
        break;
    case Reading:
        AddWork(node, -1);
        break;
    case Held:
        s->heldListings--;
        s->heldBytes -= node->listing->bytes;
        FreeListing(node->listing);
        break;
    default:
        break;
    }
    if (node->state == Held || node->state == Open) {
        if (node->made < node->subfolders) {
            s->unmade -= node->subfolders - node->made;
            node->subfolders = node->made;
            AddWork(node, -1);
            FdNoLongerNeeded(s, node);
        }
        node->listing = nullptr;   // the walk's, when Open: it frees it
    }
    // Marked once its children are let go, so that none of them frees it meanwhile.
    for (int i = node->walkCursor; i < node->childCount; i++)
        if (node->children[i]) Drop(s, node->children[i]);
    node->dropped = 1;
    FreeIfDone(s, node);
}

// ---- the workers' search and their wake-ups; lock held ---------------------------

// The earliest folder in walk order below node that waits to be read and
// fits the room left, making more of a folder's subfolders where the room
// allows.
static Node* FindWaiting(Session* s, Node* node)
{
    if (node->unfinished == 0) return nullptr;
    bool passed = true;   // every child before this one has nothing left
    for (int i = node->takeCursor;; i++) {
        if (i == node->childCount && (node->made == node->subfolders || MakePiece(s, node, PieceFolders) == 0))
            return nullptr;
        Node* child = node->children[i];
        if (!child || child->unfinished == 0) {
            if (passed) node->takeCursor = i + 1;
            continue;
        }
        passed = false;
        if (child->state == Waiting) {
            if (RoomFor(s, std::max(child->wantBytes, s->readReserve), 1)) return child;
            continue;
        }
        if (Node* found = FindWaiting(s, child)) return found;
    }
}

// The folders to read still to be taken: those waiting and those to be made.
static int ToRead(const Session* s)
{
    return s->waiting + s->unmade;
}

static void Work(Session* s);

// Wakes idle workers, or starts one more, until there is a worker for each
// full share of the folders to read: a batch of them while reads are quick,
// one while they wait. Fewer are the walk's to read as it gets there.
static void WakeWorkers(Session* s)
{
    if (s->stop || !RoomFor(s, s->readReserve, 1)) return;
    int share = s->readsWait ? 1 : (int)BatchSize;
    int most = s->readsWait ? s->mostWorkers : s->quickWorkers;
    int wanted = std::min(ToRead(s) / share, most);
    int busy = (int)s->workers.size() - s->idle + s->waking;
    for (; busy < wanted && s->idle > s->waking; busy++) {
        s->waking++;
        s->work.notify_one();
    }
    if (busy < wanted && (int)s->workers.size() < most) {
        try {
            s->workers.emplace_back(Work, s);
            liveWorkers++;
        } catch (...) {
            s->mostWorkers = s->threads = (int)s->workers.size();   // no more threads to be had
        }
    }
}

// Makes sure one worker is awake for the folders waiting, however few:
// the start folder read early, and tests; lock held.
static void WakeOneWorker(Session* s)
{
    if (s->stop || (int)s->workers.size() > s->idle - s->waking) return;
    if (s->idle > s->waking) {
        s->waking++;
        s->work.notify_one();
        return;
    }
    try {
        s->workers.emplace_back(Work, s);
        liveWorkers++;
    } catch (...) {
        // The walk reads it itself.
    }
}

// The workers have filled the budget: they are ahead of the walk, and one
// fewer may keep them there; lock held.
static void BudgetFilled(Session* s)
{
    if (s->budgetFull) return;
    s->budgetFull = true;
    s->quickWorkers = std::max(1, s->quickWorkers - 1);
}

// Marks the node as being read; lock held.
static void TakeNode(Session* s, Node* node)
{
    if (node->state == Waiting) s->waiting--;
    else AddWork(node, 1);   // ForTheWalk, read by the walk after all
    node->state = Reading;
}

// The sibling after node when it waits and fits the room left: the next
// folder in walk order after one not yet read.
static Node* WaitingSibling(const Session* s, const Node* node)
{
    const Node* parent = node->parent;
    if (!parent || node->index + 1 >= parent->childCount) return nullptr;
    Node* next = parent->children[node->index + 1];
    if (!next || next->state != Waiting) return nullptr;
    return RoomFor(s, std::max(next->wantBytes, s->readReserve), 1) ? next : nullptr;
}

// Takes the earliest waiting folders for a worker's batch, as many as its
// share, within the room left; 0 when there is nothing or no room.
static int TakeBatch(Session* s, Read* batch)
{
    if (!s->root) return 0;
    if (!RoomFor(s, s->readReserve, 1)) {
        BudgetFilled(s);
        return 0;
    }
    int share = s->readsWait ? 1 : std::max(1, std::min((int)BatchSize, ToRead(s) / (int)s->workers.size()));
    int count = 0;
    Node* node = nullptr;
    while (count < share) {
        if (!node || !(node = WaitingSibling(s, node)))
            node = s->root->state == Waiting ? s->root : FindWaiting(s, s->root);
        if (!node) break;
        size_t reserve = std::max(node->wantBytes, s->readReserve);
        TakeNode(s, node);
        Read& read = batch[count++];
        read = Read();
        read.session = s;
        read.node = node;
        read.parentFd = node->parent ? node->parent->fd : -1;
        read.reserved = reserve;
        read.fd = -1;
        s->reservedBytes += reserve;
        s->heldFds++;   // the descriptor it reads through, and may keep
        s->reading++;
    }
    if (count == 0 && ToRead(s) > 0) BudgetFilled(s);
    NoteMostBytes(s);
    return count;
}

// ---- reading --------------------------------------------------------------------

// Opens the node's folder: the start by its path, with its link followed;
// any other relative to its parent's descriptor, never through a link.
static int OpenNode(const Session* s, const Node* node, int parentFd)
{
    if (!node->parent) return open(s->rootPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return openat(parentFd, node->name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// A read asks for more room for its records: granted while the read-ahead
// stays within its bytes.
static int MoreForRead(void* context, size_t bytes)
{
    Read* read = (Read*)context;
    Session* s = read->session;
    std::lock_guard<std::mutex> hold(s->lock);
    size_t more = bytes - read->reserved;
    if (s->heldBytes + s->reservedBytes + more > s->byteBudget) {
        read->wanted = bytes;
        return 0;
    }
    s->reservedBytes += more;
    read->reserved = bytes;
    NoteMostBytes(s);
    return 1;
}

// Reads the node on a worker; no lock held.
static void ReadNode(Read* read)
{
    const Session* s = read->session;
    read->fd = OpenNode(s, read->node, read->parentFd);
    if (read->fd < 0) {
        read->error = errno;
        return;
    }
    ReadAllowance allowance = { read->reserved, MoreForRead, read };
    read->listing = ReadListing(read->fd, &allowance);
    if (!read->listing) {
        read->error = errno;
        close(read->fd);
        read->fd = -1;
        return;
    }
    read->subfolders = CountSubfolders(s, read->node, read->listing);
    if (read->subfolders == 0) {
        close(read->fd);
        read->fd = -1;
    } else {
        // Its first subfolders' nodes, within what the read may take.
        size_t nodes;
        PieceFits(s, read->node, read->listing, 0, PieceFolders, (size_t)-1, &nodes);
        size_t bytes = read->listing->bytes + nodes;
        if (bytes > read->reserved) MoreForRead(read, bytes);
        if (read->reserved > read->listing->bytes)
            read->piece = MakeFirstPiece(s, read->node, read->listing, read->subfolders,
                                         read->reserved - read->listing->bytes);
    }
    listingsRead.fetch_add(1, std::memory_order_relaxed);
}

// What the reads of a batch took off the work of their parent, applied
// above it once for each run of siblings.
struct WorkDone {
    Node* parent = nullptr;
    int reads = 0;
};

// Applies what has been gathered; lock held.
static void ApplyWorkDone(WorkDone* done)
{
    if (done->parent) AddWork(done->parent, -done->reads);
    done->parent = nullptr;
    done->reads = 0;
}

// The node's read leaves no work at it.
static void ReadDone(WorkDone* done, Node* node)
{
    node->unfinished--;
    if (done->parent != node->parent) {
        ApplyWorkDone(done);
        done->parent = node->parent;
    }
    done->reads++;
}

// Puts what a worker read into the tree; lock held.
static void Settle(Session* s, Read* read, WorkDone* done)
{
    Node* node = read->node;
    s->reading--;
    s->reservedBytes -= read->reserved;
    s->heldFds--;
    if (node->dropped || s->stop) {
        free(read->piece.slots);
        free(read->piece.piece);
        if (read->listing) FreeListing(read->listing);
        if (read->fd >= 0) close(read->fd);
        node->state = Unlistable;
        FdNoLongerNeeded(s, node->parent);
        FreeIfDone(s, node);
        return;
    }
    if (read->listing) {
        node->state = Held;
        s->heldListings++;
        s->heldBytes += read->listing->bytes;
        FdNoLongerNeeded(s, node->parent);
        // Its read's share of the work becomes its subfolders' to make, if it has any.
        if (read->subfolders == 0) ReadDone(done, node);
        else node->unfinished--;
        GiveListing(s, node, read->listing, read->fd, read->subfolders);
        if (read->piece.count > 0) JoinPiece(s, node, read->piece);
    } else if (read->error == EFBIG) {
        // Too large for the room left: it waits for more, or for the walk.
        node->state = Waiting;
        node->wantBytes = read->wanted * 2;
        s->waiting++;
    } else {
        // Out of descriptors or memory the walk reads it itself; any other
        // failed open is the walk's own answer.
        bool unlistable = read->error != EMFILE && read->error != ENFILE && read->error != ENOMEM;
        node->state = unlistable ? Unlistable : ForTheWalk;
        node->error = read->error;
        ReadDone(done, node);
        if (unlistable) FdNoLongerNeeded(s, node->parent);
    }
    if (s->walkWaitsFor.load(std::memory_order_relaxed) == node) s->ready.notify_all();
}

// ---- the workers ------------------------------------------------------------------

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
    return (after.sleeps - before.sleeps) * ReadsPerWait >= reads && asleep * WaitShare >= wall &&
           wall >= (long long)reads * SlowReadMicros;
}

// 1 when the walk waits for one of the reads batch[from .. to).
static bool WalkWaitsForOne(const Session* s, const Read* batch, int from, int to)
{
    const Node* waited = s->walkWaitsFor.load(std::memory_order_relaxed);
    for (int i = from; waited && i < to; i++)
        if (batch[i].node == waited) return true;
    return false;
}

// A worker: reads the earliest waiting folders while there is room, until
// stopped. What it read goes into the tree when it takes its next batch,
// or as soon as the walk waits for one of its folders.
static void Work(Session* s)
{
    pthread_setname_np(pthread_self(), "read-ahead");
    Read batch[BatchSize];
    int count = 0, settled = 0;
    bool waited = false;
    std::unique_lock<std::mutex> hold(s->lock);
    for (;;) {
        WorkDone done;
        for (; settled < count; settled++) Settle(s, &batch[settled], &done);
        ApplyWorkDone(&done);
        if (count > 0) s->readsWait = waited;
        if (s->stop) break;
        count = TakeBatch(s, batch);
        settled = 0;
        if (count == 0) {
            s->idle++;
            s->ready.notify_all();   // for AwaitReadAhead
            s->work.wait(hold);
            s->idle--;
            if (s->waking > 0) s->waking--;
            continue;
        }
        WakeWorkers(s);
        hold.unlock();
        ThreadTimes started = TimesSoFar();
        for (int i = 0; i < count; i++) {
            if (workerSeam) workerSeam(batch[i].node->name);
            ReadNode(&batch[i]);
            if (i + 1 < count && WalkWaitsForOne(s, batch, settled, i + 1)) {
                hold.lock();
                WorkDone done;
                for (; settled <= i; settled++) Settle(s, &batch[settled], &done);
                ApplyWorkDone(&done);
                hold.unlock();
            }
        }
        waited = BatchWaited(started, count);
        hold.lock();
    }
}

// ---- sessions -----------------------------------------------------------------------

// The descriptors the read-ahead may hold: what the process may open, less
// a reserve for the rest of it, and never more than MostHeldFds.
static int FdBudget()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return MostHeldFds;
    return (int)std::max<rlim_t>(16, std::min<rlim_t>(MostHeldFds, limit.rlim_cur - std::min<rlim_t>(limit.rlim_cur, ReservedFds)));
}

// Frees the node and everything below it; the workers are gone. The walk's
// listings are the walk's.
static void FreeTree(Node* node)
{
    for (int i = 0; i < node->childCount; i++)
        if (node->children[i]) FreeTree(node->children[i]);
    if (node->state == Held) FreeListing(node->listing);
    if (node->fd >= 0) close(node->fd);
    FreeNode(node);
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
    for (std::thread& worker : s->workers) {
        worker.join();
        liveWorkers--;
    }
    // The walk's listings are its own; the tree's, the tree's.
    for (const WalkFolder& folder : s->walk) {
        for (int i = 0; i < folder.takenCount; i++) s->closed.push_back(folder.taken[folder.takenFirst + i]);
        if (folder.node) s->closed.push_back(folder.node);
        else CloseListing(folder.listing);
    }
    for (Node* node : s->closed) FreeListing(node->listing);
    if (s->root) FreeTree(s->root);
    delete s;
    session = nullptr;
}

// A session reading ahead below path (trimmed), its start waiting to be
// read; NULL with one thread, or without memory.
static Session* BeginSession(const char* path)
{
    int threads = ReadAheadThreads();
    if (threads <= 1) return nullptr;
    size_t length = strlen(path);
    Session* s = new (std::nothrow) Session;
    if (!s) return nullptr;
    memcpy(s->rootPath, path, length + 1);
    s->rules = *nextPlan.rules;
    s->plan = nextPlan;
    s->plan.rules = &s->rules;
    s->listingBudget = listingBudget;
    s->byteBudget = byteBudget;
    s->readReserve = std::min((size_t)SmallReadBytes, byteBudget / 8);
    s->fdBudget = FdBudget();
    s->threads = s->quickWorkers = threads;
    // A count asked for is kept; the machine's grows while reads wait.
    s->mostWorkers = ThreadsAsked() ? threads : (int)MostThreadsWaiting;
    // The walk names the root "" and its entries "/name".
    int walkLength = length == 1 && path[0] == '/' ? 0 : (int)length;
    memcpy(s->walkPath, path, (size_t)walkLength);
    Piece* piece = NewPiece(NodeSize(0));
    if (!piece) {
        delete s;
        return nullptr;
    }
    s->root = MakeNode(PieceNodes(piece), piece, nullptr, "", 0);
    s->root->pathLength = walkLength;
    s->heldBytes += s->root->bytes;
    s->waiting++;
    try {
        s->workers.reserve((size_t)s->mostWorkers);
        s->walk.reserve(64);
        s->closed.reserve(64);
        s->freed.reserve(64);
    } catch (...) {
        FreeTree(s->root);
        delete s;
        return nullptr;
    }
    session = s;
    return s;
}

void StartReadAhead(const char* path)
{
    EndSession();
    char trimmed[PATH_MAX];
    path = WithoutTrailingSlash(path, trimmed);
    if (!path) return;
    Session* s = BeginSession(path);
    if (!s) return;
    std::lock_guard<std::mutex> hold(s->lock);
    WakeOneWorker(s);
}

void PlanReadAhead(const WalkPlan* plan)
{
    // A read-ahead begun before the plan was known reads what this walk
    // may never open: it starts afresh.
    if (session && session->plan.deepestListed != plan->deepestListed) EndSession();
    nextPlan = *plan;
}

// ---- the walk ------------------------------------------------------------------------
//
// The walk takes the lock once for a run of folders, not twice a folder:
// given a folder, it also takes the listings of the next siblings that are
// read already (they are its own from then on), and it hands the folders it
// closed to the tree at its next locked step, freeing their listings after.

// Whether path names the child called name of the walk's folder node: the
// walk's path so far, a '/' and the name.
static bool NamesChild(const Session* s, const Node* node, const char* path, const char* name)
{
    int at = node->pathLength;
    return path[at] == '/' && strcmp(path + at + 1, name) == 0 && memcmp(path, s->walkPath, (size_t)at) == 0;
}

// Puts a listing on the walk's stack, with its node (NULL: read outside the
// tree, held open by Listing.cpp).
static Listing* Enter(Session* s, Listing* listing, Node* node, const char* path)
{
    if (!listing) return nullptr;
    WalkFolder folder = { listing, node, 0, 0, {} };
    try {
        s->walk.push_back(folder);
    } catch (...) {
        // The tree lets it go, and its listing with it.
        if (!node) CloseListing(listing);
        else s->closed.push_back(node);
        if (node == s->root) EndSession();
        errno = ENOMEM;
        return nullptr;
    }
    s->entered++;
    if (node) {
        memcpy(s->walkPath, path, (size_t)node->pathLength);
        if (walkSeam) walkSeam(path);
    }
    return listing;
}

// Wakes the workers a full budget held back, once a batch of reads fits
// again (or half a budget too small for one).
static void WakeIfRoom(Session* s)
{
    size_t bytes = std::min(BatchSize * s->readReserve, s->byteBudget / 2);
    size_t listings = std::min((size_t)BatchSize, std::max((size_t)1, s->listingBudget / 2));
    if (!s->budgetFull || !RoomFor(s, bytes, listings)) return;
    s->budgetFull = false;
    WakeWorkers(s);
}

// The node's listing, read, becomes the walk's; lock held.
static void GiveHeld(Session* s, Node* node)
{
    node->state = Open;
    s->heldListings--;
    s->heldBytes -= node->listing->bytes;
}

// Lets the tree go of the folders the walk closed, and of those it took
// ahead and never entered; lock held. Their listings go into freed, for the
// walk to free once it has let go of the lock.
static void DropClosed(Session* s, std::vector<Listing*>& freed)
{
    for (Node* node : s->closed) {
        freed.push_back(node->listing);
        if (node == s->root) continue;   // freed with the session
        Drop(s, node);
    }
    s->closed.clear();
    WakeIfRoom(s);
}

// Frees the listings of the folders the tree has let go of; no lock held.
static void FreeClosed(std::vector<Listing*>& freed)
{
    for (Listing* listing : freed) FreeListing(listing);
    freed.clear();
}

// Takes the listings of the siblings after node that are read already, as
// the walk will enter them next, into the walk's folder above; lock held.
static void TakeAhead(Session* s, WalkFolder* above, const Node* node)
{
    const Node* parent = node->parent;
    above->takenFirst = above->takenCount = 0;
    for (int i = node->index + 1; i < parent->childCount && above->takenCount < TakenAhead; i++) {
        Node* next = parent->children[i];
        if (!next || next->state != Held) break;
        GiveHeld(s, next);
        above->taken[above->takenCount++] = next;
    }
}

// Hands what the walk took ahead below folder back to the tree, to let go of
// at the next locked step.
static void UntakeAhead(Session* s, WalkFolder* folder)
{
    for (int i = 0; i < folder->takenCount; i++) s->closed.push_back(folder->taken[folder->takenFirst + i]);
    folder->takenCount = 0;
}

// Gives the walk the node's listing, reading it on the walk's thread when no
// worker has; waits for a worker reading it. NULL, errno set, when it can't
// be listed; lock held, and let go.
static Listing* GiveNode(Session* s, Node* node, std::unique_lock<std::mutex>& hold)
{
    // The walk caught up with the workers: they may be one more, once the
    // last one has had its chance.
    if ((node->state == Reading || node->state == Waiting) && node->parent &&
        s->entered - s->enteredAtGrowth >= GrowthFolders) {
        s->quickWorkers = std::min(s->quickWorkers + 1, s->threads);
        s->enteredAtGrowth = s->entered;
    }
    while (node->state == Reading) {
        s->walkWaitsFor = node;
        s->ready.wait(hold);
    }
    s->walkWaitsFor = nullptr;
    if (node->state == Held) {
        GiveHeld(s, node);
        WakeIfRoom(s);
        return node->listing;
    }
    if (node->state == Unlistable) {
        int error = node->error;
        Drop(s, node);
        errno = error;
        return nullptr;
    }
    // Waiting, or left to the walk: read here, relative to the parent's descriptor.
    TakeNode(s, node);
    int parentFd = node->parent ? node->parent->fd : -1;
    size_t room = Room(s);
    bool fdRoom = s->heldFds < s->fdBudget;
    hold.unlock();
    int fd = OpenNode(s, node, parentFd);
    int error = errno;
    Listing* listing = fd >= 0 ? ReadListing(fd) : nullptr;
    if (fd >= 0 && !listing) error = errno;
    // Without room for its descriptor, its subfolders are read outside the
    // tree, by path, as without the read-ahead.
    int subfolders = listing && fdRoom ? CountSubfolders(s, node, listing) : 0;
    if (fd >= 0 && subfolders == 0) {
        close(fd);
        fd = -1;
    }
    PieceMade piece;
    if (subfolders > 0) piece = MakeFirstPiece(s, node, listing, subfolders, room);
    hold.lock();
    if (subfolders == 0) AddWork(node, -1);
    else node->unfinished--;   // its subfolders to make take its read's place
    node->state = listing ? Open : Unlistable;
    FdNoLongerNeeded(s, node->parent);
    if (!listing) {
        if (fd >= 0) close(fd);
        Drop(s, node);
        errno = error;
        return nullptr;
    }
    GiveListing(s, node, listing, fd, subfolders);
    if (piece.count > 0) JoinPiece(s, node, piece);
    WakeWorkers(s);
    return listing;
}

// The child of the walk's innermost open folder that path names, passing by
// the children before it; NULL when the read-ahead has no such child. Lock held.
static Node* ChildFor(Session* s, Node* top, const char* path)
{
    size_t length = strlen(path);
    int at = top->pathLength;
    if (length <= (size_t)at + 1 || path[at] != '/' || memcmp(path, s->walkPath, (size_t)at) != 0) return nullptr;
    const char* name = path + at + 1;
    if (strchr(name, '/')) return nullptr;
    for (;;) {
        if (top->walkCursor == top->childCount &&
            (top->made == top->subfolders || MakePiece(s, top, PieceFolders, true) == 0))
            return nullptr;
        Node* child = top->children[top->walkCursor];
        // A child let go already (taken ahead and passed by) is no child any more.
        int order = child && !child->dropped ? strcmp(child->name, name) : -1;
        if (order > 0) return nullptr;
        top->walkCursor++;
        if (order == 0) return child;
        if (child) Drop(s, child);
    }
}

// The walk's start: a read-ahead started for it is taken up, another ended.
static Listing* OpenStart(const char* path)
{
    char trimmed[PATH_MAX];
    const char* start = WithoutTrailingSlash(path, trimmed);
    if (!start) return OpenListing(path, 1);
    if (session && strcmp(session->rootPath, start) != 0) EndSession();
    Session* s = session ? session : BeginSession(start);
    if (!s) return OpenListing(path, 1);
    std::unique_lock<std::mutex> hold(s->lock);
    Listing* listing = GiveNode(s, s->root, hold);
    hold.unlock();
    if (!listing) {
        int error = errno;
        EndSession();
        errno = error;
        return nullptr;
    }
    return Enter(s, listing, s->root, start);
}

Listing* OpenWalkFolder(const char* path, int followLink)
{
    Session* s = session;
    if (followLink && (!s || s->walk.empty())) return OpenStart(path);
    if (!s || s->walk.empty()) return OpenListing(path, followLink);
    WalkFolder* top = &s->walk.back();
    Node* node = top->node;
    if (!node) return Enter(s, OpenListing(path, 0), nullptr, path);   // outside the tree
    // The next folder taken ahead, without the lock.
    if (top->takenCount > 0) {
        Node* next = top->taken[top->takenFirst];
        if (NamesChild(s, node, path, next->name)) {
            top->takenFirst++;
            top->takenCount--;
            node->walkCursor = next->index + 1;
            return Enter(s, next->listing, next, path);
        }
        UntakeAhead(s, top);
    }
    std::vector<Listing*>& freed = s->freed;
    std::unique_lock<std::mutex> hold(s->lock);
    DropClosed(s, freed);
    Node* child = ChildFor(s, node, path);
    Listing* listing = child ? GiveNode(s, child, hold) : nullptr;
    int error = errno;
    if (listing) TakeAhead(s, top, child);
    hold.unlock();
    FreeClosed(freed);
    if (!child) return Enter(s, OpenListing(path, 0), nullptr, path);   // not in the tree
    errno = error;
    return Enter(s, listing, child, path);
}

void CloseWalkFolder(Listing* listing)
{
    Session* s = session;
    auto open = s ? std::find_if(s->walk.rbegin(), s->walk.rend(),
                                 [listing](const WalkFolder& folder) { return folder.listing == listing; })
                  : std::vector<WalkFolder>::reverse_iterator();
    if (!s || open == s->walk.rend()) {
        CloseListing(listing);
        return;
    }
    size_t from = (size_t)(s->walk.rend() - open) - 1;
    bool leftTheStart = false;
    for (size_t i = s->walk.size(); i-- > from;) {
        WalkFolder& folder = s->walk[i];
        UntakeAhead(s, &folder);
        if (!folder.node) CloseListing(folder.listing);
        else s->closed.push_back(folder.node);
        leftTheStart = leftTheStart || folder.node == s->root;
    }
    s->walk.resize(from);
    if (leftTheStart) EndSession();
}

void ForgetAheadListing(const char* path)
{
    Session* s = session;
    if (!s || s->walk.empty()) return;
    WalkFolder* top = &s->walk.back();
    if (!top->node) return;   // read outside the tree: nothing of it was read ahead
    UntakeAhead(s, top);
    std::vector<Listing*>& freed = s->freed;
    std::unique_lock<std::mutex> hold(s->lock);
    DropClosed(s, freed);
    // Let go of, it is no child any more: the walk reads it outside the tree.
    Node* node = top->node;
    for (int i = node->walkCursor; i < node->childCount; i++) {
        Node* child = node->children[i];
        if (child && NamesChild(s, node, path, child->name)) Drop(s, child);
    }
    hold.unlock();
    FreeClosed(freed);
}

// ---- for tests ---------------------------------------------------------------------------

void AwaitReadAhead()
{
    Session* s = session;
    if (!s) return;
    std::unique_lock<std::mutex> hold(s->lock);
    if (ToRead(s) > 0) WakeOneWorker(s);
    s->ready.wait(hold, [s] { return s->reading == 0 && s->waking == 0 && s->idle == (int)s->workers.size(); });
}

size_t ListingsReadAhead()
{
    return listingsRead.load(std::memory_order_relaxed);
}

size_t MostBytesReadAhead()
{
    return mostBytes.exchange(0, std::memory_order_relaxed);
}

int ReadAheadWorkers()
{
    return liveWorkers.load(std::memory_order_relaxed);
}

void SetReadAheadSeam(void (*seam)(const char* path))
{
    walkSeam = seam;
}

void SetReadAheadWorkerSeam(void (*seam)(const char* name))
{
    workerSeam = seam;
}
