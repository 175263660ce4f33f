#!/usr/bin/env python3
"""Writes hand-made seeds of the picture, IPS and zip fuzz targets into
tests/fuzz/corpus/picture, tests/fuzz/corpus/ips and tests/fuzz/corpus/zip
(the same files each time: the random bytes come from fixed seeds)."""
import io
import os
import random
import struct
import zipfile
import zlib

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
SEPARATOR = b"\n%%ROM%%\n"


def put(target, name, data):
    os.makedirs(os.path.join(CORPUS, target), exist_ok=True)
    with open(os.path.join(CORPUS, target, name), "wb") as f:
        f.write(data)


def pcx(w, h, pixels, palette):
    header = bytearray(128)
    struct.pack_into("<BBBBHHHH", header, 0, 10, 5, 1, 8, 0, 0, w - 1, h - 1)
    header[65] = 1
    per_line = w + (w & 1)
    struct.pack_into("<H", header, 66, per_line)
    body = bytearray()
    for y in range(h):
        row = list(pixels[y * w:(y + 1) * w]) + [0] * (per_line - w)
        x = 0
        while x < len(row):
            run = 1
            while x + run < len(row) and run < 63 and row[x + run] == row[x]:
                run += 1
            if run > 1 or row[x] >= 0xC0:
                body += bytes([0xC0 | run, row[x]])
            else:
                body.append(row[x])
            x += run
    return bytes(header) + bytes(body) + b"\x0c" + palette


def png(w, h, depth, rows, palette):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, 3, 0, 0, 0)) +
            chunk(b"PLTE", palette) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def picture_seeds():
    # The last byte of an input chooses the plane count and the region.
    rnd = random.Random(4)
    pal = bytes(rnd.randrange(256) for _ in range(768))
    put("picture", "pcx_5x3", pcx(5, 3, [rnd.randrange(256) for _ in range(15)], pal) + b"\x11")
    put("picture", "pcx_16x16_runs", pcx(16, 16, [(i // 7) % 4 for i in range(256)], pal) + b"\x42")
    put("picture", "png_8bit",
        png(6, 4, 8, [bytes(rnd.randrange(16) for _ in range(6)) for _ in range(4)], pal[:48]) + b"\x27")
    put("picture", "png_1bit", png(9, 2, 1, [b"\xa5\x80", b"\x5a\x00"], pal[:6]))


def ips_seeds():
    rnd = random.Random(13)
    num = lambda v, n: v.to_bytes(n, "big")
    rec = lambda o, d: num(o, 3) + num(len(d), 2) + d
    rle = lambda o, c, v: num(o, 3) + num(0, 2) + num(c, 2) + bytes([v])

    # The entry's size is the shorter of the two ROM parts.
    def seed(name, patch, backup, rom):
        put("ips", name, patch + SEPARATOR + backup + SEPARATOR + rom)

    b = bytes(rnd.randrange(256) for _ in range(300))
    r = bytearray(b)
    r[10:20] = b"\x01" * 10
    r[200] = 7
    seed("records", b"PATCH" + rec(10, b"\x01" * 10) + rec(200, b"\x07") + b"EOF", b, bytes(r))
    seed("run_and_length", b"PATCH" + rle(0, 40, 0xAA) + rec(30, b"xyz") + b"EOF" + num(100, 3),
         b[:256], b[:256])
    seed("overlap_backwards", b"PATCH" + rec(50, b"abcdefgh") + rec(52, b"ZZ") + rec(2, b"q") + b"EOF",
         b[:64], b[100:164])
    seed("cut_short", b"PATCH" + rec(5, b"abc") + num(9, 3) + num(10, 2) + b"12", b[:64], b[:64])
    seed("patcx", b"PATCX" + rec(0, b"a") + b"EOF", b[:32], b[32:64])
    seed("beyond_size", b"PATCH" + rec(10, b"0123456789") + rle(40, 5, 1) + b"EOF", b[:16], b[:20])


def zip_seeds():
    rnd = random.Random(28)
    a = bytes(rnd.randrange(256) for _ in range(256))
    b = bytes(rnd.randrange(256) for _ in range(64))

    def archive(members, force64=False):
        out = io.BytesIO()
        with zipfile.ZipFile(out, "w") as z:
            for name, data, method in members:
                info = zipfile.ZipInfo(name, date_time=(1999, 3, 24, 0, 0, 0))
                info.compress_type = method
                with z.open(info, "w", force_zip64=force64) as f:
                    f.write(data)
        return out.getvalue()

    stored, deflated = zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED
    put("zip", "stored_set", archive([("a.bin", a, stored), ("b.bin", b, stored), ("c.bin", b[:40], stored)]))
    put("zip", "deflated_folders", archive([("FZ/A.BIN", a, deflated), ("x\\b.bin", b, deflated),
                                            ("c.bin", b, deflated)]))
    put("zip", "renamed_and_climbing", archive([("a.bin", a, stored), ("../b.bin", b, stored),
                                                ("renamed", b[::-1], deflated)]))
    put("zip", "zip64", archive([("a.bin", a, deflated), ("b.bin", b, stored)], force64=True))
    put("zip", "long_member", archive([("a.bin", a + a, deflated)]))
    put("zip", "empty", archive([]))


if __name__ == "__main__":
    picture_seeds()
    ips_seeds()
    zip_seeds()
