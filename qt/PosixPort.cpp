/*
 * Adapts the Linux file calls and the deletion-target calls to the function table the core works
 * through. Listings pass through as opaque handles from OpenListing. A deletion's handle is the
 * address of one static record, which OpenDeletion fills and the later deletion calls cast back
 * through Target, so a deletion must be closed before the next is opened.
 */
#include "PosixPort.h"
#include "PosixFiles.h"
#include "Trash.h"

// Lists the folder whose path stands in path[0..length), without the
// separator behind it, so that a path at the limit still fits; "/" for the root.
static void* OpenFolderListing(char* path, int length, int followLink)
{
    // Cutting at path[0] would leave an empty path, which OpenListing refuses.
    if (length == 0) return OpenListing("/", followLink);
    // For "/home/" and length 5, path[5] is NUL while "/home" is opened, then '/' again; path must
    // be writable and hold a separator there.
    path[length] = 0;
    void* listing = OpenListing(path, followLink);
    path[length] = '/';
    return listing;
}

static int NextFolderEntry(void* listing, FolderEntry* entry)
{
    // At the end or on an error NextEntry sets neither output, so isFolder becomes 0 and
    // entry->name keeps its old value.
    int isFolder = 0;
    int step = NextEntry(listing, &entry->name, &isFolder);
    entry->isFolder = isFolder;
    return step;
}

// The one folder being deleted; the core deletes one at a time.
static DeletionTarget deletion;

static void* OpenDeletion(const char* path, int length, int startLength)
{
    return OpenDeletionTarget(&deletion, path, length, startLength) ? &deletion : nullptr;
}

static DeletionTarget* Target(void* folder)
{
    return static_cast<DeletionTarget*>(folder);
}

static void* ListDeletion(void* folder) { return ListDeletionTarget(Target(folder)); }
static int InsideTrash(void* folder) { return IsInsideUserTrash(*Target(folder), HomeTrashPath()); }
static int RemoveDeletion(void* folder) { return RemoveDeletionTarget(Target(folder)); }
static int TrashDeletion(void* folder) { return TrashDeletionTarget(Target(folder), HomeTrashPath()); }
static int UntrashDeletion(void* folder) { return UntrashDeletionTarget(Target(folder)); }
static int SetAside(void* folder, const char* name) { return SetAsideFile(Target(folder), name); }
static void PutBack(void* folder) { PutBackFile(Target(folder)); }
static void DropSetAside(void* folder) { DropSetAsideFile(Target(folder)); }
// The file system removes a folder at once: removed is gone.
static int DeletionGone(void* folder) { return Target(folder)->removed; }
static void CloseDeletion(void* folder) { CloseDeletionTarget(Target(folder)); }

// On 0 the array is left untouched; on 1 a single time may still be marked not valid.
static int FolderTimesOf(const char* path, LocalTime times[3])
{
    FolderTimesRecord record;
    if (!FolderTimes(path, &record)) return 0;
    times[0] = record.created;
    times[1] = record.modified;
    times[2] = record.accessed;
    return 1;
}

void FillPosixFilePort(Port* table)
{
    // Only the file entries are set; the table's others stay as they were.
    table->openListing = OpenFolderListing;
    table->nextEntry = NextFolderEntry;
    table->closeListing = CloseListing;
    table->pathKind = PathKind;
    table->folderTimes = FolderTimesOf;
    table->openDeletion = OpenDeletion;
    table->listDeletion = ListDeletion;
    table->insideTrash = InsideTrash;
    table->removeDeletion = RemoveDeletion;
    table->trashDeletion = TrashDeletion;
    table->untrashDeletion = UntrashDeletion;
    table->setAsideFile = SetAside;
    table->putBackFile = PutBack;
    table->dropSetAside = DropSetAside;
    table->deletionGone = DeletionGone;
    table->closeDeletion = CloseDeletion;
}
