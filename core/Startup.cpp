#include "Startup.h"
#include "CommandLine.h"
#include "CoreState.h"
#include <string.h>

int TakeCommandLine(const char* commandLine, char* startFolder, int startFolderSize)
{
    CommandLineParts parts;
    if (!ParseCommandLine(commandLine, &parts)) return 0;
    size_t exeLength = parts.exePathEnd - parts.exePathStart;
    if (exeLength < (size_t)port->rules.exePathLimit && exeLength < sizeof(core->exePath)) {
        memcpy(core->exePath, commandLine + parts.exePathStart, exeLength);
        core->exePath[exeLength] = 0;
        core->exeExtension = (int)(parts.exeExtension - parts.exePathStart);
    }
    size_t folderLength = parts.startFolderEnd - parts.startFolderStart;
    startFolder[0] = 0;
    if (folderLength < (size_t)startFolderSize && folderLength < (size_t)port->rules.folderTextLimit) {
        memcpy(startFolder, commandLine + parts.startFolderStart, folderLength);
        startFolder[folderLength] = 0;
    }
    return 1;
}

int ShouldSearchAtStart(const char* startFolder)
{
    return startFolder[0] != 0 && port->pathKind(startFolder) == PathFolder;
}

int SiblingPath(char* out, int outSize, const char* ext)
{
    return BuildSiblingPath(out, (size_t)outSize, core->exePath, (size_t)core->exeExtension, ext);
}
