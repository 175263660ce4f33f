#!/usr/bin/env python3
"""Writes the driver pack: one driver file per real game in drivers/.

Usage:
    scripts/make_drivers.py FACTS.json [--out DIR] [--check]

FACTS.json is the real-games facts file: public facts about each game's
hardware (title, maker, year, monitor rotation, the graphics ROM files with
their sizes and CRC32s, and every graphics layout already turned into this
program's units). Records whose `driver` entry is empty (games whose graphics
the driver format cannot describe) are skipped. No ROM data is read or
written: users bring their own ROM files.

Each driver gets
  - a comment naming the game and the record its facts come from,
  - `Description` (at most 29 characters) and the `Orientation` that shows the
    game upright,
  - one "Decode%d" section per layout, the ROM list,
  - a palette per plane count whose colours are easy to tell apart (in
    reverse order where the game's ROM data holds every pen inverted, so the
    picture looks as it would uninverted), and
  - a [Crc] section with the CRC32 of each ROM file (Rom1, Rom2, ... as in
    [GraphicsRoms]), which the editor checks when it opens the game.

--check compares the files that would be written with those in DIR and fails
when any differs, is missing, or is left over; nothing is written.
"""
import argparse
import json
import pathlib
import sys

DESCRIPTION_LIMIT = 29

# Colours (6-bit levels) in an order in which every power-of-two prefix is a
# good palette by itself: 2 colours black and white, 4 add red and sky blue,
# 8 the other bright hues, 16 darker and mixed ones, 32 a second ring of hues.
COLOURS = [
    (0, 0, 0), (63, 63, 63), (63, 0, 0), (0, 40, 63),
    (63, 63, 0), (0, 48, 0), (63, 0, 63), (63, 32, 0),
    (21, 21, 21), (42, 42, 42), (36, 18, 4), (63, 42, 50),
    (0, 0, 36), (32, 63, 16), (32, 0, 48), (0, 40, 32),
    (48, 0, 16), (16, 63, 63), (48, 48, 32), (16, 24, 8),
    (63, 48, 16), (32, 32, 63), (56, 16, 40), (0, 24, 24),
    (40, 56, 40), (24, 8, 8), (8, 8, 56), (56, 56, 56),
    (40, 24, 63), (32, 40, 0), (63, 20, 20), (12, 36, 12),
]

ORIENTATION_TEXT = {
    0: "as stored",
    3: "turned half a turn",
    5: "turned a quarter clockwise",
    6: "turned a quarter counter-clockwise",
}


def number(value):
    """A count or offset of the facts: an int, or a hexadecimal string."""
    if isinstance(value, int):
        return value
    return int(value, 0)


def numbers(values):
    return " ".join(str(v) for v in values)


def palette_value(colours):
    """A "Palette%d" value as palette saving writes it (without the blanks
    that would trail the last colour)."""
    text = f"{len(colours)} " + "  ".join(f"{r} {g} {b}" for r, g, b in colours)
    return text


def inverted_banks(record):
    """Numbers (from 1) of the driver banks whose ROM region the hardware
    reads with every bit inverted."""
    regions = {r["name"]: r for r in record["regions"]}
    inverted = set()
    for bank in record["driver"]["banks"]:
        layout = record["mame_layouts"][bank["mame_gfx"]]
        if regions[layout["region"]]["invert"]:
            inverted.add(bank["bank"])
    return inverted


def rom_crcs(record):
    """The CRC32 of every ROM file of the record, by file name."""
    crcs = {}
    for rom in record["roms"]:
        crc = int(rom["crc32"], 16)
        if crcs.get(rom["file"], crc) != crc:
            raise ValueError(f"{record['game']}: two CRCs for {rom['file']}")
        crcs[rom["file"]] = crc
    return crcs


def code_runs_text(runs):
    """The codes a bank holds: runs of [first, count], or the facts' own
    words for a pattern ("codes 1, 9, ... 7673 (every 8)")."""
    if isinstance(runs, str):
        return runs[len("codes "):] if runs.startswith("codes ") else runs
    parts = [f"{first}-{first + count - 1}" for first, count in runs]
    return ", ".join(parts)


