#include "ShellOpen.h"
#include <shellapi.h>

static ShellExecuteFn currentOp = ShellExecuteA;

ShellExecuteFn ShellOpen()
{
    return currentOp;
}

void SetShellOpen(ShellExecuteFn op)
{
    currentOp = op ? op : ShellExecuteA;
}
