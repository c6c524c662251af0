#include "SearchProbe.h"
#include <algorithm>

namespace SearchProbe {

namespace {

struct Listing {
    std::vector<FakeEntry> entries;   // "." and ".." first
    size_t next = 0;
    DWORD endError = ERROR_NO_MORE_FILES;
};

std::vector<std::string> patterns;
std::map<std::string, std::vector<FakeEntry>> folders;
std::map<std::string, DWORD> firstFailures;
std::map<std::string, DWORD> breakOffs;
std::map<HANDLE, Listing> open;
std::function<void(int)> hook;
ULONG_PTR nextHandle = 0x7A000000;

std::string Upper(std::string text)
{
    for (char& c : text) c = (char)toupper((unsigned char)c);
    return text;
}

void Deliver(const FakeEntry& entry, LPWIN32_FIND_DATAW data)
{
    // Whatever stood in the record before stays behind the name, as with the system.
    data->dwFileAttributes = entry.folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    std::wstring name = Wide(entry.name);
    size_t length = std::min(name.size(), sizeof(data->cFileName) / sizeof(WCHAR) - 1);
    memcpy(data->cFileName, name.c_str(), length * sizeof(WCHAR));
    data->cFileName[length] = 0;
}

HANDLE WINAPI First(LPCWSTR widePattern, LPWIN32_FIND_DATAW data)
{
    std::string pattern = Utf8(widePattern);
    patterns.push_back(pattern);
    if (hook) hook((int)patterns.size());
    std::string folder = pattern;
    if (folder.size() >= 2 && folder.compare(folder.size() - 2, 2, "\\*") == 0) folder.resize(folder.size() - 2);
    folder = Upper(folder);

    auto failure = firstFailures.find(folder);
    if (failure != firstFailures.end()) {
        SetLastError(failure->second);
        return INVALID_HANDLE_VALUE;
    }
    Listing listing;
    listing.entries = { { ".", true }, { "..", true } };
    auto fake = folders.find(folder);
    auto broken = breakOffs.find(folder);
    if (fake != folders.end()) {
        listing.entries.insert(listing.entries.end(), fake->second.begin(), fake->second.end());
    } else if (broken != breakOffs.end()) {
        listing.endError = broken->second;
    } else {
        return SystemFolderEnum()->findFirst(widePattern, data);
    }
    HANDLE handle = (HANDLE)nextHandle++;
    Deliver(listing.entries[0], data);
    listing.next = 1;
    open[handle] = listing;
    return handle;
}

BOOL WINAPI Next(HANDLE find, LPWIN32_FIND_DATAW data)
{
    auto it = open.find(find);
    if (it == open.end()) return SystemFolderEnum()->findNext(find, data);
    Listing& listing = it->second;
    if (listing.next >= listing.entries.size()) {
        SetLastError(listing.endError);
        return FALSE;
    }
    Deliver(listing.entries[listing.next++], data);
    return TRUE;
}

BOOL WINAPI Close(HANDLE find)
{
    if (open.erase(find)) return TRUE;
    return SystemFolderEnum()->findClose(find);
}

const FolderEnumOps ops = { First, Next, Close };

}  // namespace

void Install()
{
    patterns.clear();
    folders.clear();
    firstFailures.clear();
    breakOffs.clear();
    open.clear();
    hook = nullptr;
    UseFolderEnum(&ops);
}

const std::vector<std::string>& Patterns()
{
    return patterns;
}

void AddFolder(const std::string& path, const std::vector<FakeEntry>& entries)
{
    folders[Upper(path)] = entries;
}

void FailFirst(const std::string& path, DWORD error)
{
    firstFailures[Upper(path)] = error;
}

void BreakOff(const std::string& path, DWORD error)
{
    breakOffs[Upper(path)] = error;
}

void OnEnumerate(std::function<void(int)> newHook)
{
    hook = newHook;
}

}  // namespace SearchProbe

namespace StatusLog {

namespace {

std::vector<Entry> entries;
WNDPROC staticProc;

LRESULT CALLBACK Recorder(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SETTEXT && lParam) entries.push_back({ (const char*)lParam, GetTickCount() });
    return CallWindowProcA(staticProc, hwnd, msg, wParam, lParam);
}

}  // namespace

void Start()
{
    entries.clear();
    if ((WNDPROC)GetWindowLongA(app.statusText, GWL_WNDPROC) == Recorder) return;
    staticProc = (WNDPROC)SetWindowLongA(app.statusText, GWL_WNDPROC, (LONG)Recorder);
}

const std::vector<Entry>& Entries()
{
    return entries;
}

std::vector<std::string> Texts()
{
    std::vector<std::string> texts;
    for (const Entry& entry : entries) texts.push_back(entry.text);
    return texts;
}

}  // namespace StatusLog

bool PressKey(BYTE key, bool down)
{
    // Wine keeps a short-lived copy of the key state; a key event that comes
    // while it is stale is sometimes not seen, so the event is repeated.
    for (int attempt = 0; attempt < 3; attempt++) {
        GetAsyncKeyState(key);
        keybd_event(key, (BYTE)MapVirtualKeyA(key, 0), down ? 0 : KEYEVENTF_KEYUP, 0);
        for (int i = 0; i < 40; i++) {
            if (((GetAsyncKeyState(key) & 0x8000) != 0) == down) return true;
            Sleep(5);
        }
    }
    return false;
}

bool PumpUntilQuit(int ms)
{
    DWORD start = GetTickCount();
    while (GetTickCount() - start < (DWORD)ms) {
        if (!PumpPending()) return true;
        Sleep(5);
    }
    return false;
}

std::string HistoryEntry(int index)
{
    char text[PathBufferSize] = {};
    if (SendMessageA(app.folderCombo, CB_GETLBTEXTLEN, index, 0) >= (LRESULT)sizeof(text)) return "";
    if (SendMessageA(app.folderCombo, CB_GETLBTEXT, index, (LPARAM)text) < 0) return "";
    return text;
}

int HistoryCount()
{
    return (int)SendMessageA(app.folderCombo, CB_GETCOUNT, 0, 0);
}
