#!/usr/bin/env python3
"""Draws Varnholt's pictures and writes them to resources/images/.

  icon 129    app-icon-16.png, app-icon-32.png (RGBA) and app-icon.ico holding both;
              for the desktop's icon theme also app-icon-48, -64, -128 and -256.png and
              app-icon.svg, the drawing of 32 pixels and up as vector shapes
  bitmap 130  button-images.bmp: nineteen 16 x 16 images in 24-bit colour on silver

Standard library only, so it runs on any Python 3 without extra packages.
Everything is drawn with integer colours and dyadic sample positions, so the
output is the same bytes on every run.

  draw_pictures.py             draw and write the files
  draw_pictures.py --check     draw in memory, verify the format, compare with the files
  draw_pictures.py --preview DIR
                               also write enlarged PNG views of every picture to DIR
"""

import argparse
import os
import struct
import sys
import xml.etree.ElementTree
import zlib

IMAGES_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")

ICON_SIZES = (16, 32)  # in the window's resources and the .ico
THEME_ICON_SIZES = (16, 32, 48, 64, 128, 256)  # installed under share/icons/hicolor/
GLYPH_SIZE = 16
GLYPH_COUNT = 19
GENERATE_GLYPH = 16

# The image list treats exactly this colour as transparent.
SILVER = (192, 192, 192)
# A drawn pixel at a glyph's edge this close to silver would show as a grey halo
# once silver is masked; inside a glyph no colour may come near enough to be mistaken for it.
HALO_DISTANCE = 40
NEAR_MASK_DISTANCE = 16

TRANSPARENT = (0, 0, 0, 0)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
DARK_GREY = (64, 64, 64)
GREY = (128, 128, 128)
NAVY = (0, 0, 128)
BLUE = (0, 84, 204)
LIGHT_BLUE = (96, 160, 255)
YELLOW = (255, 208, 32)
DARK_YELLOW = (160, 120, 0)
CREAM = (255, 255, 224)
RED = (208, 24, 24)
DARK_RED = (128, 0, 0)
GREEN = (0, 140, 0)
DARK_GREEN = (0, 96, 0)
LIGHT_GREEN = (72, 196, 72)
TEAL = (0, 128, 128)

SUBSAMPLES = 8  # per axis; a power of two keeps sample positions exact


