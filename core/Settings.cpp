#include "Settings.h"
#include "CoreState.h"
#include "SettingsFormat.h"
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

void KeepWindowRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    core->settings.windowRect = { left, top, right, bottom };
}
