/*
 * Compares the ROM image with the backup files byte by byte and keeps the differences as sorted,
 * separate runs of image indexes. The sprite queries turn a bank's layout into one bit span per
 * plane, move it to the sprite's position and look for a run that overlaps it. The runs must stay
 * sorted, since the lookup is a binary search.
 */
#include "rom/backup_differences.h"

#include <algorithm>

#include "model/plain_files.h"
#include "rom/backups.h"
#include "rom/rom_places.h"

namespace {

// Needs indexes in ascending order without repeats: 4, 5, 6, 9 become the runs 4-6 and 9-9.
void Add(std::vector<ImageRange>& ranges, int64_t index) {
    if (!ranges.empty() && ranges.back().last + 1 == index) {
        ranges.back().last = index;
        return;
    }
    ranges.push_back({index, index});
}

// Whether a byte from `first` to `last` falls in one of the sorted ranges.
bool Touches(const std::vector<ImageRange>& ranges, int64_t first, int64_t last) {
    // The first run ending at or after `first` decides, as later ones start further on. With runs
    // 4-6 and 10-12, bytes 7 to 9 find 10-12, which starts too late.
    auto it = std::lower_bound(ranges.begin(), ranges.end(), first,
                               [](const ImageRange& r, int64_t at) { return r.last < at; });
    return it != ranges.end() && it->first <= last;
}

}  // namespace

std::vector<ImageRange> FindBackupDifferences(const GameDriverRecord& game) {
    std::vector<int64_t> differing;
    const std::vector<uint8_t>& image = game.GfxRomData;
    for (size_t i = 0; i < game.GfxRoms.size(); ++i) {
        const GfxRom& rom = game.GfxRoms[i];
        std::vector<uint8_t> backup;
        if (!ReadWholeFile(BackupFilePath(game, rom.name), backup)) continue;
        // Only bytes that both have are compared, so a difference in length alone gives no run.
        const int64_t n = std::min<int64_t>(rom.size, static_cast<int64_t>(backup.size()));
        for (int64_t j = 0; j < n; ++j) {
            const int64_t at = ImageIndexOf(rom, j);
            if (at < 0 || at >= static_cast<int64_t>(image.size()) || image[static_cast<size_t>(at)] == backup[static_cast<size_t>(j)])
                continue;
            // A byte a later entry placed is that entry's to compare.
            RomPlace place;
            if (RomPlaceOfByte(game, at, place) && place.rom == static_cast<int>(i)) differing.push_back(at);
        }
    }
    // Add joins neighbours only when they arrive in order, and entries need not follow one another
    // in the image.
    std::sort(differing.begin(), differing.end());
    differing.erase(std::unique(differing.begin(), differing.end()), differing.end());
    std::vector<ImageRange> ranges;
    for (int64_t at : differing) Add(ranges, at);
    return ranges;
}

void UpdateBackupDifferences(GameDriverRecord& game) { game.ChangedFromBackups = FindBackupDifferences(game); }

bool ReachOfBank(const GameDriverRecord& game, int bank, BankReach& reach) {
    if (bank < 0 || static_cast<size_t>(bank) >= game.GfxBanksExtra.size() ||
        static_cast<size_t>(bank) >= game.GfxBanks.size())
        return false;
    const GfxDecode& l = game.GfxBanksExtra[static_cast<size_t>(bank)];
    const GfxBank& b = game.GfxBanks[static_cast<size_t>(bank)];
    // The lower limit of 1 keeps the offset ranges non-empty, so the minmax results can be
    // dereferenced.
    const int w = std::clamp(LayoutWidth(b, game.Orientation), 1, kMaxSpriteSide);
    const int h = std::clamp(LayoutHeight(b, game.Orientation), 1, kMaxSpriteSide);
    const auto [xl, xh] = std::minmax_element(l.xoffsets, l.xoffsets + w);
    const auto [yl, yh] = std::minmax_element(l.yoffsets, l.yoffsets + h);
    reach.start = int64_t{l.start} * 8;
    reach.increment = l.charincrement;
    reach.planes = std::clamp(l.planes, 1, kMaxPlaneOffsets);
    for (int p = 0; p < reach.planes; ++p) {
        // With plane offset 4, x offsets 0 to 7 and y offsets 0 to 56, the span is bits 4 to 67.
        reach.low[p] = int64_t{l.planeoffsets[p]} + *xl + *yl;
        reach.high[p] = int64_t{l.planeoffsets[p]} + *xh + *yh;
    }
    return true;
}

bool SpriteReadsRanges(const BankReach& reach, int n, const std::vector<ImageRange>& ranges) {
    const int64_t base = reach.start + int64_t{n} * reach.increment;
    for (int p = 0; p < reach.planes; ++p) {
        const int64_t low = base + reach.low[p], high = base + reach.high[p];
        // A span wholly before the image is skipped; one starting before it is cut to bit 0. Bits
        // 60 to 67 become bytes 7 to 8.
        if (high >= 0 && Touches(ranges, std::max<int64_t>(low, 0) / 8, high / 8)) return true;
    }
    return false;
}

bool SpriteReadsRanges(const GameDriverRecord& game, int bank, int n, const std::vector<ImageRange>& ranges) {
    BankReach reach;
    return !ranges.empty() && ReachOfBank(game, bank, reach) && SpriteReadsRanges(reach, n, ranges);
}

bool SpritesMayReadRanges(const BankReach& reach, int first, int last, const std::vector<ImageRange>& ranges) {
    if (ranges.empty()) return false;
    // With a negative increment the last sprite lies lowest, so the two ends are put in order.
    const int64_t a = reach.start + int64_t{first} * reach.increment, b = reach.start + int64_t{last} * reach.increment;
    const int64_t from = std::min(a, b), to = std::max(a, b);
    // One span covers all planes of all the sprites: with increment 512 and reach 0 to 511,
    // sprites 2 to 4 give bits 1024 to 2559, bytes 128 to 319.
    int64_t low = INT64_MAX, high = INT64_MIN;
    for (int p = 0; p < reach.planes; ++p) {
        low = std::min(low, reach.low[p]);
        high = std::max(high, reach.high[p]);
    }
    if (to + high < 0) return false;
    return Touches(ranges, std::max<int64_t>(from + low, 0) / 8, (to + high) / 8);
}
