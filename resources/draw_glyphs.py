#!/usr/bin/env python3
"""Draws the two title-strip glyphs, glyph_close_N.bmp and glyph_minimize_N.bmp:
round N x N buttons, 24 bits per pixel, bottom-up, for every size N that
core/window_models/glyph_sizes.h lists (the first one at 96 pixels per inch). Each size is
drawn from the same shapes, not stretched from another: the X and the bar
stay on whole pixels at every size.

The program treats exactly white (#FFFFFF) as transparent, so the background
is exactly white and no pixel of a button is. The anti-aliased edge is
blended with the colour of the panel the glyphs sit on (#D4D0C8) instead of
white: otherwise the soft edge would show as a pale halo on that panel.

    python3 draw_glyphs.py [--preview DIR | --check]

Writes the files next to this script, reads them back and checks them; with
--preview also writes enlarged PNGs into DIR; with --check only verifies that
the committed files are what the script draws, and sound.
"""
import math
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def glyph_sizes():
    """The sizes' one home, which the window's code and the resource script read too."""
    with open(os.path.join(HERE, "..", "core", "window_models", "glyph_sizes.h")) as header:
        sizes = tuple(int(size) for size in re.findall(r"X\((\d+)\)", header.read()))
    if not sizes:
        sys.exit("core/window_models/glyph_sizes.h: no sizes in MARBELO_GLYPH_SIZES")
    return sizes


SIZES = glyph_sizes()
DESIGN = SIZES[0]
WHITE = (255, 255, 255)
PANEL = (0xD4, 0xD0, 0xC8)
HIGHLIGHT = (0xE4, 0xE4, 0xE5)
BAR = (0x8C, 0x3C, 0x00)
# Pixels covered less than this stay pure background, so that the outline of
# the transparent area is clean.
MIN_COVERAGE = 0.2


def whole(v):
    """Rounds half up, the same way at every size."""
    return int(math.floor(v + 0.5))


class Shape:
    """The button's geometry at one size. Lengths are those of the design's
    size (the first of SIZES) times k; pixel (c, r) covers [c, c+1) x [r, r+1)."""

    def __init__(self, size):
        k = size / float(DESIGN)
        self.size = size
        self.k = k
        # The X and the bar are centred between rows 6 and 7, column 7 of the design.
        self.cx, self.cy = 7.5 * k, 7.0 * k
        self.radius = 6.4 * k       # outer edge of the rim: about 13 design pixels across
        self.body_radius = 5.5 * k  # inside of the rim
        self.shadow_drop = 1.6 * k  # the shadow is the button's disc moved down
        # The whole pixels of the X's box and of the bar: design columns 4 to
        # 10, the X on rows 4 to 9 with two-pixel arms, the bar on rows 6 and 7.
        self.mark_left, self.mark_right = whole(4 * k), whole(11 * k) - 1
        self.x_top, self.x_bottom = whole(4 * k), whole(10 * k) - 1
        self.arm = whole(2 * k)
        self.bar_top, self.bar_bottom = whole(6 * k), whole(8 * k) - 1

    def x_pixels(self):
        """The dark red X: two diagonal arms of whole pixels, mirror images."""
        pixels = set()
        columns = self.mark_right - self.mark_left + 1
        rows = self.x_bottom - self.x_top + 1
        for i in range(rows):
            offset = whole(i * (columns - self.arm) / (rows - 1))
            for j in range(self.arm):
                pixels.add((self.mark_left + offset + j, self.x_top + i))
                pixels.add((self.mark_right - offset - j, self.x_top + i))
        return pixels

    def bar_pixels(self):
        return {(x, y) for x in range(self.mark_left, self.mark_right + 1)
                for y in range(self.bar_top, self.bar_bottom + 1)}

    def in_highlight(self, x, y):
        # A flat lens of light along the top inside the rim.
        k = self.k
        return ((x - self.cx) / (3.9 * k)) ** 2 + ((y - 2.6 * k) / (1.5 * k)) ** 2 <= 1.0


