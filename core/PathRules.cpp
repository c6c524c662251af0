#include "PathRules.h"

const PathRules Win32Rules = {
    '\\',
    Win32PathLimit,
    Win32FolderTextLimit,
    Win32FolderTextLimit - 1,
    Win32FolderTextLimit,
    1,
    1,
    0,
    "\r\n", 2,
    Win32NoHoverLine,
    0,
    "recycle bin",
    0,
    ".quarnevix-",
};

const PathRules PosixRules = {
    '/',
    MaxPathLimit,   // PATH_MAX less its NUL
    MaxPathLimit + 1,
    MaxPathLimit,
    MaxPathLimit + 1,
    0,
    0,
    '/',
    "\n", 1,
    0x7FFFFFFF,     // above any line index, and positive as a line index too
    1,
    "trash",
    1,
    ".quarnevix-",
};
