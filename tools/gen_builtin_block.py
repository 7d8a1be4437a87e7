#!/usr/bin/env python3
"""Draws the plug-in's built-in images and packs them into its resource block.

The block is a resource container: a 12-byte header {0, index length, data length}, a plain
XML index of exactly 1736 bytes, and the images one after another, each an uncompressed 32-bit
TGA. The logo (32 x 32) and the band-state icons (11 x 11) end in a TGA 2.0 footer, the filter
icons (26 x 16) and the band points (19 x 19) do not.

Usage: gen_builtin_block.py OUTPUT.cpp [OUTPUT.bin]
"""

import colorsys
import math
import struct
import sys

INDEX_LENGTH = 1736
BLOCK_SIZE = 41958
SAMPLES = 4  # supersampling per axis

# ---- drawing ----------------------------------------------------------------------------------


class Canvas:
    """Straight-alpha RGBA pixels, row 0 at the top."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [[(0.0, 0.0, 0.0, 0.0) for _ in range(width)] for _ in range(height)]

    def paint(self, coverage, colour):
        """Blends colour (r, g, b, a in 0..1) over every pixel by the shape's coverage, which is
        sampled SAMPLES x SAMPLES times per pixel; coverage(x, y) answers 0..1 at a point."""
        r, g, b, a = colour
        for py in range(self.height):
            for px in range(self.width):
                total = 0.0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        total += coverage(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                alpha = a * total / (SAMPLES * SAMPLES)
                if alpha <= 0:
                    continue
                dr, dg, db, da = self.pixels[py][px]
                out = alpha + da * (1 - alpha)
                if out <= 0:
                    continue
                mix = lambda s, d: (s * alpha + d * da * (1 - alpha)) / out
                self.pixels[py][px] = (mix(r, dr), mix(g, dg), mix(b, db), out)

    def tga(self, footer):
        """Uncompressed true-colour TGA, 32 bits, 8 alpha bits, origin top-left."""
        header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, self.width, self.height, 32, 0x28)
        body = bytearray()
        for row in self.pixels:
            for r, g, b, a in row:
                body += bytes(round(max(0.0, min(1.0, v)) * 255) for v in (b, g, r, a))
        data = header + bytes(body)
        if footer:
            data += struct.pack("<II", 0, 0) + b"TRUEVISION-XFILE.\0"
        return data


def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return 1.0 if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius else 0.0

    return inside


def disc(cx, cy, radius):
    return lambda x, y: 1.0 if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius else 0.0


def ring(cx, cy, outer, inner):
    return lambda x, y: 1.0 if inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer else 0.0


def polyline(points, half_width):
    """The points within half_width of the line through the points."""
    segments = list(zip(points, points[1:]))

    def near(x, y):
        limit = half_width * half_width
        for (ax, ay), (bx, by) in segments:
            dx, dy = bx - ax, by - ay
            length = dx * dx + dy * dy
            t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
            ex, ey = ax + t * dx - x, ay + t * dy - y
            if ex * ex + ey * ey <= limit:
                return 1.0
        return 0.0

    return near


def below_curve(points, bottom):
    """The area between the curve (x increasing) and the bottom line."""

    def inside(x, y):
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            if ax <= x <= bx:
                t = 0.0 if bx == ax else (x - ax) / (bx - ax)
                return 1.0 if ay + t * (by - ay) <= y <= bottom else 0.0
        return 0.0

    return inside


# Glyphs of a small pixel font, rows from the top ("#" set).
GLYPHS = {
    "M": ["#...#", "##.##", "#.#.#", "#...#", "#...#"],
    "S": [".###", "#...", ".##.", "...#", "###."],
    "B": ["###.", "#..#", "###.", "#..#", "###."],
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"],
    "3": ["###", "..#", ".##", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"],
    "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "9": ["###", "#.#", "###", "..#", "###"],
}


def text_shape(text, cx, cy):
    """The text's glyphs, one pixel per dot, centred on (cx, cy) and aligned to whole pixels."""
    width = sum(len(GLYPHS[c][0]) for c in text) + len(text) - 1
    left = math.floor(cx - width / 2 + 0.5)
    top = math.floor(cy - 5 / 2 + 0.5)
    dots = set()
    x = left
    for c in text:
        rows = GLYPHS[c]
        for j, row in enumerate(rows):
            for i, dot in enumerate(row):
                if dot == "#":
                    dots.add((x + i, top + j))
        x += len(rows[0]) + 1
    return lambda px, py: 1.0 if (math.floor(px), math.floor(py)) in dots else 0.0


def hsv(h, s, v, a=1.0):
    r, g, b = colorsys.hsv_to_rgb(h, s, v)
    return (r, g, b, a)


WHITE = (1.0, 1.0, 1.0, 1.0)

# ---- the images -------------------------------------------------------------------------------


def draw_logo():
    c = Canvas(32, 32)
    c.paint(rounded_rect(1, 1, 31, 31, 6), (0.13, 0.15, 0.19, 1.0))
    # Six bands under one response curve.
    curve = [(x, 19 - 7 * math.exp(-((x - 12) / 4.0) ** 2) + 4 * math.exp(-((x - 23) / 3.0) ** 2))
             for x in [4 + i * 0.5 for i in range(49)]]
    c.paint(below_curve(curve, 27), (0.18, 0.55, 0.85, 0.45))
    c.paint(polyline(curve, 1.1), (0.55, 0.85, 1.0, 1.0))
    c.paint(disc(12, 12, 2.4), (1.0, 0.62, 0.15, 1.0))
    c.paint(disc(23, 23, 2.0), (1.0, 0.85, 0.2, 1.0))
    return c.tga(footer=True)


