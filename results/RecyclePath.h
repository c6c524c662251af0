// The recycle-bin rule of a delete request. Plain C++ without windows.h.
#pragma once

enum {
    DeletePermanentFlags = 0x414,   // FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI
    DeleteRecycleFlags   = 0x454    // the same plus FOF_ALLOWUNDO
};

// 1 when bytes 3 to 10 of path read RECYCLED in any ASCII case and byte 11 is a
// backslash, as in X:\Recycled\Old. path is NUL-terminated; never read past it.
int IsInsideRecycleBin(const char* path);

// The shell flags for deleting path: permanent unless bit 0 of recycle is set and the
// path does not already lie inside a recycle bin.
unsigned int DeleteRequestFlags(const char* path, unsigned int recycle);
