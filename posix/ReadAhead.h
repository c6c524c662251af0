// Folder listings read ahead of a walk by worker threads: a cache in front
// of the listing reader (Listing.h). The walk tells its plan, then opens and
// closes its folders through here; the workers read, each relative to its
// parent's handle and never through a link, the folders the plan says the
// walk opens next, in the walk's order. The walk itself stays one thread and
// sees exactly what it would see reading each listing itself a moment
// earlier.
#pragma once
#include <stddef.h>

struct Listing;
struct WalkPlan;

// The threads reading ahead at first: QUARNEVIX_THREADS when it is set to a
// count, else the machine's cores, capped. 1 reads every listing on the
// walk's own thread, when it enters the folder. Without a count asked for,
// more are started while reads wait for the device.
int ReadAheadThreads();

// Sets the thread count for the next walks (0: as the environment and the
// machine say), the most listings held ahead at once, and the most bytes
// the read-ahead holds (0: the defaults).
void SetReadAhead(int threads, int listings, size_t bytes = 0);

// What the next walk opens: the workers read nothing it will not open.
void PlanReadAhead(const WalkPlan* plan);

// Starts reading ahead below the folder at path, as the walk will when it
// opens it with its link followed: the program's start folder, read while
// the window is built. A walk of another folder drops it.
void StartReadAhead(const char* path);

// The walk's open and close of a folder, as OpenListing and CloseListing
// (Listing.h). Opening with followLink starts a walk: the folders it then
// enters below, in order, are read ahead until that first listing is
// closed, which stops the workers and frees what they read.
Listing* OpenWalkFolder(const char* path, int followLink);
void CloseWalkFolder(Listing* listing);

// The program itself changed the folder at path (a subfolder of the
// folder the walk is in): whatever was read of it ahead is not given to
// the walk, which reads it again itself.
void ForgetAheadListing(const char* path);

// For tests: waits until the workers have nothing left they may read now
// (all read, or no room left); the count of listings the workers have read
// since the program started; the most bytes the read-ahead held at once
// since the last call; the worker threads started and not yet ended; a call
// made each time the walk is given a listing through the read-ahead, with
// the folder's path, before it sees it; and one made on a worker before
// each read, with the folder's name.
void AwaitReadAhead();
size_t ListingsReadAhead();
size_t MostBytesReadAhead();
int ReadAheadWorkers();
void SetReadAheadSeam(void (*seam)(const char* path));
void SetReadAheadWorkerSeam(void (*seam)(const char* name));
