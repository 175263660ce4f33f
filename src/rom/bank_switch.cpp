// The codec over the current game: only the current bank's bitmap is live,
// and switching banks writes the old one back into the ROM image before the
// new one is decoded from it.
#include "model/game_model.h"
#include "rom/decode.h"
#include "rom/encode.h"

namespace {

// The bank's record when it exists and has its bitmap.
GfxBank* LiveBank(int bank) {
    GfxBank* b = BankRecord(bank);
    return b && b->bitmap ? b : nullptr;
}

}  // namespace

int TestRomBit(int64_t n) {
    return TestRomBit(std::span<const uint8_t>(GameDriver.GfxRomData), n);
}

DecodeJob BankJob(int bank) {
    DecodeJob job;
    const GfxBank* b = BankRecord(bank);
    if (!b) return job;
    job.layout = LayoutRecord(bank);
    job.orientation = GameDriver.Orientation;
    job.width = LayoutWidth(*b, job.orientation);
    job.height = LayoutHeight(*b, job.orientation);
    job.total = b->total;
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
