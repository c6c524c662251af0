/*
 * Builds and recognises the names of set-aside folders, both from the one prefix in the rules, and
 * tells which files may wait in them.
 */
#include "SetAside.h"
#include "NameMatch.h"
#include <string.h>

int SetAsideFolderName(const PathRules* rules, const char* name, int length, char* out, int size, int longestName)
{
    int prefix = (int)strlen(rules->setAsidePrefix);
    int total = prefix + length;
    // A total equal to size is refused as well, because the NUL needs a byte.
    if (length <= 0 || total > longestName || total >= size) return -1;
    memcpy(out, rules->setAsidePrefix, (size_t)prefix);
    memcpy(out + prefix, name, (size_t)length);
    out[total] = 0;
    return total;
}

int SetAsidePrefixOf(const PathRules* rules, const char* name, int length)
{
    int prefix = (int)strlen(rules->setAsidePrefix);
    // A name that is the bare prefix names no folder, so it doesn't count.
    if (length <= prefix || memcmp(name, rules->setAsidePrefix, (size_t)prefix) != 0) return 0;
    return prefix;
}

int IsSetAsideFileName(const char* name, const JunkList* junk)
{
    char stored[12];
    StoreFirstFileName(stored, name);
    return IsDesktopIniName(stored) || (junk && IsJunkName(junk, name));
}
