// Helpers the Linux tests share for the folder trees they make and for work
// done in a child process that permission bits hold for.
#pragma once
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

// What a child process reports when it could not take the file capabilities
// away from itself, so that permission bits would not hold for it.
const int ChildCannotDrop = 77;

// Removes path and everything below it, whatever its permission bits and
// however long its paths; links are removed, never followed.
void RemoveTree(const std::string& path);

// The names in the folder at path, sorted, as the system lists them; none
// when it can't be read.
std::vector<std::string> EntriesIn(const std::string& path);

// The threads this process runs now.
int ThreadCount();

// The process's threads once those that ended have left /proc, which
// follows their join by a moment: polled until it reads expected, for a
// second at most.
int ThreadCountOnceSettled(int expected);

// Runs body in a child process and returns its exit code (-1 when it did not
// exit). With locked, a folder with no permission bits, the child first
// makes permission bits hold for itself and proves it on locked, or exits
// with ChildCannotDrop.
int RunInChild(const char* locked, const std::function<int()>& body);

// A test with a fresh folder of its own under the temporary folder, named
// after prefix and removed with everything in it when the test ends.
class ScratchFolderTest : public ::testing::Test {
protected:
    explicit ScratchFolderTest(const char* prefix) : prefix(prefix) {}
    void SetUp() override;
    void TearDown() override;

    std::string At(const std::string& relative) const { return root + "/" + relative; }
    void MakeFolder(const std::string& relative) const;

    std::string root;

private:
    const char* prefix;
};
