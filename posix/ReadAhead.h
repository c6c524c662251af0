// Folder listings read ahead of a walk by a few worker threads. A walk opens
// its start with the link followed; from then on, every folder it enters
// below is one the workers may have read already, each opened relative to
// its parent's handle, never through a link, sorted as OpenListing sorts,
// and held until the walk asks for it. The walk itself stays one thread and
// sees exactly what it would see reading each listing itself a moment
// earlier. PosixFiles' listing calls go through here; nothing else does.
#pragma once
#include <stddef.h>
#include <stdint.h>

// A listing the read-ahead gives the walk: its handle begins with this tag,
// as PosixFiles' own listings begin with theirs.
enum { AheadListingTag = 0x41484541 };

// The threads reading ahead: QUARNEVIX_THREADS when it is set to a count,
// else the machine's cores, capped. 1 reads every listing on the walk's own
// thread, when it enters the folder.
int ReadAheadThreads();

// Sets the thread count for the next walks (0: as the environment and the
// machine say), the most listings held ahead at once, and the most bytes
// they hold when a worker starts a read (0: the defaults). Reads under way
// may add a quarter more; a listing that would take them past that is left
// to the walk to read itself.
void SetReadAhead(int threads, int listings, size_t bytes = 0);

// What the next walk opens: the workers read nothing it will not open.
struct WalkPlan;
void PlanReadAhead(const WalkPlan* plan);

// Starts reading ahead below the folder at path, as the walk will when it
// opens it with its link followed: the program's start folder, read while
// the window is built. A walk of another folder drops it.
void StartReadAhead(const char* path);

// What OpenListing asks first. Sets *handle and returns 1 when the
// read-ahead answers for path (*handle NULL: it can't be listed); 0 when
// the caller reads it as it always has.
int OpenAheadListing(const char* path, int followLink, void** handle);

// 1 when handle is one of the walk's open listings that the read-ahead
// gave, or one opened while it ran; CloseAheadListing then closes it and
// every listing opened after it, and when it was the walk's start, stops
// the workers and frees everything they read.
int IsAheadOpen(void* handle);
void CloseAheadListing(void* handle);

// The next entry of a listing the read-ahead gave, as NextEntry, and who
// its folder is.
int NextAheadEntry(void* handle, const char** name, int* isFolder, int* isFile);
void AheadListingFolder(void* handle, uint64_t* device, uint64_t* inode);

// The program itself changed the folder at path (a subfolder of the
// folder the walk is in): whatever was read of it ahead is not given to
// the walk, which reads it again itself.
void ForgetAheadListing(const char* path);

// For tests: waits until the workers have nothing left they may read now
// (all read, or the budget full); the count of listings the workers have
// read since the program started; the most bytes the workers held at once
// since the last call; and a call made each time the walk is given a
// listing read ahead, with the folder's path, before it sees it; and one
// made on a worker before each read, with the folder's name.
void AwaitReadAhead();
size_t ListingsReadAhead();
size_t MostBytesReadAhead();
void SetReadAheadSeam(void (*seam)(const char* path));
void SetReadAheadWorkerSeam(void (*seam)(const char* name));

// What PosixFiles gives the read-ahead and takes from it: a listing it read
// itself while a walk runs, so that the walk's stack holds it; and closing
// one of its own listings.
void NoteArenaListing(void* handle);
void CloseArenaListing(void* handle);
