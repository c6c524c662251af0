// A port over an in-memory world, for the core's tests: a folder tree, the
// result list, the folder history, the window's texts and states, a scripted
// message pump, a clock that moves only when read, the clipboard and the
// settings file. Every entry of the port is a plain function over the one
// world below, and each change a user could see is logged in order. The same
// world serves both rule sets: paths use the rules' separator throughout.
#pragma once
#include <stdint.h>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>
#include "CoreState.h"
#include "Port.h"

typedef std::vector<std::string> Texts;

enum {
    FakeByteWidth = 7,      // pixels each byte of a line takes in the fake list's font
    FakeVolume = 7          // the volume every folder of the world is on
};

// The requests a hook hears of, right before they reach the tree.
enum FakeRequest {
    BeforeListing,
    BeforeOpenChild,    // a subfolder opened through its parent's handle for deletion
    BeforeSetAside,
    BeforeRemoveFolder,
    BeforeRecycle,
    BeforeUntrash
};

// What the recycle bin does with a folder handed to it.
enum RecycleBehaviour {
    RecycleTakes,           // moves the folder, with all it holds, to the trash: on Win32
                            // out of reach, on POSIX into a trash folder it can be looked at in
    RecycleLeaves,          // reports it taken out of reach, but leaves it where it is
    RecycleRefuses          // reports failure
};

// The settings file beside the program.
enum SettingsFileState {
    SettingsMissing,        // reading fails; writing creates the file
    SettingsUnopenable,     // neither reading nor writing can open it
    SettingsPresent         // it holds settingsBytes
};

// One path of the tree.
struct FakeNode {
    enum Kind { Folder, File, Link } kind;
    std::vector<std::string> names;  // a folder's entries, in the order a listing gives them
    int unlistable;                  // 1: a folder that can't be listed
    int breakAfter;                  // entries a listing gives before it breaks off; negative: never
    std::string target;              // a link's target; a link is listed as a plain entry
    int id;                          // who it is, wherever it moves to
};

struct FakeLine {
    std::string text;
    int selected;
    LineFolder origin;
};

// One visible change, such as { "status", "Not yet" }.
struct FakeEvent {
    std::string kind;
    std::string text;
};

// A command posted to the message loop.
struct FakeCommand {
    unsigned id;
    int code, arg;          // code: the Notification it comes with
};

struct FakeWorld {
    PathRules rules;
    std::string root;                // the folder the tests build under: C:\work or /work

    // The tree, by the normalised path (see Key).
    std::map<std::string, FakeNode> nodes;
    std::function<void(FakeRequest, const std::string& path)> hook;
    RecycleBehaviour recycleBehaviour = RecycleTakes;
    int removalLeaves = 0;           // 1: a removal reports success and leaves the folder, as Wine's may
    Texts trash;                     // every path the recycle bin holds, folders and what they held,
                                     // by the paths they had
    std::string posixTrashPrefix = "/trash/";
    int openDeletions = 0;           // folders opened for deletion and not yet closed
    std::vector<int> deletionStarts; // the start length each deletion was opened with
    std::vector<WalkPlan> plans;     // the plans of the walks begun, in order
    Texts listings;                  // the folders opened for listing, in order
    std::vector<int> listingFollows; // and whether each was asked to follow a link
    int openListings = 0;            // listings opened and not yet closed
    LocalTime times[3] = {};         // every folder's created, modified and accessed times

    // The result list.
    std::vector<FakeLine> lines;
    int caret = -1;
    int extent = 0;
    int listFocused = 0;

    // The folder text and its history.
    std::string folderText;
    Texts history;
    int historyCurrent = -1;
    std::vector<int> posted;         // folder text refreshes waiting in the message loop
    std::vector<FakeCommand> postedCommands;  // commands waiting in the message loop

    // The window.
    std::string status;
    int deleteEnabled = 0;
    std::string searchCaption = "Search";
    std::string deleteCaption = "Delete";
    int dsktpIniBox = 0, oneStageBox = 0;
    int topMost = -1;                // as last applied; -1 never
    int tipActive = -1;
    int tipLine = -1;                // the line the times tip is for; -1 none
    std::string tipText;

