// The platform as the core sees it on Linux: POSIX files and the freedesktop
// trash, the Qt window's controls, one event-loop step of long work, and the
// desktop's handlers.
#include "QtPort.h"
#include "Desktop.h"
#include "FolderCombo.h"
#include "MainWindow.h"
#include "PosixFiles.h"
#include "ResultList.h"
#include "SettingsFile.h"
#include "Trash.h"
#include "../core/Commands.h"
#include "../core/CoreState.h"
#include "../core/History.h"
#include "../core/Texts.h"
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <string.h>

static MainWindow* window;

// Sees every event of the program first while long work runs: Escape and X
// cancel it, and typed characters are dropped, as keys give no characters
// during long work on Win32 either. With Alt held a key passes, as a menu's.
class LongWorkFilter : public QObject {
public:
    bool cancelKey = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (!core || core->busy == Idle) return false;
        QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
        QKeyEvent* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & Qt::AltModifier) return false;
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_X) {
            cancelKey = true;
            return true;
        }
        return type == QEvent::KeyPress && !key->text().isEmpty() && key->text()[0].isPrint();
    }
};

static LongWorkFilter* longWorkFilter;

// Folders and files.

// Lists the folder whose path stands in path[0..length), without the
// separator behind it, so that a path at the limit still fits; "/" for the root.
static void* OpenFolderListing(char* path, int length, int followLink)
{
    if (length == 0) return OpenListing("/", followLink);
    path[length] = 0;
    void* listing = OpenListing(path, followLink);
    path[length] = '/';
    return listing;
}

static int NextFolderEntry(void* listing, FolderEntry* entry)
{
    int isFolder = 0;
    int step = NextEntry(listing, &entry->name, &isFolder);
    entry->isFolder = isFolder;
    return step;
}

// The one folder being deleted; the core deletes one at a time.
static DeletionTarget deletion;

static void* OpenDeletion(const char* path, int length, int startLength)
{
    return OpenDeletionTarget(&deletion, path, length, startLength) ? &deletion : nullptr;
}

static DeletionTarget* Target(void* folder)
{
    return static_cast<DeletionTarget*>(folder);
}

static void* ListDeletion(void* folder) { return ListDeletionTarget(Target(folder)); }
static int InsideTrash(void* folder) { return IsInsideUserTrash(*Target(folder), HomeTrashPath()); }
static int RemoveDeletion(void* folder) { return RemoveDeletionTarget(Target(folder)); }
static int TrashDeletion(void* folder) { return TrashDeletionTarget(Target(folder), HomeTrashPath()); }
static int UntrashDeletion(void* folder) { return UntrashDeletionTarget(Target(folder)); }
static int SetAside(void* folder, const char* name) { return SetAsideFile(Target(folder), name); }
static void PutBack(void* folder) { PutBackFile(Target(folder)); }
static void DropSetAside(void* folder) { DropSetAsideFile(Target(folder)); }
// The file system removes a folder at once: removed is gone.
static int DeletionGone(void* folder) { return Target(folder)->removed; }
static void CloseDeletion(void* folder) { CloseDeletionTarget(Target(folder)); }

static int FolderTimesOf(const char* path, LocalTime times[3])
{
    FolderTimesRecord record;
    if (!FolderTimes(path, &record)) return 0;
    times[0] = record.created;
    times[1] = record.modified;
    times[2] = record.accessed;
    return 1;
}

// The result list.

static ResultList* List()
{
    return window->resultList();
}

static int ListAppend(const char* text, int length) { return List()->append(text, length); }
static int ListCount() { return List()->count(); }
static int ListTextLength(int index) { return List()->textLength(index); }
static int ListText(int index, char* buffer, int size) { return List()->text(index, buffer, size); }
static int ListRemove(int index) { return List()->remove(index); }
static void ListClear() { List()->clear(); }
static int ListSelected(int index) { return List()->isSelected(index) ? 1 : 0; }
static void ListSelect(int index, int on) { List()->setSelected(index, on != 0); }
static int ListSelectedCount() { return List()->selectedCount(); }
static void ListSetCaret(int index) { List()->setCaret(index); }
static void ListSetExtent(int pixels) { List()->setHorizontalExtent(pixels); }
static int ListTextWidth(const char* text, int length) { return List()->textWidth(text, length); }
static void FocusList() { List()->setFocus(); }

// The folder text and its history.

static FolderCombo* Combo()
{
    return window->folderCombo();
}

