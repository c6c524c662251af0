// The result list's counters, the status line and the Delete button's state.
#include "../core/AppState.h"

void UpdateStatus(int mode)
{
    char text[32];
    if (mode < 0) {
        SendMessageA(app.listBox, LB_RESETCONTENT, 0, 0);
        SendMessageA(app.listBox, LB_SETHORIZONTALEXTENT, 0, 0);
        app.resultCount = 0;
        app.scannedCount = 0;
        app.selectedCount = 0;
        app.maxTextWidth = 0;
        lstrcpyA(text, "Not yet");
    } else {
        if (mode == 0) app.resultCount = (UINT)SendMessageA(app.listBox, LB_GETCOUNT, 0, 0);
        if (app.resultCount != 0) {
            app.selectedCount = (UINT)SendMessageA(app.listBox, LB_GETSELCOUNT, 0, 0);
            wsprintfA(text, "%u / %u Folders", app.selectedCount, app.resultCount);
        } else {
            app.selectedCount = 0;
            lstrcpyA(text, "No Folder");
        }
    }
    SetWindowTextA(app.statusText, text);
    EnableWindow(app.deleteButton, app.selectedCount != 0);
}

// Reads line index of the result list into buffer. Returns its length, or -1
// when there is no such line or it would not fit: the list keeps its lines as
// wide text, and what comes back in the ANSI code page is measured first.
int ReadListLine(int index, char* buffer, int bufferSize)
{
    LRESULT length = SendMessageA(app.listBox, LB_GETTEXTLEN, index, 0);
    if (length < 0 || length >= bufferSize) return -1;
    return (int)SendMessageA(app.listBox, LB_GETTEXT, index, (LPARAM)buffer);
}
