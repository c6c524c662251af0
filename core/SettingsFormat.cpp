#include "SettingsFormat.h"
#include <string.h>

void DecodeSettingsBlock(const uint8_t* data, size_t size, SettingsBlock* block)
{
    memcpy(block, data, size < sizeof(SettingsBlock) ? size : sizeof(SettingsBlock));
}

size_t HistoryReadLimit(const PathRules* rules)
{
    return (size_t)HistoryFileEntries * (size_t)(rules->historyEntryMax + 1);
}

// 1 when a history string may begin with this byte.
static int IsAcceptedFirstByte(char first, const PathRules* rules)
{
    return (signed char)first >= 'A' || (rules->historyRootByte && first == rules->historyRootByte);
}

int NextHistoryEntry(const char* data, size_t size, size_t* pos, const PathRules* rules,
                     const char** entry, size_t* length)
{
    while (*pos < size) {
        const char* start = data + *pos;
        const char* nul = (const char*)memchr(start, 0, size - *pos);
        if (!nul) {             // a last string without its NUL
            *pos = size;
            return 0;
        }
        size_t len = (size_t)(nul - start);
        *pos += len + 1;
        if (len == 0 || len > (size_t)rules->historyEntryMax || !IsAcceptedFirstByte(start[0], rules)) continue;
        *entry = start;
        *length = len;
        return 1;
    }
    return 0;
}
