#include "model/game_model.h"

GameDriverRecord GameDriver;

const PaletteColor DefaultPalette[16] = {
    {0, 0, 0, 0},    {63, 0, 0, 0},   {0, 63, 0, 0},   {0, 0, 63, 0},
    {63, 63, 0, 0},  {63, 0, 63, 0},  {0, 63, 63, 0},  {63, 63, 63, 0},
    {8, 8, 8, 0},    {16, 16, 16, 0}, {24, 24, 24, 0}, {32, 32, 32, 0},
    {40, 40, 40, 0}, {48, 48, 48, 0}, {56, 56, 56, 0}, {63, 63, 63, 0},
};

namespace {

bool HasBank(int index) {
    return index >= 0 && index < GameDriver.GfxDecodes &&
           static_cast<size_t>(index) < GameDriver.GfxBanks.size() &&
           static_cast<size_t>(index) < GameDriver.GfxBanksExtra.size();
}

}  // namespace

GfxBank* BankRecord(int index) {
    return HasBank(index) ? &GameDriver.GfxBanks[static_cast<size_t>(index)] : nullptr;
}

const GfxDecode* LayoutRecord(int index) {
    return HasBank(index) ? &GameDriver.GfxBanksExtra[static_cast<size_t>(index)] : nullptr;
}

void MarkBankChanged(int bank) {
    if (GfxBank* b = BankRecord(bank)) MarkBankChanged(*b);
}

bool OrientationSwapsAxes(int orientation) {
    return orientation == 5 || orientation == 6;
}
