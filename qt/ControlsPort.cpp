// The controls as the core sees them on Linux: the result list, the folder
// combo box and its history, the status line, the two buttons and check
// boxes, the stacking order and the times tip.
#include "AppState.h"
#include "FolderCombo.h"
#include "MainWindow.h"
#include "QtPort.h"
#include "ResultList.h"
#include "../core/PortParts.h"
#include "../core/Commands.h"
#include "../core/History.h"
#include <QPushButton>
#include <QTimer>
#include <string.h>

// The result list of the window.
static ResultList* List()
{
    return app.window->resultList();
}

static int ListAppend(const char* text, int length, const LineFolder* origin) { return List()->append(text, length, origin); }
static int ListFolder(int index, LineFolder* origin) { return List()->origin(index, origin) ? 1 : 0; }
static void ListSetFolders(int index, uint32_t folders) { List()->setFolders(index, folders); }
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

// The folder combo box of the window.
static FolderCombo* Combo()
{
    return app.window->folderCombo();
}

// The folder text's bytes into buffer; -1 when they do not fit.
static int FolderText(char* buffer, int size)
{
    QByteArray bytes = Combo()->folderBytes();
    if (bytes.size() >= size) return -1;
    memcpy(buffer, bytes.constData(), (size_t)bytes.size() + 1);
    return bytes.size();
}

static void SetFolderText(const char* text) { Combo()->setFolderBytes(QByteArray(text)); }

// Runs the folder text's refresh once the event loop is back.
static void PostFolderText(int passes)
{
    QTimer::singleShot(0, app.window, [passes] { FolderTextRefresh(passes); });
}

static void PostCommand(unsigned id, int arg) { app.window->postCommand(id, NotifyClicked, arg); }
// The window shows what the work met in its list and status line; nothing more is said.
static void TellOutcome(const Outcome*) {}

static int HistoryFind(const char* text) { return Combo()->findBytes(QByteArray(text)); }
static void HistoryInsert(int index, const char* text) { Combo()->insertBytes(index, QByteArray(text)); }

// Adds text behind the last item; returns its index.
static int HistoryAppend(const char* text)
{
    Combo()->insertBytes(Combo()->count(), QByteArray(text));
    return Combo()->count() - 1;
}

static void HistoryRemove(int index) { Combo()->removeItem(index); }

// Item index's bytes into buffer, or why there are none.
static int HistoryText(int index, char* buffer, int size)
{
    if (index < 0 || index >= Combo()->count()) return NoSuchItem;
    QByteArray bytes = Combo()->bytesAt(index);
    if (bytes.size() >= size) return ItemTooLong;
    memcpy(buffer, bytes.constData(), (size_t)bytes.size() + 1);
    return bytes.size();
}

static int HistoryCurrent() { return Combo()->highlightedIndex(); }

// Makes item index the current one, its text the folder text.
static void HistorySelect(int index)
{
    Combo()->setCurrentIndex(index);
    Combo()->setFolderBytes(Combo()->bytesAt(index));
}

static void SetStatus(const char* text) { app.window->setStatusText(text); }
static void EnableDelete(int on) { app.window->deleteButton()->setEnabled(on != 0); }
static void SetSearchCaption(const char* text) { app.window->searchButton()->setText(text); }
static void SetDeleteCaption(const char* text) { app.window->deleteButton()->setText(text); }

// Ticks the two check boxes as the settings say, without their commands.
static void ShowOptionBoxes(int dsktpIni, int oneStage)
{
    app.window->showOptionBoxes(dsktpIni != 0, oneStage != 0);
}

static void ApplyTopMost(int on) { app.window->applyTopMost(on != 0); }
static void ActivateTimesTip(int on) { app.window->activateTip(on != 0); }
static void RemoveTimesTool() { app.window->removeTip(); }
static void AddTimesTool(int index, const char* text) { app.window->setTip(index, QByteArray(text)); }

void FillControlsPort(Port* table)
{
    CONTROLS_PORT_ENTRIES(FILL_PORT_ENTRY)
}
