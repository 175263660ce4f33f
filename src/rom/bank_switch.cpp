// The codec over a game: only the current bank has a bitmap. Switching
// banks makes the new bank's bitmap, writes the old one back into the ROM
// image when something was stored into it, releases it, and decodes the
// new bank from the image.
#include "rom/bank_switch.h"

#include "model/game_model.h"
#include "model/prompts.h"
#include "rom/encode.h"
#include "rom/image_edits.h"

DecodeJob BankJob(const GameDriverRecord& game, int bank) {
    DecodeJob job;
    const GfxBank* b = BankRecord(const_cast<GameDriverRecord&>(game), bank);
    if (!b) return job;
    job.layout = LayoutRecord(game, bank);
    job.orientation = game.Orientation;
    job.width = LayoutWidth(*b, job.orientation);
    job.height = LayoutHeight(*b, job.orientation);
    job.total = b->total;
    return job;
}

CodecResult DecodeBank(GameDriverRecord& game, int bank) {
    GfxBank* b = BankRecord(game, bank);
    if (!b) return {CodecFailure::NoLayout};
    if (!b->bitmap) return {CodecFailure::NoBitmap};
    CodecResult result = DecodeBankFast(BankJob(game, bank), game.GfxRomData, b->bitmap.get());
    if (result) b->storedInto = false;
    return result;
}

CodecResult EncodeBank(GameDriverRecord& game, int bank) {
    GfxBank* b = BankRecord(game, bank);
    if (!b) return {CodecFailure::NoLayout};
    if (!b->bitmap) return {CodecFailure::NoBitmap};
    CodecResult result = EncodeSpritesIntoImage(game, bank, 0, b->total);
    if (result) b->storedInto = false;
    return result;
}

bool SwitchBank(GameDriverRecord& game, int storeBank, int showBank) {
    GfxBank* shown = BankRecord(game, showBank);
    if (!shown) {
        ShowError("Bank %d not shown: %s", showBank + 1, CodecResult{CodecFailure::NoLayout}.Reason());
        return false;
    }
    // The new bank's bitmap comes first: when it cannot be made, the old
    // bank stays current, bitmap and edits and all.
    if (!shown->bitmap) {
        shown->bitmap = NewBankBitmap(*shown);
        if (!shown->bitmap) {
            ShowError("CreateBitmap failed");
            return false;
        }
    }
    GfxBank* stored = storeBank == -1 ? nullptr : BankRecord(game, storeBank);
    if (stored && stored->bitmap && stored->storedInto) {
        if (CodecResult r = EncodeBank(game, storeBank); !r) {
            if (stored != shown) shown->bitmap.reset();
            ShowError("Bank %d not stored: %s", storeBank + 1, r.Reason());
            return false;
        }
    }
    if (CodecResult r = DecodeBank(game, showBank); !r) {
        // The old bank is stored by now; it stays the one with a bitmap.
        if (stored != shown) shown->bitmap.reset();
        ShowError("Bank %d not shown: %s", showBank + 1, r.Reason());
        return false;
    }
    // Only the current bank keeps a bitmap.
    for (GfxBank& bank : game.GfxBanks)
        if (&bank != shown) bank.bitmap.reset();
    return true;
}

bool SwitchBank(int storeBank, int showBank) { return SwitchBank(GameDriver, storeBank, showBank); }
