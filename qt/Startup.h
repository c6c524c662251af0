// Start-up of the Linux program: its command line, the settings, the first
// showing of the window and the search of a start folder.
#pragma once

class MainWindow;

// Answers --help, --version and a wrong argument, before any display is
// needed; -1 when the program is to start. Qt's own options pass.
int AnswerEarlyArguments(int argc, char** argv);

// Starts reading the start folder's listings ahead, when the command line
// names one, so that they are read while the window is being built; its
// search takes them up.
void ReadStartFolderAhead(int argc, char** argv);

// Once QApplication has taken its own options: answers what is left of the
// command line (-1 to go on), attaches the core to window, loads the
// settings, shows the window and, when the command line named a folder,
// puts it in the folder text and posts its search, to run from the event
// loop. searchFolder is then set to 1.
int StartProgram(int argc, char** argv, MainWindow* window, int* searchFolder);
