// The one program-wide state record and the routines the Parts share.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "SettingsFormat.h"
#include "../res/resource.h"

enum BusyState {
    Idle = 0,
    Busy = 1,
    CancelRequested = -1
};

// Private messages; both lie above 0x8000, so the outer loop lets ordinary
// messages overtake them.
#define WM_PLACEPOPUP    0x8002
#define WM_SETFOLDERTEXT 0x800A

enum {
    PathBufferSize = 352,   // 348 characters, then "\*" and two zero bytes
    PathLimit = 348,        // longest path the search enters
    FolderTextLimit = 260,  // texts read from controls, with their zero byte
    ExePathSize = MAX_PATH,
    NoHoverLine = 0x20000   // a list hit-test value that names no line
};

struct AppState {
    SettingsBlock settings;

    // Working buffers.
    char pathBuffer[PathBufferSize];
    WIN32_FIND_DATAA findData;
    char contextLine[PathBufferSize];
    char tipText[96];

    // Program path from the command line; exeExtension is where its three
    // extension letters stand. Empty when the path does not fit.
    char exePath[ExePathSize];
    int exeExtension;

    // Mirrors of the result list.
    UINT resultCount;
    UINT selectedCount;
    UINT scannedCount;
    int maxTextWidth;

    int busy;               // a BusyState
    DWORD paintTick;        // when long work last painted the list and status line
    UINT paintCount;        // paints since long work began
    int scanDepth;
    UINT menuTrack;         // bits 0-15 highlighted item id, bit 16 right button seen
    int clampDepth;         // clamps running, nested through their own moves
    UINT hoverIndex;        // last LB_ITEMFROMPOINT value while idle
    int contextLineLength;

    HWND tooltipWnd;
    TOOLINFOA toolInfo;

    HWND mainWnd;
    HWND folderCombo;
    HWND searchButton;
    HWND statusText;
    HWND deleteButton;
    HWND listBox;
    HWND oneStageCheck;     // needed during start-up only
    HWND dsktpIniCheck;
    HDC listDC;
    WNDPROC oldListProc;
    HFONT uiFont;
    int fontUnit;
    int frameLeft;
    int frameTop;
    HICON appIcon;
    HINSTANCE instance;
};

extern AppState app;

// core/
int StartProgram(const char* commandLine);
int DispatchLoopMessage(MSG* held);
int RunMessageLoop();
void EndProgram();
void RunSearch();
int ScanFolder(int end);
int PumpMessages();
void BeginLongWork();
LRESULT ChangeList(UINT msg, WPARAM wParam, LPARAM lParam);
void EndLongWork();
int CommandGate(WPARAM wParam);
int CloseGate();
int TransferSettings(int mode);
int LoadSettings();
int SaveSettings();
void PushHistory();
BOOL BrowseForFolder(int preselect);
void OnFolderBrowse(LPARAM lParam);
void OnFolderComboNotify(int code);
void OnDropFiles(HDROP drop);
void OnSetFolderText(WPARAM wParam, LPARAM lParam);
int BuildSiblingPath(char* out, int outSize, const char* extension);

// results/
void UpdateStatus(int mode);
int ReadListLine(int index, char* buffer, int bufferSize);
void DeleteFolders(UINT commandId, HWND hwnd);
void SelectLines(UINT commandId);
void CopyToClipboard(int index);
void OpenSelf();
void OpenFolder();
void CreateTimesTip();
void RemoveTimesTool();
void AddTimesTool(int index);
void ActivateTimesTip(int on);
int FormatFolderTimes();

// window/
BOOL CreateMainWindow();
void CreateControls();
void ShowMainWindow();
void LayoutControls(unsigned int width, unsigned int height);
void AnswerMinMaxInfo(MINMAXINFO* info);
LRESULT CALLBACK MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ListWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void TrackWindowRect(UINT msg);
void ClampToMonitor(HWND hwnd);
void PlacePopup(WPARAM preselect);
