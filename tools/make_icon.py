#!/usr/bin/env python3
"""Draws the program icon and writes, from that one drawing:

  res/quarnevix.svg          the scalable icon of the Linux desktop
  res/quarnevix-<N>.png      the icon at N = 16, 24, 48, 64, 128 and 256 pixels
  res/quarnevix.png          the icon at 32 pixels
  res/Quarnevix.ico          the Win32 icon: 16, 32 and 48 pixels in 32-bit
                             colour with alpha, 256 pixels as PNG, and 32
                             pixels in the 16 standard colours for displays
                             of 16 colours

The picture: an open, empty folder with a broom across it. The drawing is a
list of filled polygons on a canvas of 256 units. The SVG writes them as
paths; the PNGs are rasterised here, in pure Python, by exact coverage along
sub-scanlines, so that nothing beyond Python is needed to make them. Edges
that run straight lie on the 16-unit grid, so that they fall on whole pixels
at 16, 32, 48, 64, 128 and 256 pixels.

    tools/make_icon.py [folder]      writes into folder (res by default)

The files it writes are committed; tests/package/check-icons.sh checks that
they are what this script makes and that the SVG shows the same picture.
"""
import math
import struct
import sys
import zlib

CANVAS = 256
PNG_SIZES = (16, 24, 32, 48, 64, 128, 256)
ICO_TRUE_COLOUR_SIZES = (16, 32, 48)        # 32-bit device-independent bitmaps
ICO_PNG_SIZE = 256                          # PNG-compressed, as Windows Vista and later read it
ICO_16_COLOUR_SIZE = 32
SUBSCANLINES = 16                           # samples a pixel row is cut into vertically
CURVE_STEPS = 8                             # segments of a rounded corner's quarter circle

# The standard 16-colour palette, as (R, G, B).
PALETTE_16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

OUTLINE = (0x5C, 0x3B, 0x0C)
FOLDER_BACK = (0xD9, 0x9A, 0x22)
FOLDER_INSIDE = (0xA8, 0x72, 0x14)
FOLDER_FRONT = (0xF7, 0xC8, 0x48)
FRONT_LIGHT = (0xFC, 0xE0, 0x8C)
HANDLE = (0x7A, 0x4A, 0x22)
HANDLE_LIGHT = (0xA9, 0x6E, 0x3A)
BRISTLES = (0xD8, 0x3C, 0x22)
BRISTLE_BAND = (0x8C, 0x1E, 0x10)


def rounded_box(x0, y0, x1, y1, r):
    """A rectangle with quarter-circle corners of radius r, as a polygon."""
    points = []
    corners = ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180))
    for cx, cy, start in corners:
        for step in range(CURVE_STEPS + 1):
            a = math.radians(start + 90 * step / CURVE_STEPS)
            points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def bar(x0, y0, x1, y1, width):
    """A straight bar of the given width from (x0, y0) to (x1, y1), square ends."""
    length = math.hypot(x1 - x0, y1 - y0)
    nx, ny = -(y1 - y0) / length * width / 2, (x1 - x0) / length * width / 2
    return [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]