def close_body(shape):
    k = shape.k
    x_pixels = shape.x_pixels()

    def body(x, y):
        colour = mix((212, 30, 28), (234, 58, 48), (y - 1.5 * k) / (11.0 * k))
        # Salmon-pink glow in the lower middle.
        glow = 1.0 - math.hypot((x - shape.cx) / (3.6 * k), (y - 10.6 * k) / (2.2 * k))
        if glow > 0:
            colour = mix(colour, (250, 156, 136), min(1.0, glow * 1.6))
        if (int(x), int(y)) in x_pixels:
            colour = (120, 0, 0)
        return colour
    return body


def minimize_body(shape):
    k = shape.k
    bar = shape.bar_pixels()

    def body(x, y):
        colour = mix((236, 112, 0), (255, 236, 0), (y - 3.0 * k) / (9.0 * k))
        if (int(x), int(y)) in bar:
            colour = BAR
        return colour
    return body


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def sample(shape, x, y, body):
    """Colour of one sample point, or None for background."""
    r = math.hypot(x - shape.cx, y - shape.cy)
    if r <= shape.radius:
        if r > shape.body_radius:
            # Grey rim, a little lighter at the top than at the bottom.
            return mix((150, 150, 152), (104, 104, 106), (y - shape.k) / (12.0 * shape.k))
        if shape.in_highlight(x, y):
            return HIGHLIGHT
        return body(x, y)
    if math.hypot(x - shape.cx, y - shape.cy - shape.shadow_drop) <= shape.radius:
        return (160, 160, 160)
    return None


def render(shape, body, samples=8):
    rows = []
    for py in range(shape.size):
        row = []
        for px in range(shape.size):
            total = [0.0, 0.0, 0.0]
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = sample(shape, px + (sx + 0.5) / samples, py + (sy + 0.5) / samples, body)
                    if c is not None:
                        hits += 1
                    else:
                        c = PANEL
                    for i in range(3):
                        total[i] += c[i]
            coverage = hits / (samples * samples)
            if coverage < MIN_COVERAGE:
                row.append(WHITE)
            else:
                n = samples * samples
                row.append(tuple(int(round(v / n)) for v in total))
        rows.append(row)
    return rows


# ---------------------------------------------------------------- BMP file

