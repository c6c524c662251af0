// Test layers around the search: a folder enumeration that records what the
// walk asks for, can answer from folders that exist only in the test, and can
// break a listing off; a log of the status line's texts; the keyboard state.
#pragma once
#include "Harness.h"
#include <functional>
#include <map>
#include <string>
#include <vector>

struct FakeEntry {
    std::string name;       // UTF-8
    bool folder;
};

// Installed with SearchProbe::Install(); CloseApp restores the system's layer.
namespace SearchProbe {

void Install();      // clears everything below and puts the layer in place

// Every pattern the walk passed to the enumeration, in order, in UTF-8.
const std::vector<std::string>& Patterns();

// A folder that only the layer knows: listing path\* gives ".", ".." and
// these entries (path in UTF-8). Folders the layer does not know go to the system.
void AddFolder(const std::string& path, const std::vector<FakeEntry>& entries);

// Enumerating path\* fails at once with error.
void FailFirst(const std::string& path, DWORD error);

// The listing of path\* delivers "." and ".." and then fails with error.
void BreakOff(const std::string& path, DWORD error);

// Called with the number of enumerations started so far, each time the walk
// starts one (after its pump, before the listing).
void OnEnumerate(std::function<void(int)> hook);

}  // namespace SearchProbe

// Records the texts given to the status line, with the tick count of each.
namespace StatusLog {

struct Entry {
    std::string text;
    DWORD tick;
};

void Start();       // after StartApp; the subclass goes with the window
const std::vector<Entry>& Entries();
std::vector<std::string> Texts();

}  // namespace StatusLog

// Presses or releases a key as the keyboard does; true when the key's
// asynchronous state then follows.
bool PressKey(BYTE key, bool down);

// Handles messages until the outer loop would end (WM_QUIT), at most ms long;
// true when it ended.
bool PumpUntilQuit(int ms);

// The path text of the history entry at index, or "" when there is none.
std::string HistoryEntry(int index);
int HistoryCount();
