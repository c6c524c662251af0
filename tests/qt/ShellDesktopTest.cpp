// The Linux window's ways out to the desktop: opening a folder with the
// desktop's handler, the file manager over D-Bus or else the parent folder,
// and the help pages, from the menu and by F1. The desktop's opener is a
// stand-in that writes down what it was asked to open; the file manager is
// one on the test's own bus. Where nothing can open a folder (a run of its
// own), the status line says so.
#include "ShellHarness.h"
#include "Desktop.h"
#include "ResultList.h"
#include "../../core/ListInput.h"
#include "../../core/Commands.h"
#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTest>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file manager's ShowItems, as a D-Bus object of the test.
class FileManager : public QDBusVirtualObject {
public:
    QStringList shown;

    QString introspect(const QString&) const override
    {
        return "<interface name=\"org.freedesktop.FileManager1\"><method name=\"ShowItems\">"
               "<arg type=\"as\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/></method></interface>";
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != "ShowItems") return false;
        shown = message.arguments().value(0).toStringList();
        connection.send(message.createReply());
        return true;
    }
};

// A folder of the run's own, removed when the run ends.
struct RunFolder {
    std::string path;
    explicit RunFolder(const char* prefix) : path("/tmp/" + std::string(prefix) + std::to_string(getpid()))
    {
        mkdir(path.c_str(), 0755);
    }
    ~RunFolder() { RemoveTree(path); }
};

// The window with the desktop's programs found on a PATH of the test's own,
// asked for as no desktop in particular asks for them.
class DesktopShellTest : public ShellTest {
protected:
    void UsePath(const std::string& path)
    {
        oldPath = getenv("PATH");
        setenv("PATH", path.c_str(), 1);
        setenv("XDG_CURRENT_DESKTOP", "", 1);
    }

    void TearDown() override
    {
        if (!oldPath.empty()) setenv("PATH", oldPath.c_str(), 1);
        ShellTest::TearDown();
    }

    std::string oldPath;
};

class DesktopTest : public DesktopShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The desktop's opener: a script first on the PATH that writes its
        // arguments down, one a line. One for the whole run, in one place,
        // as Qt keeps the opener it found first.
        static const RunFolder folder("qxopener");
        opener = folder.path;
        unlink(Record().c_str());
        std::ofstream(opener + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" << Record() << "\"\n";
        chmod((opener + "/xdg-open").c_str(), 0755);
        UsePath(opener + ":" + getenv("PATH"));
    }

    std::string Record() const { return opener + "/opened.txt"; }

    // What the opener was asked to open, once it has run.
    std::string Opened()
    {
        for (int i = 0; i < 250; i++) {
            std::ifstream in(Record());
            std::stringstream text;
            text << in.rdbuf();
            if (!text.str().empty()) {
                unlink(Record().c_str());
                return text.str();
            }
            Pump(20);
        }
        return "";
    }

    // Puts the context menu on line index, as a right click there does.
    void PointAt(int index)
    {
        ResultList* list = window->resultList();
        QTest::mouseMove(list->viewport(), list->lineRect(index).center() + QPoint(1, 1));
        QTest::mouseMove(list->viewport(), list->lineRect(index).center());
        Pump();
        ASSERT_TRUE(PrepareContextMenu());
    }

    std::string opener;
};

TEST_F(DesktopTest, OpenSelfHandsTheFolderToTheDesktop)
{
    tree.Make({ "with blank\xff/" });
    Search(tree.Root());
    PointAt(0);
    Trigger(IDM_OPENSELF);
    // The path's bytes percent-encoded, those that are no UTF-8 too.
    EXPECT_EQ(Opened(), "file://" + QByteArray(tree.Path("with blank\xff").c_str()).toPercentEncoding("/").toStdString() + "\n");
    // A line whose folder is now a file is not opened.
    RemoveTree(tree.Path("with blank\xff"));
    tree.File("with blank\xff", "#!/bin/sh\n");
    Trigger(IDM_OPENSELF);
    Pump(200);
    EXPECT_FALSE(access(Record().c_str(), F_OK) == 0);
}

TEST_F(DesktopTest, OpenFolderAsksTheFileManagerElseOpensTheParent)
{
    tree.Make({ "sub/leaf/" });
    Search(tree.Root());
    PointAt(0);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        FileManager manager;
        ASSERT_TRUE(bus.registerVirtualObject("/org/freedesktop/FileManager1", &manager));
        ASSERT_TRUE(bus.registerService("org.freedesktop.FileManager1"));
        Trigger(IDM_OPENFOLDER);
        for (int i = 0; i < 100 && manager.shown.isEmpty(); i++) Pump(20);
        EXPECT_EQ(manager.shown, QStringList(QString::fromStdString("file://" + tree.Path("sub/leaf"))));
        bus.unregisterService("org.freedesktop.FileManager1");
        bus.unregisterObject("/org/freedesktop/FileManager1");
        EXPECT_FALSE(access(Record().c_str(), F_OK) == 0) << "the parent was opened as well";
    }
    // No file manager on the bus, or no bus: the parent folder opens.
    Trigger(IDM_OPENFOLDER);
    EXPECT_EQ(Opened(), "file://" + tree.Path("sub") + "\n");
}

TEST_F(DesktopTest, HelpOpensThePagesBesideTheProgram)
{
    QString index = HelpIndexPath();
    if (index.isEmpty()) GTEST_SKIP() << "no help pages beside " << QCoreApplication::applicationDirPath().toStdString();
    Trigger(IDM_HELP);
    EXPECT_EQ(Opened(), QUrl::fromLocalFile(index).toString().toStdString() + "\n");
    // F1, wherever the focus is.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (QWidget* focused : { (QWidget*)window->resultList(), (QWidget*)window->folderCombo() }) {
        focused->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        EXPECT_EQ(Opened(), QUrl::fromLocalFile(index).toString().toStdString() + "\n") << focused->objectName().toStdString();
    }
}

// Nothing on the PATH opens anything, no browser is named, and no file
// manager answers on the bus.
class DesktopNoOpenerTest : public DesktopShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        UsePath(empty.path);
        unsetenv("BROWSER");
        unsetenv("DEFAULT_BROWSER");
    }

    const RunFolder empty{ "qxnoopener" };
};

TEST_F(DesktopNoOpenerTest, AFolderThatNothingOpensIsReported)
{
    tree.Make({ "sub/leaf/" });
    ResultList* list = window->resultList();
    for (unsigned id : { IDM_OPENSELF, IDM_OPENFOLDER }) {
        SCOPED_TRACE(id);
        Search(tree.Root());
        ASSERT_EQ(Status(), "0 / 1 Folders");
        QTest::mouseMove(list->viewport(), list->lineRect(0).center() + QPoint(1, 1));
        QTest::mouseMove(list->viewport(), list->lineRect(0).center());
        Pump();
        ASSERT_TRUE(PrepareContextMenu());
        Trigger(id);
        EXPECT_TRUE(PumpUntil([this] { return Status() == "Nothing opens it"; }, 3000)) << Status();
    }
}

}  // namespace
