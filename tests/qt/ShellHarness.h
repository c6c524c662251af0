// Runs the Linux shell's window in the test process on folder trees the
// tests make, and drives its real widgets as a user does.
#pragma once
#include "AppState.h"
#include "MainWindow.h"
#include "../posix/PosixTestSupport.h"
#include "../../core/CoreState.h"
#include "../../core/Port.h"
#include <gtest/gtest.h>
#include <QByteArray>
#include <functional>
#include <string>
#include <vector>

// A folder under the temporary folder, removed with everything in it at the end.
class TempTree {
public:
    TempTree();
    ~TempTree();
    const std::string& Root() const { return root; }
    std::string Path(const std::string& relative) const;
    // Entries relative to the root: "a/b/" a folder, "c/d.txt" a file.
    void Make(const std::vector<std::string>& entries) const;
    void File(const std::string& relative, const std::string& content = "x") const;
    bool Exists(const std::string& relative) const;
private:
    std::string root;
};

// Writes a new file at path in the folder fd (AT_FDCWD: path as it stands),
// never over one that is there, as a program that makes a file does;
// whether it was made and written.
bool WriteNewFileAt(int folder, const std::string& path, const std::string& text);

class ResultList;

// Moves the pointer onto a point of the list, from elsewhere first, so that
// the move is seen even when the pointer stood there already.
void Hover(ResultList* list, QPoint at);

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh window on the settings file at settingsPath, as start-up makes it.
    void OpenWindow();
    // Closes the window as its close box does while idle.
    void CloseWindow();

    // Sets the folder text and clicks Search.
    void Search(const std::string& folder);
    void Click(QWidget* widget);
    void Trigger(unsigned id);          // a menu item chosen with the left button
    std::vector<std::string> Lines() const;
    std::vector<int> SelectedLines() const;
    std::string Status() const;
    std::string FolderText() const;
    std::vector<std::string> History() const;
    void Pump(int milliseconds = 0);    // handles what is pending, for about that long
    // Handles events until done says so, for at most limit milliseconds;
    // whether it did.
    bool PumpUntil(const std::function<bool()>& done, int limit = 5000);

    // Calls action once, while long work runs, at the listing of the n-th folder.
    void AtListing(int n, std::function<void()> action);

    TempTree tree;
    std::string settingsPath;
    MainWindow* window = nullptr;
    CoreState& state = app;             // the core's part of the shell's record
    Port* table = nullptr;
    Port original = {};                 // the table as the shell filled it
    std::vector<int> pauses;            // the pauses asked for, in milliseconds
    std::vector<std::string> statuses;  // every status text, in order
    bool shiftHeld = false;
};
