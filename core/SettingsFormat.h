// The settings file's layout and the decoding of its history strings.
// Plain C++ without windows.h, so it is tested and fuzzed natively too.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "PathRules.h"

struct ScreenRect {
    int32_t left, top, right, bottom;
};

// The head of the settings file, byte for byte. Of the Set'g options (Top
// Most, Recycle, Tip Time) bit 0 counts; a check box's option is on when not 0.
struct SettingsBlock {
    ScreenRect windowRect;
    uint32_t dsktpIni;
    uint32_t topMost;      // topMost, recycle and tipTime stand in this order:
    uint32_t recycle;      // the Set'g commands address them by index
    uint32_t tipTime;
    uint32_t oneStage;
    // Two more Set'g options in what other copies keep as reserved and write
    // back as held; a file without them has zeros there, and both are off.
    uint32_t ignoreJunk;   // Ignore junk files
    uint32_t nested;       // Nested folders
    uint8_t reserved[4];   // never interpreted, written back as held
};
static_assert(sizeof(SettingsBlock) == 48, "the settings file head is 48 bytes");

// 1 when a Set'g option is on: only its bit 0 counts, whatever else it holds.
inline int OptionOn(uint32_t option)
{
    return (int)(option & 1);
}

enum {
    SettingsBlockSize = 48,
    HistoryFileEntries = 32,  // entries stored in and loaded from the file
    // The most a settings file holds: the block and 32 entries of the
    // longest kind any platform stores, each with its NUL.
    SettingsImageCapacity = SettingsBlockSize + HistoryFileEntries * (MaxPathLimit + 1)
};

// The bytes of the history area read at most: what 32 entries of the longest
// kind take on this platform. No file the program writes is longer.
size_t HistoryReadLimit(const PathRules* rules);

// Copies the first min(size, 48) bytes of data over block; the rest of block
// keeps what it held.
void DecodeSettingsBlock(const uint8_t* data, size_t size, SettingsBlock* block);

// Walks the history area of a settings file. Starting at *pos, finds the next
// string that is accepted as an entry, returns 1 with its start and length and
// moves *pos past it; returns 0 at the end of the data.
// Accepted is a string that is NUL-terminated within the data, at most the
// platform's longest entry (259 bytes on Win32), and whose own first byte,
// read as a signed byte, is not below 'A' (the drive letter or backslash that
// every Win32 folder text begins with) or is the platform's root byte (the
// "/" of a POSIX path). Each string is judged by itself, so one bad string
// costs only itself, not the entries after it. Skipped are: empty strings and
// any other that starts with a digit, a blank, punctuation or a byte of 0x80
// and above; strings longer than any entry the program writes (cutting one
// would name another folder); and a last string that the end of the data cuts
// off before its NUL.
int NextHistoryEntry(const char* data, size_t size, size_t* pos, const PathRules* rules,
                     const char** entry, size_t* length);
