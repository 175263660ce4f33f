#!/usr/bin/env python3
"""Finds a text drawn with the interface font anywhere in a screenshot.

  find_text.py SHOT TEXT [X0 Y0 X1 Y1]

Prints the top-left corner of the first place the text is drawn (dark text
on the interface background, as alerts and labels show it) and exits 0, or
exits 1 when it is nowhere in the region (the whole shot by default).
"""
import sys

import screen_check as sc


def find(shot, text, region=None):
    at, w, h = sc.load_shot(shot)
    font = sc.glyphs()
    fg, bg = sc.rgb(sc.TEXT_COLOUR), sc.rgb(sc.TEXT_BACKGROUND)
    x0, y0, x1, y1 = region or (0, 0, w, h)
    tw = 8 * len(text)
    pattern = []
    for i, ch in enumerate(text):
        glyph = font[ord(ch) - 32]
        for r in range(8):
            for c in range(8):
                pattern.append((8 * i + c, r, fg if glyph[r] & (0x80 >> c) else bg))
    for y in range(max(0, y0), min(h - 8, y1) + 1):
        for x in range(max(0, x0), min(w - tw, x1) + 1):
            if all(at(x + dx, y + dy) == want for dx, dy, want in pattern):
                return x, y
    return None


def main(argv):
    region = tuple(int(v) for v in argv[3:7]) if len(argv) >= 7 else None
    spot = find(argv[1], argv[2], region)
    if spot is None:
        print("%r not found in %s" % (argv[2], argv[1]))
        return 1
    print("%d %d" % spot)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