def drawing():
    """The icon as (colour, polygon) pairs, painted in order, on 256 units."""
    shapes = []
    def add(colour, points):
        shapes.append((colour, points))
    # The folder's back with its tab, outlined: the outline is the same shape
    # 16 units larger, painted first.
    add(OUTLINE, [(16, 32), (96, 32), (128, 64), (240, 64), (240, 240), (16, 240)])
    add(FOLDER_BACK, [(32, 48), (89.4, 48), (121.4, 80), (224, 80), (224, 224), (32, 224)])
    # Inside the open folder: its shadowed back wall, and nothing in it.
    add(FOLDER_INSIDE, [(32, 96), (224, 96), (224, 224), (32, 224)])
    # The front, tilted open towards the viewer, lit along its top edge.
    add(OUTLINE, [(16, 112), (240, 112), (240, 240), (16, 240)])
    add(FOLDER_FRONT, [(32, 128), (224, 128), (224, 224), (32, 224)])
    add(FRONT_LIGHT, [(32, 128), (224, 128), (224, 144), (32, 144)])
    # The broom: a handle from the top right down into the folder, and its
    # bristles sweeping across the front.
    add(OUTLINE, bar(236, 12, 124, 140, 32))
    add(HANDLE, bar(236, 12, 124, 140, 16))
    add(HANDLE_LIGHT, bar(238, 14, 126, 142, 5))
    add(OUTLINE, [(80, 128), (176, 128), (160, 208), (48, 208)])
    add(BRISTLES, [(92, 144), (157, 144), (147, 192), (72, 192)])
    add(BRISTLE_BAND, [(92, 144), (157, 144), (154, 160), (86, 160)])
    for x in (84, 106, 128):
        add(BRISTLE_BAND, bar(x + 12, 168, x, 192, 6))
    return shapes


def svg(shapes):
    """The drawing as an SVG document of 256 x 256 units."""
    def number(v):
        text = '%.2f' % v
        return text.rstrip('0').rstrip('.') if '.' in text else text
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
             % (CANVAS, CANVAS, CANVAS, CANVAS),
             '<title>Quarnevix</title>']
    for colour, points in shapes:
        path = 'M' + ' L'.join('%s %s' % (number(x), number(y)) for x, y in points) + ' Z'
        lines.append('<path fill="#%02x%02x%02x" d="%s"/>' % (colour + (path,)))
    lines.append('</svg>')
    return '\n'.join(lines) + '\n'


def coverage(points, size):
    """The share of each pixel that the polygon covers (even-odd), size x size."""
    scale = size / CANVAS
    edges = [(x0 * scale, y0 * scale, x1 * scale, y1 * scale)
             for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]) if y0 != y1]
    cover = [[0.0] * size for _ in range(size)]
    weight = 1.0 / SUBSCANLINES
    ys = [p[1] * scale for p in points]
    first, last = max(0, int(min(ys))), min(size, int(math.ceil(max(ys))))
    for row in range(first, last):
        line = cover[row]
        steps = [0.0] * (size + 1)      # whole pixels covered, as differences
        for sub in range(SUBSCANLINES):
            y = row + (sub + 0.5) / SUBSCANLINES
            xs = sorted(x0 + (y - y0) * (x1 - x0) / (y1 - y0)
                        for x0, y0, x1, y1 in edges if min(y0, y1) <= y < max(y0, y1))
            for a, b in zip(xs[0::2], xs[1::2]):
                a, b = max(0.0, min(size, a)), max(0.0, min(size, b))
                if b <= a:
                    continue
                ia, ib = int(a), int(b)
                if ia == ib:
                    line[ia] += (b - a) * weight
                    continue
                line[ia] += (ia + 1 - a) * weight
                steps[ia + 1] += weight
                steps[ib] -= weight
                if ib < size:
                    line[ib] += (b - ib) * weight
        run = 0.0
        for x in range(size):
            run += steps[x]
            line[x] += run
    return cover


def raster(shapes, size):
    """The drawing at size x size pixels: rows of (R, G, B, A), straight alpha, 0 to 255."""
    # Premultiplied colour and alpha as floats while painting.
    image = [[[0.0, 0.0, 0.0, 0.0] for _ in range(size)] for _ in range(size)]
    for colour, points in shapes:
        cover = coverage(points, size)
        for y in range(size):
            for x in range(size):
                a = min(1.0, cover[y][x])
                if a <= 0.0:
                    continue
                p = image[y][x]
                for i in range(3):
                    p[i] = colour[i] / 255.0 * a + p[i] * (1.0 - a)
                p[3] = a + p[3] * (1.0 - a)
    rows = []
    for line in image:
        row = []
        for r, g, b, a in line:
            if a <= 0.0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(min(1.0, c / a) * 255)) for c in (r, g, b)) + (int(round(a * 255)),))
        rows.append(row)
    return rows