class Canvas:
    """An RGBA picture; (x, y) = (0, 0) is the top-left pixel, which covers [0,1) x [0,1)."""

    def __init__(self, width, height, background):
        self.width = width
        self.height = height
        self.pixels = [_rgba(background)] * (width * height)

    def get(self, x, y):
        return self.pixels[y * self.width + x]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = _rgba(colour)

    def fill_rect(self, x0, y0, x1, y1, colour):
        """Fills the pixels x0..x1, y0..y1 (inclusive)."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, colour)

    def frame_rect(self, x0, y0, x1, y1, colour, thickness=1):
        """Outlines the pixels x0..x1, y0..y1 with a border drawn inward."""
        for t in range(thickness):
            self.fill_rect(x0 + t, y0 + t, x1 - t, y0 + t, colour)
            self.fill_rect(x0 + t, y1 - t, x1 - t, y1 - t, colour)
            self.fill_rect(x0 + t, y0 + t, x0 + t, y1 - t, colour)
            self.fill_rect(x1 - t, y0 + t, x1 - t, y1 - t, colour)

    def fill_shape(self, inside, colour, smooth=False, bounds=None):
        """Fills the pixels a shape covers.

        inside(px, py) tells whether a sample point lies in the shape. Crisp
        filling sets a pixel when at least half its samples are inside; smooth
        filling blends by the share of samples inside, and is meant only over
        pixels that are already drawn, never over a mask colour.
        """
        x0, y0, x1, y1 = bounds or (0, 0, self.width - 1, self.height - 1)
        total = SUBSAMPLES * SUBSAMPLES
        for y in range(max(y0, 0), min(y1, self.height - 1) + 1):
            for x in range(max(x0, 0), min(x1, self.width - 1) + 1):
                covered = sum(
                    1
                    for sy in range(SUBSAMPLES)
                    for sx in range(SUBSAMPLES)
                    if inside(x + (sx + 0.5) / SUBSAMPLES, y + (sy + 0.5) / SUBSAMPLES)
                )
                if smooth:
                    if covered:
                        self.set(x, y, _blend(_rgba(colour), self.get(x, y), covered, total))
                elif 2 * covered >= total:
                    self.set(x, y, colour)

    def paste(self, other, x0, y0):
        for y in range(other.height):
            for x in range(other.width):
                self.set(x0 + x, y0 + y, other.get(x, y))


def _rgba(colour):
    return tuple(colour) if len(colour) == 4 else (colour[0], colour[1], colour[2], 255)


def _blend(source, target, covered, total):
    """Source over target, weighted by covered / total, in integers."""
    return tuple((s * covered + t * (total - covered) + total // 2) // total for s, t in zip(source, target))


def _mix(a, b, step, steps):
    """Colour step of steps along the way from a to b (0 gives a, steps gives b)."""
    return tuple((ca * (steps - step) + cb * step + steps // 2) // steps for ca, cb in zip(a, b))


# ---- shapes: each returns an inside(px, py) test -------------------------------------------------

def circle(cx, cy, r):
    return lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def ring(cx, cy, r_outer, r_inner):
    return lambda px, py: r_inner * r_inner <= (px - cx) ** 2 + (py - cy) ** 2 <= r_outer * r_outer


def rounded_rect(x0, y0, x1, y1, r):
    """The rectangle [x0,x1] x [y0,y1] in pixel-edge coordinates with corners of radius r."""
    def inside(px, py):
        if not (x0 <= px <= x1 and y0 <= py <= y1):
            return False
        cx = min(max(px, x0 + r), x1 - r)
        cy = min(max(py, y0 + r), y1 - r)
        return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
    return inside


def polygon(points):
    """Even-odd test against a closed polygon."""
    def inside(px, py):
        result = False
        count = len(points)
        for i in range(count):
            ax, ay = points[i]
            bx, by = points[(i + 1) % count]
            if (ay > py) != (by > py):
                cross_x = ax + (py - ay) * (bx - ax) / (by - ay)
                if px < cross_x:
                    result = not result
        return result
    return inside


def thick_line(ax, ay, bx, by, width):
    """A segment with round ends, width wide."""
    length2 = (bx - ax) ** 2 + (by - ay) ** 2
    half2 = (width / 2) ** 2

    def inside(px, py):
        t = ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / length2 if length2 else 0.0
        t = min(max(t, 0.0), 1.0)
        return (px - ax - t * (bx - ax)) ** 2 + (py - ay - t * (by - ay)) ** 2 <= half2
    return inside


# ---- icon 129 -------------------------------------------------------------------------------------

def draw_app_icon(size):
    """The product in small: a white page with its black outer frame and a blue inner frame."""
    canvas = Canvas(size, size, TRANSPARENT)
    if size == 16:
        page = (3, 1, 12, 14)
        outer_thickness, gap = 1, 1
        canvas.fill_rect(page[0] + 1, page[1] + 1, page[2] + 1, page[3] + 1, (0, 0, 0, 64))
        canvas.fill_rect(*page, WHITE)
        canvas.frame_rect(*page, BLACK, outer_thickness)
        inset = outer_thickness + gap
        ix0, iy0, ix1, iy1 = page[0] + inset, page[1] + inset, page[2] - inset, page[3] - inset
        canvas.frame_rect(ix0, iy0, ix1, iy1, BLUE, 1)
        # The page-number line and the size line below it.
        canvas.fill_rect(ix0 + 1, 6, ix1 - 1, 7, DARK_GREY)
        canvas.fill_rect(ix0 + 2, 10, ix1 - 2, 10, GREY)
        return canvas
    for kind, (x0, y0, x1, y1), colour, thickness in app_icon_shapes(size):
        if kind == "fill":
            canvas.fill_rect(x0, y0, x1 - 1, y1 - 1, colour)
        else:
            canvas.frame_rect(x0, y0, x1 - 1, y1 - 1, colour, thickness)
    return canvas


def app_icon_shapes(size):
    """The icon of 32 pixels and up, drawn on a 32-unit grid scaled to size pixels.

    Each shape is (kind, (x0, y0, x1, y1) pixel edges, RGBA colour, frame thickness);
    kind "fill" fills the rectangle, "frame" strokes it inward. Edges are rounded to
    whole pixels so the lines stay crisp at 48 pixels too; the SVG draws the same list
    at size 32.
    """
    def edge(units):
        return (units * size + 16) // 32

    def rect(x0, y0, x1, y1):
        return edge(x0), edge(y0), edge(x1), edge(y1)

    def thickness(units):
        return max(1, edge(units))

    page = (5, 1, 26, 30)
    inner = (9, 5, 22, 26)  # the outer frame (2) and a gap (2) inside the page
    return [
        ("fill", rect(6, 2, 27, 31), (0, 0, 0, 72), 0),  # shadow
        ("fill", rect(*page), WHITE + (255,), 0),
        ("frame", rect(*page), BLACK + (255,), thickness(2)),
        ("frame", rect(*inner), BLUE + (255,), thickness(1)),
        ("fill", rect(11, 12, 20, 15), DARK_GREY + (255,), 0),  # the page-number line
        ("fill", rect(13, 20, 18, 21), GREY + (255,), 0),  # the size line
    ]


def app_icon_svg():
    """The icon of 32 pixels and up as an SVG with a 32-unit view box."""
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">']
    for kind, (x0, y0, x1, y1), (r, g, b, a), thickness in app_icon_shapes(32):
        colour = 'fill="#%02x%02x%02x"' % (r, g, b)
        if a != 255:
            colour += ' fill-opacity="%s"' % ("%.4f" % (a / 255)).rstrip("0")
        outline = "M%d %dH%dV%dH%dZ" % (x0, y0, x1, y1, x0)
        if kind == "fill":
            lines.append('  <path %s d="%s"/>' % (colour, outline))
        else:
            t = thickness
            hole = "M%d %dV%dH%dV%dZ" % (x0 + t, y0 + t, y1 - t, x1 - t, y0 + t)
            lines.append('  <path %s fill-rule="evenodd" d="%s%s"/>' % (colour, outline, hole))
    lines.append("</svg>")
    return ("\n".join(lines) + "\n").encode("ascii")


# ---- bitmap 130 -----------------------------------------------------------------------------------

def glyph_new(c):
    c.fill_shape(polygon([(3, 1), (10, 1), (13, 4), (13, 15), (3, 15)]), BLACK)
    c.fill_shape(polygon([(4, 2), (9.5, 2), (12, 4.5), (12, 14), (4, 14)]), WHITE)
    c.fill_rect(9, 2, 9, 4, BLACK)
    c.fill_rect(10, 4, 11, 4, BLACK)


def glyph_open(c):
    c.fill_rect(1, 4, 6, 5, DARK_YELLOW)
    c.fill_rect(1, 5, 12, 13, DARK_YELLOW)
    c.fill_rect(2, 6, 11, 12, YELLOW)
    c.fill_shape(polygon([(4, 8), (15, 8), (13, 14), (1, 14)]), DARK_YELLOW)
    c.fill_shape(polygon([(5, 9), (14, 9), (12.5, 13), (2.5, 13)]), CREAM)


def glyph_save(c):
    c.fill_rect(1, 1, 14, 14, NAVY)
    c.fill_rect(4, 2, 11, 7, WHITE)
    c.fill_rect(4, 10, 11, 14, GREY)
    c.fill_rect(9, 11, 10, 13, NAVY)


def glyph_cut(c):
    c.fill_shape(ring(4.5, 11.5, 3, 1.6), BLACK)
    c.fill_shape(ring(11.5, 11.5, 3, 1.6), BLACK)
    c.fill_shape(thick_line(5.5, 9, 11, 1, 1.4), DARK_GREY)
    c.fill_shape(thick_line(10.5, 9, 5, 1, 1.4), DARK_GREY)


def glyph_copy(c):
    for x0, y0 in ((1, 1), (6, 5)):
        c.fill_rect(x0, y0, x0 + 8, y0 + 9, NAVY)
        c.fill_rect(x0 + 1, y0 + 1, x0 + 7, y0 + 8, WHITE)
        for y in range(y0 + 3, y0 + 8, 2):
            c.fill_rect(x0 + 2, y, x0 + 6, y, NAVY)


def glyph_paste(c):
    c.fill_rect(2, 2, 12, 14, DARK_YELLOW)
    c.fill_rect(3, 3, 11, 13, YELLOW)
    c.fill_rect(5, 1, 9, 3, DARK_GREY)
    c.fill_rect(7, 7, 14, 15, NAVY)
    c.fill_rect(8, 8, 13, 14, WHITE)
    c.fill_rect(9, 10, 12, 10, NAVY)
    c.fill_rect(9, 12, 12, 12, NAVY)


def glyph_print(c):
    c.fill_rect(4, 1, 11, 6, BLACK)
    c.fill_rect(5, 2, 10, 6, WHITE)
    c.fill_rect(1, 6, 14, 12, BLACK)
    c.fill_rect(2, 7, 13, 11, GREY)
    c.fill_rect(11, 8, 12, 8, LIGHT_GREEN)
    c.fill_rect(4, 10, 11, 14, BLACK)
    c.fill_rect(5, 11, 10, 14, WHITE)


def glyph_help(c):
    c.fill_shape(circle(8, 8, 7), NAVY)
    c.fill_shape(ring(8, 6, 3, 1.5), WHITE, bounds=(4, 2, 11, 6))
    c.fill_rect(9, 6, 10, 7, WHITE)
    c.fill_rect(7, 8, 8, 10, WHITE)
    c.fill_rect(7, 12, 8, 13, WHITE)


def _curved_arrow(c, to_the_left):
    """An arc over the top that ends in an arrowhead pointing down at one side."""
    c.fill_shape(ring(8, 10, 6, 3.5), NAVY, bounds=(1, 2, 14, 9))
    c.fill_shape(ring(8, 10, 6, 3.5), NAVY, bounds=(9, 10, 14, 12) if to_the_left else (1, 10, 6, 12))
    head_x = 3.25 if to_the_left else 12.75
    c.fill_shape(polygon([(head_x - 3.5, 9), (head_x + 3.5, 9), (head_x, 14)]), NAVY)


def glyph_undo(c):
    _curved_arrow(c, True)


def glyph_redo(c):
    _curved_arrow(c, False)


def _magnifier(c, sign):
    c.fill_shape(thick_line(10, 10, 14, 14, 2.6), DARK_YELLOW)
    c.fill_shape(circle(6.5, 6.5, 5.5), BLACK)
    c.fill_shape(circle(6.5, 6.5, 4), LIGHT_BLUE)
    if sign in ("+", "-"):
        c.fill_rect(4, 6, 8, 6, BLACK)
    if sign == "+":
        c.fill_rect(6, 4, 6, 8, BLACK)


def glyph_find(c):
    _magnifier(c, "")
    c.fill_rect(4, 4, 5, 5, WHITE)


def glyph_delete(c):
    c.fill_shape(thick_line(3, 3, 13, 13, 3), RED)
    c.fill_shape(thick_line(13, 3, 3, 13, 3), RED)


def glyph_properties(c):
    c.fill_rect(1, 1, 14, 14, BLACK)
    c.fill_rect(2, 2, 13, 13, WHITE)
    c.fill_rect(2, 2, 13, 3, NAVY)
    for y in (6, 9, 12):
        c.fill_rect(4, y, 5, y, TEAL)
        c.fill_rect(7, y, 11, y, BLACK)


def glyph_zoom_in(c):
    _magnifier(c, "+")


def glyph_zoom_out(c):
    _magnifier(c, "-")


def glyph_back(c):
    c.fill_shape(polygon([(2, 8), (7, 3), (7, 6), (14, 6), (14, 10), (7, 10), (7, 13)]), BLUE)


def glyph_generate(c):
    # Crisp against silver: the corners are whole pixels, shaded only inward.
    body = rounded_rect(1, 1, 15, 15, 3.5)
    c.fill_shape(body, DARK_GREEN)
    for y in range(2, 14):
        c.fill_shape(body, _mix(LIGHT_GREEN, GREEN, y - 2, 11), bounds=(2, y, 13, y))
    # The rim follows the rounded corners: every body pixel next to silver.
    for y in range(GLYPH_SIZE):
        for x in range(GLYPH_SIZE):
            if c.get(x, y)[:3] != SILVER and _touches(c, x, y, SILVER):
                c.set(x, y, DARK_GREEN)
    c.fill_shape(polygon([(6, 4), (12, 8), (6, 12)]), WHITE, smooth=True, bounds=(5, 3, 12, 12))


def _touches(c, x, y, colour):
    for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)):
        nx, ny = x + dx, y + dy
        if not (0 <= nx < c.width and 0 <= ny < c.height) or c.get(nx, ny)[:3] == colour:
            return True
    return False


def glyph_stop(c):
    c.fill_shape(polygon([(5, 1), (11, 1), (15, 5), (15, 11), (11, 15), (5, 15), (1, 11), (1, 5)]), DARK_RED)
    c.fill_shape(polygon([(5.5, 2), (10.5, 2), (14, 5.5), (14, 10.5), (10.5, 14), (5.5, 14), (2, 10.5), (2, 5.5)]),
                 RED)
    c.fill_rect(4, 7, 11, 8, WHITE)


def glyph_refresh(c):
    c.fill_shape(ring(8, 8, 6, 3.5), GREEN, bounds=(1, 1, 14, 7))
    c.fill_shape(ring(8, 8, 6, 3.5), GREEN, bounds=(1, 9, 14, 14))
    c.fill_shape(polygon([(11, 4), (16, 4), (14.5, 9)]), GREEN)
    c.fill_shape(polygon([(5, 12), (0, 12), (1.5, 7)]), GREEN)


GLYPHS = (
    glyph_new, glyph_open, glyph_save, glyph_cut, glyph_copy, glyph_paste, glyph_print, glyph_help,
    glyph_undo, glyph_redo, glyph_find, glyph_delete, glyph_properties, glyph_zoom_in, glyph_zoom_out,
    glyph_back, glyph_generate, glyph_stop, glyph_refresh,
)
assert len(GLYPHS) == GLYPH_COUNT and GLYPHS[GENERATE_GLYPH] is glyph_generate


def draw_button_strip():
    strip = Canvas(GLYPH_SIZE * GLYPH_COUNT, GLYPH_SIZE, SILVER)
    for index, draw in enumerate(GLYPHS):
        glyph = Canvas(GLYPH_SIZE, GLYPH_SIZE, SILVER)
        draw(glyph)
        strip.paste(glyph, index * GLYPH_SIZE, 0)
    return strip


# ---- file formats ---------------------------------------------------------------------------------

def png_bytes(canvas):
    """An 8-bit RGBA PNG, unfiltered rows."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = bytearray()
    for y in range(canvas.height):
        raw.append(0)
        for x in range(canvas.width):
            raw.extend(canvas.get(x, y))
    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def ico_bytes(pngs):
    """An ICO file whose entries are PNG images, listed as (size, png bytes)."""
    header = struct.pack("<HHH", 0, 1, len(pngs))
    offset = len(header) + 16 * len(pngs)
    entries, images = b"", b""
    for size, data in pngs:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        images += data
        offset += len(data)
    return header + entries + images


