#include "FakePort.h"
#include <algorithm>
#include <memory>
#include <string.h>
#include "Commands.h"
#include "History.h"
#include "LongWork.h"
#include "RecyclePath.h"
#include "SetAside.h"

// StartFakeCore replaces this object whole, so a node pointer got from Find must not be kept
// across a restart.
FakeWorld fake;

// Static, because AttachCore gets the addresses of both, and they have to stay valid after
// StartFakeCore returns.
static CoreState state;
static Port table;

namespace {

// A listing's entries as they stood when it was opened, "." and ".." first
// but in a root.
struct FakeListing {
    int id;                     // the listed folder's
    // The name pointers hold only while names does not grow, so names is filled completely before
    // the first entry is made.
    std::vector<FolderEntry> entries;
    Texts names;                // entries[i].name points into names[i]
    size_t next;
    // How many entries come before the listing fails; a negative number means it does not fail.
    int breakAfter;
    int delivered;              // entries given, "." and ".." not counted
};

// The listings handed out and not yet closed. CloseListing checks a handle against it, and
// StartFakeCore frees what a test left open.
std::vector<FakeListing*> openListingObjects;

// Folds only a to z, byte by byte. Bytes of other UTF-8 characters have to match exactly.
bool SameAsciiCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = (char)(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = (char)(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// Copies text and its NUL into buffer (size bytes); its length, or -1 when it does not fit.
int CopyOut(const std::string& text, char* buffer, int size)
{
    // The NUL needs room too: "abc" fits in 4 bytes and not in 3. The cast to a signed type keeps
    // a negative size from turning into a huge one.
    if ((long long)text.size() >= size) return -1;
    memcpy(buffer, text.c_str(), text.size() + 1);
    return (int)text.size();
}

// Folders and files.

void BeginWalk(const WalkPlan* plan)
{
    fake.plans.push_back(*plan);
}

void* OpenListing(char* path, int length, int followLink)
{
    if (path[length] != fake.rules.separator || path[length + 1] != 0)
        fake.Fault("openListing: the path does not end in a separator and a NUL");
    std::string key = fake.Key(std::string(path, length + 1));
    if (fake.hook) fake.hook(BeforeListing, key);
    fake.listings.push_back(key);
    fake.listingFollows.push_back(followLink);
    fake.Note("listing", key);
    // The shell may use the two bytes behind the separator while it opens the listing.
    path[length + 1] = '*';
    path[length + 2] = '?';
    path[length + 1] = 0;

    std::string folderKey = fake.Resolve(key);
    FakeNode* node = fake.Find(folderKey);
    if (node && node->kind == FakeNode::Link) {
        folderKey = fake.Resolve(node->target);
        node = followLink ? fake.Find(folderKey) : nullptr;
    }
    if (!node || node->kind != FakeNode::Folder || node->unlistable) return nullptr;
    FakeListing* listing = new FakeListing();
    listing->id = node->id;
    bool isRoot = !folderKey.empty() && fake.RootLength(folderKey) == folderKey.size();
    if (!isRoot) listing->names = { ".", ".." };
    size_t dots = listing->names.size();
    for (const std::string& name : node->names) listing->names.push_back(name);
    for (size_t i = 0; i < listing->names.size(); i++) {
        FakeNode* child = i < dots ? nullptr : fake.Find(fake.Child(folderKey, listing->names[i]));
        int isFolder = i < dots || (child && child->kind == FakeNode::Folder);
        int isFile = child && child->kind == FakeNode::File;
        listing->entries.push_back(FolderEntry{ listing->names[i].c_str(), isFolder, isFile });
    }
    listing->next = 0;
    listing->breakAfter = node->breakAfter;
    listing->delivered = 0;
    openListingObjects.push_back(listing);
    fake.openListings++;
    return listing;
}

// Every folder of the world is on one volume, and its id is who it is.
void ListingFolder(void* handle, FolderId* id)
{
    id->volume = FakeVolume;
    id->file = (uint64_t)((FakeListing*)handle)->id + 1;
}

// The name given out points into the listing, so it is good only until CloseListing.
int NextEntry(void* handle, FolderEntry* entry)
{
    FakeListing* listing = (FakeListing*)handle;
    bool atEnd = listing->next >= listing->entries.size();
    const FolderEntry* next = atEnd ? nullptr : &listing->entries[listing->next];
    // The dot entries are not counted. With breakAfter 2 and exactly two files, the dots and both
    // files come, and the next call gives ListingBroken instead of ListingEnd. As next does not
    // move then, asking again gives the same answer.
    bool isDot = next && next->isFolder && (strcmp(next->name, ".") == 0 || strcmp(next->name, "..") == 0);
    // The break comes after "." and "..", and also where the end would.
    if (!isDot && listing->breakAfter >= 0 && listing->delivered >= listing->breakAfter) return ListingBroken;
    if (atEnd) return ListingEnd;
    if (!isDot) listing->delivered++;
    listing->next++;
    *entry = *next;
    return ListingEntry;
}

int ListingError()
{
    return 0;
}

void CloseListing(void* handle)
{
    // Looked up by address before anything is freed, so a second close of the same listing is a
    // fault and not a double delete.
    auto at = std::find(openListingObjects.begin(), openListingObjects.end(), (FakeListing*)handle);
    if (at == openListingObjects.end()) {
        fake.Fault("closeListing: a listing that is not open");
        return;
    }
    openListingObjects.erase(at);
    delete (FakeListing*)handle;
    fake.openListings--;
}

// What the path names, a link at its end followed as stat does.
int PathKindOf(const char* path)
{
    // A link whose target does not exist ends up as PathMissing.
    FakeNode* node = fake.Find(path);
    if (node && node->kind == FakeNode::Link) node = fake.Find(node->target);
    if (!node) return PathMissing;
    return node->kind == FakeNode::Folder ? PathFolder : PathFile;
}

// A folder opened for deletion: the path its line named and who it was.
struct FakeDeletion {
    const char* path;
    std::string key;
    int id;
    std::string asideKey;       // its set-aside folder, made by this deletion; empty: none
    Texts setAside;             // where the files set aside came from, in the folder
    std::string trashKey;       // where the trash holds it; empty: nowhere
    Texts trashed;              // the paths the trash took with it
    int faultReason;            // why the last step failed
};

// Why the last opening that opened nothing did so.
int openFault = LeftGone;

// The identity a folder of the world has: its volume and who it is.
FolderId IdOf(const FakeNode* node)
{
    FolderId id = {};
    if (node) {
        id.volume = FakeVolume;
        id.file = (uint64_t)node->id + 1;
    }
    return id;
}

// 1 when id is not known or names node.
bool Matches(const FolderId& id, const FakeNode* node)
{
    if (id.volume == 0 && id.file == 0) return true;
    FolderId actual = IdOf(node);
    return actual.volume == id.volume && actual.file == id.file;
}

// The key of the set-aside folder of the folder at key, beside it.
std::string AsideKeyOf(const std::string& key)
{
    // The world's names have no length limit of their own.
    std::string name = fake.NameIn(fake.Parent(key), key);
    std::vector<char> aside(name.size() + PathCapacity);
    if (SetAsideFolderName(&fake.rules, name.data(), (int)name.size(), aside.data(), (int)aside.size(),
                           (int)aside.size() - 1) < 0)
        return "";
    return fake.Child(fake.Parent(key), aside.data());
}

// The folders open for deletion, the line's first and then each one a
// subfolder of the one before, opened and closed last first.
std::vector<std::unique_ptr<FakeDeletion>> deletions;

// The key of the folder being deleted, wherever it has gone.
std::string KeyOfDeletion(const FakeDeletion& deletion)
{
    return fake.KeyOf(deletion.id);
}

// A new open deletion of the folder at key, on top of those open.
FakeDeletion* PushDeletion(const char* path, const std::string& key, int id)
{
    deletions.emplace_back(new FakeDeletion());
    FakeDeletion* deletion = deletions.back().get();
    deletion->path = path;
    deletion->key = key;
    deletion->id = id;
    deletion->faultReason = LeftGone;
    fake.openDeletions++;
    return deletion;
}

// Opens the line's folder, itself and never a link to one, and only while
// every identity the line knows is the one met: the start's, the parent's
// and the folder's.
void* OpenDeletion(const DeletionLine* line)
{
    const char* path = line->path;
    int length = line->length;
    if (path[length] != 0 || path[length + 1] != 0) fake.Fault("openDeletion: the path is not followed by two NULs");
    if (fake.openDeletions != 0) fake.Fault("openDeletion: another line's deletion is still open");
    fake.deletionStarts.push_back(line->startLength);
    std::string key = fake.Key(std::string(path, length));
    openFault = LeftGone;
    if (line->startLength < length && !Matches(line->start, fake.Find(fake.Resolve(std::string(path, line->startLength))))) {
        openFault = LeftMoved;
        return nullptr;
    }
    std::string parentKey = fake.Resolve(fake.Parent(key));
    auto at = fake.nodes.find(fake.Child(parentKey, fake.NameIn(fake.Parent(key), key)));
    if (fake.Parent(key).empty() || at == fake.nodes.end() || at->second.kind != FakeNode::Folder) return nullptr;
    if (!Matches(line->origin.parent, fake.Find(parentKey)) || !Matches(line->origin.folder, &at->second)) {
        openFault = LeftMoved;
        return nullptr;
    }
    return PushDeletion(path, at->first, at->second.id);
}

// A subfolder of an open deletion's folder, itself and never a link to one.
void* OpenChild(void* handle, const char* name)
{
    const FakeDeletion& parent = *(FakeDeletion*)handle;
    openFault = LeftGone;
    std::string parentKey = KeyOfDeletion(parent);
    if (parentKey.empty()) return nullptr;
    std::string key = fake.Child(parentKey, name);
    auto at = fake.nodes.find(key);
    if (at == fake.nodes.end() || at->second.kind != FakeNode::Folder) return nullptr;
    if (fake.hook) fake.hook(BeforeOpenChild, key);
    return PushDeletion(parent.path, key, at->second.id);
}

void CloseDeletion(void* handle)
{
    if (deletions.empty() || deletions.back().get() != handle) {
        fake.Fault("closeDeletion: not the deletion opened last");
        return;
    }
    deletions.pop_back();
    fake.openDeletions--;
}

// The folder's listing wherever it is now; its handle still reads it there.
void* ListDeletion(void* handle)
{
    FakeDeletion& deletion = *(FakeDeletion*)handle;
    std::string key = KeyOfDeletion(deletion);
    if (fake.hook) fake.hook(BeforeListing, deletion.key);
    key = KeyOfDeletion(deletion);
    fake.Note("listing", deletion.key);
    FakeNode* node = key.empty() ? nullptr : &fake.nodes[key];
    if (!node || node->unlistable) {
        deletion.faultReason = LeftUnreadable;
        return nullptr;
    }
    FakeListing* listing = new FakeListing();
    listing->id = node->id;
    for (const std::string& name : node->names) listing->names.push_back(name);
    for (size_t i = 0; i < listing->names.size(); i++) {
        FakeNode* child = fake.Find(fake.Child(key, listing->names[i]));
        listing->entries.push_back(FolderEntry{ listing->names[i].c_str(), child && child->kind == FakeNode::Folder,
                                                child && child->kind == FakeNode::File });
    }
    listing->next = 0;
    listing->breakAfter = node->breakAfter;
    listing->delivered = 0;
    openListingObjects.push_back(listing);
    fake.openListings++;
    return listing;
}

// The rules' own test on Win32; on POSIX a path under the trash folder.
int InsideTrash(void* handle)
{
    FakeDeletion& deletion = *(FakeDeletion*)handle;
    if (fake.rules.driveRoots) return IsInsideRecycleBin(deletion.path);
    return deletion.key.compare(0, fake.posixTrashPrefix.size(), fake.posixTrashPrefix) == 0;
}

// As rmdir at the folder's name: only the empty folder opened, never a root.
int RemoveDeletion(void* handle)
{
    FakeDeletion& deletion = *(FakeDeletion*)handle;
    if (fake.hook) fake.hook(BeforeRemoveFolder, deletion.key);
    fake.Note("remove", deletion.key);
    auto at = fake.nodes.find(deletion.key);
    if (at == fake.nodes.end() || at->second.id != deletion.id) {
        deletion.faultReason = LeftGone;
        return 0;
    }
    if (!at->second.names.empty()) {
        deletion.faultReason = LeftNotEmpty;
        return 0;
    }
    if (!fake.removalLeaves) fake.Remove(deletion.key);
    return 1;
}

// Win32's recycle bin takes what the path names, out of reach; POSIX's trash
// takes the folder opened into a folder of its own, where it can be looked at.
int TrashDeletion(void* handle)
{
    FakeDeletion& deletion = *(FakeDeletion*)handle;
    if (fake.hook) fake.hook(BeforeRecycle, deletion.key);
    fake.Note("recycle", deletion.key);
    deletion.faultReason = LeftTrashRefused;
    if (fake.recycleBehaviour == RecycleRefuses) return TrashRefused;
    if (fake.recycleBehaviour == RecycleLeaves) return TrashHandedOver;
    auto at = fake.nodes.find(deletion.key);
    if (at == fake.nodes.end() || (!fake.rules.driveRoots && at->second.id != deletion.id)) return TrashRefused;
    for (const auto& node : fake.nodes)
        if (node.first == deletion.key || node.first.compare(0, deletion.key.size() + 1, deletion.key + fake.rules.separator) == 0)
            deletion.trashed.push_back(node.first);
    fake.trash.insert(fake.trash.end(), deletion.trashed.begin(), deletion.trashed.end());
    if (fake.rules.driveRoots) {
        fake.Remove(deletion.key);
        return TrashHandedOver;
    }
    deletion.trashKey = fake.Child(fake.Key("/$trash"), std::to_string(deletion.id));
    fake.Move(deletion.key, deletion.trashKey);
    return TrashMoved;
}

int UntrashDeletion(void* handle)
{
    FakeDeletion& deletion = *(FakeDeletion*)handle;
    if (fake.hook) fake.hook(BeforeUntrash, deletion.key);
    fake.Note("untrash", deletion.key);
    if (deletion.trashKey.empty() || fake.nodes.count(deletion.key)) return 0;
    fake.Move(deletion.trashKey, deletion.key);
    for (const std::string& path : deletion.trashed)
        fake.trash.erase(std::find(fake.trash.begin(), fake.trash.end(), path));
    deletion.trashKey.clear();
    return 1;
}

// Moves the folder's file into its set-aside folder beside it, made for
// the first file; one already there is not the deletion's own.
int SetAsideFile(void* handle, const char* name)
{
    FakeDeletion& deletion = *(FakeDeletion*)handle;
    std::string key = KeyOfDeletion(deletion);
    if (fake.hook) fake.hook(BeforeSetAside, deletion.key);
    fake.Note("setAside", fake.Child(deletion.key, name));
    key = KeyOfDeletion(deletion);
    deletion.faultReason = LeftRefused;
    std::string file = key.empty() ? "" : fake.Child(key, name);
    auto at = fake.nodes.find(file);
    // Only a regular file is set aside; a folder or a link in its place is not.
    if (key.empty() || at == fake.nodes.end() || at->second.kind != FakeNode::File) return 0;
    if (deletion.asideKey.empty()) {
        std::string aside = AsideKeyOf(key);
        if (aside.empty() || fake.nodes.count(aside)) return 0;
        fake.AddFolder(aside);
        deletion.asideKey = aside;
    }
    fake.Move(file, fake.Child(deletion.asideKey, name));
    deletion.setAside.push_back(file);
    return 1;
}

// Moves what the set-aside folder at aside holds back into the folder at
// key under the same names, and removes it once it is empty; 1 when it is gone.
static int EmptyAsideInto(const std::string& aside, const std::string& key)
{
    FakeNode* node = fake.Find(aside);
    if (!node) return 1;
    for (const std::string& name : Texts(node->names))
        if (!key.empty() && !fake.nodes.count(fake.Child(key, name))) fake.Move(fake.Child(aside, name), fake.Child(key, name));
    if (!fake.Find(aside)->names.empty()) return 0;
    fake.Remove(aside);
    return 1;
}

// Back into the folder, wherever it is now; where it can't go, it stays beside.
void PutBackFile(void* handle)
{
    FakeDeletion& deletion = *(FakeDeletion*)handle;
    for (const std::string& file : deletion.setAside) fake.Note("putBack", file);
    if (deletion.asideKey.empty()) return;
    EmptyAsideInto(deletion.asideKey, KeyOfDeletion(deletion));
    deletion.asideKey.clear();
}

void DropSetAside(void* handle)
{
    FakeDeletion& deletion = *(FakeDeletion*)handle;
    for (const std::string& file : deletion.setAside) fake.Note("drop", file);
    if (!deletion.asideKey.empty()) fake.Remove(deletion.asideKey);
    deletion.asideKey.clear();
}

// A stopped deletion's set-aside folder beside the opened folder: its files go back in.
int RestoreAside(void* handle)
{
    FakeDeletion& deletion = *(FakeDeletion*)handle;
    std::string key = KeyOfDeletion(deletion);
    std::string aside = key.empty() ? "" : AsideKeyOf(key);
    FakeNode* node = aside.empty() ? nullptr : fake.Find(aside);
    if (!node || node->kind != FakeNode::Folder) return AsideNone;
    fake.Note("restore", aside);
    bool held = !node->names.empty();
    if (!EmptyAsideInto(aside, key)) return AsideKept;
    return held ? AsideRestored : AsideCleared;
}

// The opened folder is a set-aside folder whose folder is gone: its files
// go, each one a file of a name a deletion sets aside, and then it does.
int FinishAside(void* handle, const JunkList* junk)
{
    FakeDeletion& deletion = *(FakeDeletion*)handle;
    std::string key = KeyOfDeletion(deletion);
    FakeNode* node = key.empty() ? nullptr : fake.Find(key);
    if (!node) return 0;
    for (const std::string& name : node->names) {
        FakeNode* file = fake.Find(fake.Child(key, name));
        if (!file || file->kind != FakeNode::File || !IsSetAsideFileName(name.c_str(), junk)) return 0;
    }
    fake.Note("finish", key);
    fake.Remove(key);
    return 1;
}

int DeletionFault(void* folder, int* error)
{
    *error = 0;
    return folder ? ((FakeDeletion*)folder)->faultReason : openFault;
}

int DeletionGone(void* handle)
{
    FakeDeletion& deletion = *(FakeDeletion*)handle;
    return KeyOfDeletion(deletion).empty();
}

// Every folder has the world's times; anything else has none.
int FolderTimes(const char* path, LocalTime times[3])
{
    if (PathKindOf(path) != PathFolder) return 0;
    for (int i = 0; i < 3; i++) times[i] = fake.times[i];
    return 1;
}

// The result list.

bool IsLine(int index)
{
    return index >= 0 && index < (int)fake.lines.size();
}

int ListAppend(const char* text, int length, const LineFolder* origin)
{
    if (text[length] != 0) fake.Fault("listAppend: the text does not end at its length");
    fake.lines.push_back(FakeLine{ std::string(text, length), 0, *origin });
    fake.Note("line+", fake.lines.back().text);
    return (int)fake.lines.size() - 1;
}

void ListSetFolders(int index, uint32_t folders)
{
    if (IsLine(index)) fake.lines[(size_t)index].origin.folders = folders;
}

int ListFolder(int index, LineFolder* origin)
{
    if (!IsLine(index)) return 0;
    *origin = fake.lines[(size_t)index].origin;
    return 1;
}

// What the core tells, by the names of its kinds and reasons.
void TellOutcome(const Outcome* outcome)
{
    static const char* const kinds[] = { "left", "unlistable", "broken", "long", "restored", "finished" };
    static const char* const reasons[] = { "gone", "moved", "not-empty", "unreadable", "refused", "trash-refused",
                                           "in-trash", "in-place" };
    std::string text = kinds[outcome->kind];
    if (outcome->kind == OutcomeLeft) text += std::string(" ") + reasons[outcome->reason];
    text += " " + std::string(outcome->path, (size_t)outcome->length);
    if (outcome->name) text += fake.rules.separator + std::string(outcome->name);
    fake.outcomes.push_back(text);
}

int ListCount()
{
    return (int)fake.lines.size();
}

int ListTextLength(int index)
{
    return IsLine(index) ? (int)fake.lines[index].text.size() : -1;
}

// Gives -1 both for a missing line and for a buffer that is too small; ListTextLength tells the
// two apart.
int ListText(int index, char* buffer, int size)
{
    return IsLine(index) ? CopyOut(fake.lines[index].text, buffer, size) : -1;
}

int ListRemove(int index)
{
    if (!IsLine(index)) return -1;
    fake.Note("line-", fake.lines[index].text);
    fake.lines.erase(fake.lines.begin() + index);
    // Only a caret past the end moves: with three lines and the caret on 2, removing one puts it
    // on 1, and removing the only line gives -1.
    if (fake.caret >= (int)fake.lines.size()) fake.caret = (int)fake.lines.size() - 1;
    return (int)fake.lines.size();
}

void ListClear()
{
    fake.lines.clear();
    fake.caret = -1;
    fake.Note("clear", "");
}

int ListSelected(int index)
{
    return IsLine(index) ? fake.lines[index].selected : -1;
}

void ListSelect(int index, int on)
{
    if (!IsLine(index)) {
        fake.Fault("listSelect: no line " + std::to_string(index));
        return;
    }
    // Stored as 0 or 1 whatever on holds, because ListSelectedCount adds these values up.
    fake.lines[index].selected = on != 0;
    fake.Note("select", std::to_string(index) + (on ? " on" : " off"));
}

int ListSelectedCount()
{
    int count = 0;
    for (const FakeLine& line : fake.lines) count += line.selected;
    return count;
}

void ListSetCaret(int index)
{
    // A missing line is ignored here, where ListSelect calls it a fault.
    if (!IsLine(index)) return;
    fake.caret = index;
    fake.Note("caret", std::to_string(index));
}

void ListSetExtent(int pixels)
{
    fake.extent = pixels;
    fake.Note("extent", std::to_string(pixels));
}

// Measures bytes, not characters, so a two-byte UTF-8 letter counts as two widths.
int ListTextWidth(const char*, int length)
{
    return FakeByteWidth * length;
}

void FocusList()
{
    fake.listFocused++;
}

// The folder text and its history.

int FolderText(char* buffer, int size)
{
    return CopyOut(fake.folderText, buffer, size);
}

void SetFolderText(const char* text)
{
    fake.folderText = text;
    fake.Note("folder", text);
}

void PostFolderText(int passes)
{
    // Only queued; the refresh itself runs when the test calls DeliverPosts.
    fake.posted.push_back(passes);
    fake.Note("post", std::to_string(passes));
}

// As a combo box looks for an entry: the first that equals text in any ASCII case.
int HistoryFind(const char* text)
{
    for (size_t i = 0; i < fake.history.size(); i++)
        if (SameAsciiCase(fake.history[i], text)) return (int)i;
    return -1;
}

void HistoryInsert(int index, const char* text)
{
    if (index < 0 || index > (int)fake.history.size()) {
        fake.Fault("historyInsert: no place " + std::to_string(index));
        return;
    }
    fake.history.insert(fake.history.begin() + index, text);
    // Keeps the current entry on the same text: with 1 current, an insertion at 0 or 1 makes it 2.
    // With none current, -1 stays -1.
    if (fake.historyCurrent >= index) fake.historyCurrent++;
    fake.Note("history+", std::to_string(index) + " " + text);
}

int HistoryAppend(const char* text)
{
    // Goes behind the current entry, so its index needs no change. Nothing is logged.
    fake.history.push_back(text);
    return (int)fake.history.size() - 1;
}

void HistoryRemove(int index)
{
    if (index < 0 || index >= (int)fake.history.size()) return;
    fake.Note("history-", std::to_string(index) + " " + fake.history[index]);
    fake.history.erase(fake.history.begin() + index);
    // Removing the current entry leaves none current; later entries move up by one, and so does a
    // current one among them. The folder text stays.
    if (fake.historyCurrent == index) fake.historyCurrent = -1;
    else if (fake.historyCurrent > index) fake.historyCurrent--;
}

// Two different failures: NoSuchItem for an index outside the history, ItemTooLong for a text that
// does not fit with its NUL.
int HistoryText(int index, char* buffer, int size)
{
    if (index < 0 || index >= (int)fake.history.size()) return NoSuchItem;
    int length = CopyOut(fake.history[index], buffer, size);
    return length < 0 ? ItemTooLong : length;
}

int HistoryCurrent()
{
    return fake.historyCurrent;
}

// As a combo box picks an entry: its text becomes the folder text.
void HistorySelect(int index)
{
    // An index such as -1 drops the pick but leaves the folder text as it was.
    if (index < 0 || index >= (int)fake.history.size()) {
        fake.historyCurrent = -1;
        return;
    }
    fake.historyCurrent = index;
    fake.folderText = fake.history[index];
}

// The window.

void SetStatus(const char* text)
{
    fake.status = text;
    fake.Note("status", text);
}

void EnableDelete(int on)
{
    fake.deleteEnabled = on;
    fake.Note("enable", std::to_string(on));
}

void SetSearchCaption(const char* text)
{
    fake.searchCaption = text;
    fake.Note("searchCaption", text);
}

void SetDeleteCaption(const char* text)
{
    fake.deleteCaption = text;
    fake.Note("deleteCaption", text);
}

void ShowOptionBoxes(int dsktpIni, int oneStage)
{
    fake.dsktpIniBox = dsktpIni;
    fake.oneStageBox = oneStage;
    fake.Note("boxes", std::to_string(dsktpIni) + " " + std::to_string(oneStage));
}

void ApplyTopMost(int on)
{
    fake.topMost = on;
    fake.Note("topMost", std::to_string(on));
}

void ActivateTip(int on)
{
    fake.tipActive = on;
    fake.Note("tipActive", std::to_string(on));
}

void RemoveTip()
{
    // -1 means that no line has a tip.
    fake.tipLine = -1;
    fake.tipText.clear();
    fake.Note("tip-", "");
}

void AddTip(int index, const char* text)
{
    fake.tipLine = index;
    fake.tipText = text;
    fake.Note("tip+", std::to_string(index));
}

// Long work.

void HoldPainting()
{
    // Counted apart from the releases, so a test can compare the two numbers.
    fake.holds++;
    fake.Note("hold", "");
}

void ReleasePainting(int withScrollBars)
{
    fake.releases++;
    if (withScrollBars) fake.releasesWithScrollBars++;
    fake.Note("release", std::to_string(withScrollBars));
}

// Counts the step and asks the test's script what it meets.
int PumpStepOf()
{
    // Steps count from 1 after a start if the counter begins at 0. The script runs before the step
    // is logged, so events it causes stand ahead of their "pump" event.
    int step = ++fake.pumpSteps;
    int met = fake.pump ? fake.pump(step) : PumpGoOn;
    fake.Note("pump", std::to_string(step));
    return met;
}

void Pause(int milliseconds)
{
    // Does not wait; the length is only recorded.
    fake.pauses.push_back(milliseconds);
    fake.Note("pause", std::to_string(milliseconds));
}

uint32_t ClockMs()
{
    // Time passes only by being asked for: from 100 with a step of 10, two calls give 110 and 120.
    fake.clock += fake.clockStep;
    return fake.clock;
}

int ShiftDown()
{
    return fake.shift;
}

// The desktop.

void OpenFolderWindow(const char* path)
{
    fake.opened.push_back(path);
    fake.Note("open", path);
}

void RevealFolder(const char* path)
{
    fake.revealed.push_back(path);
    fake.Note("reveal", path);
}

// size includes the NUL. The block belongs to the world and is good until the next call, which
// reuses it; null means the clipboard could not be had. The earlier clipboard text stays until
// EndClipboardText.
char* BeginClipboardText(int size)
{
    fake.clipboardPaths.clear();
    if (fake.clipboardFails || size <= 0) return nullptr;
    fake.clipboardBlock.assign((size_t)size, 0);
    return fake.clipboardBlock.data();
}

void AddClipboardPath(const char* path, int length)
{
    fake.clipboardPaths.push_back(std::string(path, (size_t)length));
}

// The Win32 shell hands on the text up to its NUL, another shell up to its
// length: both must say the same.
void EndClipboardText(char* block, int length)
{
    // A length equal to the size is refused because the NUL needs the last byte: a block of 6
    // holds at most 5 bytes of text.
    if (block != fake.clipboardBlock.data() || length < 0 || length >= (int)fake.clipboardBlock.size()) {
        fake.Fault("endClipboardText: not the block, or a length past its end");
        return;
    }
    // Differs when a NUL stands inside the text, or when something follows the text at length.
    if ((int)strlen(block) != length) fake.Fault("endClipboardText: the NUL does not stand at the length");
    fake.clipboard.assign(block, (size_t)length);
    fake.clipboardPuts++;
    fake.Note("clipboard", fake.clipboard);
}

// The folder dialog gives chosenFolder, or is cancelled when there is none.
int ChooseFolder(int preselect, char* path, int size)
{
    fake.choosePreselect = preselect;
    if (fake.chosenFolder.empty()) return 0;
    // A path that does not fit gives 0, just as a cancelled dialog does.
    return CopyOut(fake.chosenFolder, path, size) >= 0;
}

// Posted as a click gives it.
void PostCommand(unsigned id, int arg)
{
    const int code = NotifyClicked;
    // Waits in the queue until DeliverCommands; nothing is carried out during the call.
    fake.postedCommands.push_back(FakeCommand{ id, code, arg });
    fake.Note("command", std::to_string(id) + " " + std::to_string(code) + " " + std::to_string(arg));
}

void RequestClose()
{
    fake.closeRequests++;
    fake.Note("close", "");
}

void OpenHelp()
{
    fake.helpOpened++;
    fake.Note("help", "");
}

void ShowAbout()
{
    fake.aboutShown++;
    fake.Note("about", "");
}

// Gives at most size bytes of the file, as a read of that many does.
// The junk list's file beside the settings file: absent, or junkBytes.
int ReadJunkFile(uint8_t* buffer, int size)
{
    if (!fake.junkFileThere) return -1;
    int count = (int)std::min(fake.junkBytes.size(), (size_t)size);
    memcpy(buffer, fake.junkBytes.data(), (size_t)count);
    return count;
}

int WriteJunkFile(const uint8_t* data, int size)
{
    fake.junkFileThere = 1;
    fake.junkBytes.assign((const char*)data, (size_t)size);
    fake.junkWrites++;
    return 1;
}

// The dialog shows the list's text and gives what the test put in junkEdit;
// empty: it is cancelled.
int EditJunkListDialog(char* text, int size)
{
    fake.junkShown = text;
    if (fake.junkEdit.empty() || (int)fake.junkEdit.size() >= size) return 0;
    memcpy(text, fake.junkEdit.c_str(), fake.junkEdit.size() + 1);
    return 1;
}

// Gives at most size bytes of the file, as a read of that many does.
int ReadSettingsFile(uint8_t* buffer, int size)
{
    // Recorded even when the read fails, so a test can see how much was asked for.
    fake.settingsReadSize = size;
    if (fake.settingsState != SettingsPresent) return -1;
    // A longer file is cut to size without any sign, so a full buffer may mean that more follows.
    int count = std::min(size, (int)fake.settingsBytes.size());
    memcpy(buffer, fake.settingsBytes.data(), (size_t)count);
    return count;
}

// Replaces the whole file, creating it when it is missing.
int WriteSettingsFile(const uint8_t* data, int size)
{
    if (fake.settingsState == SettingsUnopenable) return 0;
    fake.settingsState = SettingsPresent;
    fake.settingsBytes.assign((const char*)data, (size_t)size);
    fake.settingsWrites++;
    return 1;
}

}  // namespace

// 3 for "C:\work", 1 for "/work", 0 for a relative path. A key as long as its own root length is a
// root, or empty.
size_t FakeWorld::RootLength(const std::string& key) const
{
    if (rules.driveRoots) return key.size() >= 3 && key[1] == ':' && key[2] == rules.separator ? 3 : 0;
    return !key.empty() && key[0] == rules.separator ? 1 : 0;
}

// The one spelling under which nodes are stored: runs of separators shrink to one and those at the
// end go, so "/work//a/" becomes "/work/a". A bare "C:" becomes "C:\".
std::string FakeWorld::Key(const std::string& path) const
{
    char separator = rules.separator;
    std::string key;
    for (char c : path) {
        if (c == separator && !key.empty() && key.back() == separator) continue;
        key += c;
    }
    if (rules.driveRoots && key.size() == 2 && key[1] == ':') key += separator;
    // Measured after "C:" got its separator, so the loop below does not strip that from a root.
    size_t rootLength = RootLength(key);
    while (key.size() > rootLength && key.back() == separator) key.pop_back();
    return key;
}

// Lets tests write "/" under either set of rules: "a/b/" becomes "C:\work\a\b" or "/work/a/b".
std::string FakeWorld::Path(const std::string& relative) const
{
    std::string path = root;
    if (!relative.empty()) path += rules.separator;
    for (char c : relative) path += c == '/' ? rules.separator : c;
    while (path.size() > root.size() && path.back() == rules.separator) path.pop_back();
    return path;
}

// The parent's key; empty for a root or a relative path's first part.
std::string FakeWorld::Parent(const std::string& key) const
{
    size_t rootLength = RootLength(key);
    if (key.size() == rootLength) return "";
    size_t at = key.rfind(rules.separator);
    if (at == std::string::npos) return "";
    // The only separator left is the root's own, which must stay: "/work" gives "/", where a plain
    // cut would give an empty key.
    if (at < rootLength) return key.substr(0, rootLength);
    return key.substr(0, at);
}

// The last part of key, whose parent is parent.
std::string FakeWorld::NameIn(const std::string& parent, const std::string& key) const
{
    // A root already ends in its separator, and an empty parent has none; behind other parents one
    // separator is skipped.
    return key.substr(RootLength(parent) == parent.size() ? parent.size() : parent.size() + 1);
}

std::string FakeWorld::Child(const std::string& key, const std::string& name) const
{
    if (RootLength(key) == key.size()) return key + name;
    return key + rules.separator + name;
}

// Adds missing parent folders first, by recursion through AddFolder. A path that already exists
// keeps its node, even if that is of another kind.
void FakeWorld::Add(const std::string& path, FakeNode::Kind kind, const std::string& target)
{
    std::string key = Key(path);
    if (Find(key)) return;
    std::string parent = Parent(key);
    if (!parent.empty()) {
        AddFolder(parent);
        nodes[parent].names.push_back(NameIn(parent, key));
    }
    // The growing id sets each node apart from one added later under the same key.
    nodes[key] = FakeNode{ kind, {}, 0, -1, target, ++nextId };
}

std::string FakeWorld::KeyOf(int id) const
{
    for (const auto& node : nodes)
        if (node.second.id == id) return node.first;
    return "";
}

// Renames a whole subtree; the nodes keep their ids and links keep their targets. The target key
// must be free and lie outside the subtree.
void FakeWorld::Move(const std::string& from, const std::string& to)
{
    std::string fromKey = Key(from), toKey = Key(to);
    std::map<std::string, FakeNode> moved;
    for (auto at = nodes.begin(); at != nodes.end();) {
        bool inside = at->first == fromKey || at->first.compare(0, fromKey.size() + 1, fromKey + rules.separator) == 0;
        if (!inside) {
            ++at;
            continue;
        }
        // Only the front of the key changes: moving "/work/a" to "/work/c" turns "/work/a/b" into
        // "/work/c/b". The name lists inside hold bare names and need no change.
        moved[toKey + at->first.substr(fromKey.size())] = at->second;
        at = nodes.erase(at);
    }
    std::string fromParent = Parent(fromKey);
    if (nodes.count(fromParent)) {
        std::vector<std::string>& siblings = nodes[fromParent].names;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), NameIn(fromParent, fromKey)), siblings.end());
    }
    std::string toParent = Parent(toKey);
    // The new parent is made if it is missing, and the name goes to the end of its list.
    AddFolder(toParent);
    nodes[toParent].names.push_back(NameIn(toParent, toKey));
    nodes.insert(moved.begin(), moved.end());
}

