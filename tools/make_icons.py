#!/usr/bin/env python3
"""Draws the module's three 32x32 icons (a camera glyph) as PNG files.

    tools/make_icons.py [OUT_DIR]   (default: res/ beside this folder)

Vorbin_Cam_Icon.png        the camera, the tag's and the command's icon
Vorbin_Cam_Icon_Baked.png  the camera with a red "baked" dot
Vorbin_Cam_Icon_Empty.png  the camera greyed out (no input camera linked)

Only the standard library: the PNG is written by hand with zlib.
"""
import os
import struct
import sys
import zlib

SIZE = 32


def camera(body, lens, accent):
    """Rows of RGBA tuples: a film camera with two reels, a body and a lens hood."""
    px = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]

    def put(x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            px[y][x] = c

    def disc(cx, cy, r, c):
        for y in range(SIZE):
            for x in range(SIZE):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    put(x, y, c)

    def rect(x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                put(x, y, c)

    disc(8.5, 8.5, 5, body)      # reels
    disc(18.5, 8.5, 5, body)
    disc(8.5, 8.5, 2, lens)
    disc(18.5, 8.5, 2, lens)
    rect(3, 14, 23, 26, body)     # body
    rect(24, 17, 29, 23, body)    # lens hood widening to the front
    rect(28, 15, 30, 25, body)
    rect(5, 16, 9, 18, accent)    # viewfinder light
    return px


def png(rows):
    raw = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *p) for p in row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "res")
    os.makedirs(out, exist_ok=True)

    body = (52, 120, 200, 255)
    lens = (230, 240, 255, 255)
    accent = (255, 200, 60, 255)
    normal = camera(body, lens, accent)

    baked = camera(body, lens, accent)
    for y in range(SIZE):  # a red dot with a white rim in the lower right corner
        for x in range(SIZE):
            d = (x - 25.5) ** 2 + (y - 25.5) ** 2
            if d <= 36:
                baked[y][x] = (210, 30, 30, 255) if d <= 20 else (255, 255, 255, 255)

    grey = [[(g, g, g, a // 2) for (r, gr, b, a) in row for g in [int(0.3 * r + 0.59 * gr + 0.11 * b)]]
            for row in normal]

    for name, rows in (("Vorbin_Cam_Icon.png", normal), ("Vorbin_Cam_Icon_Baked.png", baked),
                       ("Vorbin_Cam_Icon_Empty.png", grey)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(png(rows))


if __name__ == "__main__":
    main()
