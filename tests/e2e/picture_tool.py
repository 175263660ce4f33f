#!/usr/bin/env python3
"""Reads and edits the 8-bit pictures the editor writes, independently of it:
PCX (run-length lines and the palette at the end) and indexed PNG (zlib and
the five row filters), with the standard library only.

  picture_tool.py size  FILE                      prints "W H"
  picture_tool.py bank  FILE DRIVER ROMDIR BANK PALETTE PERROW
        the picture holds the bank's sprites PERROW to a row (empty cells 0)
        and its palette starts with the driver's palette
  picture_tool.py set   FILE X Y VALUE            one pixel changed, same format
  picture_tool.py get   FILE X Y                  prints the index at (X, Y)
  picture_tool.py same  FILE FILE                 the same indices and palette
  picture_tool.py sprite FILE DRIVER ROMDIR BANK N PALETTE
        the picture is sprite N of the bank alone, its palette starts with
        the driver's palette
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "demo"))


def read_pcx(data):
    if len(data) < 128 or data[0] != 10 or data[2] != 1 or data[3] != 8 or data[65] != 1:
        raise ValueError("not an 8-bit run-length PCX")
    xmin, ymin, xmax, ymax = struct.unpack_from("<4H", data, 4)
    w, h = xmax - xmin + 1, ymax - ymin + 1
    per_line = struct.unpack_from("<H", data, 66)[0]
    if data[-769] != 12:
        raise ValueError("no palette at the end")
    end = len(data) - 769
    raw = bytearray()
    pos = 128
    while len(raw) < per_line * h:
        if pos >= end:
            raise ValueError("image data cut short")
        b = data[pos]
        pos += 1
        if b & 0xC0 == 0xC0:
            raw += bytes([data[pos]]) * (b & 0x3F)
            pos += 1
        else:
            raw.append(b)
    rows = [list(raw[y * per_line:y * per_line + w]) for y in range(h)]
    pal = [tuple(data[end + 1 + 3 * i:end + 4 + 3 * i]) for i in range(256)]
    return rows, pal


def write_pcx(rows, pal):
    h, w = len(rows), len(rows[0])
    per_line = w + (w & 1)
    head = bytearray(128)
    head[0:4] = bytes([10, 5, 1, 8])
    struct.pack_into("<4H", head, 4, 0, 0, w - 1, h - 1)
    head[65] = 1
    struct.pack_into("<H", head, 66, per_line)
    body = bytearray()
    for row in rows:
        line = row + [0] * (per_line - w)
        x = 0
        while x < per_line:
            v, n = line[x], 1
            while x + n < per_line and n < 63 and line[x + n] == v:
                n += 1
            if n > 1 or v >= 0xC0:
                body += bytes([0xC0 | n, v])
            else:
                body.append(v)
            x += n
    tail = bytes([12]) + b"".join(bytes(c) for c in pal)
    return bytes(head) + bytes(body) + tail


def chunks(data):
    pos = 8
    while pos + 8 <= len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def read_png(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    idat = b""
    pal = []
    for kind, body in chunks(data):
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if ctype != 3 or depth != 8 or interlace:
                raise ValueError("not an 8-bit indexed PNG")
        elif kind == b"PLTE":
            pal = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    rows, prev = [], [0] * w
    for y in range(h):
        f = raw[y * (w + 1)]
        line = list(raw[y * (w + 1) + 1:(y + 1) * (w + 1)])
        for x in range(w):
            a = line[x - 1] if x else 0
            b = prev[x]
            c = prev[x - 1] if x else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 255
        rows.append(line)
        prev = line
    return rows, pal + [(0, 0, 0)] * (256 - len(pal))


def write_png(rows, pal):
    h, w = len(rows), len(rows[0])

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(c) for c in pal)) + chunk(b"IDAT", zlib.compress(raw))
            + chunk(b"IEND", b""))


def is_png(path):
    return path.lower().endswith(".png")


def load(path):
    data = open(path, "rb").read()
    return read_png(data) if is_png(path) else read_pcx(data)


def level(c):
    return (c << 2) | (c >> 4)


def check_bank(path, driver, romdir, bank, palette, per_row, only=None):
    import make_demo
    rows, pal = load(path)
    _, lays, roms, palettes = make_demo.read_driver(driver)
    lay = lays[bank]
    pics = make_demo.decode(make_demo.load_image(roms, romdir), lay)
    if only is not None:
        pics = [pics[only]]
    w, h = lay["width"], lay["height"]
    cells = (len(pics) + per_row - 1) // per_row
    if (len(rows[0]), len(rows)) != (per_row * w, cells * h):
        print("size %dx%d, expected %dx%d" % (len(rows[0]), len(rows), per_row * w, cells * h))
        return False
    for n in range(cells * per_row):
        ox, oy = (n % per_row) * w, (n // per_row) * h
        for y in range(h):
            for x in range(w):
                want = pics[n][y][x] if n < len(pics) else 0
                if rows[oy + y][ox + x] != want:
                    print("sprite %d (%d, %d): %d, expected %d" % (n, x, y, rows[oy + y][ox + x], want))
                    return False
    colours = palettes[lay["planes"]][palette]
    for k, c in enumerate(colours):
        # PCX keeps 8-bit levels; either scaling of the 6-bit levels is fine.
        if not all(abs(got - level(v)) <= 3 for got, v in zip(pal[k], c)):
            print("palette entry %d: %s, expected %s" % (k, pal[k], tuple(level(v) for v in c)))
            return False
    return True


def main(argv):
    cmd = argv[1]
    if cmd == "size":
        rows, _ = load(argv[2])
        print(len(rows[0]), len(rows))
        return 0
    if cmd == "bank":
        a = argv[2:]
        return 0 if check_bank(a[0], a[1], a[2], int(a[3]), int(a[4]), int(a[5])) else 1
    if cmd == "sprite":
        a = argv[2:]
        return 0 if check_bank(a[0], a[1], a[2], int(a[3]), int(a[5]), 1, int(a[4])) else 1
    if cmd == "same":
        (a, pa), (b, pb) = load(argv[2]), load(argv[3])
        if a != b:
            print("the pixels differ")
            return 1
        if pa != pb:
            print("the palettes differ")
            return 1
        return 0
    if cmd == "get":
        rows, _ = load(argv[2])
        print(rows[int(argv[4])][int(argv[3])])
        return 0
    if cmd == "set":
        path = argv[2]
        rows, pal = load(path)
        rows[int(argv[4])][int(argv[3])] = int(argv[5])
        data = write_png(rows, pal) if is_png(path) else write_pcx(rows, pal)
        open(path, "wb").write(data)
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
