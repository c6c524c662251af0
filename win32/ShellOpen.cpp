#include "ShellOpen.h"
#include <shellapi.h>

static ShellExecuteFn currentOp = ShellExecuteW;

ShellExecuteFn ShellOpen()
{
    return currentOp;
}

void SetShellOpen(ShellExecuteFn op)
{
    currentOp = op ? op : ShellExecuteW;
}