def bmp_file(rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) // 4 * 4
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up: the last row is stored first
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        pixels += line + bytes(stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + bytes(pixels)


def read_bmp(data):
    magic, file_size, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
    assert magic == b"BM" and file_size == len(data)
    size, width, height, planes, bpp, compression = struct.unpack_from("<IiiHHI", data, 14)
    assert size == 40 and planes == 1 and bpp == 24 and compression == 0
    assert height > 0, "must be bottom-up"
    stride = (width * 3 + 3) // 4 * 4
    assert offset + stride * height == len(data)
    rows = []
    for y in range(height):
        start = offset + (height - 1 - y) * stride
        rows.append([tuple(data[start + 3 * x: start + 3 * x + 3][::-1]) for x in range(width)])
    return rows


# ---------------------------------------------------------------- checks

def is_grey(c):
    return c != WHITE and max(c) - min(c) <= 12


def check_common(name, shape, rows):
    size, k = shape.size, shape.k
    assert len(rows) == size and all(len(r) == size for r in rows), "%s: not %d x %d" % (name, size, size)
    px = lambda x, y: rows[y][x]
    for corner in ((0, 0), (size - 1, 0), (0, size - 1), (size - 1, size - 1)):
        assert px(*corner) == WHITE, "%s: corner %s not exactly white" % (name, corner)

    # White must be exactly the background: every white pixel is reachable
    # from the border through white pixels, so no white hole in the button.
    seen, todo = set(), [(x, y) for x in range(size) for y in (0, size - 1)] + \
        [(x, y) for y in range(size) for x in (0, size - 1)]
    while todo:
        x, y = todo.pop()
        if (x, y) in seen or not (0 <= x < size and 0 <= y < size) or px(x, y) != WHITE:
            continue
        seen.add((x, y))
        todo += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
    whites = {(x, y) for y in range(size) for x in range(size) if px(x, y) == WHITE}
    assert whites == seen, name + ": exactly white pixels inside the button: %s" % sorted(whites - seen)

    # Everything clearly outside the button and its shadow is background.
    for y in range(size):
        for x in range(size):
            cx, cy = x + 0.5, y + 0.5
            outside = math.hypot(cx - shape.cx, cy - shape.cy) > shape.radius + 0.75 and \
                math.hypot(cx - shape.cx, cy - shape.cy - shape.shadow_drop) > shape.radius + 0.75
            inside = math.hypot(cx - shape.cx, cy - shape.cy) < shape.radius - 0.75
            if outside:
                assert px(x, y) == WHITE, "%s: background pixel (%d,%d) not white" % (name, x, y)
            if inside:
                assert px(x, y) != WHITE, "%s: button pixel (%d,%d) is white" % (name, x, y)

    # About 13 design pixels across, centred: in the middle row every pixel
    # the rim covers enough of (columns 1 to 13 of the design).
    row = int(shape.cy)
    middle = [x for x in range(size) if px(x, row) != WHITE]
    first = math.ceil(shape.cx - shape.radius - (1 - MIN_COVERAGE))
    last = math.floor(shape.cx + shape.radius - MIN_COVERAGE)
    assert middle == list(range(first, last + 1)), name + ": button width %s" % middle

    highlight = [(x, y) for y in range(whole(4 * k)) for x in range(size) if px(x, y) == HIGHLIGHT]
    assert len(highlight) >= 3, name + ": fewer than 3 highlight pixels #E4E4E5 at the top"

    # Grey rim on both sides, grey shadow in the two rows under the lower edge.
    assert is_grey(px(middle[0], row)) and is_grey(px(middle[-1], row)), name + ": no grey rim at the sides"
    for x in range(int(shape.cx) - 1, int(shape.cx) + 2):
        assert is_grey(px(x, size - 2)) and is_grey(px(x, size - 1)), name + ": no grey shadow in the last rows"


def at(shape, x, y):
    """A point of the design at this size."""
    return whole(x * shape.k), whole(y * shape.k)


def check_close(shape, rows):
    name = "close %d" % shape.size
    check_common(name, shape, rows)
    px = lambda x, y: rows[y][x]
    dark_red = lambda c: 90 <= c[0] <= 160 and c[1] < 40 and c[2] < 40
    x_pixels = shape.x_pixels()
    for y in range(shape.size):
        for x in range(shape.size):
            assert dark_red(px(x, y)) == ((x, y) in x_pixels), "%s: X wrong at %s: %s" % (name, (x, y), px(x, y))
    for point in ((shape.mark_left, shape.x_top), (shape.mark_right, shape.x_top),
                  (shape.mark_left, shape.x_bottom), (shape.mark_right, shape.x_bottom)):
        assert point in x_pixels, "%s: the X does not reach %s" % (name, point)
    red = lambda c: c[0] >= 180 and c[1] < 80 and c[2] < 80
    for point in (at(shape, 2, 7), at(shape, 12, 7), at(shape, 7, 5), at(shape, 4, 7), at(shape, 10, 7)):
        assert red(px(*point)), "%s: body not red at %s: %s" % (name, point, px(*point))
    glow = px(*at(shape, 7, 11))
    assert glow[0] >= 235 and 110 <= glow[1] <= 190 and glow[2] >= 100, "%s: no salmon glow: %s" % (name, glow)
    assert glow[1] > px(*at(shape, 7, 5))[1] + 40, name + ": glow not lighter than the body"


def check_minimize(shape, rows):
    name = "minimize %d" % shape.size
    check_common(name, shape, rows)
    px = lambda x, y: rows[y][x]
    bar = shape.bar_pixels()
    assert shape.mark_right - shape.mark_left + 1 == whole(7 * shape.k), name + ": bar not 7 design pixels long"
    for y in range(shape.size):
        for x in range(shape.size):
            assert (px(x, y) == BAR) == ((x, y) in bar), "%s: bar wrong at %s: %s" % (name, (x, y), px(x, y))
    for x in range(shape.mark_left - 1, shape.mark_right + 2):
        for y in (shape.bar_top - 1, shape.bar_bottom + 1):
            assert px(x, y)[1] > 90, "%s: dark pixel next to the bar at %s: %s" % (name, (x, y), px(x, y))
    top, bottom = px(*at(shape, 7, 5)), px(*at(shape, 7, 11))
    assert top[0] >= 225 and 90 <= top[1] <= 170 and top[2] < 40, "%s: top not orange: %s" % (name, top)
    assert bottom[0] >= 245 and bottom[1] >= 210 and bottom[2] < 60, "%s: bottom not yellow: %s" % (name, bottom)


# ---------------------------------------------------------------- preview

def preview(glyphs, directory):
    """glyphs: (size, close rows, minimize rows) for every size."""
    import png_preview as png
    factor = 10
    width = sum(size * factor + 10 for size, _, _ in glyphs) + 10
    tallest = max(size for size, _, _ in glyphs) * factor
    sheet = png.canvas(width, 4 * (tallest + 10) + 10, (60, 60, 60))
    left = 10
    for size, close, minimize in glyphs:
        for band, rows in enumerate((close, minimize)):
            top = 10 + 2 * band * (tallest + 10)
            png.paste(sheet, png.enlarge(rows, factor, grid=(200, 200, 200)), left, top)
            shown = [[PANEL if c == WHITE else c for c in row] for row in rows]
            png.paste(sheet, png.enlarge(shown, factor), left, top + tallest + 10)
        left += size * factor + 10
    path = os.path.join(directory, "marbelo_glyphs_preview.png")
    png.write_png(path, sheet)
    # The panel of the title strip at real size (minimize at 8,1, close at
    # 32,1 of a 54 x 18 panel with a raised one-pixel edge), enlarged 6 times.
    panel = png.canvas(54, 18, PANEL)
    for x in range(54):
        panel[0][x], panel[17][x] = (255, 255, 255), (128, 128, 128)
    for y in range(18):
        panel[y][0], panel[y][53] = (255, 255, 255), (128, 128, 128)
    _, close, minimize = glyphs[0]
    for rows, left in ((minimize, 8), (close, 32)):
        png.paste(panel, [[None if c == WHITE else c for c in row] for row in rows], left, 1)
    strip = png.canvas(62, 22, (0xC0, 0xDC, 0xC0))
    png.paste(strip, panel, 4, 2)
    png.write_png(os.path.join(directory, "marbelo_glyphs_panel.png"), png.enlarge(strip, 6))
    return path


def main(argv):
    checking = argv[:1] == ["--check"]
    glyphs = []
    for size in SIZES:
        shape = Shape(size)
        pictures = []
        for kind, body in (("close", close_body), ("minimize", minimize_body)):
            name = "glyph_%s_%d.bmp" % (kind, size)
            path = os.path.join(HERE, name)
            data = bmp_file(render(shape, body(shape)))
            if checking:
                # Checks the committed file without rewriting it.
                with open(path, "rb") as f:
                    assert f.read() == data, name + " is not what this script draws: run it again"
            else:
                with open(path, "wb") as f:
                    f.write(data)
            with open(path, "rb") as f:
                pictures.append(read_bmp(f.read()))
        glyphs.append((size, pictures[0], pictures[1]))
    # The preview comes first so a picture that fails the check can be seen.
    if len(argv) >= 2 and argv[0] == "--preview":
        print("preview:", preview(glyphs, argv[1]))
    for size, close, minimize in glyphs:
        check_close(Shape(size), close)
        check_minimize(Shape(size), minimize)
    print("checked" if checking else "wrote", "the close and minimize glyphs at", ", ".join(map(str, SIZES)),
          "pixels in", HERE)


if __name__ == "__main__":
    main(sys.argv[1:])
