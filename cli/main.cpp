// The Linux program: quarnevix [FOLDER] shows the window, which it loads as a
// module of its own; with --list or --delete it runs without a window, and
// then no library of the window's toolkit is ever mapped.
#include "ScriptMode.h"
#include "../core/ScriptArguments.h"
#include "../posix/WindowModule.h"

int main(int argc, char** argv)
{
    if (IsScriptCommandLine(argc, argv)) return RunScriptMode(argc, argv);
    return RunWindowModule(argc, argv);
}
