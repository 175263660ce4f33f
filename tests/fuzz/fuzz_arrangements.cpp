// The arrangements of a driver file: read from any text, and one of them
// kept again under a new name. What must hold:
// - every arrangement read without a problem respects the model's limits
//   (1 to 512 columns and rows, one code per column and row, a bank of the
//   game), so the editor and the batch program take it as it is;
// - keeping one either writes a file that reads back with it, and that the
//   loader reads as well as before, or leaves the file byte for byte as it was.
#include <string>

#include "drivers/driver_arrangements.h"
#include "drivers/driver_file.h"
#include "drivers/driver_keys.h"
#include "support.h"

namespace {

constexpr int kBanks = 3;

bool Loads(const std::string& path) {
    DriverKeys keys;
    if (!keys.Load(path)) return false;
    GameDriverRecord game;
    fuzz::ResetPrompts();
    const bool read = ReadDriverFile(keys, game);
    ReleaseModel(game);
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile("fz.ini", text);
    const std::vector<StoredArrangement> list = ReadArrangements("fz.ini", kBanks);
    const StoredArrangement* usable = nullptr;
    for (const StoredArrangement& s : list) {
        fuzz::Check(s.number >= 1 && s.number <= kMaxArrangements, "a section number out of range");
        fuzz::Check(s.arrangement.name.size() <= kMaxArrangementName, "a name past its limit");
        if (!s.problem.empty()) continue;
        const Arrangement& a = s.arrangement;
        fuzz::Check(a.bank >= 0 && a.bank < kBanks, "a bank the game lacks");
        fuzz::Check(a.columns >= 1 && a.columns <= kMaxArrangementSide && a.rows >= 1 && a.rows <= kMaxArrangementSide,
                    "columns or rows out of range");
        fuzz::Check(a.colcodes.size() == static_cast<size_t>(a.columns) && a.rowcodes.size() == static_cast<size_t>(a.rows),
                    "code lists of another length");
        if (!usable) usable = &s;
    }
    if (!usable) return 0;

    Arrangement kept = usable->arrangement;
    SetArrangementName(kept, "Fuzz kept " + std::to_string(size));
    const bool loadedBefore = Loads("fz.ini");
    int number = 0;
    std::string error;
    if (!SaveArrangementToDriver("fz.ini", kept, kBanks, number, error)) {
        fuzz::Check(!error.empty(), "a refused save said nothing");
        fuzz::Check(fuzz::ReadFile("fz.ini") == text, "a refused save changed the file");
        return 0;
    }
    const std::vector<StoredArrangement> after = ReadArrangements("fz.ini", kBanks);
    const StoredArrangement* back = FindArrangement(after, std::to_string(number));
    fuzz::Check(back && back->problem.empty(), "the kept arrangement does not read back");
    fuzz::Check(back->arrangement.name == kept.name && back->arrangement.base == kept.base &&
                    back->arrangement.colcodes == kept.colcodes && back->arrangement.rowcodes == kept.rowcodes,
                "the kept arrangement reads otherwise");
    if (loadedBefore) fuzz::Check(Loads("fz.ini"), "keeping an arrangement broke the driver for the loader");
    return 0;
}
