#!/usr/bin/env python3
"""Draws the main icon, marbelo.ico: an open yellow folder with a light-blue
sheet of lines rising out of it.

The picture is built from vector shapes at each of the four sizes (16, 24,
32, 48) so that it stays readable at 16 pixels, then stored twice per size:
once with the 16 standard VGA colours (4 bits per pixel) and once with a
palette of its own (8 bits per pixel). Every image carries a 1-bit AND mask.

    python3 draw_icon.py [--preview DIR | --check]

Writes marbelo.ico next to this script, reads it back and checks it; with
--preview also writes enlarged PNGs of every image into DIR; with --check
only verifies that the committed file is what the script draws, and sound.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ICON_PATH = os.path.join(HERE, "marbelo.ico")
SIZES = (16, 24, 32, 48)

# The standard 16-colour palette, in the order Windows uses for 4-bit DIBs.
VGA = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]

# Colour schemes. The 16-colour one uses palette colours only, so that the
# 4-bit images need no dithering; the rich one has gradients.
SCHEME_16 = {
    "folder_line": VGA[0],
    "back_top": VGA[3], "back_bottom": VGA[3],
    "front_top": VGA[11], "front_bottom": VGA[11],
    "sheet": VGA[14], "sheet_line": VGA[12], "text": VGA[4],
}
SCHEME_256 = {
    "folder_line": (128, 88, 0),
    "back_top": (240, 190, 50), "back_bottom": (218, 160, 30),
    "front_top": (255, 234, 120), "front_bottom": (246, 190, 26),
    "sheet": (200, 228, 255), "sheet_line": (70, 120, 180), "text": (24, 44, 110),
}


# ---------------------------------------------------------------- geometry

def point_in_polygon(x, y, poly):
    inside = False
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > y) != (y2 > y):
            cross = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
            if x < cross:
                inside = not inside
    return inside


def distance_to_edges(x, y, poly):
    best = float("inf")
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        dx, dy = x2 - x1, y2 - y1
        length2 = dx * dx + dy * dy
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / length2))
        px, py = x1 + t * dx - x, y1 + t * dy - y
        best = min(best, (px * px + py * py) ** 0.5)
    return best


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def layers_for(size, scheme):
    """The shapes of the picture at one size, back to front, in pixel units.

    Coordinates are designed on a 48-unit square and snapped to whole pixels,
    so that straight edges fall on pixel boundaries at every size.
    """
    unit = size / 48.0

    def p(v):
        return float(round(v * unit))

    line = 1.0  # outline width in pixels, the same at every size

    back_top, back_bottom = p(13), p(44)
    # The back's right side stops where the front flap's slanted edge ends,
    # so no sliver of it shows beside the flap's lower corner.
    back = [(p(2), p(9)), (p(17), p(9)), (p(20), back_top), (p(40), back_top),
            (p(40), back_bottom), (p(2), back_bottom)]

    sheet_left, sheet_right = p(11), p(37)
    sheet_top, sheet_bottom = (0.0 if size <= 24 else p(3)), p(38)
    sheet = [(sheet_left, sheet_top), (sheet_right, sheet_top),
             (sheet_right, sheet_bottom), (sheet_left, sheet_bottom)]

    front_top = p(21) + (1 if size == 16 else 0)
    front = [(p(9), front_top), (p(46), front_top), (p(40), back_bottom), (p(2), back_bottom)]

    # Lines of text on the sheet: every second row at small sizes, thicker
    # and wider apart at large ones; those under the front flap are hidden.
    thickness = 1.0 if size < 48 else 2.0
    spacing = 2.0 if size <= 24 else 3.0
    text_left = sheet_left + (2 if size <= 24 else p(4))
    text_right = sheet_right - (2 if size <= 24 else p(4))
    texts = []
    y = sheet_top + (2 if size <= 24 else p(4))
    while y + thickness <= front_top - 1:
        right = text_right if len(texts) % 3 != 2 else text_right - round(size / 8)
        texts.append([(text_left, y), (right, y), (right, y + thickness), (text_left, y + thickness)])
        y += spacing + (thickness - 1)

    def gradient(top_colour, bottom_colour, y0, y1):
        return lambda _x, yy: mix(top_colour, bottom_colour, max(0.0, min(1.0, (yy - y0) / (y1 - y0))))

    out = [
        (back, gradient(scheme["back_top"], scheme["back_bottom"], p(9), back_bottom),
         scheme["folder_line"], line),
        (sheet, lambda _x, _y: scheme["sheet"], scheme["sheet_line"], line),
    ]
    for t in texts:
        out.append((t, lambda _x, _y: scheme["text"], None, 0))
    out.append((front, gradient(scheme["front_top"], scheme["front_bottom"], front_top, back_bottom),
                scheme["folder_line"], line))
    return out


def render_smooth(size, scheme, samples=8):
    """Anti-aliased picture: rows of (r, g, b) or None (transparent).

    Each pixel is sampled samples x samples times; it is opaque when at least
    half of its samples hit a shape, and its colour is the mean of the hits.
    """
    layers = layers_for(size, scheme)
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            hits = []
            for sy in range(samples):
                y = py + (sy + 0.5) / samples
                for sx in range(samples):
                    x = px + (sx + 0.5) / samples
                    colour = None
                    for poly, fill, outline, width in layers:
                        if point_in_polygon(x, y, poly):
                            if outline is not None and distance_to_edges(x, y, poly) < width:
                                colour = outline
                            else:
                                colour = fill(x, y)
                    if colour is not None:
                        hits.append(colour)
            if len(hits) * 2 < samples * samples:
                row.append(None)
            else:
                row.append(tuple(int(round(sum(c[i] for c in hits) / len(hits))) for i in range(3)))
        rows.append(row)
    return rows


def render_crisp(size, scheme, samples=8):
    """Hard-edged picture for the 16-colour images: a pixel belongs to a shape
    when at least half of it is covered, and the outline is drawn on whole
    pixels (those of a shape with a neighbour outside it), which keeps it one
    pixel wide and unbroken along slanted edges."""
    layers = layers_for(size, scheme)

    def covered(poly, px, py):
        hits = 0
        for sy in range(samples):
            for sx in range(samples):
                if point_in_polygon(px + (sx + 0.5) / samples, py + (sy + 0.5) / samples, poly):
                    hits += 1
        return hits * 2 >= samples * samples

    masks = [[[covered(poly, px, py) for px in range(size)] for py in range(size)]
             for poly, _, _, _ in layers]

    def inside(mask, px, py):
        return 0 <= px < size and 0 <= py < size and mask[py][px]

    rows = [[None] * size for _ in range(size)]
    for (poly, fill, outline, _), mask in zip(layers, masks):
        for py in range(size):
            for px in range(size):
                if not mask[py][px]:
                    continue
                edge = outline is not None and not all(
                    inside(mask, px + dx, py + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                colour = outline if edge else fill(px + 0.5, py + 0.5)
                rows[py][px] = tuple(int(round(v)) for v in colour)
    return rows


# ---------------------------------------------------------------- palettes

def distance2(a, b):
    return (a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2 + (a[2] - b[2]) ** 2


def nearest(colour, palette, cache):
    found = cache.get(colour)
    if found is None:
        found = min(range(len(palette)), key=lambda i: distance2(colour, palette[i]))
        cache[colour] = found
    return found


def median_cut(histogram, count):
    """Weighted median cut of {colour: weight} into at most count colours."""
    boxes = [list(histogram.items())]
    while len(boxes) < count:
        best, best_score, best_channel = None, 0, 0
        for index, box in enumerate(boxes):
            if len(box) < 2:
                continue
            for channel in range(3):
                values = [c[channel] for c, _ in box]
                spread = max(values) - min(values)
                score = spread * sum(w for _, w in box)
                if score > best_score:
                    best, best_score, best_channel = index, score, channel
        if best is None:
            break
        box = sorted(boxes.pop(best), key=lambda item: item[0][best_channel])
        half = sum(w for _, w in box) / 2
        running, cut = 0, 1
        for i, (_, w) in enumerate(box[:-1]):
            running += w
            cut = i + 1
            if running >= half:
                break
        boxes += [box[:cut], box[cut:]]
    palette = []
    for box in boxes:
        total = sum(w for _, w in box)
        palette.append(tuple(int(round(sum(c[i] * w for c, w in box) / total)) for i in range(3)))
    return palette


def palette_256(images):
    """Index 0 is black: transparent pixels store it so the XOR step leaves
    the screen unchanged. The rest is shared by all four 8-bit images."""
    histogram = {}
    for rows in images:
        for row in rows:
            for c in row:
                if c is not None:
                    histogram[c] = histogram.get(c, 0) + 1
    colours = list(histogram) if len(histogram) <= 255 else median_cut(histogram, 255)
    colours = [c for c in colours if c != (0, 0, 0)]
    palette = [(0, 0, 0)] + sorted(set(colours))
    return palette + [(0, 0, 0)] * (256 - len(palette))


# ---------------------------------------------------------------- ICO file

def row_bytes(bits_per_row):
    return (bits_per_row + 31) // 32 * 4


def dib_image(rows, palette, bpp):
    """Classic icon image: BITMAPINFOHEADER with doubled height, palette,
    XOR pixels and AND mask, both bottom-up with rows padded to 4 bytes."""
    size = len(rows)
    cache = {}
    xor_stride, and_stride = row_bytes(size * bpp), row_bytes(size)
    xor, mask = bytearray(), bytearray()
    for row in reversed(rows):
        indices = [0 if c is None else nearest(c, palette, cache) for c in row]
        line = bytearray(xor_stride)
        for x, index in enumerate(indices):
            if bpp == 8:
                line[x] = index
            else:
                line[x // 2] |= index << (4 if x % 2 == 0 else 0)
        xor += line
        bits = bytearray(and_stride)
        for x, c in enumerate(row):
            if c is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bpp, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return header + colours + bytes(xor) + bytes(mask)


def ico_file(entries):
    """entries: list of (size, bpp, image bytes)."""
    directory = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    body = b""
    for size, bpp, data in entries:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 16 if bpp == 4 else 0, 0,
                                 1, bpp, len(data), offset + len(body))
        body += data
    return directory + body


def read_ico(data):
    """Decodes an icon file: list of (size, bpp, rows of colour or None)."""
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    assert (reserved, kind) == (0, 1), "not an icon file"
    images = []
    for i in range(count):
        w, h, colour_count, res, planes, bpp, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        assert w == h and res == 0 and planes == 1
        assert colour_count == (16 if bpp == 4 else 0)
        hdr = struct.unpack_from("<IiiHHIIiiII", data, offset)
        size_hdr, bw, bh, bplanes, bbpp, compression, size_image = hdr[:7]
        assert size_hdr == 40 and bw == w and bh == 2 * w and bplanes == 1 and bbpp == bpp
        assert compression == 0
        colours = 1 << bpp
        palette = [struct.unpack_from("<BBBB", data, offset + 40 + 4 * k)[2::-1] for k in range(colours)]
        xor_at = offset + 40 + 4 * colours
        xor_stride, and_stride = row_bytes(w * bpp), row_bytes(w)
        and_at = xor_at + xor_stride * w
        assert size_image == (xor_stride + and_stride) * w
        assert and_at + and_stride * w == offset + length, "image length mismatch"
        rows = []
        for y in range(w):
            xor_row = data[xor_at + (w - 1 - y) * xor_stride:][:xor_stride]
            and_row = data[and_at + (w - 1 - y) * and_stride:][:and_stride]
            row = []
            for x in range(w):
                index = xor_row[x] if bpp == 8 else (xor_row[x // 2] >> (4 if x % 2 == 0 else 0)) & 15
                transparent = and_row[x // 8] & (0x80 >> (x % 8))
                if transparent:
                    assert palette[index] == (0, 0, 0), "transparent pixel must be black in the XOR image"
                    row.append(None)
                else:
                    row.append(tuple(palette[index]))
            rows.append(row)
        images.append((w, bpp, rows))
    return images


# ---------------------------------------------------------------- checks

def is_yellow(c):
    return c is not None and c[0] > 180 and c[1] > 150 and c[2] < 140


def is_light_blue(c):
    return c is not None and c[2] > 200 and c[1] > 180 and c[0] < 220 and c[2] > c[0]


def is_dark(c):
    return c is not None and sum(c) < 330 and c[2] >= c[0]


def check(images):
    found = sorted((size, bpp) for size, bpp, _ in images)
    assert found == sorted((s, b) for s in SIZES for b in (4, 8)), found
    for size, bpp, rows in images:
        where = "%dx%d at %d bpp" % (size, size, bpp)
        corners = [rows[0][0], rows[0][-1], rows[-1][0], rows[-1][-1]]
        assert all(c is None for c in corners), where + ": corners must be transparent"
        flat = [c for row in rows for c in row]
        opaque = sum(c is not None for c in flat)
        assert size * size // 2 < opaque < size * size, where + ": folder should fill most of the square"
        assert sum(map(is_yellow, flat)) >= size * size // 6, where + ": too little yellow"
        # The sheet shows above the folder: light blue in the top quarter,
        # with dark lines of text on it.
        top = [c for row in rows[: size // 3] for c in row]
        assert sum(map(is_light_blue, top)) >= size // 2, where + ": no light-blue sheet above the folder"
        lines = [y for y in range(size // 2)
                 if sum(map(is_dark, rows[y][size // 4: 3 * size // 4])) >= size // 4]
        assert len(lines) >= 2, where + ": fewer than two lines of text on the sheet"
        if bpp == 4:
            assert all(c is None or c in VGA for c in flat), where + ": colour outside the VGA palette"


# ---------------------------------------------------------------- preview

def preview(images, directory):
    import png_preview as png
    factor = 8
    backgrounds = [(0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0)]
    width = sum(s * factor + 8 for s in SIZES) + 8
    height = (48 * factor + 8) * 2 * len(backgrounds) + 8
    sheet = png.canvas(width, height, (60, 60, 60))
    top = 8
    for background in backgrounds:
        for bpp in (4, 8):
            left = 8
            for size in SIZES:
                rows = next(r for s, b, r in images if s == size and b == bpp)
                shown = [[background if c is None else c for c in row] for row in rows]
                sheet_part = png.enlarge(shown, factor, grid=None)
                png.paste(sheet, sheet_part, left, top)
                left += size * factor + 8
            top += 48 * factor + 8
    path = os.path.join(directory, "marbelo_icon_preview.png")
    png.write_png(path, sheet)
    # The same images at their real size, as the desktop would show them.
    real = png.canvas(4 * 56, 2 * 56, backgrounds[0])
    for row_index, bpp in enumerate((4, 8)):
        left = 4
        for size in SIZES:
            rows = next(r for s, b, r in images if s == size and b == bpp)
            png.paste(real, [[c for c in row] for row in rows], left, 4 + row_index * 56)
            left += 56
    png.write_png(os.path.join(directory, "marbelo_icon_actual.png"), png.enlarge(real, 2))
    return path


def main(argv):
    rich = [render_smooth(s, SCHEME_256) for s in SIZES]
    palette = palette_256(rich)
    entries = []
    for size, rows in zip(SIZES, rich):
        entries.append((size, 4, dib_image(render_crisp(size, SCHEME_16), VGA, 4)))
        entries.append((size, 8, dib_image(rows, palette, 8)))
    data = ico_file(entries)
    if argv[:1] == ["--check"]:
        # Checks the committed file without rewriting it.
        with open(ICON_PATH, "rb") as f:
            assert f.read() == data, "marbelo.ico is not what this script draws: run it again"
    else:
        with open(ICON_PATH, "wb") as f:
            f.write(data)
    with open(ICON_PATH, "rb") as f:
        images = read_ico(f.read())
    # The preview comes first so a picture that fails the check can be seen.
    if len(argv) >= 2 and argv[0] == "--preview":
        print("preview:", preview(images, argv[1]))
    check(images)
    print("checked" if argv[:1] == ["--check"] else "wrote", ICON_PATH)


if __name__ == "__main__":
    main(sys.argv[1:])
