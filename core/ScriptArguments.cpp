#include "ScriptArguments.h"
#include <string.h>

const char ScriptUsageText[] =
    "Usage: quarnevix --list [OPTION]... FOLDER\n"
    "  or:  quarnevix --delete [OPTION]... FOLDER\n"
    "  or:  quarnevix --delete --from - [OPTION]... [FOLDER]\n"
    "Without a window: lists the empty folders under FOLDER, one path a line, or\n"
    "deletes them, each checked again right before. Settings and history are\n"
    "neither read nor written.\n"
    "\n"
    "      --list       print the path of each empty folder as it is found\n"
    "      --delete     delete the empty folders found, printing each one deleted;\n"
    "                   each one left is named on standard error with the reason\n"
    "      --trash      with --delete, move the folders into the trash\n"
    "      --dry-run    with --delete, print what would be deleted, delete nothing\n"
    "      --from -     with --delete, take the paths from standard input instead\n"
    "                   of a search; with FOLDER, only FOLDER and paths inside it\n"
    "                   are taken\n"
    "      --one-stage  search FOLDER and its subfolders only, not deeper\n"
    "      --dsktp-ini  look for the folders whose only entry is a file named\n"
    "                   desktop.ini, instead of the empty ones\n"
    "      --nested     a folder holding only empty folders (or only such folders)\n"
    "                   is found itself, one line for its whole tree\n"
    "      --junk NAME  a folder holding only files of this name counts as empty;\n"
    "                   NAME* stands for every name beginning NAME, letter case\n"
    "                   aside; may be given more than once\n"
    "      --junk-default  the same for the names .DS_Store, Thumbs.db,\n"
    "                   ehthumbs.db, desktop.ini, ._* and .directory\n"
    "      --one-file-system  stay on FOLDER's file system: folders on others\n"
    "                   (mount points) are neither searched nor deleted\n"
    "      --no-preserve-root  with --delete, let FOLDER be / or be in /proc,\n"
    "                   /sys or /dev, which is refused otherwise\n"
    "  -0, --null       end each path with a NUL instead of a line break, out and\n"
    "                   in; otherwise on a terminal, control characters and bytes\n"
    "                   that are not UTF-8 are shown as escapes\n"
    "      --help       display this help and exit\n"
    "      --version    output version information and exit\n"
    "\n"
    "Exit status: 0 done, 1 some folder could not be listed or deleted,\n"
    "2 wrong usage.\n";

// --from with its value joined to it.
static const char FromJoined[] = "--from=";
static const size_t FromJoinedLength = sizeof(FromJoined) - 1;

// --junk with its value joined to it.
static const char JunkJoined[] = "--junk=";
static const size_t JunkJoinedLength = sizeof(JunkJoined) - 1;

// 1 when arg is --list or --delete.
static int IsActionOption(const char* arg)
{
    return strcmp(arg, "--list") == 0 || strcmp(arg, "--delete") == 0;
}

// 1 when arg is an option whose value is the next argument.
static int TakesNextValue(const char* arg)
{
    return strcmp(arg, "--from") == 0 || strcmp(arg, "--junk") == 0;
}

int IsScriptCommandLine(int argc, const char* const* argv)
{
    for (int i = 1; i < argc && strcmp(argv[i], "--") != 0; i++) {
        if (IsActionOption(argv[i])) return 1;
        if (TakesNextValue(argv[i])) i++;
    }
    return 0;
}

// The line's verdict: wrong usage, for the reason and argument given.
static ScriptArguments Bad(int problem, const char* offending)
{
    ScriptArguments bad = {};
    bad.action = ScriptBad;
    bad.problem = problem;
    bad.offending = offending;
    return bad;
}

// Sets the flag that the on/off option arg names; 0 when it names none.
static int TakeFlag(ScriptArguments* parsed, const char* arg)
{
    static const struct {
        const char* name;
        int ScriptArguments::*flag;
    } flags[] = {
        { "--one-stage", &ScriptArguments::oneStage },
        { "--dsktp-ini", &ScriptArguments::dsktpIni },
        { "-0", &ScriptArguments::nulEnded },
        { "--null", &ScriptArguments::nulEnded },
        { "--trash", &ScriptArguments::trash },
        { "--dry-run", &ScriptArguments::dryRun },
        { "--one-file-system", &ScriptArguments::oneFileSystem },
        { "--no-preserve-root", &ScriptArguments::noPreserveRoot },
        { "--nested", &ScriptArguments::nested },
        { "--junk-default", &ScriptArguments::junkDefault },
    };
    for (const auto& option : flags) {
        if (strcmp(arg, option.name) != 0) continue;
        parsed->*option.flag = 1;
        return 1;
    }
    return 0;
}

