// Decoding of arbitrary settings files: the 48-byte block and the history
// strings behind it, each in a heap block of exactly the size read.
#include <string.h>
#include "SettingsFormat.h"
#include "FuzzSupport.h"

// Whether the string at offset start of the history area would be loaded by
// a platform with these rules, and where the next string begins.
static int IsAcceptedString(const char* data, size_t size, size_t start, const PathRules* rules, size_t* next)
{
    const char* nul = (const char*)memchr(data + start, 0, size - start);
    if (!nul) {
        *next = size;
        return 0;
    }
    size_t length = (size_t)(nul - (data + start));
    *next = start + length + 1;
    int firstByteFits = (signed char)data[start] >= 'A' || (rules == &PosixRules && data[start] == '/');
    return length >= 1 && length <= (size_t)rules->historyEntryMax && firstByteFits;
}

static void CheckBlock(const uint8_t* data, size_t size)
{
    size_t headSize = size < SettingsBlockSize ? size : SettingsBlockSize;
    uint8_t* head = (uint8_t*)malloc(headSize ? headSize : 1);
    memcpy(head, data, headSize);
    SettingsBlock block;
    memset(&block, 0xA5, sizeof block);
    DecodeSettingsBlock(head, headSize, &block);

    // The bytes read replace the block's head; the rest keeps its defaults.
    const uint8_t* bytes = (const uint8_t*)&block;
    FUZZ_CHECK(memcmp(bytes, head, headSize) == 0);
    for (size_t i = headSize; i < sizeof block; i++) FUZZ_CHECK(bytes[i] == 0xA5);
    free(head);
}

static void CheckHistory(const uint8_t* data, size_t size, const PathRules* rules)
{
    if (size <= SettingsBlockSize) return;
    size_t n = size - SettingsBlockSize;
    char* history = (char*)malloc(n);
    memcpy(history, data + SettingsBlockSize, n);

    size_t pos = 0;
    for (size_t steps = 0;; steps++) {
        FUZZ_CHECK(steps <= n);
        size_t before = pos;
        const char* entry = 0;
        size_t length = 0;
        int got = NextHistoryEntry(history, n, &pos, rules, &entry, &length);

        // Every string passed over on the way was one that must not load.
        size_t at = before;
        size_t next;
        while (at < n && !(got && history + at == entry)) {
            FUZZ_CHECK(!IsAcceptedString(history, n, at, rules, &next));
            at = next;
        }
        if (!got) {
            FUZZ_CHECK(pos == n);
            break;
        }

        // The entry is a whole string of the data, NUL-terminated within it.
        FUZZ_CHECK(at < n && history + at == entry);
        FUZZ_CHECK(IsAcceptedString(history, n, at, rules, &next));
        FUZZ_CHECK(length >= 1 && length <= (size_t)rules->historyEntryMax);
        FUZZ_CHECK(at + length < n && entry[length] == 0);
        FUZZ_CHECK(memchr(entry, 0, length) == 0);
        FUZZ_CHECK(pos == next && pos > before && pos <= n);
    }
    free(history);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckBlock(data, size);
    CheckHistory(data, size, &Win32Rules);
    CheckHistory(data, size, &PosixRules);
    return 0;
}
