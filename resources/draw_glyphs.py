#!/usr/bin/env python3
"""Draws the two title-strip glyphs, glyph_close.bmp and glyph_minimize.bmp:
round 15 x 15 buttons, 24 bits per pixel, bottom-up.

The program treats exactly white (#FFFFFF) as transparent, so the background
is exactly white and no pixel of a button is. The anti-aliased edge is
blended with the colour of the panel the glyphs sit on (#D4D0C8) instead of
white: otherwise the soft edge would show as a pale halo on that panel.

    python3 draw_glyphs.py [--preview DIR | --check]

Writes both files next to this script, reads them back and checks them; with
--preview also writes enlarged PNGs into DIR; with --check only verifies that
the committed files are what the script draws, and sound.
"""
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 15
WHITE = (255, 255, 255)
PANEL = (0xD4, 0xD0, 0xC8)
HIGHLIGHT = (0xE4, 0xE4, 0xE5)
BAR = (0x8C, 0x3C, 0x00)

# Button centre in continuous coordinates (pixel (c, r) covers [c, c+1) x
# [r, r+1)): the X and the bar are centred between rows 6 and 7, column 7.
CX, CY = 7.5, 7.0
RADIUS = 6.4          # outer edge of the rim: about 13 pixels across
BODY_RADIUS = 5.5     # inside of the rim
SHADOW_DROP = 1.6     # the shadow is the button's disc moved down
# Pixels covered less than this stay pure background, so that the outline of
# the transparent area is clean.
MIN_COVERAGE = 0.2


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def in_highlight(x, y):
    # A flat lens of light along the top inside the rim.
    return ((x - CX) / 3.9) ** 2 + ((y - 2.6) / 1.5) ** 2 <= 1.0


# The dark red X, set on whole pixels so that it stays sharp at this size:
# two-pixel arms from (4,4) and (10,4) through the centre to (4,9) and (10,9).
X_PIXELS = {(4, 4), (5, 4), (9, 4), (10, 4),
            (5, 5), (6, 5), (8, 5), (9, 5),
            (6, 6), (7, 6), (8, 6),
            (6, 7), (7, 7), (8, 7),
            (5, 8), (6, 8), (8, 8), (9, 8),
            (4, 9), (5, 9), (9, 9), (10, 9)}


def close_body(x, y):
    colour = mix((212, 30, 28), (234, 58, 48), (y - 1.5) / 11.0)
    # Salmon-pink glow in the lower middle.
    glow = 1.0 - math.hypot((x - CX) / 3.6, (y - 10.6) / 2.2)
    if glow > 0:
        colour = mix(colour, (250, 156, 136), min(1.0, glow * 1.6))
    if (int(x), int(y)) in X_PIXELS:
        colour = (120, 0, 0)
    return colour


def minimize_body(x, y):
    colour = mix((236, 112, 0), (255, 236, 0), (y - 3.0) / 9.0)
    # The bar covers whole pixels: rows 6 and 7, columns 4 to 10.
    if 4.0 <= x < 11.0 and 6.0 <= y < 8.0:
        colour = BAR
    return colour


def sample(x, y, body):
    """Colour of one sample point, or None for background."""
    r = math.hypot(x - CX, y - CY)
    if r <= RADIUS:
        if r > BODY_RADIUS:
            # Grey rim, a little lighter at the top than at the bottom.
            return mix((150, 150, 152), (104, 104, 106), (y - 1.0) / 12.0)
        if in_highlight(x, y):
            return HIGHLIGHT
        return body(x, y)
    if math.hypot(x - CX, y - CY - SHADOW_DROP) <= RADIUS:
        return (160, 160, 160)
    return None


def render(body, samples=8):
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            total = [0.0, 0.0, 0.0]
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = sample(px + (sx + 0.5) / samples, py + (sy + 0.5) / samples, body)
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


def check_common(name, rows):
    assert len(rows) == SIZE and all(len(r) == SIZE for r in rows), name + ": not 15 x 15"
    px = lambda x, y: rows[y][x]
    for corner in ((0, 0), (SIZE - 1, 0), (0, SIZE - 1), (SIZE - 1, SIZE - 1)):
        assert px(*corner) == WHITE, "%s: corner %s not exactly white" % (name, corner)

    # White must be exactly the background: every white pixel is reachable
    # from the border through white pixels, so no white hole in the button.
    seen, todo = set(), [(x, y) for x in range(SIZE) for y in (0, SIZE - 1)] + \
        [(x, y) for y in range(SIZE) for x in (0, SIZE - 1)]
    while todo:
        x, y = todo.pop()
        if (x, y) in seen or not (0 <= x < SIZE and 0 <= y < SIZE) or px(x, y) != WHITE:
            continue
        seen.add((x, y))
        todo += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
    whites = {(x, y) for y in range(SIZE) for x in range(SIZE) if px(x, y) == WHITE}
    assert whites == seen, name + ": exactly white pixels inside the button: %s" % sorted(whites - seen)

    # Everything clearly outside the button and its shadow is background.
    for y in range(SIZE):
        for x in range(SIZE):
            cx, cy = x + 0.5, y + 0.5
            outside = math.hypot(cx - CX, cy - CY) > RADIUS + 0.75 and \
                math.hypot(cx - CX, cy - CY - SHADOW_DROP) > RADIUS + 0.75
            inside = math.hypot(cx - CX, cy - CY) < RADIUS - 0.75
            if outside:
                assert px(x, y) == WHITE, "%s: background pixel (%d,%d) not white" % (name, x, y)
            if inside:
                assert px(x, y) != WHITE, "%s: button pixel (%d,%d) is white" % (name, x, y)

    # About 13 pixels across: columns 1 to 13 in the middle row.
    middle = [x for x in range(SIZE) if px(x, 7) != WHITE]
    assert middle == list(range(1, 14)), name + ": button width %s" % middle

    highlight = [(x, y) for y in range(4) for x in range(SIZE) if px(x, y) == HIGHLIGHT]
    assert len(highlight) >= 3, name + ": fewer than 3 highlight pixels #E4E4E5 at the top"

    # Grey rim on both sides, grey two-row shadow under the lower edge.
    assert is_grey(px(1, 7)) and is_grey(px(13, 7)), name + ": no grey rim at the sides"
    for x in (6, 7, 8):
        assert is_grey(px(x, 13)) and is_grey(px(x, 14)), name + ": no grey shadow in rows 13-14"