def png(rows):
    """An 8-bit RGBA PNG of the image, each row filtered the way that packs best."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    def paeth(a, b, c):
        p = a + b - c
        pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
        return a if pa <= pb and pa <= pc else (b if pb <= pc else c)
    size = len(rows)
    raw = bytearray()
    previous = bytes(size * 4)
    for row in rows:
        line = bytes(v for pixel in row for v in pixel)
        left = bytes(4) + line[:-4]
        upper_left = bytes(4) + previous[:-4]
        candidates = [
            bytes([0]) + line,
            bytes([1]) + bytes((v - l) & 255 for v, l in zip(line, left)),
            bytes([2]) + bytes((v - u) & 255 for v, u in zip(line, previous)),
            bytes([3]) + bytes((v - (l + u) // 2) & 255 for v, l, u in zip(line, left, previous)),
            bytes([4]) + bytes((v - paeth(l, u, c)) & 255 for v, l, u, c in zip(line, left, previous, upper_left)),
        ]
        # The usual measure: the smallest sum of the bytes taken as signed.
        raw += min(candidates, key=lambda c: sum(v if v < 128 else 256 - v for v in c[1:]))
        previous = line
    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(bytes(raw), 9))
            + chunk(b'IEND', b''))


def and_mask(rows, transparent):
    """The icon's AND mask, bottom-up, a bit per pixel set where it is transparent."""
    size = len(rows)
    stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, pixel in enumerate(row):
            if transparent(pixel):
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return bytes(mask)


def dib_true_colour(rows):
    """An icon image: a 32-bit BGRA bitmap with its AND mask."""
    size = len(rows)
    pixels = b''.join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask = and_mask(rows, lambda p: p[3] == 0)
    header = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + mask


def dib_16_colours(rows):
    """An icon image in the 16 standard colours, 4 bits a pixel, half-transparent pixels cut."""
    size = len(rows)
    def nearest(pixel):
        return min(range(16), key=lambda i: sum((pixel[c] - PALETTE_16[i][c]) ** 2 for c in range(3)))
    def opaque(pixel):
        return pixel[3] >= 128
    xor = bytearray()
    for row in reversed(rows):
        indices = [nearest(p) if opaque(p) else 0 for p in row]
        for x in range(0, size, 2):
            xor.append((indices[x] << 4) | indices[x + 1])
    mask = and_mask(rows, lambda p: not opaque(p))
    header = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE_16)
    return header + palette + bytes(xor) + mask


def ico(images):
    """An icon file of (size, colour count, bits per pixel, image data) entries."""
    directory = struct.pack('<HHH', 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries, data = b'', b''
    for size, colours, bits, image in images:
        # A width or height of 256 is written as 0.
        entries += struct.pack('<BBBBHHII', size % 256, size % 256, colours, 0, 1, bits, len(image), offset)
        data += image
        offset += len(image)
    return directory + entries + data


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else 'res'
    shapes = drawing()
    with open(folder + '/quarnevix.svg', 'w', encoding='utf-8', newline='\n') as f:
        f.write(svg(shapes))
    images = {size: raster(shapes, size) for size in PNG_SIZES}
    for size in PNG_SIZES:
        name = 'quarnevix.png' if size == 32 else 'quarnevix-%d.png' % size
        with open(folder + '/' + name, 'wb') as f:
            f.write(png(images[size]))
    entries = [(ICO_16_COLOUR_SIZE, 16, 4, dib_16_colours(images[ICO_16_COLOUR_SIZE]))]
    entries += [(size, 0, 32, dib_true_colour(images[size])) for size in ICO_TRUE_COLOUR_SIZES]
    entries.append((ICO_PNG_SIZE, 0, 32, png(images[ICO_PNG_SIZE])))
    with open(folder + '/Quarnevix.ico', 'wb') as f:
        f.write(ico(entries))


if __name__ == '__main__':
    main()