static int FolderText(char* buffer, int size)
{
    QByteArray bytes = Combo()->folderBytes();
    if (bytes.size() >= size) return -1;
    memcpy(buffer, bytes.constData(), (size_t)bytes.size() + 1);
    return bytes.size();
}

static void SetFolderText(const char* text) { Combo()->setFolderBytes(QByteArray(text)); }

static void PostFolderText(int passes)
{
    QTimer::singleShot(0, window, [passes] { FolderTextRefresh(passes); });
}

static int HistoryFind(const char* text) { return Combo()->findBytes(QByteArray(text)); }
static void HistoryInsert(int index, const char* text) { Combo()->insertBytes(index, QByteArray(text)); }

static int HistoryAppend(const char* text)
{
    Combo()->insertBytes(Combo()->count(), QByteArray(text));
    return Combo()->count() - 1;
}

static void HistoryRemove(int index) { Combo()->removeItem(index); }

static int HistoryText(int index, char* buffer, int size)
{
    if (index < 0 || index >= Combo()->count()) return NoSuchItem;
    QByteArray bytes = Combo()->bytesAt(index);
    if (bytes.size() >= size) return ItemTooLong;
    memcpy(buffer, bytes.constData(), (size_t)bytes.size() + 1);
    return bytes.size();
}

static int HistoryCurrent() { return Combo()->highlightedIndex(); }

static void HistorySelect(int index)
{
    Combo()->setCurrentIndex(index);
    Combo()->setFolderBytes(Combo()->bytesAt(index));
}

// The window.

static void SetStatus(const char* text) { window->setStatusText(text); }
static void EnableDelete(int on) { window->deleteButton()->setEnabled(on != 0); }
static void SetSearchCaption(const char* text) { window->searchButton()->setText(text); }
static void SetDeleteCaption(const char* text) { window->deleteButton()->setText(text); }

static void ShowOptionBoxes(int dsktpIni, int oneStage)
{
    window->showOptionBoxes(dsktpIni != 0, oneStage != 0);
}

static void ApplyTopMost(int on) { window->applyTopMost(on != 0); }
static void ActivateTip(int on) { window->activateTip(on != 0); }
static void RemoveTip() { window->removeTip(); }
static void AddTip(int index, const char* text) { window->setTip(index, QByteArray(text)); }
static void PostCommand(unsigned id, int arg) { window->postCommand(id, NotifyClicked, arg); }

// Long work.

static void HoldPainting() { window->holdPainting(); }
static void ReleasePainting(int withScrollBars) { window->releasePainting(withScrollBars != 0); }

// How often long work runs the whole event loop: the display's input, the
// accessibility bus and timers wait at most this long. At the steps between,
// only what was posted to the window thread is delivered (a key or click
// posted, a queued command), which costs a fraction of the loop's pass.
static const qint64 FullPumpNs = 4 * 1000 * 1000;

// One pass of the event loop, never waiting. A close request that came
// meanwhile ends the work at once and is carried out once it has unwound.
static int PumpStep()
{
    static QElapsedTimer sinceFullPass;
    longWorkFilter->cancelKey = false;
    if (!sinceFullPass.isValid() || sinceFullPass.nsecsElapsed() >= FullPumpNs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        sinceFullPass.start();
    } else {
        QCoreApplication::sendPostedEvents();
    }
    if (window->takeCloseRequest()) {
        QTimer::singleShot(0, window, [] { window->close(); });
        return PumpClosing;
    }
    return longWorkFilter->cancelKey ? PumpCancelKey : PumpGoOn;
}

static void Pause(int milliseconds)
{
    QThread::msleep((unsigned long)milliseconds);
}

static uint32_t ClockMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return (uint32_t)clock.elapsed();
}

static int ShiftDown()
{
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
}

// The desktop.

static void OpenFolder(const char* path) { OpenWithDesktop(QByteArray(path)); }
static void RevealFolder(const char* path) { RevealInFileManager(QByteArray(path)); }

static QByteArray clipboardBlock;

static QList<QByteArray> clipboardPaths;

static char* BeginClipboardText(int size)
{
    clipboardBlock = QByteArray(size, 0);
    clipboardPaths.clear();
    return clipboardBlock.data();
}

static void AddClipboardPath(const char* path, int length)
{
    clipboardPaths.append(QByteArray(path, length));
}

