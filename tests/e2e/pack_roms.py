#!/usr/bin/env python3
"""Synthetic ROM files for a game of the driver pack, and a look for a line
of an alert in a screenshot.

  pack_roms.py make DRIVER ROMDIR [BROKEN_FILE]
      Writes every ROM file of DRIVER's [GraphicsRoms] into ROMDIR with the
      size the driver gives: pseudo-random bytes whose last four are chosen
      so that the file's CRC32 is the one of the driver's [Crc] section.
      BROKEN_FILE, when given, gets one byte changed afterwards.
  pack_roms.py line SHOT TEXT
      Exits 0 when TEXT is drawn, centred on the screen's middle column as
      alert lines are, at some height of the screenshot.
"""
import os
import random
import sys
import zlib

import screen_check as sc

TABLE = []
for n in range(256):
    c = n
    for _ in range(8):
        c = (c >> 1) ^ 0xEDB88320 if c & 1 else c >> 1
    TABLE.append(c)
# The top byte of the table entries tells the entry apart.
BY_TOP_BYTE = {entry >> 24: index for index, entry in enumerate(TABLE)}


def with_crc(prefix, crc):
    """Four bytes that, appended to prefix, give the whole the CRC32 crc."""
    register = zlib.crc32(prefix) ^ 0xFFFFFFFF
    target = crc ^ 0xFFFFFFFF
    # Walking back from the final register tells which table entry each of
    # the four steps must have used.
    indexes = []
    state = target
    for _ in range(4):
        index = BY_TOP_BYTE[state >> 24]
        indexes.append(index)
        state = ((state ^ TABLE[index]) << 8) & 0xFFFFFFFF
    tail = bytearray()
    for index in reversed(indexes):
        tail.append((register ^ index) & 0xFF)
        register = (register >> 8) ^ TABLE[index]
    return bytes(tail)


def read_sections(path):
    sections, current = {}, None
    for raw in open(path, encoding="latin-1"):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("["):
            current = sections.setdefault(line[1:line.index("]")].lower(), {})
        elif "=" in line and current is not None:
            key, value = line.split("=", 1)
            current[key.strip().lower()] = value.strip()
    return sections


def make(driver, romdir, broken=None):
    sections = read_sections(driver)
    roms, crcs = sections["graphicsroms"], sections.get("crc", {})
    os.makedirs(romdir, exist_ok=True)
    rng = random.Random(driver)
    n = 1
    while f"rom{n}" in roms:
        _, size, name = roms[f"rom{n}"].split()
        size = int(size)
        if size < 0:
            size += 2 ** 31
        body = rng.randbytes(size - 4)
        data = body + with_crc(body, int(crcs[f"rom{n}"], 16))
        assert zlib.crc32(data) == int(crcs[f"rom{n}"], 16)
        if name == broken:
            data = bytes([data[0] ^ 0x01]) + data[1:]
        with open(os.path.join(romdir, name), "wb") as f:
            f.write(data)
        n += 1


def line_shown(shot, text):
    at, w, h = sc.load_shot(shot)
    font = sc.glyphs()
    fg, bg = sc.rgb(sc.TEXT_COLOUR), sc.rgb(sc.TEXT_BACKGROUND)
    x0 = w // 2 - 8 * len(text) // 2
    pattern = []
    for i, ch in enumerate(text):
        glyph = font[ord(ch) - 32]
        for r in range(8):
            for c in range(8):
                pattern.append((x0 + 8 * i + c, r, fg if glyph[r] & (0x80 >> c) else bg))
    # Allegro centres an alert line on whole pixels; allow a pixel either way.
    for dx in (0, -1, 1, -4, 4):
        for y in range(0, h - 8):
            if all(at(x + dx, y + r) == want for x, r, want in pattern):
                return True
    return False


def main(argv):
    if len(argv) >= 4 and argv[1] == "make":
        make(argv[2], argv[3], argv[4] if len(argv) > 4 else None)
        return 0
    if len(argv) == 4 and argv[1] == "line":
        if line_shown(argv[2], argv[3]):
            return 0
        print(f"{argv[3]!r} not shown in {argv[2]}")
        return 1
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
