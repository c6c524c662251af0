// The program's own texts, once for every shell: the window's title, the
// controls' captions, the status line's words, the About box and the folder
// dialog's title; and how long the times tip waits and stays.
#pragma once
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
inline constexpr char MovedText[] = "Moved";       // behind the count of lines left for it

// The junk list's dialog: its title and what it says above the names.
inline constexpr char JunkDialogTitle[] = "Junk Files";
inline constexpr char JunkDialogText[] =
    "With Ignore junk files, a folder that holds nothing but files of these names counts as empty. "
    "One name a line; a name ending in * stands for every name that begins so. "
    "Letter case does not matter.";

// The About box's title: two blanks before the short version.
inline constexpr char AboutTitle[] = PROGRAM_NAME "  " APP_VERSION_SHORT;

enum {
    TipWaitsMs = 120,           // a times tip comes up 120 ms after the pointer rests
    TipShowsMs = 30000          // and stays up 30 seconds
};

// The About box's text, with the attached port's line breaks and its name
// for the trash.
const char* AboutText();

// The folder dialog's title, "folder to search" in Japanese: code page 932,
// or UTF-8 where the port's rules take texts in it.
const char* FolderDialogTitle();
