// Deleting nested lines and folders of junk files from the Linux window,
// for good and into the trash, while a racer changes a folder of the tree
// at one step of its deletion: what arrived is never lost, nothing outside
// the tree is touched, and a line whose tree was only partly deleted stays
// selected, standing for the folders left.
#include "ShellHarness.h"
#include "ResultList.h"
#include "../../core/Commands.h"
#include <QPushButton>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The steps of a folder's deletion a racer can come right before.
enum Step {
    OnListing,           // its listing is read through its handle (the n-th time)
    OnSetAside,       // one of its files is set aside
    OnRemoval,         // it is removed for good
    OnTrash,          // it is moved into the trash
    OnClose           // it is let go
};

// A racer's action for one step of one folder, by the folder's path as the
// tree names it, which its handles keep wherever it goes; it runs once.
struct Armed {
    Step step;
    std::string folder;
    int nth;                // the step's n-th time on the folder, 1 the first
    std::string name;       // for OnSetAside: the file
    std::function<void()> action;
};

// The shell's own table, the actions armed, and the open handles' folders.
static const Port* shellPort;
static std::vector<Armed> armedActions;
static std::map<void*, std::string> folderOf;
static std::map<std::string, int> stepsSeen;

// Runs what is armed for step of the folder behind handle.
static void Reach(Step step, void* handle, const char* name = "")
{
    auto folder = folderOf.find(handle);
    if (folder == folderOf.end()) return;
    int nth = ++stepsSeen[std::to_string(step) + folder->second + "/" + name];
    for (Armed& armed : armedActions) {
        if (!armed.action || armed.step != step || armed.folder != folder->second || armed.nth != nth) continue;
        if (armed.name != name) continue;
        std::function<void()> action = std::move(armed.action);
        armed.action = nullptr;
        action();
    }
}

// One entry of a tree as a snapshot names it: "path/" a folder,
// "path=content" a file, "path@target" a link.
std::vector<std::string> Snapshot(const std::string& root, const std::string& relative = "")
{
    std::vector<std::string> entries;
    DIR* folder = opendir((relative.empty() ? root : root + "/" + relative).c_str());
    if (!folder) return entries;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(folder))
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
    closedir(folder);
    for (const std::string& name : names) {
        std::string path = relative.empty() ? name : relative + "/" + name;
        std::string full = root + "/" + path;
        struct stat st;
        if (lstat(full.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            entries.push_back(path + "/");
            std::vector<std::string> below = Snapshot(root, path);
            entries.insert(entries.end(), below.begin(), below.end());
        } else if (S_ISLNK(st.st_mode)) {
            char target[4096];
            ssize_t length = readlink(full.c_str(), target, sizeof(target));
            entries.push_back(path + "@" + std::string(target, length > 0 ? (size_t)length : 0));
        } else {
            std::ifstream in(full, std::ios::binary);
            std::stringstream content;
            content << in.rdbuf();
            entries.push_back(path + "=" + content.str());
        }
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

class JunkNestedDeleteTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        shellPort = &original;
        armedActions.clear();
        folderOf.clear();
        stepsSeen.clear();
        table->openDeletion = [](const DeletionLine* line) {
            void* folder = shellPort->openDeletion(line);
            if (folder) folderOf[folder].assign(line->path, (size_t)line->length);
            return folder;
        };
        table->openDeletionChild = [](void* folder, const char* name) {
            void* child = shellPort->openDeletionChild(folder, name);
            if (child && folderOf.count(folder)) folderOf[child] = folderOf[folder] + "/" + name;
            return child;
        };
        table->listDeletion = [](void* folder) {
            Reach(OnListing, folder);
            return shellPort->listDeletion(folder);
        };
        table->setAsideFile = [](void* folder, const char* name) {
            Reach(OnSetAside, folder, name);
            return shellPort->setAsideFile(folder, name);
        };
        table->removeDeletion = [](void* folder) {
            Reach(OnRemoval, folder);
            return shellPort->removeDeletion(folder);
        };
        table->trashDeletion = [](void* folder) {
            Reach(OnTrash, folder);
            return shellPort->trashDeletion(folder);
        };
        table->closeDeletion = [](void* folder) {
            Reach(OnClose, folder);
            shellPort->closeDeletion(folder);
            folderOf.erase(folder);     // the port may give the handle to the next folder
        };
    }

    std::string Trash(const std::string& relative) const
    {
        return std::string(getenv("XDG_DATA_HOME")) + "/Trash/" + relative;
    }

    void SetOption(unsigned id, uint32_t SettingsBlock::*option, bool on)
    {
        if ((state.settings.*option & 1) != (on ? 1u : 0u)) Trigger(id);
    }

    uint32_t FoldersOf(int line) const
    {
        LineFolder folder = {};
        window->resultList()->origin(line, &folder);
        return folder.folders;
    }
};

