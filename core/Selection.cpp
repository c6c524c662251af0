#include "Selection.h"
#include "CoreState.h"
#include "LongWork.h"
#include "Status.h"

void SelectLines(int operation)
{
    if (core->resultCount == 0) return;
    BeginLongWork();
    int r = 1;
    for (int i = (int)core->resultCount - 1; i >= 0; i--) {
        int state = operation == SelectAll;
        if (operation == SelectReverse) state = port->listSelected(i) ^ 1;
        port->listSelect(i, state);
        r = PumpMessages();
        if (r <= 0) break;
    }
    EndLongWork();
    if (r >= 0) UpdateStatus(StatusRecount);
}
