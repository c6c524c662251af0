// Walks whose result is the same on every platform, for each shell's tests:
// the core's tests run them on a fake port, a shell's tests on real folders
// that they make. A tree is a list of entries relative to the folder
// searched, "/" between names: "a/b/" is a folder, "c/file.txt" a file;
// parents come with their entries. Every folder is listed in byte order of
// its entries' names, as the Linux shell sorts them, and the expected lines
// are relative paths in the order the search lists them; "" is the folder
// searched itself. Names are plain ASCII that every platform can hold, and
// no folder holds two names that differ only in case.
#pragma once
#include <string>
#include <vector>

struct WalkCase {
    const char* name;
    std::vector<std::string> tree;
    int dsktpIni;
    int oneStage;
    std::vector<std::string> lines;
};

inline const std::vector<WalkCase> walkCases = {
    { "an empty folder is its own only line", {}, 0, 0, { "" } },
    { "a file alone is not empty", { "file.txt" }, 0, 0, {} },
    { "the empty folders of a tree in post order",
      { ".dot/", "a/b/", "c/d/e/", "c/f/", "g/.hidden", "h/", "i/file.txt" }, 0, 0,
      { ".dot", "a/b", "c/d/e", "c/f", "h" } },
    { "a folder holding only an empty folder is not empty", { "outer/inner/" }, 0, 0, { "outer/inner" } },
    { "folders in byte order of their names", { "b/", "a/", "B/", "_/", "0/", ".x/", "a-b/", "a.b/" }, 0, 0,
      { ".x", "0", "B", "_", "a", "a-b", "a.b", "b" } },
    { "a hidden file counts as an entry", { "h/.hidden", "e/" }, 0, 0, { "e" } },
    { "Dsktp.ini: a desktop.ini alone, in any ASCII case",
      { "only/desktop.ini", "caps/DESKTOP.INI", "mixed/Desktop.Ini", "empty/", "two/desktop.ini", "two/other.txt",
        "sub/desktop.ini/", "bak/desktop.ini.bak", "short/desktop.in", "hidden/.hidden" },
      1, 0, { "caps", "mixed", "only" } },
    { "the same tree without Dsktp.ini",
      { "only/desktop.ini", "caps/DESKTOP.INI", "mixed/Desktop.Ini", "empty/", "two/desktop.ini", "two/other.txt",
        "sub/desktop.ini/", "bak/desktop.ini.bak", "short/desktop.in", "hidden/.hidden" },
      0, 0, { "empty", "sub/desktop.ini" } },
    { "Dsktp.ini: the folder searched holding only desktop.ini", { "desktop.ini" }, 1, 0, { "" } },
    { "Dsktp.ini: a folder holding a desktop.ini folder and nothing else", { "a/desktop.ini/desktop.ini" }, 1, 0,
      { "a/desktop.ini" } },
    { "One Stage judges the first level only", { "a/b/", "m/1/", "m/2/", "z/", "f/file" }, 0, 1, { "z" } },
    { "the same tree in every level", { "a/b/", "m/1/", "m/2/", "z/", "f/file" }, 0, 0, { "a/b", "m/1", "m/2", "z" } },
    { "One Stage: an empty folder searched", {}, 0, 1, { "" } },
    { "One Stage with Dsktp.ini", { "x/desktop.ini", "y/z/desktop.ini", "e/" }, 1, 1, { "x" } },
};

// Walks in which listings fail, for the tests that can make them fail: an
// unlistable folder can't be listed at all, a broken one breaks off before
// its first entry. statuses are the status line's texts from the start.
struct FailingWalkCase {
    const char* name;
    std::vector<std::string> tree;
    std::vector<std::string> unlistable;
    std::vector<std::string> broken;
    std::vector<std::string> lines;
    std::vector<std::string> statuses;
};

inline const std::vector<FailingWalkCase> failingWalkCases = {
    // Scanned: p, q and the folder searched; neither locked folder counts.
    { "a folder that can't be listed is an entry but not scanned", { "locked/", "p/locked/", "q/" },
      { "locked", "p/locked" }, {}, { "q" }, { "Not yet", "1 / 2 Folders", "0 / 1 Folders" } },
    // Each broken folder still counts as scanned: gone, ok, shaky, solo/shaky,
    // solo and the folder searched.
    { "a listing that breaks off is never taken as empty", { "shaky/held.txt", "gone/", "ok/", "solo/shaky/" },
      {}, { "shaky", "gone", "solo/shaky" }, { "ok" }, { "Not yet", "1 / 2 Folders", "0 / 1 Folders" } },
};
