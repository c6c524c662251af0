// Shared helpers of the fuzz targets: a property check that libFuzzer records
// as a crash, and reading fixed-size fields from the raw input.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#define FUZZ_CHECK(cond)                                                              \
    do {                                                                              \
        if (!(cond)) {                                                                \
            fprintf(stderr, "property failed: %s at %s:%d\n", #cond, __FILE__, __LINE__); \
            abort();                                                                  \
        }                                                                             \
    } while (0)

// The input read as consecutive fields; bytes past its end read as zero, so
// every input, however short, decodes to a full set of fields.
struct FieldReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

static inline uint32_t ReadU32(FieldReader* reader)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; i++, reader->pos++)
        if (reader->pos < reader->size) value |= (uint32_t)reader->data[reader->pos] << (8 * i);
    return value;
}

static inline int32_t ReadI32(FieldReader* reader)
{
    return (int32_t)ReadU32(reader);
}

// A NUL-terminated copy of the input up to its first NUL, in a heap block of
// exactly its own size so that AddressSanitizer reports any read past the NUL.
static inline char* ExactString(const uint8_t* data, size_t size, size_t* length)
{
    size_t len = 0;
    while (len < size && data[len] != 0) len++;
    char* text = (char*)malloc(len + 1);
    for (size_t i = 0; i < len; i++) text[i] = (char)data[i];
    text[len] = 0;
    *length = len;
    return text;
}
