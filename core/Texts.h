// The program's own texts, once for every shell: the window's title, the
// controls' captions, the status line's words, the About box and the folder
// dialog's title; and how long the times tip waits and stays. A shell that
// shows its window in the user's language hands the core a Language, in
// which the core then finds the texts it writes into the window itself.
#pragma once
#include "PathRules.h"
#include "TimesFormat.h"
#include "Version.h"

#define PROGRAM_NAME "Quarnevix"

// The main window's title, and its class on Win32.
inline constexpr char ProgramName[] = PROGRAM_NAME;

// The captions of the buttons and check boxes.
inline constexpr char SearchCaption[] = "Search";
inline constexpr char DeleteCaption[] = "Delete";
inline constexpr char BusyCaption[] = "---";        // the button of the work that runs
inline constexpr char OneStageCaption[] = "One Stage";
inline constexpr char DsktpIniCaption[] = "Dsktp.ini";

// The status line's words besides its counts (Status.h).
inline constexpr char NotYetText[] = "Not yet";
inline constexpr char NoFolderText[] = "No Folder";
inline constexpr char CanceledText[] = "Canceled";

// What --version prints below the program's name and version: the
// copyright and the licence, as GNU tools print them.
inline constexpr char VersionNotice[] =
    "Copyright (C) 2026 The Quarnevix developers\n"
    "License MIT: <https://opensource.org/license/mit>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// The About box's title: two blanks before the short version.
inline constexpr char AboutTitle[] = PROGRAM_NAME "  " APP_VERSION_SHORT;

enum {
    TipWaitsMs = 120,           // a times tip comes up 120 ms after the pointer rests
    TipShowsMs = 30000          // and stays up 30 seconds
};

// The texts the core writes into the window itself, by number.
enum TextId {
    SearchText,                 // the Search button's caption
    DeleteText,                 // the Delete button's caption
    BusyText,                   // a button's caption while its work runs
    NotYetStatus,               // the status line before a search
    NoFolderStatus,             // the status line of an empty list
    CanceledStatus,             // the status line just after work was cancelled
    FolderCountsStatus,         // "%1 / %2 Folders": found / looked at, or selected / total
    AboutBody,                  // "%1" the version, "%2" the trash's name; LF between lines
    TrashName,                  // what the About box calls the place deleted folders go to
    FolderDialogTitleText,      // "folder to search", in Japanese
    MovedStatus,                // "%1 Moved": lines a deletion left because their folders moved
    FoldersTipLine,             // "%1 Folders": the tip's count of the folders a line stands for
    JunkDialogTitle,            // the junk list's dialog: its title,
    JunkDialogText,             // and what it says above the names
    TextCount
};

// The window's texts in the user's language, as a shell hands them to the
// core (CoreState's language): every text by its TextId, in UTF-8, and the
// times tip's words with the locale's way of writing a time.
struct Language {
    const char* texts[TextCount];
    TimesWords times;
};

// The program's own text for id under a platform's rules: the Japanese ones
// in code page 932 or UTF-8 as the rules take texts, the trash's name the
// platform's.
const char* OwnText(int id, const PathRules& rules);

// The text the window shows for id: the attached language's, else the
// program's own under the port's rules.
const char* ShownText(int id);

// The times tip's words as the window shows them.
const TimesWords& ShownTimesWords();

// Writes text into out, at most size bytes with the NUL, with "%1" to "%9"
// replaced by values[0] to values[8] (a number beyond count stays as it
// stands) and LF replaced by lineBreak. A text too long is cut before a
// character, a value or a line break, never inside one. Returns the length
// written.
int FillText(char* out, int size, const char* text, const char* const values[], int count, const char* lineBreak);

// The About box's text, with the attached port's line breaks and its name
// for the trash.
const char* AboutText();

// The folder dialog's title, "folder to search" in Japanese: code page 932,
// or UTF-8 where the port's rules take texts in it.
const char* FolderDialogTitle();