ScriptArguments ParseScriptArguments(int argc, const char* const* argv)
{
    for (int i = 1; i < argc && strcmp(argv[i], "--") != 0; i++) {
        ScriptArguments answer = {};
        answer.action = strcmp(argv[i], "--help") == 0 ? ScriptUsage : ScriptVersion;
        if (answer.action == ScriptUsage || strcmp(argv[i], "--version") == 0) return answer;
    }
    ScriptArguments parsed = {};
    parsed.action = -1;
    const char* trashOption = NULL;
    const char* dryRunOption = NULL;
    const char* fromOption = NULL;
    int optionsEnded = 0;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (optionsEnded || arg[0] != '-' || arg[1] == 0) {
            if (parsed.folder) return Bad(ScriptExtraOperand, arg);
            parsed.folder = arg;
        } else if (strcmp(arg, "--") == 0) {
            optionsEnded = 1;
        } else if (IsActionOption(arg)) {
            int action = strcmp(arg, "--list") == 0 ? ScriptList : ScriptDelete;
            if (parsed.action >= 0 && parsed.action != action) return Bad(ScriptTwoActions, arg);
            parsed.action = action;
        } else if (strcmp(arg, "--from") == 0 || strncmp(arg, FromJoined, FromJoinedLength) == 0) {
            const char* value = arg[FromJoinedLength - 1] == '=' ? arg + FromJoinedLength
                                                                 : (i + 1 < argc ? argv[++i] : NULL);
            if (!value) return Bad(ScriptNeedsValue, arg);
            if (strcmp(value, "-") != 0) return Bad(ScriptBadFrom, value);
            parsed.fromInput = 1;
            fromOption = arg;
        } else if (strcmp(arg, "--junk") == 0 || strncmp(arg, JunkJoined, JunkJoinedLength) == 0) {
            const char* value = arg[JunkJoinedLength - 1] == '=' ? arg + JunkJoinedLength
                                                                 : (i + 1 < argc ? argv[++i] : NULL);
            if (!value) return Bad(ScriptNeedsValue, arg);
            if (parsed.junkCount == JunkNamesMax || !IsJunkListName(value, strlen(value)))
                return Bad(ScriptBadJunk, value);
            parsed.junkNames[parsed.junkCount++] = value;
        } else if (TakeFlag(&parsed, arg)) {
            if (strcmp(arg, "--trash") == 0) trashOption = arg;
            if (strcmp(arg, "--dry-run") == 0) dryRunOption = arg;
        } else {
            return Bad(ScriptUnknownOption, arg);
        }
    }
    if (parsed.action != ScriptDelete) {
        const char* deleteOnly = trashOption ? trashOption : dryRunOption ? dryRunOption : fromOption;
        if (deleteOnly) return Bad(ScriptNeedsDelete, deleteOnly);
    }
    if (parsed.action < 0) return Bad(ScriptNoAction, NULL);
    if (!parsed.folder && !parsed.fromInput) return Bad(ScriptNoFolder, NULL);
    return parsed;
}

// 1 when path is the folder named or inside it.
static int IsAtOrInside(const char* path, const char* folder)
{
    size_t length = strlen(folder);
    return strncmp(path, folder, length) == 0 && (path[length] == 0 || path[length] == '/');
}

int IsPreservedFolder(const char* realPath)
{
    static const char* const systemFolders[] = { "/proc", "/sys", "/dev" };
    if (strcmp(realPath, "/") == 0) return 1;
    for (const char* folder : systemFolders)
        if (IsAtOrInside(realPath, folder)) return 1;
    return 0;
}

const char* ScriptProblemFormat(int problem)
{
    switch (problem) {
    case ScriptUnknownOption: return "unrecognized option '%s'";
    case ScriptExtraOperand: return "extra operand '%s'";
    case ScriptNoFolder: return "missing folder operand";
    case ScriptNoAction: return "neither --list nor --delete given";
    case ScriptTwoActions: return "--list and --delete can't be given together ('%s')";
    case ScriptNeedsDelete: return "option '%s' works only with --delete";
    case ScriptNeedsValue: return "option '%s' requires an argument";
    case ScriptBadFrom: return "--from takes only '-', standard input, not '%s'";
    case ScriptBadJunk: return "--junk takes a file's name (at most 64 of them), not '%s'";
    }
    return "wrong usage";
}
