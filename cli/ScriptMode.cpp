#include "ScriptMode.h"
#include "ScriptState.h"
#include "../core/Arguments.h"
#include "../core/Delete.h"
#include "../core/LongWork.h"
#include "../core/Search.h"
#include "../core/Texts.h"
#include "../posix/FolderInfo.h"
#include "Version.h"     // written by the build (core/Version.h.in)
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum {
    ExitDone = 0,
    ExitSomeFailed = 1,
    ExitUsage = 2,
    OutputBufferBytes = 64 * 1024,  // standard output to a pipe or file is written in blocks of this
    InputChunkBytes = 64 * 1024     // standard input is read in blocks of this
};

static char outputBuffer[OutputBufferBytes];

// Prints what --help, --version or a wrong command line asks for; -1 when
// the work is to run.
static int Answer(const ScriptArguments& arguments)
{
    switch (arguments.action) {
    case ScriptUsage:
        fputs(ScriptUsageText, stdout);
        return ExitDone;
    case ScriptVersion:
        printf("quarnevix %s\n%s", APP_VERSION_TEXT, VersionNotice);
        return ExitDone;
    case ScriptBad:
        fputs("quarnevix: ", stderr);
        fprintf(stderr, ScriptProblemFormat(arguments.problem), arguments.offending);
        fputs("\nTry 'quarnevix --help' for more information.\n", stderr);
        return ExitUsage;
    }
    return -1;
}

// SIGINT's handler: the core's pump sees it as the cancel key.
static void NoteInterrupt(int)
{
    interrupted = 1;
}

// SIGINT stops the work at the next folder; a closed pipe is a write error
// like any other, met where the output is written.
static void CatchSignals()
{
    struct sigaction action = {};
    action.sa_handler = NoteInterrupt;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

// Writes folder made absolute into out (PathCapacity bytes), its trailing
// separators dropped but for the root's; 0 when it can't be.
static int AbsolutePath(const char* folder, char* out)
{
    char current[PATH_MAX];
    if (folder[0] != '/' && !CurrentFolderPath(current, sizeof(current))) return 0;
    int length = JoinCurrentFolder(out, PathCapacity, folder[0] == '/' ? "/" : current, folder);
    if (length < 0) return 0;
    int start = WalkStart(out, length, &PosixRules);
    out[start > 0 ? start : 1] = 0;
    return 1;
}

// 1 when path[0..length) has a "." or ".." step, which would name a folder
// other than the one its bytes lead to.
static int HasDotStep(const char* path, int length)
{
    for (int i = 0; i < length; i++) {
        if (path[i] != '/') continue;
        int step = 0;
        while (i + 1 + step < length && path[i + 1 + step] != '/') step++;
        if ((step == 1 && path[i + 1] == '.') || (step == 2 && path[i + 1] == '.' && path[i + 2] == '.')) return 1;
    }
    return 0;
}

// Holds FOLDER from the start of the run: who it is now is who the search
// lists and the deletion deletes in. A deletion in the root or a system's
// own folder is refused unless the user said so. 0 when the run ends here.
static int HoldFolder()
{
    struct stat st;
    if (stat(script.folder, &st) != 0) {
        ReportPath(script.folder, (int)strlen(script.folder), "can't be listed: %s", strerror(errno));
        return 0;
    }
    script.heldStart.volume = st.st_dev;
    script.heldStart.file = st.st_ino;
    if (script.arguments.action != ScriptDelete || script.arguments.noPreserveRoot) return 1;
    char real[PATH_MAX];
    if (!realpath(script.folder, real) || !IsPreservedFolder(real)) return 1;
    if (strcmp(real, "/") == 0) fputs("quarnevix: it is dangerous to delete in '/'\n", stderr);
    else ReportPath(real, (int)strlen(real), "it is dangerous to delete in a folder of the kernel's own");
    fputs("quarnevix: use --no-preserve-root to override this failsafe\n", stderr);
    return 0;
}

// Takes one path given on standard input as a line to delete, or reports why not.
static void TakeGivenPath(const char* given, int givenLength)
{
    if (givenLength == 0) return;
    char path[PathCapacity];
    std::string named(given, (size_t)givenLength);
    if (memchr(given, 0, (size_t)givenLength) || !AbsolutePath(named.c_str(), path)) {
        ReportPath(given, givenLength, "left: not a path the deletion takes");
        script.failed = 1;
        return;
    }
    int length = (int)strlen(path);
    int folderLength = (int)strlen(script.folder);
    // FOLDER itself may be deleted, as a search of it may list it.
    int inside = !script.folder[0]
        || (length == folderLength && memcmp(path, script.folder, (size_t)folderLength) == 0)
        || (length > folderLength + 1 && memcmp(path, script.folder, (size_t)folderLength) == 0
            && (folderLength == 1 || path[folderLength] == '/'));
    if (length >= PosixRules.pathLimit || HasDotStep(path, length) || !inside || length <= 1) {
        ReportPath(given, givenLength, inside ? "left: not a path the deletion takes" : "left: not inside %s", script.folder);
        script.failed = 1;
        return;
    }
    script.lines.push_back(ScriptLine{ script.text.size(), length, 1, LineFolder() });
    script.text.append(path, (size_t)length);
}

// Reads the paths to delete from standard input, each ended by a line break
// or, with -0, a NUL.
static void ReadGivenPaths()
{
    char ending = script.arguments.nulEnded ? '\0' : '\n';
    std::string input;
    char chunk[InputChunkBytes];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), stdin)) > 0) input.append(chunk, got);
    if (ferror(stdin)) {
        fprintf(stderr, "quarnevix: standard input: %s\n", strerror(errno));
        script.failed = 1;
    }
    size_t from = 0;
    while (from < input.size() && !interrupted) {
        size_t end = input.find(ending, from);
        if (end == std::string::npos) end = input.size();
        TakeGivenPath(input.data() + from, (int)(end - from));
        from = end + 1;
    }
    script.resultCount = (uint32_t)script.lines.size();
}

