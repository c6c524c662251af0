// Where the POSIX program keeps its settings file: beside the program for a
// portable copy, else in the user's configuration folder.
#pragma once

// The settings file's name on every platform but Win32, where it is named
// after the program.
#define SETTINGS_FILE_NAME "Quarnevix.qnf"

// 1 when folder (an absolute path) lies in a system folder such as /usr/bin,
// where a settings file never goes even when root could write there.
int IsSystemFolder(const char* folder);

// Chooses the settings file: exeFolder/Quarnevix.qnf when a file is already
// there, or when exeFolder is writable and no system folder; else
// $XDG_CONFIG_HOME/quarnevix/Quarnevix.qnf, with xdgConfigHome taken only
// when it is an absolute path, else home/.config. Returns 1 with the path in
// out (size bytes), or 0 (out empty) when no place fits.
int ChooseSettingsPath(char* out, int size, const char* exeFolder, int fileBeside, int folderWritable,
                       const char* xdgConfigHome, const char* home);

// The folder part of a settings path (everything before its last '/'), for
// creating it before the first save; 0 when there is none.
int SettingsFolderOf(char* out, int size, const char* settingsPath);