void FakeWorld::Exchange(const std::string& a, const std::string& b)
{
    // One of the two has to step aside, since Move needs a free target.
    std::string parked = Child(Parent(Key(a)), "~exchange");
    Move(a, parked);
    Move(b, a);
    Move(parked, b);
}

void FakeWorld::AddFolder(const std::string& path)
{
    Add(path, FakeNode::Folder, "");
}

void FakeWorld::AddFile(const std::string& path)
{
    Add(path, FakeNode::File, "");
}

void FakeWorld::AddLink(const std::string& path, const std::string& target)
{
    Add(path, FakeNode::Link, target);
}

void FakeWorld::Build(const Texts& entries)
{
    AddFolder(root);
    for (const std::string& entry : entries) {
        // A final "/" makes a folder; anything else is a file.
        if (!entry.empty() && entry.back() == '/') AddFolder(Path(entry));
        else AddFile(Path(entry));
    }
}

void FakeWorld::Build(std::initializer_list<const char*> entries)
{
    Build(Texts(entries.begin(), entries.end()));
}

// Replaces links in front of the last part until the key exists or no link is left above it. With
// "/work/l" a link to "/data", "/work/l/x" becomes "/data/x". A path that leads nowhere comes back
// as far as it got.
std::string FakeWorld::Resolve(const std::string& path) const
{
    std::string key = Key(path);
    // Bounded, as a file system gives up on a loop of links.
    const int hopLimit = 40;
    for (int hops = 0; hops < hopLimit && nodes.find(key) == nodes.end(); hops++) {
        // Climbs from the end, so the link nearest to the last part is replaced first.
        std::string part = Parent(key);
        while (!part.empty()) {
            auto at = nodes.find(part);
            if (at != nodes.end() && at->second.kind == FakeNode::Link) break;
            part = Parent(part);
        }
        if (part.empty()) break;
        // The rest of the key starts with a separator of its own; Key shrinks the double one.
        key = Key(nodes.find(part)->second.target + rules.separator + key.substr(part.size()));
    }
    return key;
}

