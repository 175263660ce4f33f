// The codec over the current game: only the current bank's bitmap is live,
// and switching banks writes the old one back into the ROM image before the
// new one is decoded from it.
#include "model/game_model.h"
#include "model/prompts.h"
#include "rom/decode.h"
#include "rom/encode.h"

namespace {

// The bank's record when it exists and has its bitmap.
GfxBank* LiveBank(int bank) {
    GfxBank* b = BankRecord(bank);
    return b && b->bitmap ? b : nullptr;
}

}  // namespace

const char* CodecResult::Reason() const {
    switch (failure) {
        case CodecFailure::None: return "";
        case CodecFailure::NoLayout: return "no such layout";
        case CodecFailure::SpriteSize: return "sprite size out of range";
        case CodecFailure::Planes: return "plane count out of range";
        case CodecFailure::NoBitmap: return "no bank bitmap";
        case CodecFailure::BitmapShape: return "bank bitmap too small";
        case CodecFailure::OutOfMemory: return "out of memory";
    }
    return "unknown failure";
}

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

CodecResult DecodeBank(int bank) {
    if (!BankRecord(bank)) return {CodecFailure::NoLayout};
    GfxBank* b = LiveBank(bank);
    if (!b) return {CodecFailure::NoBitmap};
    CodecResult result = DecodeBankFast(BankJob(bank), GameDriver.GfxRomData, b->bitmap.get());
    if (result) b->storedInto = false;
    return result;
}

CodecResult EncodeBank(int bank) {
    if (!BankRecord(bank)) return {CodecFailure::NoLayout};
    GfxBank* b = LiveBank(bank);
    if (!b) return {CodecFailure::NoBitmap};
    CodecResult result = EncodeBankFast(BankJob(bank), b->bitmap.get(), GameDriver.GfxRomData);
    if (result) b->storedInto = false;
    return result;
}

bool SwitchBank(int storeBank, int showBank) {
    if (storeBank != -1) {
        GfxBank* stored = BankRecord(storeBank);
        if (stored && stored->storedInto) {
            if (CodecResult r = EncodeBank(storeBank); !r) {
                ShowError("Bank %d not stored: %s", storeBank + 1, r.Reason());
                return false;
            }
        }
    }
    if (CodecResult r = DecodeBank(showBank); !r) {
        ShowError("Bank %d not shown: %s", showBank + 1, r.Reason());
        return false;
    }
    return true;
}
