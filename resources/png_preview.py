"""Enlarged PNG previews of the artwork, written with zlib only (no PIL).

The previews are for looking at the pictures while drawing them; they are
written to a temporary folder and never shipped.
"""
import struct
import zlib


def write_png(path, pixels):
    """pixels: list of rows, each a list of (r, g, b) tuples."""
    height = len(pixels)
    width = len(pixels[0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter type None for every scanline
        for r, g, b in row:
            raw += bytes((r, g, b))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def enlarge(pixels, factor, grid=None):
    """Scales a picture up by an integer factor; grid draws cell borders in
    that colour so single pixels can be counted."""
    out = []
    for row in pixels:
        for sub in range(factor):
            line = []
            for colour in row:
                for col in range(factor):
                    edge = grid is not None and (sub == factor - 1 or col == factor - 1)
                    line.append(grid if edge else colour)
            out.append(line)
    return out


def canvas(width, height, colour):
    return [[colour] * width for _ in range(height)]


def paste(dest, src, left, top):
    for y, row in enumerate(src):
        for x, colour in enumerate(row):
            if colour is not None:
                dest[top + y][left + x] = colour