def check_close(rows):
    check_common("close", rows)
    px = lambda x, y: rows[y][x]
    dark_red = lambda c: 90 <= c[0] <= 160 and c[1] < 40 and c[2] < 40
    for point in ((4, 4), (10, 4), (4, 9), (10, 9), (7, 6), (7, 7), (5, 5), (9, 8)):
        assert dark_red(px(*point)), "close: X missing at %s: %s" % (point, px(*point))
    for point in ((7, 4), (7, 9), (4, 6), (10, 7), (3, 4), (11, 9)):
        assert not dark_red(px(*point)), "close: X too wide at %s" % (point,)
    red = lambda c: c[0] >= 180 and c[1] < 80 and c[2] < 80
    for point in ((2, 7), (12, 7), (7, 4), (4, 7), (10, 7)):
        assert red(px(*point)), "close: body not red at %s: %s" % (point, px(*point))
    glow = px(7, 11)
    assert glow[0] >= 235 and 110 <= glow[1] <= 190 and glow[2] >= 100, "close: no salmon glow: %s" % (glow,)
    assert glow[1] > px(7, 4)[1] + 40, "close: glow not lighter than the body"


def check_minimize(rows):
    check_common("minimize", rows)
    px = lambda x, y: rows[y][x]
    bar = {(x, y) for x in range(4, 11) for y in (6, 7)}
    everywhere = {(x, y) for x in range(SIZE) for y in range(SIZE)}
    for point in everywhere:
        if point in bar:
            assert px(*point) == BAR, "minimize: bar pixel %s is %s" % (point, px(*point))
        else:
            assert px(*point) != BAR, "minimize: bar colour outside the bar at %s" % (point,)
    for point in ((x, y) for x in range(3, 12) for y in (5, 8)):
        c = px(*point)
        assert c[1] > 90, "minimize: dark pixel next to the bar at %s: %s" % (point, c)
    top, bottom = px(7, 4), px(7, 11)
    assert top[0] >= 225 and 90 <= top[1] <= 170 and top[2] < 40, "minimize: top not orange: %s" % (top,)
    assert bottom[0] >= 245 and bottom[1] >= 210 and bottom[2] < 60, "minimize: bottom not yellow: %s" % (bottom,)


# ---------------------------------------------------------------- preview

def preview(glyphs, directory):
    import png_preview as png
    factor = 20
    sheet = png.canvas(2 * (SIZE * factor + 10) + 10, 2 * (SIZE * factor + 10) + 10, (60, 60, 60))
    for column, rows in enumerate(glyphs):
        left = 10 + column * (SIZE * factor + 10)
        png.paste(sheet, png.enlarge(rows, factor, grid=(200, 200, 200)), left, 10)
        shown = [[PANEL if c == WHITE else c for c in row] for row in rows]
        png.paste(sheet, png.enlarge(shown, factor), left, 20 + SIZE * factor)
    path = os.path.join(directory, "marbelo_glyphs_preview.png")
    png.write_png(path, sheet)
    # The panel of the title strip at real size (minimize at 8,1, close at
    # 32,1 of a 54 x 18 panel with a raised one-pixel edge), enlarged 6 times.
    panel = png.canvas(54, 18, PANEL)
    for x in range(54):
        panel[0][x], panel[17][x] = (255, 255, 255), (128, 128, 128)
    for y in range(18):
        panel[y][0], panel[y][53] = (255, 255, 255), (128, 128, 128)
    close, minimize = glyphs
    for rows, left in ((minimize, 8), (close, 32)):
        png.paste(panel, [[None if c == WHITE else c for c in row] for row in rows], left, 1)
    strip = png.canvas(62, 22, (0xC0, 0xDC, 0xC0))
    png.paste(strip, panel, 4, 2)
    png.write_png(os.path.join(directory, "marbelo_glyphs_panel.png"), png.enlarge(strip, 6))
    return path


def main(argv):
    checking = argv[:1] == ["--check"]
    glyphs = []
    for name, body in (("glyph_close.bmp", close_body), ("glyph_minimize.bmp", minimize_body)):
        path = os.path.join(HERE, name)
        data = bmp_file(render(body))
        if checking:
            # Checks the committed file without rewriting it.
            with open(path, "rb") as f:
                assert f.read() == data, name + " is not what this script draws: run it again"
        else:
            with open(path, "wb") as f:
                f.write(data)
        with open(path, "rb") as f:
            glyphs.append(read_bmp(f.read()))
    # The preview comes first so a picture that fails the check can be seen.
    if len(argv) >= 2 and argv[0] == "--preview":
        print("preview:", preview(glyphs, argv[1]))
    check_close(glyphs[0])
    check_minimize(glyphs[1])
    print("checked" if checking else "wrote", "glyph_close.bmp and glyph_minimize.bmp in", HERE)


if __name__ == "__main__":
    main(sys.argv[1:])
