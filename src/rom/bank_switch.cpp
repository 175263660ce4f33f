// The codec over the current game: only the current bank's bitmap is live,
// and switching banks writes the old one back into the ROM image before the
// new one is decoded from it.
#include "drivers/game_model.h"
#include "rom/decode.h"
#include "rom/encode.h"

namespace {

// The bank's record and its bitmap, or null when the bank does not exist.
GfxBank* LiveBank(int bank) {
    if (bank < 0 || bank >= GameDriver.GfxDecodes) return nullptr;
    if (static_cast<size_t>(bank) >= GameDriver.GfxBanks.size() ||
        static_cast<size_t>(bank) >= GameDriver.GfxBanksExtra.size())
        return nullptr;
    GfxBank& b = GameDriver.GfxBanks[bank];
    return b.bitmap ? &b : nullptr;
}

}  // namespace

int TestRomBit(int64_t n) {
    return TestRomBit(std::span<const uint8_t>(GameDriver.GfxRomData), n);
}

DecodeJob BankJob(int bank) {
    DecodeJob job;
    if (bank < 0 || bank >= GameDriver.GfxDecodes) return job;
    if (static_cast<size_t>(bank) >= GameDriver.GfxBanks.size() ||
        static_cast<size_t>(bank) >= GameDriver.GfxBanksExtra.size())
        return job;
    const GfxBank& b = GameDriver.GfxBanks[bank];
    job.layout = &GameDriver.GfxBanksExtra[bank];
    job.orientation = GameDriver.Orientation;
    job.width = LayoutWidth(b, job.orientation);
    job.height = LayoutHeight(b, job.orientation);
    job.total = b.total;
    return job;
}

void DecodeBank(int bank) {
    GfxBank* b = LiveBank(bank);
    if (!b) return;
    DecodeBankFast(BankJob(bank), GameDriver.GfxRomData, b->bitmap.get());
}

void EncodeBank(int bank) {
    GfxBank* b = LiveBank(bank);
    if (!b) return;
    EncodeBankFast(BankJob(bank), b->bitmap.get(), GameDriver.GfxRomData);
}

void SwitchBank(int storeBank, int showBank) {
    if (storeBank != -1) EncodeBank(storeBank);
    DecodeBank(showBank);
}