def bmp_bytes(canvas):
    """A 24-bit bottom-up BMP with a BITMAPINFOHEADER; rows padded to four bytes."""
    row_size = (canvas.width * 3 + 3) // 4 * 4
    pixels = bytearray()
    for y in reversed(range(canvas.height)):
        row = bytearray()
        for x in range(canvas.width):
            r, g, b, _ = canvas.get(x, y)
            row.extend((b, g, r))
        row.extend(b"\0" * (row_size - len(row)))
        pixels.extend(row)
    pixel_offset = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", pixel_offset + len(pixels), 0, 0, pixel_offset)
    info_header = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 24, 0, len(pixels),
                              2835, 2835, 0, 0)
    return file_header + info_header + bytes(pixels)


def read_png(data):
    """Reads back what png_bytes writes: (width, height, bit depth, colour type, rows of RGBA tuples)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG signature"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]
        assert crc == zlib.crc32(kind + body) & 0xFFFFFFFF, "bad CRC in " + kind.decode()
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour_type = header[:4]
    raw = zlib.decompress(idat)
    stride = 1 + 4 * width
    rows = []
    for y in range(height):
        line = raw[y * stride:(y + 1) * stride]
        assert line[0] == 0, "unexpected PNG filter"
        rows.append([tuple(line[1 + 4 * x:5 + 4 * x]) for x in range(width)])
    return width, height, depth, colour_type, rows


def read_bmp(data):
    """Reads back what bmp_bytes writes: (header fields, rows of RGB tuples top to bottom)."""
    magic, file_size, _, _, offset = struct.unpack("<2sIHHI", data[:14])
    fields = struct.unpack("<IiiHHIIiiII", data[14:54])
    _, width, height, planes, bits, compression = fields[:6]
    row_size = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height):
        start = offset + (height - 1 - y) * row_size
        rows.append([tuple(reversed(data[start + 3 * x:start + 3 * x + 3])) for x in range(width)])
    header = dict(magic=magic, file_size=file_size, offset=offset, info_size=fields[0], width=width,
                  height=height, planes=planes, bits=bits, compression=compression,
                  row_size=row_size, length=len(data))
    return header, rows


# ---- output ---------------------------------------------------------------------------------------

def render():
    """Every output file name with its bytes."""
    pngs = {size: png_bytes(draw_app_icon(size)) for size in THEME_ICON_SIZES}
    files = {"app-icon-%d.png" % size: pngs[size] for size in THEME_ICON_SIZES}
    files["app-icon.ico"] = ico_bytes([(size, pngs[size]) for size in ICON_SIZES])
    files["app-icon.svg"] = app_icon_svg()
    files["button-images.bmp"] = bmp_bytes(draw_button_strip())
    return files


def verify(files):
    """Checks the drawn files against what the window expects of them; returns the problems found."""
    problems = []

    def expect(condition, message):
        if not condition:
            problems.append(message)

    for size in THEME_ICON_SIZES:
        name = "app-icon-%d.png" % size
        width, height, depth, colour_type, rows = read_png(files[name])
        expect((width, height, depth, colour_type) == (size, size, 8, 6),
               "%s: expected %dx%d 8-bit RGBA, got %dx%d depth %d type %d"
               % (name, size, size, width, height, depth, colour_type))
        expect(rows[0][0][3] == 0, "%s: the corner outside the page is not transparent" % name)
        expect(rows[size // 2][size // 2][3] == 255, "%s: the middle of the page is not opaque" % name)

    try:
        svg = xml.etree.ElementTree.fromstring(files["app-icon.svg"])
        expect(svg.tag == "{http://www.w3.org/2000/svg}svg" and svg.get("viewBox") == "0 0 32 32",
               "app-icon.svg: not an SVG with a 32-unit view box")
    except xml.etree.ElementTree.ParseError as error:
        problems.append("app-icon.svg: not well-formed XML (%s)" % error)

    ico = files["app-icon.ico"]
    reserved, kind, count = struct.unpack("<HHH", ico[:6])
    expect((reserved, kind, count) == (0, 1, len(ICON_SIZES)), "app-icon.ico: bad directory header")
    for index, size in enumerate(ICON_SIZES):
        w, h, _, _, planes, bits, length, offset = struct.unpack("<BBBBHHII", ico[6 + 16 * index:22 + 16 * index])
        expect((w, h, planes, bits) == (size, size, 1, 32), "app-icon.ico: entry %d is not %dx%d" % (index, size, size))
        expect(ico[offset:offset + length] == files["app-icon-%d.png" % size],
               "app-icon.ico: entry %d does not hold app-icon-%d.png" % (index, size))

    header, rows = read_bmp(files["button-images.bmp"])
    width, height = GLYPH_SIZE * GLYPH_COUNT, GLYPH_SIZE
    expect(header["magic"] == b"BM" and header["file_size"] == header["length"], "button-images.bmp: bad file header")
    expect(header["info_size"] == 40, "button-images.bmp: not a BITMAPINFOHEADER")
    expect((header["width"], header["height"]) == (width, height),
           "button-images.bmp: expected %dx%d bottom-up, got %dx%d" % (width, height, header["width"], header["height"]))
    expect((header["planes"], header["bits"], header["compression"]) == (1, 24, 0),
           "button-images.bmp: not uncompressed 24-bit")
    expect(header["length"] == header["offset"] + header["row_size"] * height, "button-images.bmp: bad pixel size")
    for index in range(GLYPH_COUNT):
        cells = [rows[y][index * GLYPH_SIZE + x] for y in range(GLYPH_SIZE) for x in range(GLYPH_SIZE)]
        expect(cells[0] == SILVER, "button-images.bmp: image %d has no silver background" % index)
        expect(any(cell != SILVER for cell in cells), "button-images.bmp: image %d is empty" % index)
        edges = [(x, y) for y in range(GLYPH_SIZE) for x in range(GLYPH_SIZE)
                 if _edge_of_glyph(cells, x, y)]
        halos = [cells[y * GLYPH_SIZE + x] for x, y in edges
                 if _distance(cells[y * GLYPH_SIZE + x], SILVER) < HALO_DISTANCE]
        expect(not halos, "button-images.bmp: image %d has near-silver edge pixels %s" % (index, halos[:3]))
        near = [c for c in cells if c != SILVER and _distance(c, SILVER) < NEAR_MASK_DISTANCE]
        expect(not near, "button-images.bmp: image %d has pixels almost of the mask colour %s" % (index, near[:3]))

    # Image 16: green square, white triangle pointing right, silver corners.
    x0 = GENERATE_GLYPH * GLYPH_SIZE
    cell = lambda x, y: rows[y][x0 + x]
    expect(cell(0, 0) == SILVER and cell(1, 1) == SILVER, "image 16: the corners are not silver")
    expect(cell(2, 8)[1] > 2 * max(cell(2, 8)[0], cell(2, 8)[2]), "image 16: the square is not green")
    expect(cell(7, 8) == WHITE, "image 16: no white triangle in the middle")
    expect(cell(7, 4) != WHITE and cell(11, 4) != WHITE, "image 16: the triangle does not point right")
    return problems


def _distance(a, b):
    return max(abs(ca - cb) for ca, cb in zip(a, b))


def _edge_of_glyph(cells, x, y):
    """A drawn pixel next to silver or to the image's border."""
    if cells[y * GLYPH_SIZE + x] == SILVER:
        return False
    for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
        if not (0 <= nx < GLYPH_SIZE and 0 <= ny < GLYPH_SIZE) or cells[ny * GLYPH_SIZE + nx] == SILVER:
            return True
    return False


