#include "History.h"
#include "CoreState.h"
#include "SettingsFormat.h"
#include "Status.h"
#include <string.h>

// The settings file's bytes on their way in or out; a transient buffer.
static uint8_t settingsImage[SettingsImageCapacity];

int LoadSettings()
{
    int size = SettingsBlockSize + (int)HistoryReadLimit(&port->rules);
    int count = port->readSettingsFile(settingsImage, size);
    if (count < 0) return 0;
    DecodeSettingsBlock(settingsImage, (size_t)count, &core->settings);
    if (count <= SettingsBlockSize) return 1;
    const char* history = (const char*)settingsImage + SettingsBlockSize;
    size_t pos = 0;
    const char* entry;
    size_t length;
    while (NextHistoryEntry(history, (size_t)(count - SettingsBlockSize), &pos, &port->rules, &entry, &length)) {
        int index = port->historyAppend(entry);
        // The 32nd entry, or an append that failed.
        if ((unsigned)index >= HistoryFileEntries - 1) break;
    }
    port->historySelect(0);
    return 1;
}

int SaveSettings()
{
    static_assert(sizeof(SettingsBlock) == SettingsBlockSize, "the block is the file's head");
    static_assert(SettingsBlockSize + HistoryFileEntries * (MaxPathLimit + 1) <= SettingsImageCapacity,
                  "the image holds 32 entries of the longest kind");
    memcpy(settingsImage, &core->settings, SettingsBlockSize);
    int size = SettingsBlockSize;
    int entryRoom = port->rules.historyEntryMax + 1;
    for (int i = 0; i < HistoryFileEntries; i++) {
        int length = port->historyText(i, (char*)settingsImage + size, entryRoom);
        if (length == NoSuchItem) break;
        if (length < 0) continue;   // longer than any entry the program stores
        size += length + 1;
    }
    return port->writeSettingsFile(settingsImage, size);
}

int ReadFolderText(char* out)
{
    int length = port->folderText(out, PathCapacity);
    if (length >= 0 && length < port->rules.folderTextLimit) return length;
    out[0] = 0;
    return -1;
}

void PushHistory()
{
    int match = port->historyFind(core->pathBuffer);
    if (match == 0) return;
    if (match > 0) port->historyRemove(match);
    port->historyInsert(0, core->pathBuffer);
    port->postFolderText(1);
}

void FolderListOpened()
{
    // A text that does not fit is not kept cut: the Shift-pick then restores nothing.
    ReadFolderText(core->pathBuffer);
}

void FolderListClosed()
{
    int current = port->historyCurrent();
    if (current < 0) return;
    if (port->shiftDown()) {
        port->historyRemove(current);
        port->postFolderText(2);
        return;
    }
    if (current != 0) UpdateStatus(StatusReset);
}

void ChooseSearchFolder(int preselect)
{
    if (!port->chooseFolder(preselect, core->pathBuffer, port->rules.folderTextLimit)) return;
    port->setFolderText(core->pathBuffer);
    UpdateStatus(StatusReset);
}

void DropFolder(const char* path, int length)
{
    // A path too long for the folder text is ignored: a cut copy would name
    // another folder.
    if (length <= 0 || length >= port->rules.folderTextLimit) return;
    if (port->pathKind(path) == PathFolder) port->setFolderText(path);
}

void FolderTextRefresh(int passes)
{
    // Long work that started while the refresh was queued owns pathBuffer: it
    // holds a working path then, never the text to show.
    if (core->busy != Idle) return;
    if (passes > 0) {
        port->postFolderText(passes - 1);
        return;
    }
    port->setFolderText(core->pathBuffer);
}
