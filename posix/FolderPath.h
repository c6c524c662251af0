// A folder as the user names it (on the command line, by a drop), made an
// absolute path.
#pragma once

// Writes folder as an absolute path into out (size bytes): a relative one
// behind the current folder, its bytes kept and no link resolved. 0 when
// there is no current folder or it does not fit.
int AbsoluteFolder(const char* folder, char* out, int size);
