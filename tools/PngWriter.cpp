#include "PngWriter.h"
#include <stdio.h>
#include <string.h>
#include <vector>

static uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0)
{
    static uint32_t table[256];
    if (!table[1]) {
        for (uint32_t n = 0; n < 256; n++) {
            uint32_t c = n;
            for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    }
    crc = ~crc;
    for (size_t i = 0; i < size; i++) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

static void PutBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((uint8_t)(value >> shift));
}

static void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBigEndian(out, (uint32_t)data.size());
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBigEndian(out, Crc32(body.data(), body.size()));
}

int WritePng(const char* path, const uint8_t* rgb, int width, int height)
{
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; y++) {
        raw.push_back(0);   // no filter
        raw.insert(raw.end(), rgb + (size_t)y * width * 3, rgb + (size_t)(y + 1) * width * 3);
    }
    std::vector<uint8_t> zlib = { 0x78, 0x01 };
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        size_t size = raw.size() - pos;
        if (size > 65535) size = 65535;
        int last = pos + size >= raw.size();
        zlib.push_back((uint8_t)last);
        zlib.push_back((uint8_t)size);
        zlib.push_back((uint8_t)(size >> 8));
        zlib.push_back((uint8_t)~size);
        zlib.push_back((uint8_t)(~size >> 8));
        zlib.insert(zlib.end(), raw.begin() + pos, raw.begin() + pos + size);
        pos += size;
        if (size == 0) break;
    }
    PutBigEndian(zlib, (b << 16) | a);

    std::vector<uint8_t> png = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    std::vector<uint8_t> header;
    PutBigEndian(header, (uint32_t)width);
    PutBigEndian(header, (uint32_t)height);
    header.insert(header.end(), { 8, 2, 0, 0, 0 });   // 8-bit RGB
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", {});
    FILE* file = fopen(path, "wb");
    if (!file) return 0;
    size_t written = fwrite(png.data(), 1, png.size(), file);
    fclose(file);
    return written == png.size();
}
