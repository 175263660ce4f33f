#!/usr/bin/env python3
"""Writes hand-made seeds of the picture, pasted picture, IPS and zip fuzz
targets into tests/fuzz/corpus/<target>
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


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(w, h, depth, rows, palette, ctype=3, extra=b""):
    raw = b"".join(b"\0" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, ctype, 0, 0, 0)) +
            (png_chunk(b"PLTE", palette) if palette else b"") + extra +
            png_chunk(b"IDAT", zlib.compress(raw)) + png_chunk(b"IEND", b""))


def bmp(w, h, bits, rows, palette=b""):
    stride = (w * bits + 31) // 32 * 4
    body = b"".join(r + b"\0" * (stride - len(r)) for r in reversed(rows))
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 0, len(body), 2835, 2835, len(palette) // 4, 0)
    return b"BM" + struct.pack("<IHHI", offset + len(body), 0, 0, offset) + info + palette + body


def picture_seeds():
    # The last byte of an input chooses the plane count and the region.
    rnd = random.Random(4)
    pal = bytes(rnd.randrange(256) for _ in range(768))
    put("picture", "pcx_5x3", pcx(5, 3, [rnd.randrange(256) for _ in range(15)], pal) + b"\x11")
    put("picture", "pcx_16x16_runs", pcx(16, 16, [(i // 7) % 4 for i in range(256)], pal) + b"\x42")
    put("picture", "png_8bit",
        png(6, 4, 8, [bytes(rnd.randrange(16) for _ in range(6)) for _ in range(4)], pal[:48]) + b"\x27")
    put("picture", "png_1bit", png(9, 2, 1, [b"\xa5\x80", b"\x5a\x00"], pal[:6]))


def pasted_picture_seeds():
    # The last byte of an input chooses the part kept and the plane count.
    rnd = random.Random(27)
    noise = lambda n: bytes(rnd.randrange(256) for _ in range(n))
    put("pasted_picture", "rgba_5x4", png(5, 4, 8, [noise(20) for _ in range(4)], b"", 6) + b"\x37")
    put("pasted_picture", "grey16_3x3", png(3, 3, 16, [noise(6) for _ in range(3)], b"", 0) + b"\x13")
    put("pasted_picture", "grey_alpha_4x2", png(4, 2, 8, [noise(8) for _ in range(2)], b"", 4) + b"\x55")
    put("pasted_picture", "rgb_key", png(3, 2, 8, [noise(9) for _ in range(2)], b"", 2,
                                          png_chunk(b"tRNS", noise(6))) + b"\x21")
    put("pasted_picture", "palette_alphas", png(6, 3, 4, [noise(3) for _ in range(3)], noise(48), 3,
                                                png_chunk(b"tRNS", noise(5))) + b"\x63")
    put("pasted_picture", "bmp24_4x3", bmp(4, 3, 24, [noise(12) for _ in range(3)]) + b"\x44")
    put("pasted_picture", "bmp8_3x2", bmp(3, 2, 8, [noise(3) for _ in range(2)], noise(1024)) + b"\x71")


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
    seed("eof_one_byte", b"PATCH" + rec(3, b"a") + b"EOF" + b"\x00", b[:32], b[:32])
    seed("cuts_below_size", b"PATCH" + rec(3, b"a") + b"EOF" + num(20, 3), b[:32], b[:32])

    # BPS files: the same input is tried as one (see fuzz_ips.cpp).
    def number(v):
        out = bytearray()
        while True:
            x = v & 0x7F
            v >>= 7
            if v == 0:
                out.append(0x80 | x)
                return bytes(out)
            out.append(x)
            v -= 1

    def bps(source, target, actions):
        body = b"BPS1" + number(len(source)) + number(len(target)) + number(0) + actions
        body += struct.pack("<II", zlib.crc32(source), zlib.crc32(target))
        return body + struct.pack("<I", zlib.crc32(body))

    src = b[:64]
    # A source read, a literal, a repeat of its last byte, a source copy,
    # a target copy from further back and a source copy after a jump.
    tgt = src[:8] + b"xy" + b"y" * 7 + src[20:30] + b"y" + src[47:64]
    actions = (number(7 << 2 | 0) + number(1 << 2 | 1) + b"xy" + number(6 << 2 | 3) + number(9 << 1)
               + number(9 << 2 | 2) + number(20 << 1) + number(0 << 2 | 3) + number(6 << 1 | 1)
               + number(16 << 2 | 2) + number(17 << 1))
    seed("bps_every_action", bps(src, tgt, actions), src, tgt)
    seed("bps_other_source", bps(b[64:128], tgt, actions), src, tgt)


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


def journal_seeds():
    # Records as the editor appends them: offset, length, bytes, CRC32; the
    # target puts a right header before them as well.
    def record(offset, data):
        head = struct.pack("<QI", offset, len(data)) + data
        return head + struct.pack("<I", zlib.crc32(head) & 0xFFFFFFFF)

    two = record(8, b"\x80" * 3) + record(40, b"\x01\x02")
    put("journal", "two_records", two)
    put("journal", "cut_record", two[:-3])
    put("journal", "past_the_image", record(60, b"\xff" * 8) + record(2**63, b"\x00"))
    put("journal", "damaged", two[:10] + b"\x00" + two[11:])


if __name__ == "__main__":
    picture_seeds()
    pasted_picture_seeds()
    ips_seeds()
    zip_seeds()
    journal_seeds()
