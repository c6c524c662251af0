// The port's folder, file and deletion entries filled with the POSIX file
// layer's calls, for every Linux shell: the window and the command line.
#include "PosixPort.h"
#include "Deletion.h"
#include "FolderInfo.h"
#include "Listing.h"
#include "ReadAhead.h"
#include "Trash.h"
#include "../core/PortParts.h"

// Lists the folder whose path stands in path[0..length), without the
// separator behind it, so that a path at the limit still fits; "/" for the
// root. The walk's listings come through the read-ahead.
static void* OpenFolderListing(char* path, int length, int followLink)
{
    if (length == 0) return OpenWalkFolder("/", followLink);
    path[length] = 0;
    Listing* listing = OpenWalkFolder(path, followLink);
    path[length] = '/';
    return listing;
}

// The walk's own listings, and the deletion's.
static Listing* ListingOf(void* listing)
{
    return static_cast<Listing*>(listing);
}

// The walk's plan goes to the read-ahead, which reads only what it opens.
static void BeginWalk(const WalkPlan* plan)
{
    PlanReadAhead(plan);
}

// Who the listed folder is: its device and inode.
static void ListingFolder(void* listing, FolderId* id)
{
    ListingFolderId(ListingOf(listing), &id->volume, &id->file);
}

// The listing's next entry, with whether it is a folder.
static int NextFolderEntry(void* listing, FolderEntry* entry)
{
    int isFolder = 0;
    int step = NextEntry(ListingOf(listing), &entry->name, &isFolder);
    entry->isFolder = isFolder;
    return step;
}

// Closes a listing the walk or the deletion opened.
static void CloseListing(void* listing)
{
    CloseWalkFolder(ListingOf(listing));
}

// The one folder being deleted; the core deletes one at a time.
static DeletionTarget deletion;

// The folder at path, opened and held for deletion as the one target.
static void* OpenDeletion(const char* path, int length, int startLength)
{
    return OpenDeletionTarget(&deletion, path, length, startLength) ? &deletion : nullptr;
}

// The deletion target a port handle stands for.
static DeletionTarget* Target(void* folder)
{
    return static_cast<DeletionTarget*>(folder);
}

// Closes what the deletion held.
static void CloseDeletion(void* folder) { CloseDeletionTarget(Target(folder)); }
// Starts the listing of the folder being deleted.
static void* ListDeletion(void* folder) { return ListDeletionTarget(Target(folder)); }
// 1 when the folder lies inside the user's trash.
static int InsideTrash(void* folder) { return IsInsideUserTrash(*Target(folder), HomeTrashPath()); }
// Removes the folder for good.
static int RemoveDeletion(void* folder) { return RemoveDeletionTarget(Target(folder)); }
// Moves the folder into the user's trash.
static int TrashDeletion(void* folder) { return TrashDeletionTarget(Target(folder), HomeTrashPath()); }
// Moves the folder the trash took back where it was.
static int UntrashDeletion(void* folder) { return UntrashDeletionTarget(Target(folder)); }
// The file system removes a folder at once: removed is gone.
static int DeletionGone(void* folder) { return Target(folder)->removed; }
// Moves the folder's file name beside the folder.
static int SetAside(void* folder, const char* name) { return SetAsideFile(Target(folder), name); }
// Moves the file set aside back into the folder.
static void PutBack(void* folder) { PutBackFile(Target(folder)); }
// Deletes the file set aside.
static void DropSetAside(void* folder) { DropSetAsideFile(Target(folder)); }

// The folder's creation, modification and access times, as the tip shows them.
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
    FOLDER_PORT_ENTRIES(FILL_PORT_ENTRY)
}
