#include "ShellHarness.h"
#include "FolderCombo.h"
#include "QtPort.h"
#include "ResultList.h"
#include "SettingsFile.h"
#include "../../core/Settings.h"
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

TempTree::TempTree()
{
    char pattern[] = "/tmp/qxshellXXXXXX";
    root = mkdtemp(pattern);
}

TempTree::~TempTree()
{
    RemoveTree(root);
}

std::string TempTree::Path(const std::string& relative) const
{
    return relative.empty() ? root : root + "/" + relative;
}

void TempTree::Make(const std::vector<std::string>& entries) const
{
    for (const std::string& entry : entries) {
        bool folder = !entry.empty() && entry.back() == '/';
        std::string path = Path(folder ? entry.substr(0, entry.size() - 1) : entry);
        for (size_t at = root.size() + 1; at < path.size(); at++)
            if (path[at] == '/') mkdir(path.substr(0, at).c_str(), 0755);
        if (folder) mkdir(path.c_str(), 0755);
        else File(entry);
    }
}

void TempTree::File(const std::string& relative, const std::string& content) const
{
    std::string path = Path(relative);
    for (size_t at = root.size() + 1; at < path.size(); at++)
        if (path[at] == '/') mkdir(path.substr(0, at).c_str(), 0755);
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return;
    fwrite(content.data(), 1, content.size(), file);
    fclose(file);
}

bool TempTree::Exists(const std::string& relative) const
{
    struct stat st;
    return lstat(Path(relative).c_str(), &st) == 0;
}

bool WriteNewFileAt(int folder, const std::string& path, const std::string& text)
{
    int fd = openat(folder, path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool written = write(fd, text.data(), text.size()) == (ssize_t)text.size();
    close(fd);
    return written;
}

void Hover(ResultList* list, QPoint at)
{
    QTest::mouseMove(list->viewport(), QPoint(at.x() + 1, at.y() + 1));
    QTest::mouseMove(list->viewport(), at);
}

// The test that runs now, for the port entries it stands in for.
static ShellTest* current;

void ShellTest::SetUp()
{
    current = this;
    settingsPath = tree.Root() + "-settings.qnf";
    OpenWindow();
}

void ShellTest::TearDown()
{
    if (window) CloseWindow();
    unlink(settingsPath.c_str());
    *table = original;
    // The state goes with the test: nothing may reach it afterwards.
    AttachCore(nullptr, nullptr);
    current = nullptr;
}

void ShellTest::OpenWindow()
{
    ClearCoreState();
    window = new MainWindow;
    table = QtPort(window);
    if (!original.pumpStep) original = *table;
    *table = original;
    // Short pauses that are only counted, the Shift key as the test holds
    // it, and every status text recorded.
    table->pause = [](int milliseconds) { current->pauses.push_back(milliseconds); };
    table->shiftDown = [] { return current->shiftHeld ? 1 : 0; };
    table->setStatus = [](const char* text) {
        current->statuses.push_back(text);
        current->original.setStatus(text);
    };
    UseSettingsFile(QByteArray(settingsPath.c_str()));
    AttachCore(&app, table);
    KeepWindowRect(0, 0, window->width(), window->height());
    LoadSettings();
    window->showAtStoredRect();
    (void)QTest::qWaitForWindowExposed(window);
    Pump();
}

void ShellTest::CloseWindow()
{
    window->close();
    Pump();
    delete window;
    window = nullptr;
}

void ShellTest::Search(const std::string& folder)
{
    // The text's exact bytes, as a drop or a pick from the history gives them.
    window->folderCombo()->setFolderBytes(QByteArray(folder.c_str()));
    Click(window->searchButton());
    Pump();
}

void ShellTest::Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

void ShellTest::Trigger(unsigned id)
{
    window->action(id)->trigger();
}

std::vector<std::string> ShellTest::Lines() const
{
    std::vector<std::string> lines;
    ResultList* list = window->resultList();
    std::vector<char> text(8192);
    for (int i = 0; i < list->count(); i++) {
        list->text(i, text.data(), (int)text.size());
        lines.push_back(text.data());
    }
    return lines;
}

std::vector<int> ShellTest::SelectedLines() const
{
    std::vector<int> selected;
    for (int i = 0; i < window->resultList()->count(); i++)
        if (window->resultList()->isSelected(i)) selected.push_back(i);
    return selected;
}

std::string ShellTest::Status() const
{
    return window->statusLabel()->text().toStdString();
}

std::string ShellTest::FolderText() const
{
    return window->folderCombo()->folderBytes().toStdString();
}

std::vector<std::string> ShellTest::History() const
{
    std::vector<std::string> entries;
    for (int i = 0; i < window->folderCombo()->count(); i++)
        entries.push_back(window->folderCombo()->bytesAt(i).toStdString());
    return entries;
}

void ShellTest::Pump(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents);
        if (milliseconds > 0) QThread::msleep(2);
    } while (clock.elapsed() < milliseconds);
}

bool ShellTest::PumpUntil(const std::function<bool()>& done, int limit)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() >= limit) return false;
        QApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(2);
    }
    return true;
}

// The listing hook: counts listings and runs the test's action once.
static int listingCount;
static int listingTarget;
static std::function<void()> listingAction;

void ShellTest::AtListing(int n, std::function<void()> action)
{
    listingCount = 0;
    listingTarget = n;
    listingAction = std::move(action);
    table->openListing = [](char* path, int length, int followLink) {
        if (++listingCount == listingTarget && listingAction) {
            std::function<void()> action = std::move(listingAction);
            listingAction = nullptr;
            action();
        }
        return current->original.openListing(path, length, followLink);
    };
}