def driver_text(record):
    game = record["game"]
    drv = record["driver"]
    banks = drv["banks"]
    image = drv["image"]
    inverted = inverted_banks(record)
    crcs = rom_crcs(record)
    description = drv["description"]
    if len(description) > DESCRIPTION_LIMIT:
        raise ValueError(f"{game}: description longer than {DESCRIPTION_LIMIT} characters")
    orientation = drv["orientation"]

    out = []
    out.append(f"# {record['title']}, {record['maker']} {record['year']}.")
    out.append(f"# Written by scripts/make_drivers.py from the record \"{game}\" of the")
    out.append("# real-games facts file: public facts about the hardware (ROM file names,")
    out.append("# sizes and CRC32s, graphics layouts), read from the source of a public")
    source = record["mame_file"].split("/", 2)[-1]
    out.append(f"# arcade emulator ({source} at {record['mame_commit'][:12]}).")
    out.append("# No ROM data comes with Duzuva: put the game's ROM files in a directory")
    out.append(f"# named {game} in one of the ROM path entries.")
    rotation = record["rotation"]
    if drv.get("rotation_folded_into_layouts"):
        out.append(f"# The monitor is mounted {rotation}; the layouts below already turn the")
        out.append("# sprites upright, so Orientation is 0.")
    elif orientation:
        out.append(f"# The monitor is mounted {rotation}: Orientation {orientation} shows the")
        out.append(f"# sprites upright ({ORIENTATION_TEXT[orientation]}).")
    out.append("")
    out.append("[General]")
    out.append(f"Description = {description}")
    out.append("")
    out.append("[Layout]")
    out.append(f"GfxDecodes = {len(banks)}")
    out.append(f"Orientation = {orientation}")

    for index, bank in enumerate(banks, 1):
        if bank["bank"] != index:
            raise ValueError(f"{game}: banks out of order")
        for key, limit in (("xoffsets", bank["width"]), ("yoffsets", bank["height"]),
                           ("planeoffsets", bank["planes"])):
            if len(bank[key]) != limit:
                raise ValueError(f"{game}: bank {index} has {len(bank[key])} {key}")
        out.append("")
        what = (f"{bank['width']}x{bank['height']} pixels, {bank['planes']} "
                f"plane{'s' if bank['planes'] != 1 else ''}, {bank['total']} sprites")
        out.append(f"# Bank {index}: {what}.")
        runs = bank.get("mame_code_runs")
        if runs:
            out.append(f"# Holds the game's sprite codes {code_runs_text(runs)}, in that order.")
        elif bank.get("mame_first_code"):
            first = bank["mame_first_code"]
            out.append(f"# Sprite 0 is the game's code {first}.")
        if bank.get("mame_pen"):
            out.append(f"# A pixel here is one part of the game's 8-bit pen: {bank['mame_pen']}.")
        if index in inverted:
            out.append("# The hardware inverts every bit of this data: pen v shows as")
            out.append(f"# {2 ** bank['planes'] - 1} - v, hence the palette in reverse order.")
        out.append(f"[Decode{index}]")
        out.append(f"width = {bank['width']}")
        out.append(f"height = {bank['height']}")
        out.append(f"total = {bank['total']}")
        out.append(f"planes = {bank['planes']}")
        out.append(f"start = {number(bank['start'])}")
        out.append(f"charincrement = {bank['charincrement']}")
        out.append(f"planeoffsets = {numbers(bank['planeoffsets'])}")
        out.append(f"xoffsets = {numbers(bank['xoffsets'])}")
        out.append(f"yoffsets = {numbers(bank['yoffsets'])}")

    out.append("")
    out.append("# offset, size, file. A negative size is the size minus 2^31: that file")
    out.append("# fills every second byte from its offset.")
    out.append("[GraphicsRoms]")
    for index, rom in enumerate(image, 1):
        size = number(rom["size"])
        if rom["alternate"]:
            size -= 2 ** 31
        out.append(f"Rom{index} = {number(rom['offset'])} {size} {rom['file']}")

    # One palette per plane count, in the order of the plane counts.
    out.append("")
    out.append("[Palette]")
    plane_counts = sorted({bank["planes"] for bank in banks})
    for index, planes in enumerate(plane_counts, 1):
        colours = COLOURS[: 2 ** planes]
        group = [bank["bank"] for bank in banks if bank["planes"] == planes]
        if all(b in inverted for b in group):
            colours = colours[::-1]
        out.append(f"Palette{index} = {palette_value(colours)}")

    out.append("")
    out.append("# The CRC32 of each ROM file, numbered as in [GraphicsRoms]. Opening the")
    out.append("# game tells which files differ from these.")
    out.append("[Crc]")
    for index, rom in enumerate(image, 1):
        out.append(f"Rom{index} = {crcs[rom['file']]:08x}")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("facts", type=pathlib.Path)
    parser.add_argument("--out", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent / "drivers")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()

    records = json.loads(args.facts.read_text())
    wanted = {}
    undescribed = set()
    for record in records:
        if not record.get("driver"):
            undescribed.add(f"{record['game']}.ini")
            continue
        wanted[f"{record['game']}.ini"] = driver_text(record)

    if args.check:
        problems = []
        for name, text in sorted(wanted.items()):
            path = args.out / name
            if not path.exists():
                problems.append(f"{path}: missing")
            elif path.read_text() != text:
                problems.append(f"{path}: differs")
        for path in sorted(args.out.glob("*.ini")):
            if path.name in undescribed:
                problems.append(f"{path}: its record has no driver part (the format cannot describe it)")
            elif path.name not in wanted:
                problems.append(f"{path}: not in the facts")
        for p in problems:
            print(p)
        if problems:
            sys.exit(1)
        print(f"make_drivers: {len(wanted)} driver files up to date")
        return

    args.out.mkdir(parents=True, exist_ok=True)
    for name, text in sorted(wanted.items()):
        (args.out / name).write_text(text)
    print(f"make_drivers: wrote {len(wanted)} driver files to {args.out}")


if __name__ == "__main__":
    main()
