#!/usr/bin/env python3
"""Draws the tour's pictures: the title and credits screens and the pictures of its Pictures
section, as PNG files in the four colours of screen mode 1 (cga1-high).

    python3 examples/tour/pictures/draw.py            # writes the PNGs beside this script
    python3 examples/tour/pictures/draw.py --preview DIR

--preview also writes enlarged copies to DIR, stretched to the shape the screen gives them
(a mode 1 pixel is taller than wide), to look at while drawing.

The pictures, all in mode 1's colours (black, light cyan, light magenta, white):

    title.png    320 x 200   the title screen (TITLE.IMG)
    credits.png  320 x 200   the credits screen (CREDITS.IMG)
    MEADOW.png   320 x 120   a background: sky, mountains, hills, a house and a tree
    BIRD.png      36 x 16    a bird flying right; transparent around it (mask BIRD&), with
                             four clear columns behind it, so that moving it four pixels at a
                             time over the background leaves no trail
    STAR.png      16 x 16    a star to blink; transparent around it (mask STAR&)
    DIE1..4.png   24 x 20    the faces one to four of a die, for DIE(counter)

Library pictures are named by their file stems, so the stems keep their capitals.

Everything is drawn here from shapes and a small pixel font of our own, so that the pictures
can be changed and made again with nothing but Python's standard library.
"""

import argparse
import math
import os
import struct
import sys
import zlib

# Pixel values, and the colours mode 1 shows them in (exactly, or the importer refuses them).
K, C, M, W = 0, 1, 2, 3  # black, light cyan, light magenta, white
T = 4  # transparent: becomes the picture's mask
PALETTE = [(0x00, 0x00, 0x00), (0x55, 0xFF, 0xFF), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0xFF)]

# A 320 x 200 screen fills a 4:3 display, so a pixel is 1.2 times as high as it is wide; round
# things are drawn that much flatter in pixels to look round on the screen.
PIXEL_HEIGHT = 1.2


