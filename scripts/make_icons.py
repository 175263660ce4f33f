#!/usr/bin/env python3
"""Draws the desktop icons of Duzuva from the demo game's own sprite art.

The ship sprite of demo/make_demo.py, in its palette, with colour 0 clear,
enlarged by whole numbers (crisp square pixels) and centred in square PNG
pictures of 16, 32, 48, 128 and 256 pixels: packaging/icons/duzuva-<size>.png.
Standard library only; the pictures are committed, so the build never runs
this script.
"""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "demo"))
import make_demo  # noqa: E402

SIZES = (16, 32, 48, 128, 256)
SPRITE = "ship"


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    pieces = make_demo.parse_blocks(make_demo.SPRITE_ART)
    art = make_demo.to_values(pieces[SPRITE], make_demo.SPRITE_COLOURS, SPRITE)
    palette = [tuple(v * 255 // 63 for v in rgb) for rgb in make_demo.SPRITE_PALETTE]
    side = len(art)
    out_dir = os.path.join(HERE, "..", "packaging", "icons")
    os.makedirs(out_dir, exist_ok=True)
    for size in SIZES:
        zoom = max(1, size // side)
        margin = (size - side * zoom) // 2
        rows = []
        for y in range(size):
            row = []
            for x in range(size):
                sx, sy = (x - margin) // zoom, (y - margin) // zoom
                value = art[sy][sx] if 0 <= sx < side and 0 <= sy < side and x >= margin and y >= margin else 0
                row.extend(palette[value] + (255,) if value else (0, 0, 0, 0))
            rows.append(row)
        with open(os.path.join(out_dir, "duzuva-%d.png" % size), "wb") as f:
            f.write(png(size, size, rows))


if __name__ == "__main__":
    main()
