// Where the bytes of a sprite live: the ROM file and file offset of a byte of
// the ROM image, the first byte of a sprite as its layout places it, the
// sprite that holds a byte, and the "Go to" text that names a sprite by its
// number or by a ROM file and an offset in it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/game_model.h"

// A byte of a ROM file: entry `rom` of GfxRoms, byte `fileOffset` of its file.
struct RomPlace {
    int rom = -1;
    int64_t fileOffset = 0;
};

// The index in the ROM image of byte j of the file of `rom`: offset + j, or
// offset + 2j for an alternate-byte entry.
int64_t ImageIndexOf(const GfxRom& rom, int64_t j);
// The entry that placed image byte `index` there (of entries that cover the
// same byte the later one wins, as loading does). False when none covers it.
bool RomPlaceOfByte(const GameDriverRecord& game, int64_t index, RomPlace& place);

// The lowest bit address that sprite n of bank `bank` reads: the layout's
// start, n increments, and the smallest plane, column and row offsets.
int64_t SpriteFirstBit(const GameDriverRecord& game, int bank, int n);
// The sprite of bank `bank` whose bits begin at or before image byte `index`
// and end after it: by the sprite's first bit, and failing that by each
// plane's (a layout whose planes lie far apart). -1 when none.
int SpriteHoldingByte(const GameDriverRecord& game, int bank, int64_t index);

// "spr.c3 0x1F400" for sprite n of bank `bank`: the file and offset of its
// first byte; empty when no entry holds that byte.
std::string SpritePlaceFile(const GameDriverRecord& game, int bank, int n);
std::string SpritePlaceOffset(const GameDriverRecord& game, int bank, int n);

// A whole number as typed: decimal digits, or 0x with hexadecimal digits;
// blanks around it allowed. False for anything else and past 2^62.
bool ParseTypedNumber(std::string_view text, int64_t& value);

// What a "Go to" text names: sprite `sprite` of bank `bank`, or, when
// `bank` is -1, the two lines that say why nothing is.
struct GoToTarget {
    int bank = -1;
    int sprite = -1;
    std::string line1, line2;
};
// A sprite number (decimal or 0x) of the bank `current`, or a ROM file name
// with an offset in its file ("spr.c3 0x1F400"; only the name means offset
// 0): the sprite that holds that byte, in the current bank when one of its
// sprites does, else in the first bank that has it.
GoToTarget ParseGoTo(const GameDriverRecord& game, int current, std::string_view text);