// Null when nothing is there. The pointer stays good while other nodes come and go, as std::map
// does not move its nodes.
FakeNode* FakeWorld::Find(const std::string& path)
{
    auto at = nodes.find(Resolve(path));
    return at == nodes.end() ? nullptr : &at->second;
}

void FakeWorld::Remove(const std::string& path)
{
    std::string key = Resolve(path);
    FakeNode* node = Find(key);
    if (!node) return;
    // A copy, because each recursive call takes its own name out of this node's list.
    Texts names = node->names;
    for (const std::string& name : names) Remove(Child(key, name));
    nodes.erase(key);
    std::string parent = Parent(key);
    if (parent.empty() || !Find(parent)) return;
    std::vector<std::string>& siblings = nodes[parent].names;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), NameIn(parent, key)), siblings.end());
}

// Listings give names in the order they were added; this puts them in byte order instead.
void FakeWorld::SortListings()
{
    for (auto& node : nodes) std::sort(node.second.names.begin(), node.second.names.end());
}

Texts FakeWorld::LineTexts() const
{
    Texts texts;
    for (const FakeLine& line : lines) texts.push_back(line.text);
    return texts;
}

std::vector<int> FakeWorld::SelectedLines() const
{
    std::vector<int> selected;
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i].selected) selected.push_back((int)i);
    return selected;
}

