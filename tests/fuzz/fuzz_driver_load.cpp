// The driver reader with ROM loading and decoding: one input is a driver
// file and two ROM files (see support.h). What must hold:
// - a failed load leaves the model empty;
// - the catalogue's reader agrees with the loader on the description;
// - every bank can be made current, and its bitmap is the only one;
// - the fast decoder equals the reference, and storing an unedited bank
//   leaves the ROM image as it was.
#include <sys/stat.h>

#include <allegro.h>

#include <cstring>
#include <vector>

#include "drivers/catalogue.h"
#include "drivers/driver_file.h"
#include "drivers/driver_keys.h"
#include "support.h"
#include "model/game_model.h"
#include "rom/decode.h"
#include "rom/encode.h"

namespace {

// Banks above this many pixels are decoded by the fast form only: the
// reference takes too long for a fuzz run.
constexpr int64_t kReferencePixels = int64_t{1} << 16;

bool Empty(const GameDriverRecord& g) {
    if (g.GameLoaded || !g.GfxBanks.empty() || !g.GfxBanksExtra.empty() || !g.GfxRoms.empty() ||
        !g.GfxRomData.empty() || g.GfxDecodes != 0 || g.GfxRomCount != 0 || !g.Description.empty())
        return false;
    for (int p = 0; p < kPaletteGroups; ++p)
        if (!g.Palettes[p].empty() || g.PaletteCounts[p] != 0) return false;
    return true;
}

bool SamePixels(BITMAP* a, BITMAP* b) {
    if (a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(a->line[y], b->line[y], static_cast<size_t>(a->w)) != 0) return false;
    return true;
}

void CheckBank(GameDriverRecord& game, int bank) {
    GfxBank& b = game.GfxBanks[static_cast<size_t>(bank)];
    for (size_t i = 0; i < game.GfxBanks.size(); ++i)
        fuzz::Check((game.GfxBanks[i].bitmap != nullptr) == (static_cast<int>(i) == bank),
                    "only the current bank has a bitmap");
    const DecodeJob job = BankJob(game, bank);
    if (BankBitmapPixels(b) <= kReferencePixels) {
        BitmapPtr ref(create_bitmap_ex(8, b.bitmap->w, b.bitmap->h));
        fuzz::Check(ref != nullptr, "reference bitmap");
        clear_to_color(ref.get(), kColorBase);
        fuzz::Check(DecodeBankReference(job, game.GfxRomData, ref.get()).ok(), "reference decode");
        fuzz::Check(SamePixels(ref.get(), b.bitmap.get()), "fast decode differs from the reference");
    }
    const std::vector<uint8_t> image = game.GfxRomData;
    fuzz::Check(EncodeBankFast(job, b.bitmap.get(), game.GfxRomData).ok(), "encode of a decoded bank");
    fuzz::Check(game.GfxRomData == image, "storing an unedited bank changed the ROM image");
    MarkBankChanged(b);
    fuzz::Check(SwitchBank(game, bank, bank), "storing the current bank");
    fuzz::Check(game.GfxRomData == image, "a store and decode changed the ROM image");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    mkdir("drivers", 0755);
    mkdir("fz", 0755);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::DriverInput in = fuzz::SplitDriverInput(data, size);
    fuzz::WriteFile("drivers/fz.ini", in.driver);
    fuzz::WriteFile("fz/r1.bin", in.rom1);
    fuzz::WriteFile("fz/r2.bin", in.rom2);

    GameDriverRecord game;
    fuzz::ResetPrompts();
    const bool loaded = LoadGame("drivers/fz.ini", ".", game);

    DriverKeys keys;
    const CatalogueEntry entry = ReadCatalogueEntry("drivers/fz.ini", kTagDrivers, keys);
    const bool badlyFormatted = entry.description == "Badly formatted file.";
    if (!loaded) {
        fuzz::Check(Empty(game), "a failed load left something in the model");
        fuzz::Check(!fuzz::LastError().empty(), "a failed load said nothing");
        // The description is the loader's first check and the catalogue's only one.
        fuzz::Check(badlyFormatted == (fuzz::LastError() == "Can't load .ini driver!"),
                    "catalogue and loader disagree on the description");
        return 0;
    }
    fuzz::Check(game.GameLoaded, "a loaded game is marked loaded");
    fuzz::Check(!badlyFormatted, "the catalogue calls a loadable driver badly formatted");
    fuzz::Check(entry.description.compare(0, game.Description.size(), game.Description) == 0,
                "catalogue and loader read different descriptions");

    CheckBank(game, 0);
    // The other banks, as the bank buttons reach them; a bank whose sprites
    // all begin past the image was refused at load.
    const int banks = static_cast<int>(game.GfxBanks.size());
    for (int i = 1; i < banks && i < 16; ++i) {
        fuzz::Check(SwitchBank(game, i - 1, i), "switching to the next bank");
        CheckBank(game, i);
    }
    ReleaseModel(game);
    return 0;
}