    // Long work.
    int holds = 0, releases = 0, releasesWithScrollBars = 0;
    std::function<int(int step)> pump;  // what pump step number step (from 1) meets; empty: PumpGoOn
    int pumpSteps = 0;
    std::vector<int> pauses;
    uint32_t clock = 100000;
    uint32_t clockStep = 0;          // added at each reading
    int shift = 0;

    // The desktop.
    std::string clipboard;
    Texts clipboardPaths;            // the exact paths handed beside the text
    int clipboardPuts = 0;
    int clipboardFails = 0;          // 1: no block can be had
    std::vector<char> clipboardBlock;
    Texts opened, revealed;
    std::string chosenFolder;        // what the folder dialog gives; empty: it is cancelled
    int choosePreselect = -1;
    int closeRequests = 0, helpOpened = 0, aboutShown = 0;

    // The settings file.
    SettingsFileState settingsState = SettingsMissing;
    std::string settingsBytes;
    int settingsReadSize = -1;       // the bytes the last read asked for
    int settingsWrites = 0;

    // The junk list's file, and its dialog.
    int junkFileThere = 0;
    std::string junkBytes;
    int junkWrites = 0;
    std::string junkShown;           // the text the dialog showed
    std::string junkEdit;            // what the dialog gives; empty: it is cancelled

    Texts outcomes;                  // what the core told, as "kind [reason] path[/name]"
    std::vector<FakeEvent> events;
    Texts faults;                    // calls that broke the port's contract

    // The tree's key for a path: runs of separators as one, no trailing
    // separator but a root's ("X:\" or "/"); "X:" is its drive's root.
    std::string Key(const std::string& path) const;
    // root, a separator and relative with '/' as the separator; "" is root.
    std::string Path(const std::string& relative) const;
    // Builds entries under root: "a/b/" is a folder, "a/f.txt" a file.
    void Build(std::initializer_list<const char*> entries);
    void Build(const Texts& entries);
    void AddFolder(const std::string& path);
    void AddFile(const std::string& path);
    void AddLink(const std::string& path, const std::string& target);
    // The key of the node a path names, links along the way followed; a
    // link at its end is not.
    std::string Resolve(const std::string& path) const;
    FakeNode* Find(const std::string& path);
    bool Exists(const std::string& path) { return Find(path) != nullptr; }
    // Removes a path and everything below it.
    void Remove(const std::string& path);
    // Moves a path and everything below it to another, which must be free; the
    // nodes keep who they are.
    void Move(const std::string& from, const std::string& to);
    // Swaps what two paths hold, as RENAME_EXCHANGE does.
    void Exchange(const std::string& a, const std::string& b);
    // The key of the node that is id, empty when there is none.
    std::string KeyOf(int id) const;
    // Every folder then lists its entries in byte order of their names.
    void SortListings();

    Texts LineTexts() const;
    std::vector<int> SelectedLines() const;
    // The texts of the events of one kind, in order.
    Texts Log(const char* kind) const;
    // The events of these kinds, in order, as "kind text".
    Texts Log(std::initializer_list<const char*> kinds) const;
    // Hands the waiting folder text refreshes to the core, as the message loop does.
    void DeliverPosts();
    // Hands the waiting commands to the busy gate and the command table, as
    // the message loop does.
    void DeliverCommands();

    void Note(const char* kind, const std::string& text) { events.push_back(FakeEvent{ kind, text }); }
    void Fault(const std::string& what) { faults.push_back(what); }
    size_t RootLength(const std::string& key) const;
    std::string Parent(const std::string& key) const;
    std::string Child(const std::string& key, const std::string& name) const;
    std::string NameIn(const std::string& parent, const std::string& key) const;
    void Add(const std::string& path, FakeNode::Kind kind, const std::string& target);
    int nextId = 0;
};

extern FakeWorld fake;

// Starts a test: an empty world under rules with its root folder, a zeroed
// core state attached with the fake port, and no line under the mouse.
void StartFakeCore(const PathRules& rules);