Texts FakeWorld::Log(const char* kind) const
{
    Texts texts;
    for (const FakeEvent& event : events)
        if (event.kind == kind) texts.push_back(event.text);
    return texts;
}

// Keeps the order of events across kinds and puts the kind in front: "line+ /work/a", or just
// "clear" when the event has no text.
Texts FakeWorld::Log(std::initializer_list<const char*> kinds) const
{
    Texts texts;
    for (const FakeEvent& event : events)
        for (const char* kind : kinds)
            if (event.kind == kind) texts.push_back(event.text.empty() ? event.kind : event.kind + " " + event.text);
    return texts;
}

void FakeWorld::DeliverPosts()
{
    while (!posted.empty()) {
        int passes = posted.front();
        // Taken off the queue before the call, so a refresh that posts again adds to a consistent
        // queue and is served by the same loop.
        posted.erase(posted.begin());
        FolderTextRefresh(passes);
    }
}

void FakeWorld::DeliverCommands()
{
    while (!postedCommands.empty()) {
        FakeCommand command = postedCommands.front();
        postedCommands.erase(postedCommands.begin());
        // Admission is asked at delivery, not at posting, so it reflects what earlier commands
        // did. A refused command is dropped.
        if (AdmitCommand(command.code)) CarryOutCommand(command.id, command.code, command.arg);
    }
}

