#!/usr/bin/env python3
"""What the ROM files must hold after a sprite of a bank was replaced by
another and the game saved, worked out from the original ROM files with the
demo generator's own decoder and bit addresses.

  save_check.py DRIVER ORIGINAL_DIR SAVED_DIR BANK FROM TO

Decodes BANK from the original files, copies sprite FROM over sprite TO,
writes the bits of sprite TO back into the image and compares every ROM file
in SAVED_DIR with what that gives. Prints the bytes that changed.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "demo"))
import make_demo  # noqa: E402


def main(argv):
    driver, original, saved = argv[1], argv[2], argv[3]
    bank, source, target = int(argv[4]), int(argv[5]), int(argv[6])
    _, lays, roms, _ = make_demo.read_driver(driver)
    image = make_demo.load_image(roms, original)
    lay = lays[bank]
    pics = make_demo.decode(image, lay)
    planes = lay["planes"]
    for y, row in enumerate(pics[source]):
        for x, v in enumerate(row):
            for p in range(planes):
                a = make_demo.bit_address(lay, target, x, y, p)
                mask = 0x80 >> (a & 7)
                image[a >> 3] &= ~mask & 0xFF
                if v & (1 << (planes - 1 - p)):
                    image[a >> 3] |= mask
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
        print("the edit changed no byte")
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
