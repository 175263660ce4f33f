#!/usr/bin/env python3
"""What the ROM files must hold after sprites of a bank were edited and the
game saved, worked out from the original ROM files with the demo generator's
own decoder and bit addresses.

  save_check.py DRIVER ORIGINAL_DIR SAVED_DIR BANK EDIT...
  save_check.py pick DRIVER ROM_DIR BANK SPRITE COLOUR

An EDIT is copy:FROM:TO (sprite FROM stored over sprite TO) or
pixel:SPRITE:X:Y:COLOUR. The edits are made in order on BANK decoded from the
original files, the edited sprites' bits written back into the image, and
every ROM file in SAVED_DIR compared with what that gives; the bytes that
changed are printed. "pick" prints the first pixel "X Y" of a sprite whose
colour is not COLOUR.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "demo"))
import make_demo  # noqa: E402


def write_pixel(image, lay, n, x, y, v):
    """Colour v into pixel (x, y) of sprite n of the layout, in the image."""
    planes = lay["planes"]
    for p in range(planes):
        a = make_demo.bit_address(lay, n, x, y, p)
        mask = 0x80 >> (a & 7)
        image[a >> 3] &= ~mask & 0xFF
        if v & (1 << (planes - 1 - p)):
            image[a >> 3] |= mask


def pick(argv):
    driver, romdir, bank, sprite, colour = argv[2], argv[3], int(argv[4]), int(argv[5]), int(argv[6])
    _, lays, roms, _ = make_demo.read_driver(driver)
    pic = make_demo.decode(make_demo.load_image(roms, romdir), lays[bank])[sprite]
    for y, row in enumerate(pic):
        for x, v in enumerate(row):
            if v != colour:
                print(x, y)
                return 0
    return 1


def main(argv):
    if argv[1] == "pick":
        return pick(argv)
    driver, original, saved, bank = argv[1], argv[2], argv[3], int(argv[4])
    _, lays, roms, _ = make_demo.read_driver(driver)
    image = make_demo.load_image(roms, original)
    lay = lays[bank]
    pics = make_demo.decode(image, lay)
    edited = set()
    for edit in argv[5:]:
        kind, *args = edit.split(":")
        args = [int(a) for a in args]
        if kind == "copy":
            pics[args[1]] = [list(row) for row in pics[args[0]]]
            edited.add(args[1])
        else:
            pics[args[0]][args[2]][args[1]] = args[3]
            edited.add(args[0])
    for n in edited:
        for y, row in enumerate(pics[n]):
            for x, v in enumerate(row):
                write_pixel(image, lay, n, x, y, v)
    ok = True
    changed = 0
    for offset, size, name, alternate in roms:
        want = bytes(image[i] for i in make_demo.rom_indexes(offset, size, alternate))
        got = open(os.path.join(saved, name), "rb").read()
        before = open(os.path.join(original, name), "rb").read()
        diff = [j for j in range(size) if want[j] != before[j]]
        changed += len(diff)
        if got != want:
            bad = [j for j in range(min(len(got), size)) if got[j] != want[j]]
            print("%s: %d bytes, expected %d; %d differ, first at %s"
                  % (name, len(got), size, len(bad), bad[:1]))
            ok = False
        else:
            print("%s: %d bytes changed as expected%s" % (name, len(diff), (" at %s" % diff[:4]) if diff else ""))
    if changed == 0:
        print("the edits changed no byte")
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
