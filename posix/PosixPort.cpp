// The port's folder, file and deletion entries filled with the POSIX file
// layer's calls, for every Linux shell: the window and the command line.
#include "PosixPort.h"
#include "Deletion.h"
#include "FolderInfo.h"
#include "Listing.h"
#include "ReadAhead.h"
#include "Trash.h"
#include "../core/PortParts.h"
#include <errno.h>
#include <memory>
#include <new>
#include <vector>
#include <limits.h>
#include <stdio.h>

// The errno behind the last listing that could not be opened or broke off.
static int listingErrno;

// Lists the folder whose path stands in path[0..length), without the
// separator behind it, so that a path at the limit still fits; "/" for the
// root. The walk's listings come through the read-ahead.
static void* OpenFolderListing(char* path, int length, int followLink)
{
    Listing* listing;
    if (length == 0) {
        listing = OpenWalkFolder("/", followLink);
    } else {
        path[length] = 0;
        listing = OpenWalkFolder(path, followLink);
        path[length] = '/';
    }
    if (!listing) listingErrno = errno;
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
    int isFolder = 0, isFile = 0;
    int step = NextEntry(ListingOf(listing), &entry->name, &isFolder, &isFile);
    entry->isFolder = isFolder;
    entry->isFile = isFile;
    if (step == ListingBroken) listingErrno = errno;
    return step;
}

// Closes a listing the walk or the deletion opened.
static void CloseListing(void* listing)
{
    CloseWalkFolder(ListingOf(listing));
}

// The errno of the last listing that could not be opened or broke off.
static int ListingError() { return listingErrno; }

// The folders open for deletion: the line's first, then a subfolder of the
// one before each, opened and closed last first as the core walks a tree.
// Each target stays where it is while it is open.
static std::vector<std::unique_ptr<DeletionTarget>> targets;
static size_t openTargets;

// The next target to open; NULL when there is no memory for one.
static DeletionTarget* NextTarget()
{
    if (openTargets == targets.size()) {
        DeletionTarget* fresh = new (std::nothrow) DeletionTarget;
        if (!fresh) return nullptr;
        targets.emplace_back(fresh);
    }
    return targets[openTargets].get();
}

// The folder of the line, opened for deletion.
static void* OpenDeletion(const DeletionLine* line)
{
    DeletionTarget* target = NextTarget();
    if (!target || !OpenDeletionTarget(target, line)) return nullptr;
    openTargets++;
    return target;
}

// The deletion target a port handle stands for.
static DeletionTarget* Target(void* folder)
{
    return static_cast<DeletionTarget*>(folder);
}

// A subfolder of an open target, opened through its handle.
static void* OpenChild(void* folder, const char* name)
{
    DeletionTarget* child = NextTarget();
    if (!child || !OpenChildTarget(child, Target(folder), name)) return nullptr;
    openTargets++;
    return child;
}

// Closes what the deletion held: the innermost target open.
static void CloseDeletion(void* folder)
{
    CloseDeletionTarget(Target(folder));
    if (openTargets > 0 && targets[openTargets - 1].get() == folder) openTargets--;
}
// Notes why a step on the folder failed, with errno as it stands.
static void NoteFault(void* folder, int reason)
{
    Target(folder)->faultReason = reason;
    Target(folder)->faultError = errno;
}

// Starts the listing of the folder being deleted.
static void* ListDeletion(void* folder)
{
    void* listing = ListDeletionTarget(Target(folder));
    if (!listing) NoteFault(folder, LeftUnreadable);
    return listing;
}
// 1 when the folder lies inside the user's trash.
static int InsideTrash(void* folder) { return IsInsideUserTrash(*Target(folder), HomeTrashPath()); }
// Removes the folder for good.
static int RemoveDeletion(void* folder) { return RemoveDeletionTarget(Target(folder)); }
// Moves the folder into the user's trash.
static int TrashDeletion(void* folder)
{
    errno = 0;
    int step = TrashDeletionTarget(Target(folder), HomeTrashPath());
    if (step == TrashRefused) NoteFault(folder, LeftTrashRefused);
    return step;
}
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
// Puts back what a stopped deletion set aside beside the folder; a listing
// of it read ahead before is read again.
static int RestoreAside(void* folder)
{
    int step = RestoreSetAside(Target(folder));
    if (step == AsideRestored) {
        char path[PATH_MAX];
        if (snprintf(path, sizeof(path), "%s/%s", Target(folder)->parentPath, Target(folder)->name) < (int)sizeof(path))
            ForgetAheadListing(path);
    }
    return step;
}
// Deletes a set-aside folder whose folder is gone.
static int FinishAside(void* aside, const JunkList* junk) { return FinishSetAside(Target(aside), junk); }

// Why the last step failed: of the target, or of the opening that gave none.
static int DeletionFault(void* folder, int* error)
{
    if (!folder) return OpenDeletionFault(error);
    *error = Target(folder)->faultError;
    return Target(folder)->faultReason;
}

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
