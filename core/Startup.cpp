// Start-up, the outer message loop and the end of the process.
#include "AppState.h"
#include "CommandLine.h"
#include <imm.h>

// Declares the process DPI-aware where user32 offers the call.
static void DeclareDpiAwareness()
{
    HMODULE user32 = LoadLibraryA("user32.dll");
    if (!user32) return;
    typedef BOOL (WINAPI* SetProcessDPIAwareFn)(void);
    SetProcessDPIAwareFn setAware = (SetProcessDPIAwareFn)(void*)GetProcAddress(user32, "SetProcessDPIAware");
    if (setAware) setAware();
    FreeLibrary(user32);
}

// Takes exePath and the start folder from the command line; 0 when the line
// names no program with an .exe extension. A start folder longer than any
// folder text the search can read is dropped, so that a cut text never
// searches another folder.
static int TakeCommandLine(const char* commandLine, char* startFolder, int startFolderSize)
{
    CommandLineParts parts;
    if (!ParseCommandLine(commandLine, &parts)) return 0;
    size_t exeLength = parts.exePathEnd - parts.exePathStart;
    if (exeLength < sizeof(app.exePath)) {
        memcpy(app.exePath, commandLine + parts.exePathStart, exeLength);
        app.exePath[exeLength] = 0;
        app.exeExtension = (int)(parts.exeExtension - parts.exePathStart);
    }
    size_t folderLength = parts.startFolderEnd - parts.startFolderStart;
    startFolder[0] = 0;
    if (folderLength < (size_t)startFolderSize) {
        memcpy(startFolder, commandLine + parts.startFolderStart, folderLength);
        startFolder[folderLength] = 0;
    }
    return 1;
}

// Registers the main window class.
static void RegisterMainClass()
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = app.instance;
    wc.hIcon = app.appIcon;
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszMenuName = MAKEINTRESOURCEA(IDR_MENU);
    wc.lpszClassName = "Quarnevix";
    RegisterClassExA(&wc);
}

// Posts the start-up search when the command line named an existing folder.
static void PostStartSearch(const char* startFolder)
{
    if (startFolder[0] == 0) return;
    if ((GetFileAttributesA(startFolder) & 0x80000010u) != FILE_ATTRIBUTE_DIRECTORY) return;
    SendMessageA(app.folderCombo, WM_SETTEXT, 0, (LPARAM)startFolder);
    PostMessageA(app.mainWnd, WM_COMMAND, IDC_SEARCH, 0);
}

int StartProgram(const char* commandLine)
{
    char startFolder[FolderTextLimit];
    DeclareDpiAwareness();
    if (!TakeCommandLine(commandLine, startFolder, sizeof(startFolder))) return 0;
    ImmDisableIME((DWORD)-1);
    app.instance = GetModuleHandleA(NULL);
    app.appIcon = LoadIconA(app.instance, MAKEINTRESOURCEA(IDI_APP));
    RegisterMainClass();
    if (!CreateMainWindow()) return 0;
    CoInitializeEx(NULL, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    CreateControls();
    CreateTimesTip();
    LoadSettings();
    ShowMainWindow();
    PostStartSearch(startFolder);
    return 1;
}

int DispatchLoopMessage(MSG* held)
{
    if (held->message < 0x8000) {
        TranslateMessage(held);
        DispatchMessageA(held);
        return 1;
    }
    // A private or registered message waits until up to 5 pending ordinary
    // messages have been handled.
    MSG ahead;
    for (int i = 0; i < 5; i++) {
        if (!PeekMessageA(&ahead, NULL, 0, 0x7FFF, PM_REMOVE)) break;
        if (ahead.message == WM_QUIT) return 0;
        DispatchMessageA(&ahead);
    }
    DispatchMessageA(held);
    return 1;
}

int RunMessageLoop()
{
    MSG held;
    while (GetMessageA(&held, NULL, 0, 0) > 0)
        if (!DispatchLoopMessage(&held)) break;
    return 0;
}

void EndProgram()
{
    DeleteObject(app.uiFont);
    CoUninitialize();
}

int BuildSiblingPath(char* out, int outSize, const char* extension)
{
    int length = lstrlenA(app.exePath);
    if (length == 0 || length >= outSize) return 0;
    memcpy(out, app.exePath, length + 1);
    memcpy(out + app.exeExtension, extension, 3);
    out[app.exeExtension + 3] = 0;
    return 1;
}