void StartFakeCore(const PathRules& rules)
{
    for (FakeListing* listing : openListingObjects) delete listing;
    openListingObjects.clear();
    deletions.clear();
    fake = FakeWorld();
    fake.rules = rules;
    fake.root = rules.driveRoots ? "C:\\work" : "/work";
    fake.AddFolder(fake.root);

    state = CoreState();
    state.hoverIndex = rules.noHoverLine;
    table = Port();
    table.rules = rules;
    table.beginWalk = BeginWalk;
    table.listingError = ListingError;
    table.restoreSetAside = RestoreAside;
    table.finishSetAside = FinishAside;
    table.deletionFault = DeletionFault;
    table.listFolder = ListFolder;
    table.listSetFolders = ListSetFolders;
    table.openDeletionChild = OpenChild;
    table.tellOutcome = TellOutcome;
    table.openListing = OpenListing;
    table.listingFolder = ListingFolder;
    table.nextEntry = NextEntry;
    table.closeListing = CloseListing;
    table.pathKind = PathKindOf;
    table.folderTimes = FolderTimes;
    table.openDeletion = OpenDeletion;
    table.listDeletion = ListDeletion;
    table.insideTrash = InsideTrash;
    table.removeDeletion = RemoveDeletion;
    table.trashDeletion = TrashDeletion;
    table.untrashDeletion = UntrashDeletion;
    table.setAsideFile = SetAsideFile;
    table.putBackFile = PutBackFile;
    table.dropSetAside = DropSetAside;
    table.deletionGone = DeletionGone;
    table.closeDeletion = CloseDeletion;
    table.listAppend = ListAppend;
    table.listCount = ListCount;
    table.listTextLength = ListTextLength;
    table.listText = ListText;
    table.listRemove = ListRemove;
    table.listClear = ListClear;
    table.listSelected = ListSelected;
    table.listSelect = ListSelect;
    table.listSelectedCount = ListSelectedCount;
    table.listSetCaret = ListSetCaret;
    table.listSetExtent = ListSetExtent;
    table.listTextWidth = ListTextWidth;
    table.focusList = FocusList;
    table.folderText = FolderText;
    table.setFolderText = SetFolderText;
    table.postFolderText = PostFolderText;
    table.historyFind = HistoryFind;
    table.historyInsert = HistoryInsert;
    table.historyAppend = HistoryAppend;
    table.historyRemove = HistoryRemove;
    table.historyText = HistoryText;
    table.historyCurrent = HistoryCurrent;
    table.historySelect = HistorySelect;
    table.setStatus = SetStatus;
    table.enableDelete = EnableDelete;
    table.setSearchCaption = SetSearchCaption;
    table.setDeleteCaption = SetDeleteCaption;
    table.showOptionBoxes = ShowOptionBoxes;
    table.applyTopMost = ApplyTopMost;
    table.activateTip = ActivateTip;
    table.removeTip = RemoveTip;
    table.addTip = AddTip;
    table.holdPainting = HoldPainting;
    table.releasePainting = ReleasePainting;
    table.pumpStep = PumpStepOf;
    table.pause = Pause;
    table.clockMs = ClockMs;
    table.shiftDown = ShiftDown;
    table.openFolder = OpenFolderWindow;
    table.revealFolder = RevealFolder;
    table.beginClipboardText = BeginClipboardText;
    if (!rules.driveRoots) table.addClipboardPath = AddClipboardPath;
    table.endClipboardText = EndClipboardText;
    table.chooseFolder = ChooseFolder;
    table.requestClose = RequestClose;
    table.postCommand = PostCommand;
    table.openHelp = OpenHelp;
    table.showAbout = ShowAbout;
    table.readSettingsFile = ReadSettingsFile;
    table.readJunkFile = ReadJunkFile;
    table.writeJunkFile = WriteJunkFile;
    table.editJunkList = EditJunkListDialog;
    table.writeSettingsFile = WriteSettingsFile;
    AttachCore(&state, &table);
}
