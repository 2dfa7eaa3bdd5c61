#!/usr/bin/env python3
"""Draws the reader's four pictures as small grey PNGs, dark on white:
8 the start-up picture (an open book), 9 the small leaf beside the title,
10 and 11 the table arrows (down and up). Standard library only; run it
again after changing a shape:  scripts/make_pictures.py platform/qt/pictures
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SAMPLES = 4  # supersampling per axis for smooth edges


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)  # 8-bit grey
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    Path(path).write_bytes(png)


def render(width, height, ink, smooth=True):
    """ink(x, y) -> True where the picture is dark; x, y in pixel units."""
    rows = []
    n = SAMPLES if smooth else 1
    for py in range(height):
        row = []
        for px in range(width):
            hits = 0
            for sy in range(n):
                for sx in range(n):
                    if ink(px + (sx + 0.5) / n, py + (sy + 0.5) / n):
                        hits += 1
            row.append(round(255 * (1 - hits / (n * n))))
        rows.append(row)
    return rows


def pixel_art(lines):
    return [[0 if c == "#" else 255 for c in line] for line in lines]


def near_segment(x, y, ax, ay, bx, by, half):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) <= half


def open_book(x, y):
    # Two pages that rise from a spine at the middle, with ruled lines.
    w, top, bottom = 64.0, 6.0, 42.0
    mid = w / 2

    def page_top(px):  # the pages' upper edge curves up towards the corners
        return top + 4 * (1 - ((px - mid) / (mid - 3)) ** 2)

    if x < 3 or x > w - 3 or y > bottom:
        return False
    edge = page_top(x)
    outline = abs(y - edge) <= 1.0 or abs(y - bottom) <= 1.0 or abs(x - 3.5) <= 1.0 or abs(x - (w - 3.5)) <= 1.0
    if y < edge - 1.0:
        return False
    spine = abs(x - mid) <= 1.0
    ruled = False
    if 8 <= abs(x - mid) <= mid - 8:
        for k in range(5):
            line_y = edge + 6 + 6 * k
            ruled = ruled or (abs(y - line_y) <= 0.5 and line_y < bottom - 3)
    return outline or spine or ruled


def leaf(x, y):
    # A filled leaf on a diagonal, its midrib left white, and a short stem.
    cx, cy = 8.5, 7.5
    u = ((x - cx) - (y - cy)) / math.sqrt(2)  # along the leaf, tip at the top right
    v = ((x - cx) + (y - cy)) / math.sqrt(2)  # across it
    length, width = 7.0, 3.4
    if abs(u) <= length:
        half = width * (1 - (u / length) ** 2)
        if abs(v) <= half:
            return not (abs(v) <= 0.4 and -length + 2 <= u <= length - 2.5)
    return near_segment(x, y, 1.5, 14.5, 4.0, 12.0, 0.7)


DOWN_ARROW = [
    "..###..",
    "..###..",
    "..###..",
    "#######",
    ".#####.",
    "..###..",
    "...#...",
]


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "platform/qt/pictures")
    out.mkdir(parents=True, exist_ok=True)
    write_png(out / "8.png", 64, 46, render(64, 46, open_book))
    write_png(out / "9.png", 16, 16, render(16, 16, leaf))
    write_png(out / "10.png", 7, 7, pixel_art(DOWN_ARROW))
    write_png(out / "11.png", 7, 7, pixel_art(list(reversed(DOWN_ARROW))))


if __name__ == "__main__":
    main()