// --dry-run: prints each line whose folder would go, last found first as
// the deletion goes; the core names the others.
static void CheckLines()
{
    for (int i = (int)script.lines.size() - 1; i >= 0 && PumpMessages() > 0; i--) {
        const ScriptLine& line = script.lines[(size_t)i];
        if (LineFolderQualifies(i)) PrintPath(script.text.data() + line.offset, line.length);
    }
}

// Prints the lines kept by a --list whose walk could take lines back.
static void PrintKeptLines()
{
    for (const ScriptLine& line : script.lines) PrintPath(script.text.data() + line.offset, line.length);
}

// Deletes the folders of the lines, as the window deletes selected lines.
static void DeleteLines()
{
    script.deleting = 1;
    for (ScriptLine& line : script.lines) line.selected = 1;
    script.resultCount = (uint32_t)script.lines.size();
    if (script.arguments.dryRun) {
        BeginLongWork();
        CheckLines();
        EndLongWork();
        return;
    }
    DeleteFolders(DeleteSelectedLines);
}

// Ends the run: the output written out, and the exit status, or the signal
// that stopped it raised again with its default effect.
static int Finish()
{
    if (!script.outputClosed && fflush(stdout) != 0) {
        script.outputClosed = 1;
        script.outputError = errno;
    }
    if (script.outputClosed && script.outputError == EPIPE) {
        signal(SIGPIPE, SIG_DFL);
        raise(SIGPIPE);
    }
    if (script.outputClosed) {
        fprintf(stderr, "quarnevix: standard output: %s\n", strerror(script.outputError));
        script.failed = 1;
    }
    if (interrupted) {
        signal(SIGINT, SIG_DFL);
        raise(SIGINT);
    }
    return script.failed ? ExitSomeFailed : ExitDone;
}

// Parses the command line, then lists or deletes as it asks; the exit status.
int RunScriptMode(int argc, char** argv)
{
    ScriptArguments arguments = ParseScriptArguments(argc, argv);
    int answered = Answer(arguments);
    if (answered >= 0) return answered;

    CatchSignals();
    script.arguments = arguments;
    script.outTerminal = isatty(STDOUT_FILENO);
    if (!script.outTerminal) setvbuf(stdout, outputBuffer, _IOFBF, sizeof(outputBuffer));
    else setvbuf(stdout, nullptr, _IOLBF, 0);
    AttachCore(&script, ScriptPort());
    script.settings.oneStage = (uint32_t)arguments.oneStage;
    script.settings.dsktpIni = (uint32_t)arguments.dsktpIni;
    script.settings.recycle = (uint32_t)arguments.trash;
    script.settings.nested = (uint32_t)arguments.nested;
    script.settings.ignoreJunk = (uint32_t)(arguments.junkDefault || arguments.junkCount > 0);
    script.junkList.count = 0;
    if (arguments.junkDefault) SetDefaultJunkList(&script.junkList);
    for (int i = 0; i < arguments.junkCount; i++)
        AddJunkName(&script.junkList, arguments.junkNames[i], strlen(arguments.junkNames[i]));
    // A nested line takes the place of the lines found below it: --list
    // prints the lines once the walk has settled them.
    script.keepLines = arguments.action == ScriptDelete || arguments.nested;

    script.stayOnVolume = arguments.oneFileSystem;
    if (arguments.folder && !AbsolutePath(arguments.folder, script.folder)) {
        ReportPath(arguments.folder, (int)strlen(arguments.folder), "no such folder");
        return ExitSomeFailed;
    }
    if (arguments.folder && !HoldFolder()) return ExitSomeFailed;
    if (arguments.fromInput) {
        // Without FOLDER, links are followed only to each path's parent, as
        // removing it by name would.
        script.walkStart = script.folder[0] ? (int)strlen(script.folder) : StartAtParent;
        script.walkStartId = script.heldStart;
        ReadGivenPaths();
    } else {
        RunSearch();
        if (arguments.action == ScriptList && script.keepLines) PrintKeptLines();
    }
    if (arguments.action == ScriptDelete && !interrupted && !script.outputClosed) DeleteLines();
    return Finish();
}