def draw_band_state(letter, on, hue):
    c = Canvas(11, 11)
    if on:
        c.paint(rounded_rect(0, 0, 11, 11, 2.5), hsv(hue, 0.75, 0.95))
        c.paint(text_shape(letter, 5.5, 5.5), (0.08, 0.08, 0.08, 1.0))
    else:
        c.paint(rounded_rect(0, 0, 11, 11, 2.5), (0.32, 0.34, 0.38, 1.0))
        c.paint(rounded_rect(1, 1, 10, 10, 1.8), (0.2, 0.21, 0.24, 1.0))
        c.paint(text_shape(letter, 5.5, 5.5), (0.78, 0.8, 0.84, 1.0))
    return c.tga(footer=True)


def response(kind, u):
    """A sketch of the filter's magnitude over u in 0..1 (low to high frequency), in -1..1."""
    bell = lambda centre, width: math.exp(-((u - centre) / width) ** 2)
    step = lambda centre, slope: 1 / (1 + math.exp(-(u - centre) * slope))
    return {
        "bandpass": 1.6 * bell(0.5, 0.16) - 0.8,
        "highpass": 1.6 * step(0.35, 18) - 0.8,
        "highshelf": 0.9 * step(0.5, 12) - 0.45,
        "lowpass": 0.8 - 1.6 * step(0.65, 18),
        "lowshelf": 0.45 - 0.9 * step(0.5, 12),
        "highslope": 1.6 * step(0.5, 7) - 0.8,
        "lowslope": 0.8 - 1.6 * step(0.5, 7),
        "notch": -1.5 * bell(0.5, 0.07),
        "allpass": 0.0,
        "peak": 0.9 * bell(0.5, 0.14),
    }[kind]


def draw_filter(kind):
    c = Canvas(26, 16)
    points = [(1 + 24 * i / 48, 8 - 6 * response(kind, i / 48)) for i in range(49)]
    c.paint(polyline([(1, 8), (25, 8)], 0.35), (1.0, 1.0, 1.0, 0.25))
    if kind == "allpass":
        # Flat magnitude; the phase turns through the middle.
        phase = [(1 + 24 * i / 48, 8 + 5 * math.tanh((i / 48 - 0.5) * 7)) for i in range(49)]
        c.paint(polyline(phase, 0.5), (1.0, 1.0, 1.0, 0.45))
    c.paint(polyline(points, 0.9), WHITE)
    return c.tga(footer=False)


def draw_point(number):
    c = Canvas(19, 19)
    if number == 0:
        fill = (0.7, 0.72, 0.76, 1.0)
    else:
        # One hue per band, in steps of an eighth of the circle.
        fill = hsv(((number - 1) * 32 % 256) / 256, 0.75, 0.9 if number % 2 else 0.65)
    c.paint(disc(9.5, 9.5, 9.0), (0.05, 0.05, 0.05, 0.55))
    c.paint(disc(9.5, 9.5, 7.8), fill)
    c.paint(ring(9.5, 9.5, 7.8, 6.6), (1.0, 1.0, 1.0, 0.6))
    if number:
        c.paint(text_shape(str(number), 9.5, 9.5), (0.05, 0.05, 0.05, 1.0))
    return c.tga(footer=False)


# ---- the block --------------------------------------------------------------------------------


def resources():
    """(element name, id, bytes) in index order."""
    yield "resource", "logo", draw_logo()
    for letter, name, hue in (("M", "Mute", 0.0), ("S", "Solo", 0.14), ("B", "Bypass", 0.58)):
        for state in (0, 1):
            yield "resourceMultiBand", "MultiBand%s%d" % (name, state), draw_band_state(letter, state, hue)
    for kind in ("bandpass", "highpass", "highshelf", "lowpass", "lowshelf", "highslope", "lowslope",
                 "notch", "allpass", "peak"):
        yield "resourceEq", "Eq" + kind, draw_filter(kind)
    yield "resourceEq", "Eqeqpoint", draw_point(0)
    for n in range(1, 11):
        yield "resourceEq", "Eqeqpoint%d" % n, draw_point(n)


def build_block():
    elements = ['<xresource id="zstyle" filename="zstyle.zrf"/>']
    data = bytearray()
    for element, rid, image in resources():
        elements.append('<%s id="%s" offset="%d" size="%d"/>' % (element, rid, len(data), len(image)))
        data += image
    index = ('<?xml version="1.0" encoding="utf-8"?>\n<solution><resources>' + "".join(elements) +
             "</resources></solution>\n").encode("utf-8")
    if len(index) > INDEX_LENGTH:
        raise SystemExit("index too long: %d bytes" % len(index))
    index += b"\n" * (INDEX_LENGTH - len(index))
    block = struct.pack("<III", 0, len(index), len(data)) + index + bytes(data)
    if len(block) != BLOCK_SIZE:
        raise SystemExit("block is %d bytes, not %d" % (len(block), BLOCK_SIZE))
    return block


def write_source(path, block):
    lines = [
        "// Generated by tools/gen_builtin_block.py: the plug-in's built-in resource block. Do not edit.",
        "#include <cstdint>",
        "",
        "extern const int32_t ZBuiltinResourceBlockSize = %d;" % len(block),
        "extern const uint8_t ZBuiltinResourceBlock[%d] = {" % len(block),
    ]
    for i in range(0, len(block), 24):
        lines.append("    " + ", ".join("%d" % b for b in block[i:i + 24]) + ",")
    lines.append("};")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit(__doc__)
    block = build_block()
    write_source(sys.argv[1], block)
    if len(sys.argv) == 3:
        with open(sys.argv[2], "wb") as f:
            f.write(block)


if __name__ == "__main__":
    main()
