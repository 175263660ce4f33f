#!/usr/bin/env python3
"""Pictures for the clipboard tests, as paint programs put them there, made
with the standard library only from a sprite of the demo's ROM files.

  clip_pictures.py hex     DRIVER ROMDIR BANK N            the sprite as rows of hex digits
  clip_pictures.py indexed FILE DRIVER ROMDIR BANK N PALETTE
        an 8-bit indexed PNG of the sprite whose palette is the driver's
        palette reversed, so every index moves and every colour stays
  clip_pictures.py rgba16  FILE DRIVER ROMDIR BANK N PALETTE W H OFF
        a W x H 16-bit RGBA PNG: the sprite's colours at the top left, noise
        elsewhere, and the first OFF pixels of the top row one level redder
  clip_pictures.py pad     IN OUT BYTES
        the PNG with a private chunk of BYTES bytes that readers skip, so
        that xclip hands it over in INCR pieces
"""
import os
import random
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "demo"))
import make_demo  # noqa: E402


def level(c):
    return (c << 2) | (c >> 4)


def sprite_and_colours(driver, romdir, bank, n, palette):
    _, lays, roms, palettes = make_demo.read_driver(driver)
    lay = lays[bank]
    pic = make_demo.decode(make_demo.load_image(roms, romdir), lay)[n]
    return pic, palettes[lay["planes"]][palette]


def png(w, h, depth, ctype, raw, extra=b""):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, ctype, 0, 0, 0))
            + extra + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def indexed(path, pic, colours):
    n = len(colours)
    reverse = [n - 1 - v for v in range(n)]
    pal = [tuple(level(v) for v in colours[reverse[k]]) for k in range(n)]
    raw = b"".join(b"\0" + bytes(reverse[v] for v in row) for row in pic)
    plte = b"".join(bytes(c) for c in pal)
    plte_chunk = struct.pack(">I", len(plte)) + b"PLTE" + plte + struct.pack(">I", zlib.crc32(b"PLTE" + plte))
    open(path, "wb").write(png(len(pic[0]), len(pic), 8, 3, raw, plte_chunk))


def rgba16(path, pic, colours, w, h, off):
    rnd = random.Random(27)
    rows = []
    for y in range(h):
        line = bytearray([0])
        for x in range(w):
            if y < len(pic) and x < len(pic[0]):
                r, g, b = (level(v) for v in colours[pic[y][x]])
                if y == 0 and x < off:
                    r = min(255, (((r >> 2) + 1) << 2) if r < 252 else r - 4)
                px = [r * 257, g * 257, b * 257, 65535]
            else:
                px = [rnd.randrange(65536) for _ in range(4)]
            line += struct.pack(">4H", *px)
        rows.append(bytes(line))
    open(path, "wb").write(png(w, h, 16, 6, b"".join(rows)))


def pad(src, dst, n):
    data = open(src, "rb").read()
    body = bytes(random.Random(n).randrange(256) for _ in range(n))
    chunk = struct.pack(">I", n) + b"duZv" + body + struct.pack(">I", zlib.crc32(b"duZv" + body))
    end = data.rindex(b"IEND") - 4
    open(dst, "wb").write(data[:end] + chunk + data[end:])


def main(argv):
    cmd = argv[1]
    if cmd == "pad":
        pad(argv[2], argv[3], int(argv[4]))
        return 0
    if cmd == "hex":
        pic, _ = sprite_and_colours(argv[2], argv[3], int(argv[4]), int(argv[5]), 0)
        print("\n".join("".join("%x" % v for v in row) for row in pic))
        return 0
    a = argv[2:]
    pic, colours = sprite_and_colours(a[1], a[2], int(a[3]), int(a[4]), int(a[5]))
    if cmd == "indexed":
        indexed(a[0], pic, colours)
        return 0
    if cmd == "rgba16":
        rgba16(a[0], pic, colours, int(a[6]), int(a[7]), int(a[8]))
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
