#!/usr/bin/env python3
"""Writes the two 11 x 50 page pictures of the signal generator editor's page strip, the words
"Shape" and "Harmonics" in the project's own pixel font, turned a quarter turn clockwise so
they read from top to bottom, as alpha masks in the framework's alpha-mask stream format
(width, height, 12 reserved bytes, one record per 16 x 16 tile, "MASK"), into
editors/generator/ZSignalGeneratorPageMasks.cpp as byte arrays.

Usage: tools/make_generator_page_masks.py [--pgm DIR]   (--pgm also writes the pictures as PGM)
"""
import os
import struct
import sys

# Glyphs of nine rows (capitals rows 0..6, lower case rows 2..6, descenders rows 7..8).
GLYPHS = {
    "S": [".###", "#...", "#...", ".##.", "...#", "...#", "###."],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "h": ["#...", "#...", "###.", "#..#", "#..#", "#..#", "#..#"],
    "a": ["....", "....", ".##.", "...#", ".###", "#..#", ".###"],
    "p": ["....", "....", "###.", "#..#", "#..#", "#..#", "###.", "#...", "#..."],
    "e": ["....", "....", ".##.", "#..#", "####", "#...", ".###"],
    "r": ["....", "....", "#.##", "##..", "#...", "#...", "#..."],
    "m": [".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"],
    "o": ["....", "....", ".##.", "#..#", "#..#", "#..#", ".##."],
    "n": ["....", "....", "###.", "#..#", "#..#", "#..#", "#..#"],
    "i": ["#", ".", "#", "#", "#", "#", "#"],
    "c": ["....", "....", ".###", "#...", "#...", "#...", ".###"],
    "s": ["....", "....", ".###", "#...", ".##.", "...#", "###."],
}
ROWS = 9
WIDTH, HEIGHT = 11, 50


def strip(word):
    """The word as rows of 0/1, one column of space between letters."""
    columns = []
    for k, ch in enumerate(word):
        glyph = GLYPHS[ch] + ["." * len(GLYPHS[ch][0])] * (ROWS - len(GLYPHS[ch]))
        if k:
            columns.append([0] * ROWS)
        for x in range(len(glyph[0])):
            columns.append([1 if glyph[y][x] == "#" else 0 for y in range(ROWS)])
    return columns  # columns[x][y]


def picture(word):
    """The 11 x 50 picture: the strip turned clockwise (its top to the right), centred."""
    columns = strip(word)
    length = len(columns)
    assert length <= HEIGHT, word
    top = (HEIGHT - length) // 2
    left = (WIDTH - ROWS) // 2
    pixels = [[0] * WIDTH for _ in range(HEIGHT)]
    for x, column in enumerate(columns):
        for y, on in enumerate(column):
            if on:
                pixels[top + x][left + ROWS - 1 - y] = 255
    return pixels


def mask_stream(pixels):
    data = struct.pack("<ii", WIDTH, HEIGHT) + bytes(12)
    for ty in range((HEIGHT + 15) // 16):
        for tx in range((WIDTH + 15) // 16):
            block = bytearray(256)
            for y in range(16):
                for x in range(16):
                    px, py = tx * 16 + x, ty * 16 + y
                    if px < WIDTH and py < HEIGHT:
                        block[y * 16 + x] = pixels[py][px]
            data += struct.pack("<i", 1) + bytes(block)
    return data + b"MASK"


def array(name, data):
    lines = [f"extern const uint8_t {name}[{len(data)}] = {{"]
    for i in range(0, len(data), 16):
        lines.append("    " + ", ".join(f"0x{b:02X}" for b in data[i:i + 16]) + ",")
    lines.append("};")
    return "\n".join(lines)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    words = [("ZSignalGeneratorShapePageMask", "Shape"), ("ZSignalGeneratorHarmonicsPageMask", "Harmonics")]
    parts = [
        "// Written by tools/make_generator_page_masks.py; remake it there, do not edit.",
        "// The page strip's pictures, \"Shape\" and \"Harmonics\" reading from top to bottom, as",
        "// 11 x 50 alpha masks in the alpha-mask stream format.",
        "",
        '#include "editors/generator/ZSignalGeneratorPageMasks.h"',
        "",
        "// clang-format off",
    ]
    pgm = sys.argv[2] if len(sys.argv) > 2 and sys.argv[1] == "--pgm" else None
    for name, word in words:
        pixels = picture(word)
        parts.append(array(name, mask_stream(pixels)))
        parts.append("")
        if pgm:
            with open(os.path.join(pgm, word + ".pgm"), "wb") as f:
                f.write(b"P5 %d %d 255\n" % (WIDTH, HEIGHT) + bytes(v for row in pixels for v in row))
    with open(os.path.join(root, "editors/generator/ZSignalGeneratorPageMasks.cpp"), "w") as f:
        f.write("\n".join(parts))


if __name__ == "__main__":
    main()
