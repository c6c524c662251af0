#include "WalkProbe.h"
#include <gtest/gtest.h>

// Below 0x8000, so that the outer loop does not hold it back.
static const UINT ProbeMessage = WM_USER + 0x51;
static HWND probeWnd = NULL;
static WalkProbe* activeProbe = NULL;
static bool probeSawWork = false;
static int probeWaits = 0;

static LRESULT CALLBACK ProbeProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != ProbeMessage) return DefWindowProcA(wnd, msg, wParam, lParam);
    WalkProbe* probe = activeProbe;
    if (!probe) return 0;
    if (app.busy != Idle) {
        probeSawWork = true;
        probe->dispatched++;
        probe->deleteCaptions.push_back(TextOf(app.deleteButton));
        probe->busyValues.push_back(app.busy);
        if (probe->onDispatch) probe->onDispatch(probe->dispatched);
        PostMessageA(wnd, ProbeMessage, 0, 0);
    } else if (!probeSawWork && ++probeWaits < 1000) {
        PostMessageA(wnd, ProbeMessage, 0, 0);   // the work has not begun yet
    } else {
        activeProbe = NULL;
    }
    return 0;
}

void StartProbe(WalkProbe* probe)
{
    if (!probeWnd) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ProbeProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "QxWalkProbe";
        RegisterClassA(&wc);
        probeWnd = CreateWindowA("QxWalkProbe", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    }
    activeProbe = probe;
    probeSawWork = false;
    probeWaits = 0;
    PostMessageA(probeWnd, ProbeMessage, 0, 0);
}

void StopProbe()
{
    activeProbe = NULL;
}

void PostKey(UINT vk)
{
    PostMessageA(app.listBox, WM_KEYDOWN, vk, 1);
}

TextRecorder::TextRecorder(HWND wnd) : wnd(wnd)
{
    if (GetPropA(wnd, "QxTextRecorder")) ADD_FAILURE() << "one recorder a window at a time";
    SetPropA(wnd, "QxTextRecorder", this);
    oldProc = (WNDPROC)SetWindowLongPtrA(wnd, GWLP_WNDPROC, (LONG_PTR)Proc);
}

TextRecorder::~TextRecorder()
{
    if (!IsWindow(wnd)) return;
    SetWindowLongPtrA(wnd, GWLP_WNDPROC, (LONG_PTR)oldProc);
    RemovePropA(wnd, "QxTextRecorder");
}

LRESULT CALLBACK TextRecorder::Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TextRecorder* recorder = (TextRecorder*)GetPropA(wnd, "QxTextRecorder");
    if (msg == WM_SETTEXT && lParam) recorder->texts.push_back((const char*)lParam);
    return CallWindowProcA(recorder->oldProc, wnd, msg, wParam, lParam);
}

int LineOf(const std::string& path)
{
    std::vector<std::string> lines = ListLines();
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i] == path) return (int)i;
    return -1;
}

void SelectPaths(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) SendMessageA(app.listBox, LB_SETSEL, TRUE, LineOf(path));
    SendMessageA(app.mainWnd, WM_COMMAND, MAKEWPARAM(IDC_LIST, LBN_SELCHANGE), (LPARAM)app.listBox);
}

bool IsSelected(const std::string& path)
{
    int line = LineOf(path);
    return line >= 0 && SendMessageA(app.listBox, LB_GETSEL, line, 0) > 0;
}
