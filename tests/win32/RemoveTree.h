// Removes a folder tree the Win32 tests made, for the test process and the
// stress writer alike.
#pragma once
#include <windows.h>
#include <string>

enum { MaxTreePath = 4096 };    // the longest path a test tree holds, in UTF-16 units

// Removes path (UTF-16) and everything in it, whatever the names, also
// hidden, system and read-only entries; what can't be removed stays.
inline void RemoveTreeWide(const std::wstring& path)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring child = path + L"\\" + name;
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            // A link is removed, not followed; a path past MaxTreePath is
            // one round a loop too many.
            bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            if (folder && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && child.size() < MaxTreePath)
                RemoveTreeWide(child);
            else if (folder) RemoveDirectoryW(child.c_str());
            else DeleteFileW(child.c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(path.c_str());
}

// The same for a path in the ANSI code page; one from a drive's root is
// taken at any length.
inline void RemoveTree(const std::string& path)
{
    std::wstring wide(path.size() + 1, L'\0');
    int units = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &wide[0], (int)wide.size());
    if (units <= 1) return;
    wide.resize(units - 1);
    bool fromRoot = wide.size() > 2 && wide[1] == L':' && wide[2] == L'\\';
    RemoveTreeWide(fromRoot ? L"\\\\?\\" + wide : wide);
}
