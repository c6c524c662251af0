// Runs Quarnevix.exe on a folder, waits until its search has ended, prints the
// status line and the found folders one per line (UTF-8), saves a screenshot
// of the window as a PNG, then closes the program.
//
//   qx_driver <Quarnevix.exe> <folder> <screenshot.png> [timeout seconds]
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include "PngWriter.h"
#include "../core/Commands.h"
#include "ProgramWindow.h"

// Window text read across processes; the wide form is marshalled reliably.
static std::wstring WindowText(HWND wnd)
{
    wchar_t text[512] = {};
    DWORD_PTR result = 0;
    SendMessageTimeoutW(wnd, WM_GETTEXT, 512, (LPARAM)text, SMTO_ABORTIFHUNG, 5000, &result);
    return text;
}

static std::string Utf8(const std::wstring& text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), NULL, 0, NULL, NULL);
    std::string out(size, 0);
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &out[0], size, NULL, NULL);
    return out;
}

static void Print(const std::string& line)
{
    DWORD written;
    std::string text = line + "\n";
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), (DWORD)text.size(), &written, NULL);
}

static std::vector<std::wstring> ListLines(HWND list)
{
    std::vector<std::wstring> lines;
    LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; i++) {
        LRESULT length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
        if (length < 0) break;
        std::wstring line(length + 1, 0);
        SendMessageW(list, LB_GETTEXT, i, (LPARAM)&line[0]);
        line.resize(wcslen(line.c_str()));
        lines.push_back(line);
    }
    return lines;
}

// Copies the window's pixels from the screen and writes them as a PNG.
static int SaveScreenshot(HWND wnd, const char* path)
{
    RedrawWindow(wnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(300);
    RECT r;
    GetWindowRect(wnd, &r);
    int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return 0;
    HDC screen = GetDC(NULL);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    std::vector<uint8_t> rgb((size_t)width * height * 3);
    const uint8_t* bgra = (const uint8_t*)bits;
    for (size_t i = 0; i < (size_t)width * height; i++) {
        rgb[i * 3] = bgra[i * 4 + 2];
        rgb[i * 3 + 1] = bgra[i * 4 + 1];
        rgb[i * 3 + 2] = bgra[i * 4];
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(NULL, screen);
    return WritePng(path, rgb.data(), width, height);
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: qx_driver <Quarnevix.exe> <folder> <screenshot.png> [timeout seconds]\n");
        return 2;
    }
    DWORD timeout = (argc > 4 ? atoi(argv[4]) : 600) * 1000;
    std::string commandLine = std::string("\"") + argv[1] + "\" " + argv[2];
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(NULL, &commandLine[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
        fprintf(stderr, "cannot start %s\n", argv[1]);
        return 1;
    }
    DWORD start = GetTickCount();
    HWND main = NULL;
    while (!(main = FindProgramWindow(process.dwProcessId)) || !IsWindowVisible(main)) {
        if (GetTickCount() - start > 30000) {
            fprintf(stderr, "the program showed no window\n");
            return 1;
        }
        Sleep(10);
    }
    HWND search = GetDlgItem(main, IDC_SEARCH), status = GetDlgItem(main, IDC_STATUS), list = GetDlgItem(main, IDC_LIST);
    DWORD attributes = GetFileAttributesA(argv[2]);
    BOOL searches = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    // The search has ended when the button reads Search again after the
    // status line has left its first text.
    while (searches && (WindowText(search) != L"Search" || WindowText(status) == L"Not yet")) {
        if (GetTickCount() - start > timeout) {
            fprintf(stderr, "the search did not end in time\n");
            break;
        }
        Sleep(20);
    }
    Print("status: " + Utf8(WindowText(status)));
    for (const std::wstring& line : ListLines(list)) Print(Utf8(line));
    if (!SaveScreenshot(main, argv[3])) fprintf(stderr, "no screenshot written\n");
    PostMessageA(main, WM_CLOSE, 0, 0);
    DWORD exitCode = 1;
    if (WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &exitCode);
    return exitCode == 0 ? 0 : 1;
}
