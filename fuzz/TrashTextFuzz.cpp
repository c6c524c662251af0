// The trash's text rules of the Linux shell on arbitrary paths and names:
// the percent-encoded path reads back to the very bytes, the .trashinfo text
// has its fixed form around it, and a name in the trash is a cut of the
// folder's name within the room it has, with its number behind.
#include <stdio.h>
#include <string.h>
#include "Trash.h"
#include "FuzzSupport.h"

static int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

static int IsKept(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~' || c == '/';
}

// 1 when text[0..length) is valid UTF-8.
static int IsUtf8(const unsigned char* text, size_t length)
{
    for (size_t at = 0; at < length;) {
        unsigned char lead = text[at];
        size_t n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || at + n > length) return 0;
        for (size_t i = 1; i < n; i++)
            if ((text[at + i] & 0xC0) != 0x80) return 0;
        at += n;
    }
    return 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FieldReader fields = { data, size, 0 };
    unsigned attempt = ReadU32(&fields) % 100000;
    LocalTime when = { 1, ReadU32(&fields) % 100000, ReadU32(&fields) % 13, ReadU32(&fields) % 32,
                       ReadU32(&fields) % 24, ReadU32(&fields) % 60, ReadU32(&fields) % 60 };
    size_t length;
    char* path = ExactString(data + fields.pos, size > fields.pos ? size - fields.pos : 0, &length);

    // Encoded, every byte kept or as %XX, and back to the same bytes; a
    // buffer one byte short of it is refused.
    size_t room = 3 * length + 1;
    char* encoded = (char*)malloc(room);
    int encodedLength = PercentEncodePath(encoded, room, path);
    FUZZ_CHECK(encodedLength >= (int)length && encodedLength <= 3 * (int)length);
    FUZZ_CHECK(PercentEncodePath(encoded, (size_t)encodedLength, path) == -1);
    PercentEncodePath(encoded, room, path);
    size_t n = 0;
    for (int at = 0; at < encodedLength; n++) {
        if (encoded[at] == '%') {
            FUZZ_CHECK(at + 2 < encodedLength && HexValue(encoded[at + 1]) >= 0 && HexValue(encoded[at + 2]) >= 0);
            unsigned char byte = (unsigned char)(HexValue(encoded[at + 1]) * 16 + HexValue(encoded[at + 2]));
            FUZZ_CHECK(n < length && (unsigned char)path[n] == byte && !IsKept(byte));
            at += 3;
        } else {
            FUZZ_CHECK(n < length && path[n] == encoded[at] && IsKept((unsigned char)encoded[at]));
            at++;
        }
    }
    FUZZ_CHECK(n == length);

    // The info text: the header, the encoded path, the date, and nothing else.
    char* info = (char*)malloc(TrashInfoMaxBytes);
    int infoLength = BuildTrashInfo(info, TrashInfoMaxBytes, path, when);
    if (length < PATH_MAX) {
        char date[64];
        int dateLength = snprintf(date, sizeof(date), "\nDeletionDate=%04u-%02u-%02uT%02u:%02u:%02u\n", when.year,
                                  when.month, when.day, when.hour, when.minute, when.second);
        static const char header[] = "[Trash Info]\nPath=";
        FUZZ_CHECK(infoLength == (int)(sizeof(header) - 1) + encodedLength + dateLength);
        FUZZ_CHECK(memcmp(info, header, sizeof(header) - 1) == 0);
        FUZZ_CHECK(memcmp(info + sizeof(header) - 1, encoded, (size_t)encodedLength) == 0);
        FUZZ_CHECK(memcmp(info + sizeof(header) - 1 + encodedLength, date, (size_t)dateLength) == 0);
        FUZZ_CHECK(memchr(info, 0, (size_t)infoLength) == NULL);
    }

    // The name in the trash: a cut of the name that fits beside ".trashinfo",
    // never inside a UTF-8 sequence of a name that is UTF-8, and its number.
    char name[NAME_MAX + 1];
    int nameLength = TrashEntryName(name, sizeof(name), path, attempt);
    FUZZ_CHECK(nameLength >= 0 && nameLength <= TrashNameMaxBytes && name[nameLength] == 0);
    char suffix[32] = "";
    if (attempt > 1) snprintf(suffix, sizeof(suffix), ".%u", attempt);
    size_t suffixLength = strlen(suffix);
    size_t kept = (size_t)nameLength - suffixLength;
    FUZZ_CHECK((size_t)nameLength >= suffixLength && memcmp(name + kept, suffix, suffixLength) == 0);
    FUZZ_CHECK(kept <= length && memcmp(name, path, kept) == 0);
    if (length + suffixLength <= TrashNameMaxBytes) FUZZ_CHECK(kept == length);
    else FUZZ_CHECK(kept + 3 + suffixLength >= TrashNameMaxBytes);
    if (IsUtf8((const unsigned char*)path, length)) FUZZ_CHECK(IsUtf8((const unsigned char*)name, kept));

    free(info);
    free(encoded);
    free(path);
    return 0;
}
