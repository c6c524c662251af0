// Settings files written and read byte for byte, and the folder history as the
// combo box holds it.
#pragma once
#include "Harness.h"
#include <string.h>
#include <string>
#include <vector>

// The settings file of a program started by StartApp(home.Root()).
inline std::string SettingsPath(const TempTree& home)
{
    return home.Path("Quarnevix.qnf");
}

inline std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    char chunk[4096];
    DWORD count;
    while (ReadFile(file, chunk, sizeof(chunk), &count, NULL) && count) bytes.append(chunk, count);
    CloseHandle(file);
    return bytes;
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD written;
    WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    CloseHandle(file);
}

inline SettingsBlock MakeBlock(ScreenRect rect, uint32_t dsktpIni, uint32_t topMost, uint32_t recycle,
                               uint32_t tipTime, uint32_t oneStage)
{
    SettingsBlock block = {};
    block.windowRect = rect;
    block.dsktpIni = dsktpIni;
    block.topMost = topMost;
    block.recycle = recycle;
    block.tipTime = tipTime;
    block.oneStage = oneStage;
    return block;
}

inline std::string BlockBytes(const SettingsBlock& block)
{
    return std::string((const char*)&block, sizeof(block));
}

// The history area as the program writes it: every entry followed by its NUL.
inline std::string HistoryBytes(const std::vector<std::string>& entries)
{
    std::string bytes;
    for (const std::string& entry : entries) bytes += entry + '\0';
    return bytes;
}

inline std::vector<std::string> HistoryEntries()
{
    std::vector<std::string> entries;
    int count = (int)SendMessageA(app.folderCombo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        char text[1024] = {};
        SendMessageA(app.folderCombo, CB_GETLBTEXT, i, (LPARAM)text);
        entries.push_back(text);
    }
    return entries;
}

// Opens the history list, selects entry index and closes the list again.
inline void PickEntry(int index)
{
    SendMessageA(app.folderCombo, CB_SHOWDROPDOWN, TRUE, 0);
    SendMessageA(app.folderCombo, CB_SETCURSEL, index, 0);
    SendMessageA(app.folderCombo, CB_SHOWDROPDOWN, FALSE, 0);
    PumpPending();
}

inline bool SameRect(const ScreenRect& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline RECT WindowRectOf(HWND wnd)
{
    RECT r = {};
    GetWindowRect(wnd, &r);
    return r;
}
