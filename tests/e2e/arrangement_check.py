#!/usr/bin/env python3
"""What the ROM files must hold after pixels of some sprites were painted
and the game saved, worked out from the original ROM files with the demo
generator's own bit addresses (only the painted pixels are looked at, so a
bank of many thousand sprites costs nothing).

  arrangement_check.py DRIVER ORIGINAL_DIR SAVED_DIR BANK PIXEL...

A PIXEL is SPRITE:X:Y:COLOUR. Every ROM file in SAVED_DIR must equal the
original with exactly those pixels changed; the counts of changed bytes are
printed.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "demo"))
sys.path.insert(0, HERE)
import make_demo  # noqa: E402
import save_check  # noqa: E402


def main(argv):
    driver, original, saved, bank = argv[1], argv[2], argv[3], int(argv[4])
    _, lays, roms, _ = make_demo.read_driver(driver)
    image = make_demo.load_image(roms, original)
    lay = lays[bank]
    for pixel in argv[5:]:
        n, x, y, v = (int(a) for a in pixel.split(":"))
        save_check.write_pixel(image, lay, n, x, y, v)
    ok = True
    for offset, size, name, alternate in roms:
        idx = make_demo.rom_indexes(offset, size, alternate)
        want = bytes(image[i] for i in idx)
        got = open(os.path.join(saved, name), "rb").read()
        before = open(os.path.join(original, name), "rb").read()
        if got != want:
            bad = [j for j in range(min(len(got), size)) if got[j] != want[j]]
            print("%s: %d bytes, expected %d; %d differ, first at %s" % (name, len(got), size, len(bad), bad[:1]))
            ok = False
        elif want != before:
            print("%s: %d bytes changed as expected" % (name, sum(1 for j in range(size) if want[j] != before[j])))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
