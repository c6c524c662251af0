// Names as Windows holds them, in UTF-16, beside the ANSI code page the
// program's texts went through before: the checks that a code page 1252 run
// and a code page 932 run share. Paths and names here are UTF-8.
#pragma once
#include "Harness.h"
#include <string>
#include <vector>

// Folders and files made and looked at through the wide calls, with the
// "\\?\" prefix, so that any name and length is taken as it is.
bool MakeDirsUtf8(const std::string& path);
bool PutFileUtf8(const std::string& path, const std::string& content = "x");
bool ExistsUtf8(const std::string& path);

// The folder text and the history's entries, in UTF-8.
std::string FolderTextUtf8();
std::vector<std::string> HistoryUtf8();

// text in the ANSI code page, only where it holds every character exactly;
// "<lacks>" where it does not.
std::string InCodePage(const std::string& text);

// A tree holding an empty folder named name beside an empty "plain", and a
// folder of that name that holds a file: searched, every line shows the real
// name; copied, CF_UNICODETEXT holds every line and CF_TEXT only those the
// code page holds; the line's folder opens and shows its times; dropped, it
// becomes the folder text; and only it is deleted.
void CheckEverydayName(const std::string& name);

// The history of searches of the folders named names (each made in a tree):
// the settings file holds, in the ANSI code page and newest first, the
// entries it can hold exactly, and leaves the others out; the list keeps
// them all for the run, and the next run reads what the file holds.
void CheckHistoryOfNames(const std::vector<std::string>& names);