static void EndClipboardText(char* block, int length)
{
    SetClipboardBytes(block, length, clipboardPaths);
    clipboardBlock.clear();
    clipboardPaths.clear();
}

// The folder dialog at the client corner, on the folder text when asked;
// 1 with the chosen folder's bytes in path.
static int ChooseFolder(int preselect, char* path, int size)
{
    QFileDialog dialog(window, QString::fromUtf8(FolderDialogTitle()));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const char* folder = preselect ? DialogStartFolder() : nullptr;
    if (folder) dialog.setDirectory(QFile::decodeName(folder));
    window->placeDialog(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return 0;
    QByteArray chosen = QFile::encodeName(dialog.selectedFiles().first());
    if (chosen.isEmpty() || chosen.size() >= size) return 0;
    memcpy(path, chosen.constData(), (size_t)chosen.size() + 1);
    return 1;
}

static void RequestClose()
{
    QTimer::singleShot(0, window, [] { window->close(); });
}

static void OpenHelp()
{
    QString index = HelpIndexPath();
    if (!index.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(index));
}

static void ShowAbout()
{
    QMessageBox box(QMessageBox::NoIcon, AboutTitle, AboutText(), QMessageBox::Ok, window);
    window->placeDialog(&box);
    box.exec();
}

Port* QtPort(MainWindow* shellWindow)
{
    static Port table;
    window = shellWindow;
    if (!longWorkFilter) {
        longWorkFilter = new LongWorkFilter;
        qApp->installEventFilter(longWorkFilter);
    }
    if (table.pumpStep) return &table;
    table.rules = PosixRules;
    table.openListing = OpenFolderListing;
    table.nextEntry = NextFolderEntry;
    table.closeListing = CloseListing;
    table.pathKind = PathKind;
    table.folderTimes = FolderTimesOf;
    table.openDeletion = OpenDeletion;
    table.listDeletion = ListDeletion;
    table.insideTrash = InsideTrash;
    table.removeDeletion = RemoveDeletion;
    table.trashDeletion = TrashDeletion;
    table.untrashDeletion = UntrashDeletion;
    table.setAsideFile = SetAside;
    table.putBackFile = PutBack;
    table.dropSetAside = DropSetAside;
    table.deletionGone = DeletionGone;
    table.closeDeletion = CloseDeletion;
    table.listAppend = ListAppend;
    table.listCount = ListCount;
    table.listTextLength = ListTextLength;
    table.listText = ListText;
    table.listRemove = ListRemove;
    table.listClear = ListClear;
    table.listSelected = ListSelected;
    table.listSelect = ListSelect;
    table.listSelectedCount = ListSelectedCount;
    table.listSetCaret = ListSetCaret;
    table.listSetExtent = ListSetExtent;
    table.listTextWidth = ListTextWidth;
    table.focusList = FocusList;
    table.folderText = FolderText;
    table.setFolderText = SetFolderText;
    table.postFolderText = PostFolderText;
    table.historyFind = HistoryFind;
    table.historyInsert = HistoryInsert;
    table.historyAppend = HistoryAppend;
    table.historyRemove = HistoryRemove;
    table.historyText = HistoryText;
    table.historyCurrent = HistoryCurrent;
    table.historySelect = HistorySelect;
    table.setStatus = SetStatus;
    table.enableDelete = EnableDelete;
    table.setSearchCaption = SetSearchCaption;
    table.setDeleteCaption = SetDeleteCaption;
    table.showOptionBoxes = ShowOptionBoxes;
    table.applyTopMost = ApplyTopMost;
    table.activateTip = ActivateTip;
    table.removeTip = RemoveTip;
    table.addTip = AddTip;
    table.postCommand = PostCommand;
    table.holdPainting = HoldPainting;
    table.releasePainting = ReleasePainting;
    table.pumpStep = PumpStep;
    table.pause = Pause;
    table.clockMs = ClockMs;
    table.shiftDown = ShiftDown;
    table.openFolder = OpenFolder;
    table.revealFolder = RevealFolder;
    table.beginClipboardText = BeginClipboardText;
    table.addClipboardPath = AddClipboardPath;
    table.endClipboardText = EndClipboardText;
    table.chooseFolder = ChooseFolder;
    table.requestClose = RequestClose;
    table.openHelp = OpenHelp;
    table.showAbout = ShowAbout;
    table.readSettingsFile = ReadSettingsFile;
    table.writeSettingsFile = WriteSettingsFile;
    return &table;
}
