// The driver reader with ROM loading and decoding: one input is a driver
// file and two ROM files (see support.h). What must hold:
// - a failed load leaves the model empty;
// - the catalogue's reader agrees with the loader on the description;
// - every bank can be made current, and its bitmap is the only one;
// - the fast decoder and encoder equal the reference ones, and storing an
//   unedited bank leaves the ROM image as it was.
#include <sys/stat.h>

#include <allegro.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "drivers/catalogue.h"
#include "drivers/driver_file.h"
#include "drivers/driver_keys.h"
#include "support.h"
#include "model/game_model.h"
#include "rom/bank_switch.h"
#include "rom/encode.h"

namespace {

// The reference codec takes one bit test per pixel and plane: it is compared
// with the fast one on at most this many pixels of a bank, its first sprites.
constexpr int64_t kReferencePixels = int64_t{1} << 16;

// The program takes banks of up to kMaxBankPixels; decoding one that large
// is linear but takes tens of seconds with the fuzzer's instrumentation,
// which would read as a time-out. Inputs with a bank larger than this are
// left to the unit tests of the limits.
constexpr int64_t kFuzzBankPixels = int64_t{1} << 22;

bool HasHugeBank(const char* path) {
    DriverKeys keys;
    keys.Load(path);
    GameDriverRecord probe;
    const bool read = ReadDriverFile(keys, probe);
    bool huge = false;
    if (read)
        for (const GfxBank& bank : probe.GfxBanks) huge = huge || BankBitmapPixels(bank) > kFuzzBankPixels;
    ReleaseModel(probe);
    return huge;
}

bool Empty(const GameDriverRecord& g) {
    if (g.GameLoaded || !g.GfxBanks.empty() || !g.GfxBanksExtra.empty() || !g.GfxRoms.empty() ||
        !g.GfxRomData.empty() || g.GfxDecodes != 0 || g.GfxRomCount != 0 || !g.Description.empty())
        return false;
    for (int p = 0; p < kPaletteGroups; ++p)
        if (!g.Palettes[p].empty() || g.PaletteCounts[p] != 0) return false;
    return true;
}

bool SamePixels(BITMAP* a, BITMAP* b, int w, int h) {
    for (int y = 0; y < h; ++y)
        if (std::memcmp(a->line[y], b->line[y], static_cast<size_t>(w)) != 0) return false;
    return true;
}

// The bank's job cut to the sprites the reference looks at, and the width
// of their pixels in the bank bitmap.
DecodeJob ReferenceJob(const GameDriverRecord& game, int bank, int& width) {
    DecodeJob job = BankJob(game, bank);
    const GfxBank& b = game.GfxBanks[static_cast<size_t>(bank)];
    const int64_t sprite = std::max<int64_t>(1, int64_t{b.width} * b.height);
    job.total = static_cast<int>(std::min<int64_t>(job.total, kReferencePixels / sprite));
    width = job.total * b.width;
    return job;
}

// Both encoders write the same image from the same pixels, edited ones too:
// every colour of the bank and values outside it, taken from the input.
void CheckEncoders(const GameDriverRecord& game, int bank, const uint8_t* data, size_t size) {
    int width = 0;
    const DecodeJob job = ReferenceJob(game, bank, width);
    const GfxBank& b = game.GfxBanks[static_cast<size_t>(bank)];
    if (job.total <= 0 || !job.layout) return;
    BitmapPtr edited(create_bitmap_ex(8, width, b.height));
    fuzz::Check(edited != nullptr, "edited bitmap");
    const int colors = 1 << job.layout->planes;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            const uint8_t v = size ? data[i % size] : 0;
            edited->line[y][x] = static_cast<uint8_t>(v % 8 == 7 ? v : kColorBase + v % colors);
        }
    std::vector<uint8_t> byFast = game.GfxRomData, byReference = game.GfxRomData;
    const CodecResult fast = EncodeBankFast(job, edited.get(), byFast);
    const CodecResult reference = EncodeBankReference(job, edited.get(), byReference);
    fuzz::Check(fast.failure == reference.failure, "the encoders disagree on success");
    fuzz::Check(byFast == byReference, "fast encode differs from the reference");
}

void CheckBank(GameDriverRecord& game, int bank, const uint8_t* data, size_t size) {
    GfxBank& b = game.GfxBanks[static_cast<size_t>(bank)];
    for (size_t i = 0; i < game.GfxBanks.size(); ++i)
        fuzz::Check((game.GfxBanks[i].bitmap != nullptr) == (static_cast<int>(i) == bank),
                    "only the current bank has a bitmap");
    const DecodeJob job = BankJob(game, bank);
    int width = 0;
    const DecodeJob cut = ReferenceJob(game, bank, width);
    if (cut.total > 0) {
        BitmapPtr ref(create_bitmap_ex(8, width, b.height));
        fuzz::Check(ref != nullptr, "reference bitmap");
        clear_to_color(ref.get(), kColorBase);
        fuzz::Check(DecodeBankReference(cut, game.GfxRomData, ref.get()).ok(), "reference decode");
        fuzz::Check(SamePixels(ref.get(), b.bitmap.get(), width, b.height),
                    "fast decode differs from the reference");
    }
    const std::vector<uint8_t> image = game.GfxRomData;
    fuzz::Check(EncodeBankFast(job, b.bitmap.get(), game.GfxRomData).ok(), "encode of a decoded bank");
    fuzz::Check(game.GfxRomData == image, "storing an unedited bank changed the ROM image");
    std::vector<uint8_t> byReference = image;
    fuzz::Check(EncodeBankReference(job, b.bitmap.get(), byReference).ok(), "reference encode");
    fuzz::Check(byReference == image, "storing an unedited bank changed the ROM image (reference)");
    MarkBankChanged(b);
    fuzz::Check(SwitchBank(game, bank, bank), "storing the current bank");
    fuzz::Check(game.GfxRomData == image, "a store and decode changed the ROM image");
    CheckEncoders(game, bank, data, size);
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

    fuzz::ResetPrompts();
    if (HasHugeBank("drivers/fz.ini")) return 0;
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

    CheckBank(game, 0, data, size);
    // The other banks, as the bank buttons reach them; a bank whose sprites
    // all begin past the image was refused at load.
    const int banks = static_cast<int>(game.GfxBanks.size());
    for (int i = 1; i < banks && i < 16; ++i) {
        fuzz::Check(SwitchBank(game, i - 1, i), "switching to the next bank");
        CheckBank(game, i, data, size);
    }
    ReleaseModel(game);
    return 0;
}
