#!/usr/bin/env python3
"""Checks the edit grid, its preview, the colour indicator and sprite cells of
a screenshot against an expected sprite written as rows of hex digits (one
palette entry per pixel), in the colours of a palette of the driver file.

  grid_check.py grid      SHOT DRIVER BANK PALETTE SPRITEFILE lines|nolines
  grid_check.py sprite    SHOT DRIVER BANK PALETTE SPRITEFILE X Y
  grid_check.py indicator SHOT DRIVER BANK PALETTE LEFT RIGHT
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import screen_check  # noqa: E402

GRID_X, GRID_Y, GRID_INNER = 6, 19, 80
INDICATOR_X, INDICATOR_Y = 93, 65


def colours(driver, bank, palette):
    _, lays, _, palettes = screen_check.make_demo.read_driver(driver)
    return [screen_check.rgb(c) for c in palettes[lays[bank]["planes"]][palette]]


def read_sprite(path):
    rows = [line.strip() for line in open(path) if line.strip()]
    return [[int(ch, 16) for ch in row] for row in rows]


def report(label, bad):
    if bad:
        x, y, got, want = bad[0]
        print("%s: %d pixels differ, first at (%d, %d): %s, expected %s" % (label, len(bad), x, y, got, want))
    return not bad


def check_grid(shot, cols, pic, lines):
    at, _, _ = screen_check.load_shot(shot)
    h, w = len(pic), len(pic[0])
    line_colour = screen_check.rgb(screen_check.TEXT_COLOUR)
    bad = []
    for j in range(GRID_INNER):
        for i in range(GRID_INNER):
            x, y = int(i / (GRID_INNER / w)), int(j / (GRID_INNER / h))
            first = (i == 0 or int((i - 1) / (GRID_INNER / w)) != x or
                     j == 0 or int((j - 1) / (GRID_INNER / h)) != y)
            want = line_colour if lines and first else cols[pic[y][x]]
            got = at(GRID_X + 2 + i, GRID_Y + 2 + j)
            if got != want:
                bad.append((i, j, got, want))
    return report("grid", bad)


def check_sprite(shot, cols, pic, ox, oy):
    at, _, _ = screen_check.load_shot(shot)
    bad = [(x, y, at(ox + x, oy + y), cols[v]) for y, row in enumerate(pic) for x, v in enumerate(row)
           if at(ox + x, oy + y) != cols[v]]
    return report("sprite at (%d, %d)" % (ox, oy), bad)


def check_indicator(shot, cols, left, right):
    at, _, _ = screen_check.load_shot(shot)
    bad = []
    for (x, y), v in (((3, 5), right), ((16, 38), right), ((9, 21), left), ((8, 20), left)):
        got = at(INDICATOR_X + x, INDICATOR_Y + y)
        if got != cols[v]:
            bad.append((x, y, got, cols[v]))
    return report("colour indicator", bad)


def main(argv):
    cmd, shot, driver, bank, palette = argv[1], argv[2], argv[3], int(argv[4]), int(argv[5])
    cols = colours(driver, bank, palette)
    if cmd == "grid":
        ok = check_grid(shot, cols, read_sprite(argv[6]), argv[7] == "lines")
    elif cmd == "sprite":
        ok = check_sprite(shot, cols, read_sprite(argv[6]), int(argv[7]), int(argv[8]))
    elif cmd == "indicator":
        ok = check_indicator(shot, cols, int(argv[6]), int(argv[7]))
    else:
        print(__doc__)
        return 2
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
