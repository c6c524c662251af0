// The junk list: the names of the files that systems leave behind in
// folders their owners think empty (.DS_Store, Thumbs.db, ...). With
// "Ignore junk files" on, a folder that holds nothing but regular files of
// these names counts as empty. Names match ignoring ASCII case; a name
// that ends in "*" matches every name that begins with what stands before it.
// The list is stored as text, one name a line, in a file of its own beside
// the settings file.
#pragma once
#include <stddef.h>

enum {
    JunkNamesMax = 64,          // names the list holds at most
    JunkNameMax = 255,          // bytes of one name at most
    JunkListBytes = JunkNamesMax * (JunkNameMax + 1)
};

struct JunkList {
    int count;
    char names[JunkListBytes];  // count names, each followed by a NUL
};

// The list a first start has: .DS_Store, Thumbs.db, ehthumbs.db,
// desktop.ini, ._* and .directory.
void SetDefaultJunkList(JunkList* list);

// Reads a list from its text, one name a line (LF or CR LF), into list. A
// line that names no file is left out: an empty one, one that holds a NUL,
// a '/' or a '\', ".", "..", one that ends in a CR (read back, it would
// end a CR LF line), and "*" alone, which would match every file;
// so is a name beyond the first JunkNamesMax, or longer than JunkNameMax.
// Returns the names taken.
int ParseJunkList(const char* text, size_t size, JunkList* list);

// 1 when name[0..length) can stand in a list, as ParseJunkList takes lines.
int IsJunkListName(const char* name, size_t length);

// Adds one name as ParseJunkList would take it from a line; 1 when taken.
int AddJunkName(JunkList* list, const char* name, size_t length);

// Writes the list as its text, each name followed by lineBreak, into out
// (size bytes with a NUL); the length, or -1 when it does not fit.
int WriteJunkList(const JunkList* list, char* out, int size, const char* lineBreak);

// 1 when name is a junk file's name by the list; never for a name the list
// could not hold itself (IsJunkListName).
int IsJunkName(const JunkList* list, const char* name);

// 1 when both lists hold the same names in the same order.
int SameJunkList(const JunkList* a, const JunkList* b);
