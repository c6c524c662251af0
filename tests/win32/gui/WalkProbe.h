// Watches long work on the result list from inside its message pump, and
// records the texts the program gives its windows.
#pragma once
#include "Harness.h"
#include <functional>
#include <string>
#include <vector>

// A message window whose message posts itself again, so that the queue never
// runs dry: while long work runs, every PumpMessages call dispatches exactly
// five probe messages, and nothing else is in the queue to take their place.
struct WalkProbe {
    int dispatched = 0;                       // probe messages handled while busy
    std::vector<std::string> deleteCaptions;  // the Delete button's caption at each of them
    std::vector<int> busyValues;              // app.busy at each of them
    std::function<void(int)> onDispatch;      // called with dispatched, after counting

    int PumpCalls() const { return (dispatched + 4) / 5; }
};

// Posts the probe's first message; the probe waits for the work to start, and
// stops once the work has ended.
void StartProbe(WalkProbe* probe);

// Detaches the probe, whatever its state.
void StopProbe();

// Posts a key press to the result list as the keyboard does.
void PostKey(UINT vk);

// Records every text set on a window (WM_SETTEXT) while the recorder lives.
class TextRecorder {
public:
    explicit TextRecorder(HWND wnd);
    ~TextRecorder();
    std::vector<std::string> texts;
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
private:
    HWND wnd;
    WNDPROC oldProc;
};

// The line index of a path in the result list, -1 when it is not there.
int LineOf(const std::string& path);

// Selects the given lines, as clicks do, and refreshes the status line.
void SelectPaths(const std::vector<std::string>& paths);
bool IsSelected(const std::string& path);
