// The set-aside folder of a folder being deleted. The files a deletion must
// take out of a folder before the folder can be removed (its desktop.ini)
// wait in a folder of their own beside it, in its parent, whose name says
// which folder they came from: the platform's prefix, then the folder's
// name. Whatever a stopped deletion leaves there, the next search or
// deletion that meets it puts back, or finishes when the folder is gone.
#pragma once
#include "JunkList.h"
#include "PathRules.h"

// Writes the name of the set-aside folder of the folder name (length bytes)
// into out (size bytes with its NUL); its length, or -1 when it would take
// more than longestName bytes or does not fit out.
int SetAsideFolderName(const PathRules* rules, const char* name, int length, char* out, int size, int longestName);

// For an entry named name (length bytes): the bytes of the set-aside prefix
// when it is a set-aside folder's name, behind which its folder's name
// stands; 0 when it is none.
int SetAsidePrefixOf(const PathRules* rules, const char* name, int length);

// 1 for the name of a file a deletion sets aside: desktop.ini in any mix of
// ASCII case, or a junk file's by the list (NULL: none).
int IsSetAsideFileName(const char* name, const JunkList* junk);
