// The process entry point of the program: no runtime start-up runs before it.
#include "Startup.h"

extern "C" __attribute__((force_align_arg_pointer)) void __cdecl AppEntry(void)
{
    if (StartProgram(GetCommandLineA())) {
        RunMessageLoop();
        EndProgram();
    }
    ExitProcess(0);
}
