#include "Arguments.h"
#include <string.h>

ParsedArguments ParseArguments(int argc, const char* const* argv)
{
    ParsedArguments parsed = { RunWithArguments, NULL, NULL };
    int optionsEnded = 0;
    for (int i = 1; i < argc && strcmp(argv[i], "--") != 0; i++) {
        if (strcmp(argv[i], "--help") == 0) return ParsedArguments{ PrintUsage, NULL, NULL };
        if (strcmp(argv[i], "--version") == 0) return ParsedArguments{ PrintVersion, NULL, NULL };
    }
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (!optionsEnded && strcmp(arg, "--") == 0) {
            optionsEnded = 1;
            continue;
        }
        if (!optionsEnded && arg[0] == '-' && arg[1] != 0) return ParsedArguments{ BadArguments, NULL, arg };
        if (parsed.folder) return ParsedArguments{ BadArguments, NULL, arg };
        parsed.folder = arg;
    }
    return parsed;
}
