#!/usr/bin/env python3
"""Builds data/new_font.cpp, the table of the 8x8 interface font.

The hand-drawn glyphs come from data/new_font.txt; this script composes the
rest: box-drawing pieces, blocks and shades, the inverted punctuation, and
the accented letters of Latin-1: a base letter plus an accent, capitals
squeezed into five rows under a two-row accent, or into six rows under two
dots where the dots can sit clear of the letter.

    scripts/make_font.py            write data/new_font.cpp
    scripts/make_font.py --check    fail when data/new_font.cpp is stale
"""

import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE = ROOT / "data" / "new_font.txt"
OUTPUT = ROOT / "data" / "new_font.cpp"

FIRST, LAST = 32, 255


def parse(path):
    """Returns {key: (label, [8 row bytes])}; key is a code or a name."""
    blocks = {}
    key = None
    for number, line in enumerate(path.read_text().splitlines(), 1):
        if line.startswith(";"):
            continue
        if line.startswith("=="):
            words = line[2:].split(None, 1)
            name = words[0]
            label = words[1] if len(words) > 1 else name
            if len(name) == 2 and all(c in "0123456789ABCDEF" for c in name):
                key = int(name, 16)
            else:
                key = name
            if key in blocks:
                sys.exit(f"{path}:{number}: {name} drawn twice")
            blocks[key] = (label, [])
            continue
        if not line.strip():
            continue
        if key is None:
            sys.exit(f"{path}:{number}: pixels before any '=='")
        if len(line) > 8 or set(line) - set("#."):
            sys.exit(f"{path}:{number}: a row is up to 8 of '#' and '.'")
        rows = blocks[key][1]
        if len(rows) == 8:
            sys.exit(f"{path}:{number}: more than 8 rows")
        rows.append(sum(0x80 >> x for x, c in enumerate(line) if c == "#"))
    for key, (label, rows) in blocks.items():
        rows.extend([0] * (8 - len(rows)))
    return blocks


def mirror_byte(b):
    return int(f"{b:08b}"[::-1], 2)


def left_col(rows):
    bits = 0
    for r in rows:
        bits |= r
    for x in range(8):
        if bits & (0x80 >> x):
            return x
    return 0


def right_col(rows):
    bits = 0
    for r in rows:
        bits |= r
    for x in range(7, -1, -1):
        if bits & (0x80 >> x):
            return x
    return 0


def turned(rows):
    """The glyph turned upside down, kept at its own left edge."""
    out = [mirror_byte(r) for r in reversed(rows)]
    shift = left_col(out) - left_col(rows)
    return [(r << shift) & 0xFF if shift >= 0 else r >> -shift for r in out]


