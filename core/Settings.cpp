#include "Settings.h"
#include "CoreState.h"
#include "SettingsFormat.h"
#include "Status.h"
#include <string.h>

// The settings file's bytes on their way in or out; a transient buffer.
static uint8_t settingsImage[SettingsImageCapacity];

// The junk list's text on its way in or out: every name and its line break.
static char junkText[JunkListBytes + JunkNamesMax * 2];

// Reads the junk list from its file beside the settings file, or starts
// with the default list when there is none.
static void LoadJunkList()
{
    int count = port->readJunkFile((uint8_t*)junkText, (int)sizeof(junkText));
    core->junkFileRead = count >= 0;
    if (count < 0) SetDefaultJunkList(&core->junkList);
    else ParseJunkList(junkText, (size_t)count, &core->junkList);
}

// Writes the junk list to its file when there is one, or when the list is
// no longer the default one.
static void SaveJunkList()
{
    JunkList defaults;
    SetDefaultJunkList(&defaults);
    if (!core->junkFileRead && SameJunkList(&defaults, &core->junkList)) return;
    int length = WriteJunkList(&core->junkList, junkText, (int)sizeof(junkText), port->rules.lineBreak);
    if (length >= 0) port->writeJunkFile((const uint8_t*)junkText, length);
}

void EditJunkList()
{
    int length = WriteJunkList(&core->junkList, junkText, (int)sizeof(junkText), port->rules.lineBreak);
    if (length < 0 || !port->editJunkList(junkText, (int)sizeof(junkText))) return;
    JunkList edited;
    ParseJunkList(junkText, strlen(junkText), &edited);
    if (SameJunkList(&edited, &core->junkList)) return;
    core->junkList = edited;
    if (OptionOn(core->settings.ignoreJunk)) UpdateStatus(StatusReset);
}

int LoadSettings()
{
    LoadJunkList();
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
    SaveJunkList();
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
