/*
 * Holds the record of the loaded game and the checks around its graphics banks: lookup by index,
 * limits on bitmap size, creation of the bitmap, and tests of ROM ranges against an image. A bank
 * is described in two parallel vectors, and a lookup gives null unless the index lies inside both
 * and below GfxDecodes. Sizes are multiplied in 64 bits, so that large driver values are compared
 * with the limits before anything is narrowed to int.
 */
#include "model/game_model.h"

GameDriverRecord GameDriver;

const PaletteColor DefaultPalette[16] = {
    {0, 0, 0, 0},    {63, 0, 0, 0},   {0, 63, 0, 0},   {0, 0, 63, 0},
    {63, 63, 0, 0},  {63, 0, 63, 0},  {0, 63, 63, 0},  {63, 63, 63, 0},
    {8, 8, 8, 0},    {16, 16, 16, 0}, {24, 24, 24, 0}, {32, 32, 32, 0},
    {40, 40, 40, 0}, {48, 48, 48, 0}, {56, 56, 56, 0}, {63, 63, 63, 0},
};

namespace {

bool HasBank(const GameDriverRecord& game, int index) {
    return index >= 0 && index < game.GfxDecodes &&
           static_cast<size_t>(index) < game.GfxBanks.size() &&
           static_cast<size_t>(index) < game.GfxBanksExtra.size();
}

}  // namespace

GfxBank* BankRecord(GameDriverRecord& game, int index) {
    return HasBank(game, index) ? &game.GfxBanks[static_cast<size_t>(index)] : nullptr;
}

const GfxDecode* LayoutRecord(const GameDriverRecord& game, int index) {
    return HasBank(game, index) ? &game.GfxBanksExtra[static_cast<size_t>(index)] : nullptr;
}

GfxBank* BankRecord(int index) { return BankRecord(GameDriver, index); }
const GfxDecode* LayoutRecord(int index) { return LayoutRecord(GameDriver, index); }

int64_t BankBitmapPixels(const GfxBank& bank) {
    int64_t w = static_cast<int64_t>(bank.width) * bank.total;
    // A bank without sprites still counts as one pixel wide, as a bitmap needs some width.
    if (w < 1) w = 1;
    return w * bank.height;
}

bool BankBitmapFits(const GfxBank& bank) {
    // Refusing a height below 1 also protects the division in NewBankBitmap.
    if (bank.width < 0 || bank.height < 1 || bank.total < 0) return false;
    return BankBitmapPixels(bank) <= kMaxBankPixels;
}

BitmapPtr NewBankBitmap(const GfxBank& bank) {
    if (!BankBitmapFits(bank)) return nullptr;
    // Dividing gives back the width with its minimum of 1 applied: 256 sprites of 8 x 16 make
    // 32768 pixels, so 2048 across.
    const int64_t w = BankBitmapPixels(bank) / bank.height;
    BitmapPtr bmp(create_bitmap_ex(8, static_cast<int>(w), bank.height));
    // create_bitmap_ex leaves the pixels undefined.
    if (bmp) clear_to_color(bmp.get(), kColorBase);
    return bmp;
}

namespace {
SpritesChangedHook g_spritesChanged = nullptr;
}  // namespace

void SetSpritesChangedHook(SpritesChangedHook hook) { g_spritesChanged = hook; }

void MarkSpritesChanged(GfxBank& bank, int first, int count) {
    // Set before the hook runs, so the hook already sees the flag.
    bank.storedInto = true;
    if (g_spritesChanged) g_spritesChanged(bank, first, count);
}

int64_t MaxBankTotal(int32_t width, int32_t height) {
    if (width < 1 || height < 1) return 0;
    return kMaxBankPixels / (int64_t{width} * height);
}

int64_t SpritesInImage(int32_t startBytes, int32_t incrementBits, int64_t imageBytes) {
    const int64_t first = int64_t{startBytes} * 8, bits = imageBytes * 8;
    if (startBytes < 0 || first >= bits) return 0;
    if (incrementBits <= 0) return INT32_MAX;  // every sprite begins at or before the first
    // Counts the sprites whose first bit lies inside the image, even if the last one runs past its
    // end. With start 0, 128 bits apart and 4096 bytes: 32767 / 128 + 1 = 256.
    return (bits - 1 - first) / incrementBits + 1;
}

void MarkBankChanged(int bank) {
    if (GfxBank* b = BankRecord(bank)) MarkBankChanged(*b);
}

bool OrientationSwapsAxes(int orientation) {
    return orientation == 5 || orientation == 6;
}

int64_t RomEntryEnd(const GfxRom& rom) {
    if (rom.size <= 0) return rom.offset;
    // One past the index of the last byte, so the end is exclusive.
    return static_cast<int64_t>(RomEntryIndex(rom, static_cast<uint64_t>(rom.size) - 1)) + 1;
}

bool RomEntryInside(const GfxRom& rom, uint64_t imageSize) {
    // Negative values have to go before the cast to unsigned below. An entry that ends exactly at
    // imageSize is inside.
    if (rom.offset < 0 || rom.size < 0) return false;
    return static_cast<uint64_t>(RomEntryEnd(rom)) <= imageSize;
}
