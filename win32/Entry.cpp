// The process entry point of the program: no runtime start-up runs before it.
#include "Startup.h"
#include "WideText.h"

enum {
    CommandLineUnits = 32768    // the longest command line Windows passes, with its NUL
};

// The command line in UTF-8, as the core reads it. A program started by one
// that passes a code-page command line gets it converted by the system,
// which is exact in that direction.
static char commandLine[CommandLineUnits * Utf8BytesPerUnit];

extern "C" __attribute__((force_align_arg_pointer)) void __cdecl AppEntry(void)
{
    const WCHAR* wide = GetCommandLineW();
    Utf8FromWide(wide, lstrlenW(wide), commandLine, sizeof(commandLine));
    if (StartProgram(commandLine)) {
        RunMessageLoop();
        EndProgram();
    }
    ExitProcess(0);
}