// What a racer does.
enum Race {
    AddsFile,               // writes a new file at the folder's path and name
    AddsFolder,             // makes a new empty folder there
    AddsFileByHandle,       // a writer that opened the folder before its deletion began writes a file in it
    FolderForFile,          // puts a folder holding a file in place of the file name (moved aside)
    LinkForFile,            // puts a link to a file outside in place of the file name (moved aside)
};

}  // namespace

// The racer comes at one step of one folder; the tree after it is what the
// rules leave, entry for entry, and the trash holds the tree only when the
// line is done.
TEST_F(JunkNestedDeleteTest, ARacerAtEachStepOfATreesDeletion)
{
    const std::vector<std::string> nested = { "keep.txt", "outside/precious", "top/w/", "top/x/y/z/", "top/x/y2/" };
    const std::vector<std::string> junk = { "keep.txt", "outside/precious", "j/Thumbs.db", "j/._a" };
    const std::vector<std::string> both = { "keep.txt", "outside/precious", "top/Thumbs.db", "top/x/.DS_Store",
                                            "top/x/y/._a", "top/w/desktop.ini" };
    const struct {
        const char* what;
        const std::vector<std::string>& tree;
        bool nested, junk, recycle;
        Step step;
        const char* folder;     // the folder raced, relative
        int nth;
        const char* name;       // the racer's file or folder in it
        Race race;
        uint32_t foldersLeft;   // the line's folders afterwards; 0: the line is gone
        std::vector<std::string> after;     // the tree afterwards, without keep.txt and outside/
    } cases[] = {
        { "for good: a file at the deepest level right before its removal", nested, true, false, false, OnRemoval,
          "top/x/y/z", 1, "late", AddsFile, 4, { "top/", "top/x/", "top/x/y/", "top/x/y/z/", "top/x/y/z/late=late" } },
        { "for good: a file in a middle folder right before its removal", nested, true, false, false, OnRemoval,
          "top/x/y", 1, "late", AddsFile, 3, { "top/", "top/x/", "top/x/y/", "top/x/y/late=late" } },
        { "for good: a folder at the deepest level right before its removal", nested, true, false, false, OnRemoval,
          "top/x/y/z", 1, "new", AddsFolder, 4, { "top/", "top/x/", "top/x/y/", "top/x/y/z/", "top/x/y/z/new/" } },
        { "for good: through a handle, at the deepest level", nested, true, false, false, OnRemoval, "top/x/y/z", 1,
          "late", AddsFileByHandle, 4, { "top/", "top/x/", "top/x/y/", "top/x/y/z/", "top/x/y/z/late=late" } },
        { "trash: a file at the deepest level between the check and the move", nested, true, false, true, OnTrash,
          "top", 1, "top/x/y/z/late", AddsFile, 6,
          { "top/", "top/w/", "top/x/", "top/x/y/", "top/x/y/z/", "top/x/y/z/late=late", "top/x/y2/" } },
        { "trash: a file at the deepest level while the rest is checked", nested, true, false, true, OnListing,
          "top/x/y2", 1, "top/x/y/z/late", AddsFile, 6,
          { "top/", "top/w/", "top/x/", "top/x/y/", "top/x/y/z/", "top/x/y/z/late=late", "top/x/y2/" } },
        { "trash: by its path, once the tree is in the trash", nested, true, false, true, OnListing, "top/x/y/z", 2,
          "late", AddsFile, 0, {} },
        { "trash: through a handle, before the deepest is looked at there", nested, true, false, true, OnListing,
          "top/x/y/z", 2, "late", AddsFileByHandle, 6,
          { "top/", "top/w/", "top/x/", "top/x/y/", "top/x/y/z/", "top/x/y/z/late=late", "top/x/y2/" } },
        { "junk for good: a junk file's name becomes a folder right before it is set aside", junk, false, true,
          false, OnSetAside, "j", 1, "Thumbs.db", FolderForFile, 1,
          { "j/", "j/._a=apple", "j/Thumbs.db/", "j/Thumbs.db/inner=inner" } },
        { "junk for good: a junk file's name becomes a link right before it is set aside", junk, false, true, false,
          OnSetAside, "j", 1, "Thumbs.db", LinkForFile, 1, { "j/", "j/._a=apple", "j/Thumbs.db@../outside/precious" } },
        { "junk for good: a file right before the removal", junk, false, true, false, OnRemoval, "j", 1, "late",
          AddsFile, 1, { "j/", "j/._a=apple", "j/Thumbs.db=thumbs", "j/late=late" } },
        { "junk for good: a folder in a junk file's place before the listing is read again", junk, false, true,
          false, OnListing, "j", 2, "Thumbs.db", FolderForFile, 1,
          { "j/", "j/._a=apple", "j/Thumbs.db/", "j/Thumbs.db/inner=inner" } },
        { "junk into the trash: a junk file's name becomes a folder after the check", junk, false, true, true,
          OnTrash, "j", 1, "Thumbs.db", FolderForFile, 1,
          { "j/", "j/._a=apple", "j/Thumbs.db/", "j/Thumbs.db/inner=inner" } },
        { "junk into the trash: a junk file's name becomes a link after the check", junk, false, true, true,
          OnTrash, "j", 1, "Thumbs.db", LinkForFile, 1, { "j/", "j/._a=apple", "j/Thumbs.db@../outside/precious" } },
        { "both for good: the deepest junk name becomes a folder before it is set aside", both, true, true, false,
          OnSetAside, "top/x/y", 1, "._a", FolderForFile, 3,
          { "top/", "top/Thumbs.db=thumbs", "top/x/", "top/x/.DS_Store=store", "top/x/y/", "top/x/y/._a/",
            "top/x/y/._a/inner=inner" } },
        { "both for good: a file at the deepest level right before its removal", both, true, true, false, OnRemoval,
          "top/x/y", 1, "late", AddsFile, 3,
          { "top/", "top/Thumbs.db=thumbs", "top/x/", "top/x/.DS_Store=store", "top/x/y/", "top/x/y/._a=apple",
            "top/x/y/late=late" } },
        { "both into the trash: a file at the deepest level after the check", both, true, true, true, OnTrash,
          "top", 1, "top/x/y/late", AddsFile, 4,
          { "top/", "top/Thumbs.db=thumbs", "top/w/", "top/w/desktop.ini=ini", "top/x/", "top/x/.DS_Store=store",
            "top/x/y/", "top/x/y/._a=apple", "top/x/y/late=late" } },
        { "both into the trash: the deepest junk name becomes a link after the check", both, true, true, true,
          OnTrash, "top", 1, "top/x/y/._a", LinkForFile, 4,
          { "top/", "top/Thumbs.db=thumbs", "top/w/", "top/w/desktop.ini=ini", "top/x/", "top/x/.DS_Store=store",
            "top/x/y/", "top/x/y/._a@../../../outside/precious" } },
    };
    const std::map<std::string, std::string> contents = {
        { "Thumbs.db", "thumbs" }, { "._a", "apple" }, { ".DS_Store", "store" }, { "desktop.ini", "ini" },
        { "precious", "precious" }, { "keep.txt", "keep" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveTree(Trash(""));
        RemoveTree(tree.Root());
        ASSERT_EQ(mkdir(tree.Root().c_str(), 0700), 0);
        for (const std::string& entry : c.tree) {
            if (entry.back() == '/') {
                tree.Make({ entry });
                continue;
            }
            const std::string name = entry.substr(entry.rfind('/') + 1);
            tree.File(entry, contents.at(name));
        }
        SetOption(IDM_NESTED, &SettingsBlock::nested, c.nested);
        SetOption(IDM_IGNOREJUNK, &SettingsBlock::ignoreJunk, c.junk);
        SetOption(IDM_RECYCLE, &SettingsBlock::recycle, c.recycle);
        Search(tree.Root());
        const std::string top = c.tree[2].substr(0, c.tree[2].find('/'));
        ASSERT_EQ(Lines(), std::vector<std::string>{ tree.Path(top) });
        const std::vector<std::string> before = Snapshot(tree.Path(""));

        // The racer, armed at its step of the folder. A file it replaces is
        // named in the folder raced, or from the tree's root; it is moved
        // to outside/moved.
        const std::string raced = tree.Path(c.folder);
        const std::string at = strchr(c.name, '/') ? tree.Path(c.name) : raced + "/" + c.name;
        const std::string moved = tree.Path("outside/moved");
        bool ran = false, took = false;
        int handle = open(raced.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        std::function<void()> racer;
        switch (c.race) {
        case AddsFile: racer = [&] { took = WriteNewFileAt(AT_FDCWD, at, "late"); }; break;
        case AddsFolder: racer = [&] { took = mkdir(at.c_str(), 0755) == 0; }; break;
        case AddsFileByHandle: racer = [&] { took = WriteNewFileAt(handle, c.name, "late"); }; break;
        case FolderForFile:
            racer = [&] {
                took = rename(at.c_str(), moved.c_str()) == 0 && mkdir(at.c_str(), 0755) == 0
                       && WriteNewFileAt(AT_FDCWD, at + "/inner", "inner");
            };
            break;
        case LinkForFile:
            racer = [&] {
                std::string up;
                for (char ch : at.substr(tree.Root().size() + 1))
                    if (ch == '/') up += "../";
                took = rename(at.c_str(), moved.c_str()) == 0 && symlink((up + "outside/precious").c_str(), at.c_str()) == 0;
            };
            break;
        }
        armedActions.clear();
        stepsSeen.clear();
        armedActions.push_back({ c.step, raced, c.nth, c.step == OnSetAside ? c.name : "", [&] {
                                    ran = true;
                                    racer();
                                } });
        Trigger(IDM_SELALL);
        Click(window->deleteButton());
        Pump();
        close(handle);

        EXPECT_TRUE(ran) << "the racer never came";
        EXPECT_EQ(took, c.step != OnListing || c.nth != 2 || c.race != AddsFile)
            << "the racer could reach the folder only while it was in place";
        // The tree as the rules leave it, and what lies outside it as it was.
        std::vector<std::string> after = { "keep.txt=keep", "outside/", "outside/precious=precious" };
        if (c.race == FolderForFile || c.race == LinkForFile) after.push_back("outside/moved=" + contents.at(at.substr(at.rfind('/') + 1)));
        after.insert(after.end(), c.after.begin(), c.after.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(Snapshot(tree.Path("")), after);
        // Into the trash the tree goes whole, as it was found, or not at all.
        std::vector<std::string> trashed;
        if (c.recycle && c.foldersLeft == 0)
            for (const std::string& entry : before)
                if (entry.compare(0, top.size() + 1, top + "/") == 0) trashed.push_back(entry);
        EXPECT_EQ(Snapshot(Trash("files")), trashed);
        EXPECT_EQ(Snapshot(Trash("info")).size(), trashed.empty() ? 0u : 1u);
        if (c.foldersLeft) {
            ASSERT_EQ(Lines(), std::vector<std::string>{ tree.Path(top) });
            EXPECT_EQ(SelectedLines(), std::vector<int>{ 0 }) << "the line stays selected";
            EXPECT_EQ(FoldersOf(0), c.foldersLeft);
            // Selected / total, in folders with Nested folders.
            const std::string count = std::to_string(c.foldersLeft);
            EXPECT_EQ(Status(), count + " / " + count + " Folders");
        } else {
            EXPECT_TRUE(Lines().empty());
            EXPECT_EQ(Status(), "No Folder");
        }
        if (::testing::Test::HasFailure()) break;
    }
    RemoveTree(Trash(""));
}
