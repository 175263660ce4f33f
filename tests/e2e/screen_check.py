#!/usr/bin/env python3
"""Checks regions of a screenshot of the editor against what they must show.

The expected pixels are worked out independently of the program: sprites
are decoded from the ROM files with the layout of the driver file (the demo
generator's reader), and texts are drawn from the interface font's glyph
table. Colours are the palette's 6-bit levels as the library shows them on a
true-colour display.

  screen_check.py bank   SHOT DRIVER ROMDIR BANK PALETTE [FIRST [COUNT]]
  screen_check.py sprite SHOT DRIVER ROMDIR BANK PALETTE SPRITE X Y [marked]
                  (marked: the cell carries the mark of a sprite changed from
                  its backup, a triangle in its top-right corner)
  screen_check.py text   SHOT X Y TEXT        (TEXT centred on X, top at Y)
"""
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SOURCE, "demo"))
import make_demo  # noqa: E402

BANK_VIEW_X, BANK_VIEW_Y = 0, 140
BANK_VIEW_W, BANK_VIEW_H = 260, 100
TEXT_COLOUR = (8, 8, 8)        # interface entry 1
TEXT_BACKGROUND = (48, 48, 48)  # interface entry 3


def level(c):
    # A 6-bit level on an 8-bit display channel.
    return (c << 2) | (c >> 4)


def rgb(colour):
    return tuple(level(c) for c in colour)


def load_shot(path):
    ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                         capture_output=True).stdout
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
    w, h = int(m.group(1)), int(m.group(2))
    data = ppm[m.end():]

    def at(x, y):
        i = 3 * (y * w + x)
        return tuple(data[i:i + 3])
    return at, w, h


def sprites(driver, romdir, bank, palette):
    _, lays, roms, palettes = make_demo.read_driver(driver)
    image = make_demo.load_image(roms, romdir)
    lay = lays[bank]
    pics = make_demo.decode(image, lay)
    colours = [rgb(c) for c in palettes[lay["planes"]][palette]]
    return lay, pics, colours


MARK_SIDE = 4
MARK_RED = (56, 16, 16)  # interface entry 10
MARK_EDGE = (0, 0, 0)


def compare_sprite(at, pic, colours, ox, oy, label, marked=False):
    bad = []
    for y, row in enumerate(pic):
        for x, v in enumerate(row):
            got = at(ox + x, oy + y)
            want = colours[v]
            corner = len(row) - 1 - x + y
            if marked and corner <= MARK_SIDE:
                want = rgb(MARK_EDGE if corner == MARK_SIDE else MARK_RED)
            if got != want:
                bad.append((x, y, got, want))
    if bad:
        x, y, got, want = bad[0]
        print("%s: %d pixels differ, first at (%d, %d): %s, expected %s"
              % (label, len(bad), x, y, got, want))
    return not bad


def check_bank(shot, driver, romdir, bank, palette, first=0, count=None):
    at, _, _ = load_shot(shot)
    lay, pics, colours = sprites(driver, romdir, bank, palette)
    w, h = lay["width"], lay["height"]
    per_row = min((BANK_VIEW_W - 4) // w, 32)
    rows = (BANK_VIEW_H - 4) // h
    last = min(len(pics), first + per_row * rows)
    if count is not None:
        last = min(last, first + count)
    ok = True
    for n in range(first, last):
        k = n - first
        ox = BANK_VIEW_X + 2 + (k % per_row) * w
        oy = BANK_VIEW_Y + 2 + (k // per_row) * h
        ok &= compare_sprite(at, pics[n], colours, ox, oy, "sprite %d" % n)
    return ok


def check_sprite(shot, driver, romdir, bank, palette, sprite, x, y, marked=False):
    at, _, _ = load_shot(shot)
    _, pics, colours = sprites(driver, romdir, bank, palette)
    return compare_sprite(at, pics[sprite], colours, x, y, "sprite %d at (%d, %d)" % (sprite, x, y), marked)


def glyphs():
    table = open(os.path.join(SOURCE, "data", "new_font.cpp")).read()
    rows = re.findall(r"\{((?:0x[0-9A-Fa-f]{2},?\s*){8})\}", table)
    return [[int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]{2})", r)] for r in rows]


def check_text(shot, cx, y, text):
    at, _, _ = load_shot(shot)
    font = glyphs()
    x0 = cx - 8 * len(text) // 2
    fg, bg = rgb(TEXT_COLOUR), rgb(TEXT_BACKGROUND)
    bad = 0
    for i, ch in enumerate(text):
        glyph = font[ord(ch) - 32]
        for r in range(8):
            for c in range(8):
                want = fg if glyph[r] & (0x80 >> c) else bg
                if at(x0 + 8 * i + c, y + r) != want:
                    bad += 1
    if bad:
        print("text %r at (%d, %d): %d pixels differ" % (text, cx, y, bad))
    return bad == 0


def main(argv):
    cmd = argv[1]
    if cmd == "bank":
        args = argv[2:]
        first = int(args[5]) if len(args) > 5 else 0
        count = int(args[6]) if len(args) > 6 else None
        ok = check_bank(args[0], args[1], args[2], int(args[3]), int(args[4]), first, count)
    elif cmd == "sprite":
        a = argv[2:]
        ok = check_sprite(a[0], a[1], a[2], int(a[3]), int(a[4]), int(a[5]), int(a[6]), int(a[7]),
                          len(a) > 8 and a[8] == "marked")
    elif cmd == "text":
        ok = check_text(argv[2], int(argv[3]), int(argv[4]), argv[5])
    else:
        print(__doc__)
        return 2
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
