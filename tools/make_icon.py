#!/usr/bin/env python3
"""Draws the program icon (32 x 32, 16 colours) and writes res/Quarnevix.ico
and, for the Linux desktop entry and window, res/quarnevix.png.

The picture: an open, empty folder with a broom stroke across it. Run once;
the files it writes are committed.
"""
import struct
import sys
import zlib

# The standard 16-colour palette, as (R, G, B).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK_YELLOW, GREY, DARK_GREY, RED, YELLOW, WHITE, BROWN = 0, 3, 7, 8, 9, 11, 15, 1

def draw():
    px = [[None] * 32 for _ in range(32)]       # None = transparent
    def rect(x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                px[y][x] = c
    # Folder back with its tab.
    rect(3, 8, 12, 10, DARK_YELLOW)
    rect(3, 10, 28, 26, DARK_YELLOW)
    # Folder front, open and empty.
    rect(4, 13, 27, 26, YELLOW)
    for x in range(3, 29):
        px[26][x] = BLACK
    for y in range(10, 27):
        px[y][3] = BLACK
        px[y][28] = BLACK
    for x in range(3, 13):
        px[8][x] = BLACK
    for x in range(12, 29):
        px[10][x] = BLACK
    for x in range(4, 28):
        px[13][x] = DARK_YELLOW
    # Broom: a handle from the top right down to the bristles.
    for i in range(14):
        x, y = 29 - i, 2 + i
        px[y][x] = BROWN
        px[y][x - 1] = BROWN
    for y in range(16, 22):
        for x in range(11 - (y - 16), 18 - (y - 16) // 2):
            px[y][x] = RED
    return px

def ico(px):
    xor = bytearray()
    andmask = bytearray()
    for y in range(31, -1, -1):                 # bottom-up rows
        row = px[y]
        for x in range(0, 32, 2):
            a = row[x] if row[x] is not None else 0
            b = row[x + 1] if row[x + 1] is not None else 0
            xor.append((a << 4) | b)
        bits = 0
        for x in range(32):
            bits = (bits << 1) | (1 if row[x] is None else 0)
        andmask += struct.pack('>I', bits)
    header = struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 4, 0, len(xor) + len(andmask), 0, 0, 16, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE)
    image = header + palette + bytes(xor) + bytes(andmask)
    directory = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', 32, 32, 16, 0, 1, 4, len(image), 22)
    return directory + image

def png(px):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = bytearray()
    for row in px:
        raw.append(0)                           # no filter
        for c in row:
            raw += bytes(PALETTE[c]) + b'\xff' if c is not None else b'\0\0\0\0'
    header = struct.pack('>IIBBBBB', 32, 32, 8, 6, 0, 0, 0)   # 8-bit RGBA
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b'')

if __name__ == '__main__':
    folder = sys.argv[1] if len(sys.argv) > 1 else 'res'
    picture = draw()
    with open(folder + '/Quarnevix.ico', 'wb') as f:
        f.write(ico(picture))
    with open(folder + '/quarnevix.png', 'wb') as f:
        f.write(png(picture))