def write_preview(files, folder, scale=8):
    """Enlarged PNG views for looking at the pictures; transparency shows as a checkerboard."""
    os.makedirs(folder, exist_ok=True)
    for size in THEME_ICON_SIZES:
        rows = read_png(files["app-icon-%d.png" % size])[4]
        _write_scaled(rows, scale, os.path.join(folder, "app-icon-%d-x%d.png" % (size, scale)))
    rows = [[cell + (255,) for cell in row] for row in read_bmp(files["button-images.bmp"])[1]]
    _write_scaled(rows, scale, os.path.join(folder, "button-images-x%d.png" % scale))


def _write_scaled(rows, scale, path):
    canvas = Canvas(len(rows[0]) * scale, len(rows) * scale, TRANSPARENT)
    for y, row in enumerate(rows):
        for x, colour in enumerate(row):
            if colour[3] == 0:
                colour = (255, 230, 255, 255) if (x + y) % 2 else (230, 255, 255, 255)
            canvas.fill_rect(x * scale, y * scale, x * scale + scale - 1, y * scale + scale - 1, colour)
    with open(path, "wb") as out:
        out.write(png_bytes(canvas))


def main():
    parser = argparse.ArgumentParser(description="Draw Varnholt's icon and button images.")
    parser.add_argument("--check", action="store_true",
                        help="verify the drawn pictures and compare them with the files in images/")
    parser.add_argument("--preview", metavar="DIR", help="also write enlarged PNG views to DIR")
    args = parser.parse_args()

    files = render()
    problems = verify(files)
    if args.preview:
        write_preview(files, args.preview)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1

    if args.check:
        for name, data in sorted(files.items()):
            path = os.path.join(IMAGES_DIR, name)
            try:
                with open(path, "rb") as existing:
                    on_disk = existing.read()
            except OSError as error:
                problems.append("%s: cannot read it (%s)" % (path, error.strerror))
                continue
            if on_disk != data:
                problems.append("%s: differs from what the script draws; run draw_pictures.py" % path)
        if problems:
            print("\n".join(problems), file=sys.stderr)
            return 1
        print("ok: %d files match and pass the checks" % len(files))
        return 0

    os.makedirs(IMAGES_DIR, exist_ok=True)
    for name, data in sorted(files.items()):
        path = os.path.join(IMAGES_DIR, name)
        with open(path + ".tmp", "wb") as out:
            out.write(data)
        os.replace(path + ".tmp", path)
        print("wrote", os.path.relpath(path))
    return 0


if __name__ == "__main__":
    sys.exit(main())
