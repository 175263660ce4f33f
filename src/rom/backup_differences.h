// Where the ROM files as saved differ from their backups, and which sprites
// of a bank read those bytes: the bank view marks them.
#pragma once

#include <vector>

#include "model/game_model.h"

// The runs of image bytes where a ROM file's bytes, as the image holds them
// (equal to the files just after loading or saving), differ from its backup
// file. An entry without a backup (never saved) has none; of entries that
// place the same byte the later one counts, as loading does.
std::vector<ImageRange> FindBackupDifferences(const GameDriverRecord& game);
// The same into game.ChangedFromBackups.
void UpdateBackupDifferences(GameDriverRecord& game);

// The bits a bank's sprites read, worked out once for many sprites: sprite
// n reads, for each plane p, the bits from base(n) + low[p] to base(n) +
// high[p], base(n) being start * 8 + n * charincrement.
struct BankReach {
    int64_t start = 0, increment = 0;
    int planes = 0;
    int64_t low[kMaxPlaneOffsets] = {}, high[kMaxPlaneOffsets] = {};
};
// False for no such bank.
bool ReachOfBank(const GameDriverRecord& game, int bank, BankReach& reach);

// Whether sprite n reads a byte of one of `ranges` (sorted, as
// FindBackupDifferences gives them).
bool SpriteReadsRanges(const BankReach& reach, int n, const std::vector<ImageRange>& ranges);
bool SpriteReadsRanges(const GameDriverRecord& game, int bank, int n, const std::vector<ImageRange>& ranges);
// Whether any of the sprites first to last (first <= last) may read one:
// false means none does, so a view can skip them all.
bool SpritesMayReadRanges(const BankReach& reach, int first, int last, const std::vector<ImageRange>& ranges);
