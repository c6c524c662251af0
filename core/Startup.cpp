#include "Startup.h"
#include "CommandLine.h"
#include "Commands.h"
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
    size_t length = strlen(startFolder);
    if (length == 0 || length >= (size_t)port->rules.folderTextLimit) return 0;
    return port->pathKind(startFolder) == PathFolder;
}

int SearchAtStart(const char* startFolder)
{
    if (!ShouldSearchAtStart(startFolder)) return 0;
    port->setFolderText(startFolder);
    port->postCommand(IDC_SEARCH, 0);
    return 1;
}

int SiblingPath(char* out, int outSize, const char* ext)
{
    return BuildSiblingPath(out, (size_t)outSize, core->exePath, (size_t)core->exeExtension, ext);
}