def squeeze(rows, height=5):
    """Rows 0..6 of a capital cut to `height` rows by dropping repeats, and
    moved down to end on row 6 again.

    A row goes from the longest run of identical rows first, the run nearest
    the middle on a tie, so stems and bowls shorten evenly."""
    body = list(rows[:7])
    while len(body) > height:
        runs = []
        start = 0
        for i in range(1, len(body) + 1):
            if i == len(body) or body[i] != body[start]:
                runs.append((start, i - start))
                start = i
        runs = [r for r in runs if r[1] > 1]
        if not runs:
            return None
        middle = (len(body) - 1) / 2
        start, length = max(runs, key=lambda r: (r[1], -abs(r[0] + r[1] / 2 - middle)))
        del body[start + length // 2]
    return [0] * (7 - height) + body + [0]


def diaeresis_over(body):
    """Two dots in row 0 over a capital that starts in row 1: one column in
    from its edges, or on the edges where that would sit right on top of
    the letter; None when both would (a flat top)."""
    left, right = left_col(body), right_col(body)
    for inset in (1, 0):
        dots = (0x80 >> (left + inset)) | (0x80 >> (right - inset))
        if not dots & body[1]:
            return [dots] + [0] * 7
    return None


def box(left, right, up, down):
    """A box-drawing piece: lines from the centre (column 3, row 3)."""
    rows = [0] * 8
    if left:
        rows[3] |= 0xF0
    if right:
        rows[3] |= 0x1F
    for y in range(8):
        if (up and y <= 3) or (down and y >= 3):
            rows[y] |= 0x10
    return rows


ACCENTED = {
    # code: (base, accent, name)
    0xC0: ("A", "grave"), 0xC1: ("A", "acute"), 0xC2: ("A", "circumflex"),
    0xC3: ("A", "tilde"), 0xC4: ("A", "diaeresis"),
    0xC8: ("E", "grave"), 0xC9: ("E", "acute"), 0xCA: ("E", "circumflex"),
    0xCB: ("E", "diaeresis"),
    0xCC: ("I", "grave"), 0xCD: ("I", "acute"), 0xCE: ("I", "circumflex"),
    0xCF: ("I", "diaeresis"),
    0xD1: ("N", "tilde"),
    0xD2: ("O", "grave"), 0xD3: ("O", "acute"), 0xD4: ("O", "circumflex"),
    0xD5: ("O", "tilde"), 0xD6: ("O", "diaeresis"),
    0xD9: ("U", "grave"), 0xDA: ("U", "acute"), 0xDB: ("U", "circumflex"),
    0xDC: ("U", "diaeresis"),
    0xDD: ("Y", "acute"),
    0xE0: ("a", "grave"), 0xE1: ("a", "acute"), 0xE2: ("a", "circumflex"),
    0xE3: ("a", "tilde"), 0xE4: ("a", "diaeresis"),
    0xE8: ("e", "grave"), 0xE9: ("e", "acute"), 0xEA: ("e", "circumflex"),
    0xEB: ("e", "diaeresis"),
    0xEC: ("i", "grave"), 0xED: ("i", "acute"), 0xEE: ("i", "circumflex"),
    0xEF: ("i", "diaeresis"),
    0xF1: ("n", "tilde"),
    0xF2: ("o", "grave"), 0xF3: ("o", "acute"), 0xF4: ("o", "circumflex"),
    0xF5: ("o", "tilde"), 0xF6: ("o", "diaeresis"),
    0xF9: ("u", "grave"), 0xFA: ("u", "acute"), 0xFB: ("u", "circumflex"),
    0xFC: ("u", "diaeresis"),
    0xFD: ("y", "acute"), 0xFF: ("y", "diaeresis"),
}


def build(blocks):
    glyphs = {}
    labels = {}

    def piece(name):
        if name not in blocks:
            sys.exit(f"{SOURCE}: the piece '{name}' is missing")
        return blocks[name][1]

    for key, (label, rows) in blocks.items():
        if isinstance(key, int):
            if not FIRST <= key <= LAST:
                sys.exit(f"{SOURCE}: code {key:02X} is outside the font")
            glyphs[key] = rows
            labels[key] = label

    def compose(code, rows, label):
        if code in glyphs:
            sys.exit(f"{SOURCE}: code {code:02X} is composed, do not draw it")
        glyphs[code] = rows
        labels[code] = label

    pieces = [
        ("horizontal", (1, 1, 0, 0)), ("vertical", (0, 0, 1, 1)),
        ("down and right", (0, 1, 0, 1)), ("down and left", (1, 0, 0, 1)),
        ("up and right", (0, 1, 1, 0)), ("up and left", (1, 0, 1, 0)),
        ("vertical and right", (0, 1, 1, 1)), ("vertical and left", (1, 0, 1, 1)),
        ("down and horizontal", (1, 1, 0, 1)), ("up and horizontal", (1, 1, 1, 0)),
        ("cross", (1, 1, 1, 1)),
    ]
    for i, (name, arms) in enumerate(pieces):
        compose(0x86 + i, box(*arms), "box " + name)
    compose(0x91, [0xFF] * 8, "full block")
    compose(0x92, [0xFF] * 4 + [0] * 4, "upper half block")
    compose(0x93, [0] * 4 + [0xFF] * 4, "lower half block")
    compose(0x94, [0xF0] * 8, "left half block")
    compose(0x95, [0x0F] * 8, "right half block")
    light = [0x88 if y % 2 == 0 else 0x22 for y in range(8)]
    compose(0x96, light, "light shade")
    compose(0x97, [0xAA if y % 2 == 0 else 0x55 for y in range(8)], "medium shade")
    compose(0x98, [r ^ 0xFF for r in light], "dark shade")

    compose(0xA1, turned(glyphs[ord("!")]), "inverted exclamation")
    compose(0xBF, turned(glyphs[ord("?")]), "inverted question")
    compose(0xA8, piece("diaeresis.narrow"), "diaeresis")
    compose(0xB4, piece("acute.narrow"), "acute")
    compose(0xB8, piece("cedilla"), "cedilla")
    compose(0xAD, glyphs[ord("-")], "soft hyphen")
    compose(0xC7, [a | b for a, b in zip(glyphs[ord("C")], piece("cedilla"))], "C cedilla")
    compose(0xE7, [a | b for a, b in zip(glyphs[ord("c")], piece("cedilla"))], "c cedilla")

    for code, (base, accent) in ACCENTED.items():
        drawn = blocks.get("small." + base, (None, None))[1]
        tall = squeeze(glyphs[ord(base)], 6) if base.isupper() and not drawn else None
        if accent == "diaeresis" and tall and diaeresis_over(tall):
            # Two dots need one row only: the capital keeps six of its rows.
            body, mark = tall, diaeresis_over(tall)
        else:
            if base.isupper():
                body = drawn or squeeze(glyphs[ord(base)])
                if body is None:
                    sys.exit(f"{SOURCE}: draw small.{base}, it cannot be squeezed")
            else:
                body = piece("dotless_i") if base == "i" else glyphs[ord(base)]
            width = "wide" if right_col(body) >= 5 else "narrow"
            mark = piece(f"{accent}.{width}")
        if any(a & b for a, b in zip(body, mark)):
            sys.exit(f"{SOURCE}: {base} leaves no room for the {accent}")
        compose(code, [a | b for a, b in zip(body, mark)], f"{base} {accent}")

    missing = [f"{c:02X}" for c in range(FIRST, LAST + 1) if c not in glyphs]
    if missing:
        sys.exit(f"{SOURCE}: no glyph for {' '.join(missing)}")
    return glyphs, labels


def render(glyphs, labels):
    out = [
        "// The 8x8 interface font: generated by scripts/make_font.py from",
        "// data/new_font.txt; edit those and run the script, not this file.",
        '#include "new_font.h"',
        "",
        "const unsigned char NewFontGlyphs[kNewFontGlyphCount][kNewFontHeight] = {",
    ]
    for code in range(FIRST, LAST + 1):
        row = ", ".join(f"0x{b:02X}" for b in glyphs[code])
        label = labels[code]
        if label == "\\":
            label = "backslash"
        out.append(f"    {{{row}}},  // {code:3d} {label}")
    out.append("};")
    return "\n".join(out) + "\n"


def main():
    glyphs, labels = build(parse(SOURCE))
    table = render(glyphs, labels)
    constructor_marker = "// ---- constructor ----"
    current = OUTPUT.read_text() if OUTPUT.exists() else ""
    tail = current[current.index(constructor_marker):] if constructor_marker in current else ""
    text = table + ("\n" + tail if tail else "")
    if "--check" in sys.argv[1:]:
        if text != current:
            sys.exit(f"{OUTPUT} is stale: run scripts/make_font.py")
        return
    OUTPUT.write_text(text)


if __name__ == "__main__":
    main()