# ---------------------------------------------------------------------------------------------
# PNG output


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_indexed_png(path, canvas):
    """An 8-bit indexed PNG; the colour table is exactly the palette, plus one fully
    transparent entry when the picture has transparent pixels."""
    transparent = any(T in row for row in canvas.rows)
    table = PALETTE + ([(0, 0, 0)] if transparent else [])
    raw = b"".join(b"\x00" + bytes(row) for row in canvas.rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += _chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 3, 0, 0, 0))
    png += _chunk(b"PLTE", b"".join(bytes(rgb) for rgb in table))
    if transparent:
        png += _chunk(b"tRNS", bytes([255] * len(PALETTE) + [0]))
    # The pixel shape of the screen (6 pixels across take the room of 5 down), for viewers that
    # honour it.
    png += _chunk(b"pHYs", struct.pack(">IIB", 6, 5, 0))
    png += _chunk(b"IDAT", zlib.compress(raw, 9))
    png += _chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def write_preview_png(path, canvas, zoom):
    """An RGB copy, zoom times as wide and zoom * PIXEL_HEIGHT times as high; transparency
    shows as a grey chequer."""
    out_w = canvas.w * zoom
    out_h = round(canvas.h * zoom * PIXEL_HEIGHT)
    lines = []
    for oy in range(out_h):
        y = min(canvas.h - 1, int(oy / (zoom * PIXEL_HEIGHT)))
        line = bytearray(b"\x00")
        for ox in range(out_w):
            value = canvas.rows[y][ox // zoom]
            if value == T:
                grey = 0x70 if ((ox // 4) + (oy // 4)) % 2 else 0x90
                line += bytes((grey, grey, grey))
            else:
                line += bytes(PALETTE[value])
        lines.append(bytes(line))
    png = b"\x89PNG\r\n\x1a\n"
    png += _chunk(b"IHDR", struct.pack(">IIBBBBB", out_w, out_h, 8, 2, 0, 0, 0))
    png += _chunk(b"IDAT", zlib.compress(b"".join(lines), 6))
    png += _chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


# ---------------------------------------------------------------------------------------------
# Patterns: a fill is a pixel value or a function of (x, y). Dithering is how a four-colour
# screen gets its in-between shades.

BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def mix(a, b, level):
    """level sixteenths of b spread evenly over a."""
    return lambda x, y: b if BAYER[y & 3][x & 3] < level else a


def checker(a, b):
    return mix(a, b, 8)


def vertical_blend(a, b, y0, y1):
    """a at row y0 turning into b by row y1."""

    def fill(x, y):
        t = (y - y0) / max(1, y1 - y0)
        level = max(0, min(16, round(t * 16)))
        return b if BAYER[y & 3][x & 3] < level else a

    return fill


def hstripes(a, b, period, width=1, phase=0):
    return lambda x, y: b if (y + phase) % period < width else a


class Rng:
    """A small fixed generator, so that the pictures come out the same on every Python."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self, n):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 8) % n


# ---------------------------------------------------------------------------------------------
# Shapes are sets of (x, y) pixels; a picture is filled shape by shape, back to front.


def rect(x0, y0, x1, y1):
    return {(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)}


def ellipse(cx, cy, rx, ry):
    shape = set()
    for y in range(math.floor(cy - ry) - 1, math.ceil(cy + ry) + 1):
        for x in range(math.floor(cx - rx) - 1, math.ceil(cx + rx) + 1):
            dx = (x + 0.5 - cx) / rx
            dy = (y + 0.5 - cy) / ry
            if dx * dx + dy * dy <= 1.0:
                shape.add((x, y))
    return shape


def circle(cx, cy, r):
    """Round on the screen."""
    return ellipse(cx, cy, r, r / PIXEL_HEIGHT)


def polygon(points):
    """The pixels whose centres lie inside the polygon (even-odd)."""
    shape = set()
    ys = [p[1] for p in points]
    for y in range(math.floor(min(ys)), math.ceil(max(ys)) + 1):
        yc = y + 0.5
        crossings = []
        for (xa, ya), (xb, yb) in zip(points, points[1:] + points[:1]):
            if (ya <= yc < yb) or (yb <= yc < ya):
                crossings.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
        crossings.sort()
        for left, right in zip(crossings[::2], crossings[1::2]):
            for x in range(math.ceil(left - 0.5), math.floor(right - 0.5) + 1):
                shape.add((x, y))
    return shape


def line(x0, y0, x1, y1):
    """A one pixel line."""
    shape = set()
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        t = i / steps
        shape.add((round(x0 + (x1 - x0) * t), round(y0 + (y1 - y0) * t)))
    return shape


def thick_line(x0, y0, x1, y1, width):
    """The pixels whose centres are within width / 2 of the segment (on the screen's shape)."""
    shape = set()
    half = width / 2
    pad = math.ceil(half) + 1
    dx, dy = x1 - x0, (y1 - y0) * PIXEL_HEIGHT
    length2 = dx * dx + dy * dy or 1.0
    for y in range(math.floor(min(y0, y1)) - pad, math.ceil(max(y0, y1)) + pad):
        for x in range(math.floor(min(x0, x1)) - pad, math.ceil(max(x0, x1)) + pad):
            px, py = x + 0.5 - x0, (y + 0.5 - y0) * PIXEL_HEIGHT
            t = max(0.0, min(1.0, (px * dx + py * dy) / length2))
            ex, ey = px - t * dx, py - t * dy
            if ex * ex + ey * ey <= half * half:
                shape.add((x, y))
    return shape


def under_curve(f, x0, x1, bottom):
    """Everything from the curve y = f(x) down to row bottom."""
    return {(x, y) for x in range(x0, x1 + 1) for y in range(math.ceil(f(x)), bottom + 1)}


def shifted(shape, dx, dy):
    return {(x + dx, y + dy) for x, y in shape}


def grown(shape, by=1):
    """The shape and every pixel next to it (eight ways), by times."""
    for _ in range(by):
        shape = {(x + dx, y + dy) for x, y in shape for dx in (-1, 0, 1) for dy in (-1, 0, 1)}
    return shape


def edge(shape):
    """The pixels of the shape that touch a pixel outside it (four ways)."""
    return {
        (x, y)
        for x, y in shape
        if not {(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)} <= shape
    }


class Canvas:
    def __init__(self, w, h, background=K):
        self.w, self.h = w, h
        self.rows = [bytearray([background] * w) for _ in range(h)]

    def fill(self, shape, fill):
        pick = fill if callable(fill) else (lambda x, y: fill)
        for x, y in shape:
            if 0 <= x < self.w and 0 <= y < self.h:
                self.rows[y][x] = pick(x, y)

    def draw(self, shape, fill, outline=K):
        """The shape filled, with a one pixel outline just inside its border."""
        self.fill(shape, fill)
        if outline is not None:
            self.fill(edge(shape), outline)

    def dot(self, x, y, value):
        self.fill({(x, y)}, value)


# ---------------------------------------------------------------------------------------------
# The font: 5 x 7 capitals and digits, small letters with descenders, drawn for these
# pictures. Each glyph is a list of rows; '#' is ink.

_GLYPHS = """
A .###. #...# #...# ##### #...# #...# #...#
B ####. #...# #...# ####. #...# #...# ####.
C .###. #...# #.... #.... #.... #...# .###.
D ####. #...# #...# #...# #...# #...# ####.
E ##### #.... #.... ####. #.... #.... #####
F ##### #.... #.... ####. #.... #.... #....
G .###. #...# #.... #.### #...# #...# .####
H #...# #...# #...# ##### #...# #...# #...#
I ### .#. .#. .#. .#. .#. ###
J ..### ...#. ...#. ...#. #..#. #..#. .##..
K #...# #..#. #.#.. ##... #.#.. #..#. #...#
L #.... #.... #.... #.... #.... #.... #####
M #...# ##.## #.#.# #.#.# #...# #...# #...#
N #...# ##..# #.#.# #.#.# #..## #...# #...#
O .###. #...# #...# #...# #...# #...# .###.
P ####. #...# #...# ####. #.... #.... #....
Q .###. #...# #...# #...# #.#.# #..#. .##.#
R ####. #...# #...# ####. #.#.. #..#. #...#
S .###. #...# #.... .###. ....# #...# .###.
T ##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..
U #...# #...# #...# #...# #...# #...# .###.
V #...# #...# #...# #...# #...# .#.#. ..#..
W #...# #...# #...# #.#.# #.#.# #.#.# .#.#.
X #...# #...# .#.#. ..#.. .#.#. #...# #...#
Y #...# #...# .#.#. ..#.. ..#.. ..#.. ..#..
Z ##### ....# ...#. ..#.. .#... #.... #####
a ..... ..... .###. ....# .#### #...# .####
b #.... #.... ####. #...# #...# #...# ####.
c ..... ..... .###. #.... #.... #...# .###.
d ....# ....# .#### #...# #...# #...# .####
e ..... ..... .###. #...# ##### #.... .###.
f ..##. .#..# .#... ###.. .#... .#... .#...
g ..... ..... .#### #...# #...# #...# .#### ....# .###.
h #.... #.... #.##. ##..# #...# #...# #...#
i .#. ... ##. .#. .#. .#. ###
j ...# .... ..## ...# ...# ...# ...# #..# .##.
k #... #... #..# #.#. ##.. #.#. #..#
l ##. .#. .#. .#. .#. .#. ###
m ..... ..... ##.#. #.#.# #.#.# #.#.# #...#
n ..... ..... #.##. ##..# #...# #...# #...#
o ..... ..... .###. #...# #...# #...# .###.
p ..... ..... ####. #...# #...# #...# ####. #.... #....
q ..... ..... .#### #...# #...# #...# .#### ....# ....#
r ..... ..... #.##. ##..# #.... #.... #....
s ..... ..... .#### #.... .###. ....# ####.
t .#... .#... ####. .#... .#... .#..# ..##.
u ..... ..... #...# #...# #...# #..## .##.#
v ..... ..... #...# #...# #...# .#.#. ..#..
w ..... ..... #...# #...# #.#.# #.#.# .#.#.
x ..... ..... #...# .#.#. ..#.. .#.#. #...#
y ..... ..... #...# #...# #...# #...# .#### ....# .###.
z ..... ..... ##### ...#. ..#.. .#... #####
0 .###. #...# #..## #.#.# ##..# #...# .###.
1 ..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.
2 .###. #...# ....# ...#. ..#.. .#... #####
3 ##### ...#. ..#.. ...#. ....# #...# .###.
4 ...#. ..##. .#.#. #..#. ##### ...#. ...#.
5 ##### #.... ####. ....# ....# #...# .###.
6 ..##. .#... #.... ####. #...# #...# .###.
7 ##### ....# ...#. ..#.. .#... .#... .#...
8 .###. #...# #...# .###. #...# #...# .###.
9 .###. #...# #...# .#### ....# ...#. .##..
. . . . . . . #
, .. .. .. .. .. .# .# #.
! # # # # # . #
? .###. #...# ....# ...#. ..#.. ..... ..#..
' # # . . . . .
- .... .... .... #### .... .... ....
: . . # . . # .
+ ..... ..#.. ..#.. ##### ..#.. ..#.. .....
= ..... ..... ##### ..... ##### ..... .....
"""

GLYPHS = {}
for _entry in _GLYPHS.strip().splitlines():
    _char, *_rows = _entry.split()
    GLYPHS[_char] = _rows + ["." * len(_rows[0])] * (9 - len(_rows))
GLYPHS[" "] = ["..."] * 9
GLYPH_ROWS = 9  # 7 above the line, 2 for descenders


def text_bitmap(text):
    """The text set in the font, one column between letters: rows of booleans."""
    rows = [[] for _ in range(GLYPH_ROWS)]
    for i, char in enumerate(text):
        glyph = GLYPHS[char]
        for r in range(GLYPH_ROWS):
            if i:
                rows[r].append(False)
            rows[r].extend(c == "#" for c in glyph[r])
    return rows


def scale2x(bitmap):
    """Doubles a bitmap, rounding its corners and smoothing its diagonals the way the eye
    fills them in, instead of growing staircases."""
    h, w = len(bitmap), len(bitmap[0])

    def at(x, y):
        return bitmap[y][x] if 0 <= x < w and 0 <= y < h else False

    out = [[False] * (2 * w) for _ in range(2 * h)]
    for y in range(h):
        for x in range(w):
            p, a, b, c, d = at(x, y), at(x, y - 1), at(x + 1, y), at(x - 1, y), at(x, y + 1)
            out[2 * y][2 * x] = a if (c == a and c != d and a != b) else p
            out[2 * y][2 * x + 1] = b if (a == b and a != c and b != d) else p
            out[2 * y + 1][2 * x] = c if (d == c and d != b and c != a) else p
            out[2 * y + 1][2 * x + 1] = d if (b == d and b != a and d != c) else p
    return out


def text_shape(text, x, y, scale=1, smooth=True, bold=False):
    """The pixels of the text with its top left at (x, y). A scale of 2 or 4 is smoothed."""
    bitmap = text_bitmap(text)
    block = scale
    if smooth:
        while block > 1 and block % 2 == 0:
            bitmap = scale2x(bitmap)
            block //= 2
    shape = set()
    for r, row in enumerate(bitmap):
        for c, ink in enumerate(row):
            if ink:
                for dy in range(block):
                    for dx in range(block + (1 if bold else 0)):
                        shape.add((x + c * block + dx, y + r * block + dy))
    return shape


def text_width(text, scale=1, bold=False):
    return (len(text_bitmap(text)[0])) * scale + (1 if bold else 0)


def centred_text(text, centre_x, y, scale=1, bold=False):
    return text_shape(text, centre_x - text_width(text, scale, bold) // 2, y, scale, bold=bold)


def lettering(canvas, shape, ink, shadow=None, outline=None, shadow_offset=(2, 2)):
    """Text with a drop shadow and a dark rim, as title lettering is drawn."""
    if outline is not None:
        canvas.fill(grown(shape) | grown(shifted(shape, *shadow_offset)), outline)
    if shadow is not None:
        canvas.fill(shifted(shape, *shadow_offset), shadow)
    canvas.fill(shape, ink)


# ---------------------------------------------------------------------------------------------
# Things that appear in more than one picture


def open_book(canvas, cx, top, half_width, height, lines=K, cover=M):
    """An open book seen from the front, its pages bowing up from the spine."""
    bow = max(2, height // 6)
    left = polygon(
        [
            (cx, top + bow),
            (cx - half_width * 0.5, top),
            (cx - half_width, top + bow * 0.6),
            (cx - half_width, top + height),
            (cx - half_width * 0.5, top + height - bow),
            (cx, top + height),
        ]
    )
    right = {(2 * cx - 1 - x, y) for x, y in left}
    pages = left | right
    canvas.draw(grown(shifted(pages, 0, 2)), cover)  # the cover, showing under the pages
    canvas.draw(left, W)
    canvas.draw(right, W)
    canvas.fill(line(cx, top + bow, cx, top + height), K)
    # Lines of writing in words, following the bow of the pages.
    rng = Rng(half_width * 31 + height)
    for side in (-1, 1):
        for row in range(bow + 3, height - 3, 3):
            i = 4
            while i < half_width - 4:
                word = 2 + rng.next(6)
                for j in range(i, min(i + word, half_width - 4)):
                    x = cx + side * j
                    y = top + row - round(bow * math.sin(math.pi * j / half_width) * 0.9)
                    if (x, y) in pages:
                        canvas.dot(x, y, lines)
                i += word + 2


def sparkle(canvas, x, y, size, value=W):
    """A four-pointed twinkle."""
    canvas.fill(line(x - size, y, x + size, y), value)
    canvas.fill(line(x, y - size + 1, x, y + size - 1), value)
    if size > 2:
        canvas.fill({(x - 1, y - 1), (x + 1, y - 1), (x - 1, y + 1), (x + 1, y + 1)}, value)


# ---------------------------------------------------------------------------------------------
# The title: a classroom, the tour's name chalked on the board and a lectern in front of it.


def draw_title():
    cv = Canvas(320, 200)
    # Wall, with a rail and skirting; floor boards running towards the board.
    cv.fill(rect(0, 0, 319, 151), C)
    cv.fill(rect(0, 122, 319, 151), mix(C, W, 4))
    cv.fill(rect(0, 120, 319, 121), K)
    cv.fill(rect(0, 148, 319, 151), W)
    cv.fill(rect(0, 147, 319, 147), K)
    cv.fill(rect(0, 152, 319, 199), M)
    vanish_x, vanish_y = 160, 40
    for x_floor in range(-400, 720, 40):
        cv.fill(
            {(x, y) for x, y in line(vanish_x, vanish_y, x_floor, 260) if y >= 152}, mix(M, K, 10)
        )
    for y_floor in (156, 162, 171, 184):
        cv.fill(rect(0, y_floor, 319, y_floor), mix(M, K, 6))
    cv.fill(rect(0, 152, 319, 152), K)

    # The board, in a wooden frame, with its chalk tray.
    frame = rect(14, 6, 305, 112)
    cv.draw(frame, M)
    cv.fill(edge(rect(16, 8, 303, 110)), K)
    cv.fill(rect(18, 10, 301, 108), K)
    cv.fill(rect(16, 8, 303, 8), W)  # light on the top of the frame
    tray = rect(10, 113, 309, 117)
    cv.draw(tray, M)
    cv.fill(rect(11, 114, 308, 114), W)
    cv.draw(rect(40, 110, 49, 113), W)  # chalk
    cv.draw(rect(54, 111, 59, 113), W)
    cv.draw(rect(262, 108, 285, 113), M)  # the duster
    cv.fill(rect(263, 112, 284, 112), W)

    # Chalk: the name, large, under a few smaller words; a swash under it.
    lettering(cv, centred_text("A tour of", 160, 18, 2), W, shadow=C, shadow_offset=(1, 1))
    big = centred_text("Lectern", 160, 42, 4, bold=True)
    lettering(cv, big, W, shadow=M, shadow_offset=(3, 2))
    for x in range(72, 250):
        y = 80 + round(2.5 * math.sin(x / 11.0))
        cv.fill({(x, y), (x, y + 1)} if 90 < x < 232 else {(x, y)}, C)
    lettering(cv, centred_text("lessons on your screen", 160, 89, 1), W)
    # A teacher's doodles in the corners of the board.
    cv.fill(circle(36, 26, 7) - circle(36, 26, 6), C)
    for angle in range(0, 360, 45):
        a = math.radians(angle)
        cv.fill(
            line(
                round(36 + 9 * math.cos(a)),
                round(26 + 9 * math.sin(a) / PIXEL_HEIGHT),
                round(36 + 12 * math.cos(a)),
                round(26 + 12 * math.sin(a) / PIXEL_HEIGHT),
            ),
            C,
        )
    lettering(cv, text_shape("1+1=2", 252, 22, 1), C)
    sparkle(cv, 284, 94, 3, W)
    sparkle(cv, 30, 96, 2, C)

    # A globe on a stand, on the right.
    globe_x, globe_y = 272, 138
    cv.draw(rect(256, 160, 288, 162), M)  # its table
    cv.draw(rect(258, 163, 261, 190), M)
    cv.draw(rect(283, 163, 286, 190), M)
    cv.draw(rect(268, 154, 276, 159), K)
    sphere = circle(globe_x, globe_y, 14)
    cv.draw(sphere, C)
    land = (circle(globe_x - 5, globe_y - 4, 6) | circle(globe_x + 6, globe_y + 5, 5)) & sphere
    cv.fill(land - edge(sphere), M)
    cv.fill(circle(globe_x - 6, globe_y - 7, 2) & sphere, W)  # shine
    arc = set()  # the ring that holds it
    for step in range(-40, 60):
        a = step / 20
        arc.add((round(globe_x + 17 * math.cos(a)),
                 round(globe_y + 17 * math.sin(a) / PIXEL_HEIGHT)))
    cv.fill(grown(arc, 0) | shifted(arc, 1, 0), K)

    # A pile of books on the floor, on the left.
    for i, (w, value) in enumerate([(44, M), (38, W), (42, C), (36, M)]):
        y = 186 - i * 8
        x = 30 + (i % 2) * 3
        cv.draw(rect(x, y, x + w, y + 7), value)
        cv.fill(rect(x + w - 4, y + 1, x + w - 1, y + 6), W if value != W else C)  # pages
        cv.fill(edge(rect(x + w - 4, y, x + w, y + 7)), K)
    apple = circle(50, 157, 5)  # an apple for the teacher
    cv.draw(apple, M)
    cv.fill(circle(48, 155, 1.2), W)
    cv.fill(line(50, 150, 51, 152), K)

    # The lectern: a sloping desk on a column, an open book on it.
    wood = mix(M, K, 3)
    desk = polygon([(104, 128), (216, 128), (222, 146), (98, 146)])
    column = polygon([(140, 150), (180, 150), (175, 186), (145, 186)])
    foot = polygon([(124, 186), (196, 186), (204, 195), (116, 195)])
    cv.draw(column, wood)
    cv.fill(edge(rect(150, 156, 169, 180)), K)  # the panel on the column
    cv.fill(rect(151, 157, 168, 157), W)
    cv.fill(rect(151, 158, 168, 179), M)
    cv.draw(foot, wood)
    cv.fill(line(118, 194, 202, 194), K)
    cv.fill(line(126, 187, 194, 187), W)
    cv.draw(desk, M)
    cv.draw(rect(96, 146, 224, 150), M)  # the lip that holds the book
    cv.fill(line(97, 147, 223, 147), W)
    for x in range(110, 212, 9):  # the grain of the desk's front
        cv.fill(line(x, 140, x + 5, 140), K)
    open_book(cv, 160, 113, 46, 27)
    return cv


# ---------------------------------------------------------------------------------------------
# The credits: "Made with Lectern", with a small drawing of an open book and its stars.


def draw_credits():
    cv = Canvas(320, 200)
    # A double border with diamonds at its corners.
    cv.fill(edge(rect(4, 4, 315, 195)), M)
    cv.fill(edge(rect(7, 7, 312, 192)), C)
    for x, y in ((5, 5), (314, 5), (5, 194), (314, 194)):
        diamond = polygon([(x + 0.5, y - 4), (x + 5, y + 0.5), (x + 0.5, y + 5), (x - 4, y + 0.5)])
        cv.draw(diamond, W, outline=M)

    lettering(cv, centred_text("Made with", 160, 22, 2), C, shadow=M, shadow_offset=(1, 1))
    big = centred_text("Lectern", 160, 46, 4, bold=True)
    lettering(cv, big, W, shadow=M, shadow_offset=(3, 2))
    for x in range(90, 231):
        cv.dot(x, 84, C if x % 4 else K)

    # The drawing: a book, open, with stars rising out of it.
    open_book(cv, 160, 130, 38, 24, lines=C)
    stars = [(128, 118, 3), (146, 104, 2), (168, 96, 4), (190, 110, 2), (204, 100, 3), (122, 98, 2)]
    for x, y, size in stars:
        sparkle(cv, x, y, size, W if size > 2 else C)
    for x, y in ((136, 112), (158, 116), (178, 104), (196, 122), (112, 110), (214, 114)):
        cv.dot(x, y, M)

    lettering(cv, centred_text("Press any key to begin", 160, 172, 1), W)
    return cv


# ---------------------------------------------------------------------------------------------
# The Pictures section


def hill(base, height, period, phase):
    return lambda x: base - height * math.sin(x / period + phase)


def draw_meadow():
    """The background: sky, hills, a house and a tree; 320 x 120."""
    cv = Canvas(320, 120)
    cv.fill(rect(0, 0, 319, 119), C)
    cv.fill(rect(0, 50, 319, 70), vertical_blend(C, W, 46, 86))

    # The sun, and clouds.
    for angle in range(0, 360, 30):
        a = math.radians(angle + 15)
        cv.fill(
            thick_line(
                268 + 16 * math.cos(a),
                20 + 16 * math.sin(a) / PIXEL_HEIGHT,
                268 + 22 * math.cos(a),
                20 + 22 * math.sin(a) / PIXEL_HEIGHT,
                1.6,
            ),
            W,
        )
    cv.fill(circle(268, 20, 13), W)
    cv.fill(circle(268, 20, 13) - circle(266, 19, 11), mix(W, C, 3))
    for cx, cy, s in ((62, 18, 1.0), (178, 10, 0.7), (218, 34, 0.55)):
        puff = (
            ellipse(cx, cy, 20 * s, 7 * s)
            | ellipse(cx - 12 * s, cy + 3 * s, 12 * s, 6 * s)
            | ellipse(cx + 13 * s, cy + 2 * s, 13 * s, 6 * s)
            | ellipse(cx + 3 * s, cy - 5 * s, 11 * s, 7 * s)
        )
        cv.fill(puff, W)
        cv.fill({(x, y) for x, y in puff if y > cy + 3 * s}, mix(W, C, 5))

    # Mountains far away, with snow, then the rolling hills.
    peaks = [(-20, 70), (30, 44), (70, 62), (118, 38), (168, 64), (214, 46), (262, 66), (300, 50),
             (350, 72)]
    mountains = polygon(peaks + [(350, 90), (-20, 90)])
    cv.fill(mountains, checker(M, C))
    for px, py in peaks[1:-1]:
        cap = polygon([(px, py), (px + 9, py + 7), (px + 4, py + 6), (px, py + 8), (px - 5, py + 6),
                       (px - 9, py + 7)])
        cv.fill(cap & mountains, W)
    cv.fill(edge(mountains) & {(x, y) for x, y in mountains if y < 80}, M)

    far = under_curve(hill(74, 6, 34, 0.8), 0, 319, 119)
    cv.draw(far, mix(C, K, 8), outline=None)
    cv.fill({(x, y) for x, y in edge(far) if y < 110}, K)
    near = under_curve(lambda x: 92 - 10 * math.sin(x / 52 + 2.2), 0, 319, 119)
    cv.fill(near, mix(C, K, 2))
    cv.fill({(x, y) for x, y in edge(near) if y < 119}, K)

    # A path winding down from the house's door.
    path = set()
    for y in range(86, 120):
        t = (y - 86) / 33
        centre = 98 + 30 * t * t + 10 * math.sin(t * 3)
        half = 2 + 9 * t
        path |= {(x, y) for x in range(round(centre - half), round(centre + half) + 1)}
    cv.fill(path & (far | near), checker(W, M))
    cv.fill(edge(path) & (far | near), M)

    # The house.
    walls = rect(74, 62, 122, 88)
    cv.draw(walls, W)
    roof = polygon([(68, 63), (98, 42), (128, 63)])
    chimney = rect(110, 42, 116, 56)
    cv.draw(chimney, M)
    cv.fill(rect(109, 41, 117, 43), K)
    cv.draw(roof, hstripes(M, K, 4, 1, 1))
    cv.fill(edge(roof), K)
    for x, y, r in ((116, 37, 3), (121, 31, 4), (129, 24, 5), (140, 19, 4)):  # smoke
        puff = circle(x, y, r)
        cv.fill(puff, W)
        cv.fill({(px, py) for px, py in puff if py > y}, mix(W, C, 6))
    door = rect(93, 72, 103, 88)
    cv.draw(door, M)
    cv.dot(101, 81, W)
    for wx in (79, 108):
        window = rect(wx, 68, wx + 10, 78)
        cv.draw(window, C)
        cv.fill(line(wx + 5, 68, wx + 5, 78) | line(wx, 73, wx + 10, 73), K)
        cv.fill(rect(wx + 1, 69, wx + 3, 70), W)
    cv.draw(rect(94, 49, 102, 56), C)  # the attic window
    cv.fill(line(98, 49, 98, 56), K)
    cv.fill(rect(70, 88, 126, 89), K)

    # A fence beside the house.
    for x in range(132, 170, 6):
        cv.draw(rect(x, 80 - (x % 4 == 0), x + 2, 90), W)
    cv.fill(rect(130, 83, 170, 83) | rect(130, 87, 170, 87), K)

    # The tree, with its apples.
    trunk = polygon([(212, 102), (234, 102), (228, 94), (227, 72), (219, 72), (218, 94)])
    cv.draw(trunk, mix(M, K, 6))
    crown = (
        circle(223, 52, 22)
        | circle(203, 64, 15)
        | circle(243, 64, 15)
        | circle(210, 42, 14)
        | circle(237, 42, 14)
        | circle(223, 70, 14)
    )
    cv.draw(crown, mix(C, K, 9))
    cv.fill({(x, y) for x, y in crown if (x - 213) ** 2 + ((y - 40) * PIXEL_HEIGHT) ** 2 < 150}
            - edge(crown), mix(C, K, 5))
    rng = Rng(7)
    for _ in range(14):
        ax, ay = 198 + rng.next(52), 36 + rng.next(40)
        apple = circle(ax, ay, 2.2)
        if apple <= crown - edge(crown):
            cv.fill(apple, M)
            cv.dot(ax - 1, ay - 1, W)
    cv.fill(ellipse(224, 103, 18, 2.5) - trunk, mix(C, K, 12))  # its shade

    # Flowers in the grass.
    rng = Rng(11)
    taken = grown(path, 2) | rect(200, 90, 246, 106)
    for _ in range(90):
        x, y = rng.next(320), 90 + rng.next(30)
        spot = rect(x - 2, y - 2, x + 2, y + 2)
        if spot <= near and not spot & taken:
            taken |= grown(spot, 1)
            petals = {(x, y - 1), (x - 1, y), (x + 1, y), (x, y + 1)}
            white = rng.next(3) == 0
            cv.fill(petals, W if white else M)
            cv.dot(x, y, M if white else W)
            cv.dot(x, y + 2, K)  # its stalk
    return cv


BIRD = """
............KKK.....................
............KWWKK...................
.............KWWWKK.................
.............KWCCWWK.........KKKK...
..............KWCCWWK.......KCCCCK..
..............KWCCCWWK.....KCCCCCCK.
...............KWWCCWWK...KCCCKWCCK.
.....KKK.......KWWWWWWWKKKCCCCKKCCMM
....KCCCKK....KKCCCCCCCCCCCCCCCCCM..
.....KKCCCKKKKCCCCCCCCCCCCCCCCCCK...
.......KKCCCCCCCCCCCCCCCCCCCCCCK....
......KCCKKCCCCWWWWWWWWWWWWWWKK.....
.....KCK...KKWWWWWWWWWWWWWWKK.......
......K......KKWWWWWWWWWWKK.........
...............KKKKKKKKKK...........
....................................
"""

STAR = """
.......KK.......
......KWWK......
......KWWK......
.....KWWWCK.....
KKKKKKWWWWKKKKKK
KWWWWWWWWWWWWWCK
.KWWWWWWWWWWWCK.
..KWWWWWWWWWCK..
...KWWWWWWWWK...
...KWWWWKWWCK...
..KWWWWKKWWWCK..
..KWWWK..KWWCK..
.KWWK......KWCK.
.KWK........KCK.
.KK..........KK.
................
"""


def from_grid(grid):
    """A picture drawn pixel by pixel: K C M W for the colours, '.' for transparent."""
    rows = grid.strip().splitlines()
    cv = Canvas(len(rows[0]), len(rows), T)
    for y, row in enumerate(rows):
        assert len(row) == cv.w, f"row {y} has {len(row)} pixels"
        for x, char in enumerate(row):
            cv.rows[y][x] = {"K": K, "C": C, "M": M, "W": W, ".": T}[char]
    return cv


def draw_bird():
    """A bird in flight, facing right, on a transparent ground: 32 x 16. Drawn by hand, as
    small things are: shapes this size come out lumpy."""
    return from_grid(BIRD)


def draw_star():
    """A five-pointed star on a transparent ground, to blink: 16 x 16."""
    return from_grid(STAR)


PIPS = {
    1: [(0, 0)],
    2: [(-1, -1), (1, 1)],
    3: [(-1, -1), (0, 0), (1, 1)],
    4: [(-1, -1), (1, -1), (-1, 1), (1, 1)],
}


def draw_die(value):
    """A face of a die, 24 x 20 (square on the screen)."""
    cv = Canvas(24, 20)
    face = rect(0, 0, 23, 19) - {(0, 0), (23, 0), (0, 19), (23, 19)}
    cv.draw(face, W)
    cv.fill({(1, 1), (22, 1), (1, 18), (22, 18)}, K)
    cv.fill(rect(2, 17, 21, 18) | rect(21, 2, 22, 17), C)  # the shaded edges
    cv.dot(22, 17, K)
    cv.fill(rect(2, 1, 21, 1), W)
    for px, py in PIPS[value]:
        x, y = 11 + px * 6, 9 + py * 5
        pip = rect(x - 1, y - 1, x + 2, y + 2) - {(x - 1, y - 1), (x + 2, y - 1), (x - 1, y + 2),
                                                  (x + 2, y + 2)}
        if value == 1:  # the one is drawn large and in colour, as on many dice
            pip = rect(9, 7, 14, 12) - {(9, 7), (14, 7), (9, 12), (14, 12)}
            cv.draw(pip, M)
        else:
            cv.fill(pip, K)
    return cv


PICTURES = {
    "title": draw_title,
    "credits": draw_credits,
    "MEADOW": draw_meadow,
    "BIRD": draw_bird,
    "STAR": draw_star,
    **{f"DIE{n}": (lambda n=n: draw_die(n)) for n in range(1, 5)},
}


def main():
    parser = argparse.ArgumentParser(description="Draws the tour's pictures as PNG files.")
    parser.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)),
                        help="where the PNGs go (default: beside this script)")
    parser.add_argument("--preview", metavar="DIR")
    args = parser.parse_args()
    for name, draw in PICTURES.items():
        canvas = draw()
        write_indexed_png(os.path.join(args.out, name + ".png"), canvas)
        if args.preview:
            os.makedirs(args.preview, exist_ok=True)
            zoom = 3 if canvas.w > 100 else 12
            write_preview_png(os.path.join(args.preview, name + ".png"), canvas, zoom)
    return 0


if __name__ == "__main__":
    sys.exit(main())
