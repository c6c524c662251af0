// Bulk selection, copying paths to the clipboard and opening found folders.
#include "../core/AppState.h"
#include "ShellOpen.h"

void SelectLines(UINT commandId)
{
    if (app.resultCount == 0) return;
    int operation = commandId & 3;   // 0 reverse, 1 select, 2 clear
    BeginLongWork();
    int r = 1;
    for (int i = (int)app.resultCount - 1; i >= 0; i--) {
        LRESULT state = operation == 1;
        if (operation == 0) state = SendMessageA(app.listBox, LB_GETSEL, i, 0) ^ 1;
        ChangeList(LB_SETSEL, state, i);
        r = PumpMessages();
        if (r <= 0) break;
    }
    EndLongWork();
    if (r >= 0) UpdateStatus(0);
}

// Fills a block with lines first to last, CR LF between them. The block is
// zeroed, so the text ends with a NUL whatever a line read gives.
static void WriteLines(char* block, int first, int last)
{
    char* write = block;
    for (int i = first; i <= last; i++) {
        LRESULT length = SendMessageA(app.listBox, LB_GETTEXT, i, (LPARAM)write);
        if (length <= 0) continue;
        write += length;
        if (i < last) {
            *write++ = '\r';
            *write++ = '\n';
        }
    }
}

void CopyToClipboard(int index)
{
    if (app.resultCount == 0) return;
    SIZE_T size = 0;
    int first = index, last = index;
    if (index < 0) {
        int lines = 0;
        for (;; lines++) {
            LRESULT length = SendMessageA(app.listBox, LB_GETTEXTLEN, lines, 0);
            if (length < 0) break;
            size += length + 2;
        }
        if (size == 0) return;
        first = 0;
        last = lines - 1;
    } else {
        // The line may have changed since the context menu read it: it is
        // copied only if it still fits the block sized from that reading.
        LRESULT length = SendMessageA(app.listBox, LB_GETTEXTLEN, index, 0);
        if (length < 0 || length > app.contextLineLength) return;
        size = app.contextLineLength + 2;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) return;
    char* text = (char*)GlobalLock(block);
    if (!text) {
        GlobalFree(block);
        return;
    }
    WriteLines(text, first, last);
    GlobalUnlock(block);
    if (!OpenClipboard(app.mainWnd)) {
        GlobalFree(block);
        return;
    }
    if (IsClipboardFormatAvailable(CF_TEXT)) EmptyClipboard();
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
    CloseClipboard();
}

// 1 when contextLine still names a folder: the shell opens whatever the path
// names by then, and a file put in the folder's place must not be run.
static int ContextLineIsFolder()
{
    DWORD attributes = GetFileAttributesA(app.contextLine);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void OpenSelf()
{
    if (!ContextLineIsFolder()) return;
    ShellOpen()(NULL, NULL, app.contextLine, NULL, NULL, SW_SHOWNORMAL);
}

void OpenFolder()
{
    // Explorer from the Windows folder, not whatever "EXPLORER" the search
    // path would find first (the current folder comes before it).
    char explorer[MAX_PATH + 16];
    UINT length = GetWindowsDirectoryA(explorer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    lstrcatA(explorer, "\\EXPLORER.EXE");
    char parameters[16 + PathBufferSize];
    wsprintfA(parameters, "/N,/SELECT,%s", app.contextLine);
    ShellOpen()(NULL, NULL, explorer, parameters, NULL, SW_SHOWNORMAL);
}
