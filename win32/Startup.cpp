#include "Startup.h"
#include "AppState.h"
#include "MainWindow.h"
#include "TimesTip.h"
#include "Win32Port.h"
#include "WindowProcs.h"
#include "../core/Settings.h"
#include "../core/Startup.h"
#include "../core/Texts.h"
#include <imm.h>

enum {
    OrdinaryMessageLast = 0x7FFF,   // above it: private and registered messages
    LookAheadMessages = 5           // ordinary messages handled before a private one
};

// Declares the process DPI-aware where user32 offers the call.
static void DeclareDpiAwareness()
{
    HMODULE user32 = LoadLibraryW(L"user32.dll");
    if (!user32) return;
    typedef BOOL (WINAPI* SetProcessDPIAwareFn)(void);
    SetProcessDPIAwareFn setAware = (SetProcessDPIAwareFn)(void*)GetProcAddress(user32, "SetProcessDPIAware");
    if (setAware) setAware();
    FreeLibrary(user32);
}

// Registers the main window class.
static void RegisterMainClass()
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = app.instance;
    wc.hIcon = app.appIcon;
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszMenuName = MAKEINTRESOURCEW(IDR_MENU);
    wc.lpszClassName = ProgramClassName;
    RegisterClassExW(&wc);
}

// Empties a path from the command line that does not fit the folder text,
// as the code page counts it: a start folder, cut, would name another
// folder; a program path that long has no siblings, as it had none before.
static void DropUnfitting(char* path)
{
    WCHAR wide[Utf8FolderTextSize];
    int units = WideFromUtf8(path, wide, Utf8FolderTextSize);
    if (units < 0 || !FitsFolderText(wide, units)) path[0] = 0;
}

int StartProgram(const char* commandLine)
{
    char startFolder[Utf8FolderTextSize];
    AttachCore(&app, Win32Port());
    DeclareDpiAwareness();
    if (!TakeCommandLine(commandLine, startFolder, sizeof(startFolder))) return 0;
    DropUnfitting(startFolder);
    DropUnfitting(app.exePath);
    ImmDisableIME((DWORD)-1);
    app.instance = GetModuleHandleW(NULL);
    app.appIcon = LoadIconW(app.instance, MAKEINTRESOURCEW(IDI_APP));
    RegisterMainClass();
    if (!CreateMainWindow()) return 0;
    CoInitializeEx(NULL, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    CreateControls();
    CreateTimesTip();
    LoadSettings();
    ShowMainWindow();
    SearchAtStart(startFolder);
    return 1;
}

int DispatchLoopMessage(MSG* held)
{
    if (held->message <= OrdinaryMessageLast) {
        TranslateMessage(held);
        DispatchMessageW(held);
        return 1;
    }
    // A private or registered message waits until up to 5 pending ordinary
    // messages have been handled.
    MSG ahead;
    for (int i = 0; i < LookAheadMessages; i++) {
        if (!PeekMessageW(&ahead, NULL, 0, OrdinaryMessageLast, PM_REMOVE)) break;
        if (ahead.message == WM_QUIT) return 0;
        DispatchMessageW(&ahead);
    }
    DispatchMessageW(held);
    return 1;
}

int RunMessageLoop()
{
    MSG held;
    while (GetMessageW(&held, NULL, 0, 0) > 0)
        if (!DispatchLoopMessage(&held)) break;
    return 0;
}

void EndProgram()
{
    DeleteObject(app.uiFont);
    for (HFONT font : app.statusFonts)
        if (font) DeleteObject(font);
    CoUninitialize();
}
