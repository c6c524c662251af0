// The settings file of the Linux program, read and written as the core's
// image of it, byte for byte as on Win32.
#pragma once
#include <QByteArray>
#include <stdint.h>

// Chooses the settings file's place once at start: beside the program for a
// portable copy, else in the user's configuration folder.
void ChooseSettingsFile();

// The chosen path; empty when no place could be found.
QByteArray SettingsFilePath();

// Puts the settings file at path instead (tests choose their own).
void UseSettingsFile(const QByteArray& path);

// Reads up to size bytes; negative when the file can't be opened.
int ReadSettingsFile(uint8_t* buffer, int size);

// Writes the file whole; 0 when it can't be opened for writing, and then it
// is left as it was.
int WriteSettingsFile(const uint8_t* data, int size);

// The junk list's file beside the settings file: its name with "qnj" for
// "qnf" (Quarnevix.qnj); empty when there is no settings file's place.
QByteArray JunkFilePath();

// The junk list's file, read and written as the settings file is.
int ReadJunkFile(uint8_t* buffer, int size);
int WriteJunkFile(const uint8_t* data, int size);
