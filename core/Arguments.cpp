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

int JoinCurrentFolder(char* out, int size, const char* currentFolder, const char* folder)
{
    if (size <= 0) return -1;
    out[0] = 0;
    size_t folderLength = strlen(folder);
    if (folderLength == 0) return -1;
    if (folder[0] == '/') {
        if (folderLength >= (size_t)size) return -1;
        memcpy(out, folder, folderLength + 1);
        return (int)folderLength;
    }
    if (currentFolder[0] != '/') return -1;
    while (folder[0] == '.' && folder[1] == '/') {
        folder += 2;
        while (folder[0] == '/') folder++;
    }
    if (strcmp(folder, ".") == 0) folder = "";
    folderLength = strlen(folder);
    size_t base = strlen(currentFolder);
    while (base > 1 && currentFolder[base - 1] == '/') base--;
    size_t slash = folderLength > 0 && currentFolder[base - 1] != '/' ? 1 : 0;
    if (base + slash + folderLength >= (size_t)size) return -1;
    memcpy(out, currentFolder, base);
    if (slash) out[base] = '/';
    memcpy(out + base + slash, folder, folderLength + 1);
    return (int)(base + slash + folderLength);
}
