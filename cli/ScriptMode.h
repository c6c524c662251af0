// The program without a window: quarnevix --list / --delete, for scripts.
#pragma once

// Runs the command line that IsScriptCommandLine accepted; the exit status.
int RunScriptMode(int argc, char** argv);
