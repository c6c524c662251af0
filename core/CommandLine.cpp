#include "CommandLine.h"

// The four bytes after a dot, read little-endian and ANDed with 0xDDDFDFDF,
// must equal 0x00455845: "exe" in any case, then NUL, blank, quote or 0x02.
static int QualifiesAsExeDot(const char* afterDot)
{
    unsigned int value = 0;
    for (int i = 0; i < 4; i++) {
        unsigned char c = (unsigned char)afterDot[i];
        value |= (unsigned int)c << (8 * i);
        if (c == 0) break;   // never read past the end of the text
    }
    return (value & 0xDDDFDFDFu) == 0x00455845u;
}

int ParseCommandLine(const char* commandLine, CommandLineParts* parts)
{
    size_t pos = (commandLine[0] == '"') ? 1 : 0;
    parts->exePathStart = pos;
    for (;; pos++) {
        char c = commandLine[pos];
        if (c == 0) return 0;
        if (c == '.' && QualifiesAsExeDot(commandLine + pos + 1)) break;
    }
    parts->exeExtension = pos + 1;
    parts->exePathEnd = pos + 4;
    pos += 4;
    while (commandLine[pos] == ' ' || commandLine[pos] == '"') pos++;
    size_t end = pos;
    while (commandLine[end] != 0) end++;
    if (end > pos && commandLine[end - 1] == '"') end--;
    parts->startFolderStart = pos;
    parts->startFolderEnd = end;
    return 1;
}

int BuildSiblingPath(char* out, size_t outSize, const char* exePath, size_t extension, const char* ext)
{
    if (outSize > 0) out[0] = 0;
    size_t length = 0;
    while (exePath[length]) length++;
    if (length == 0 || length >= outSize || extension + 3 > length) return 0;
    for (size_t i = 0; i < extension; i++) out[i] = exePath[i];
    for (size_t i = 0; i < 3; i++) out[extension + i] = ext[i];
    out[extension + 3] = 0;
    return 1;
}
