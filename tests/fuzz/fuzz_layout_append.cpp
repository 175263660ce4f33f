// Appending a layout to a driver text, and saving palettes into it, through
// the driver writer. The input's first 8 bytes choose the layout, the text
// format and the palette change; the rest is the driver text. What must
// hold, in single-byte and UTF-8 text alike:
// - the text reads back with one layout more and all else as it was, or the
//   append is refused and nothing is given out;
// - a palette save reads back with exactly the palettes saved, or is
//   refused;
// - the writer never touches a line it was not asked to change when the
//   change is refused.
#include <allegro.h>

#include <string>
#include <vector>

#include "drivers/driver_file.h"
#include "drivers/driver_layout_append.h"
#include "drivers/driver_writer.h"
#include "drivers/palette_save.h"
#include "support.h"

namespace {

DriverLayout LayoutFrom(const uint8_t* b) {
    DriverLayout l;
    l.width = 1 + b[0] % 16;
    l.height = 1 + b[1] % 16;
    l.planes = 1 + b[2] % 7;
    l.total = 1 + b[3] % 64;
    l.start = b[4] * 4;
    l.charincrement = 8 * (1 + b[5] % 128);
    for (int p = 0; p < l.planes; ++p) l.planeoffsets.push_back(p);
    for (int x = 0; x < l.width; ++x) l.xoffsets.push_back(x * l.planes);
    for (int y = 0; y < l.height; ++y) l.yoffsets.push_back(y * l.width * l.planes);
    return l;
}

void CheckAppend(const std::string& text, const DriverLayout& layout) {
    DriverKeys before;
    before.Parse(text);
    GameDriverRecord old;
    std::string reason;
    const bool readsNow = ReadBackModel(before, old, reason);
    std::string out = "untouched";
    int number = 0;
    const bool added = AppendLayoutToDriverText(text, layout, out, number, &reason);
    if (!added) {
        fuzz::Check(out == "untouched", "a refused append gave out a text");
        fuzz::Check(!reason.empty(), "a refused append without a reason");
        return;
    }
    fuzz::Check(readsNow, "an append to a text that does not read");
    fuzz::Check(out.size() <= kDriverReadLimit, "an append past the reader's limit");
    DriverKeys after;
    after.Parse(out);
    GameDriverRecord read;
    fuzz::Check(ReadBackModel(after, read, reason), "an appended text does not read");
    fuzz::Check(read.GfxDecodes == old.GfxDecodes + 1, "not one layout more");
    fuzz::Check(number == read.GfxDecodes, "the layout's number is not the count");
    for (int i = 0; i < old.GfxDecodes; ++i)
        fuzz::Check(read.GfxBanksExtra[static_cast<size_t>(i)] == old.GfxBanksExtra[static_cast<size_t>(i)],
                    "an old layout changed");
    fuzz::Check(read.GfxBanksExtra.back() == DecodeOf(layout), "the new layout reads otherwise");
    fuzz::Check(read.GfxRoms == old.GfxRoms, "the ROM list changed");
    fuzz::Check(read.Description == old.Description && read.Orientation == old.Orientation,
                "the game's description or orientation changed");
}

void CheckPalettes(const std::string& text, uint8_t change) {
    DriverKeys before;
    before.Parse(text);
    GameDriverRecord game;
    std::string reason;
    if (!ReadBackModel(before, game, reason)) return;
    // One colour of the first group changed, and a palette added or not.
    for (int p = 0; p < kPaletteGroups; ++p) {
        if (game.PaletteCounts[p] == 0) continue;
        game.Palettes[p][0].g = change & 63;
        if (change & 64) {
            const size_t colors = size_t{1} << p;
            game.Palettes[p].insert(game.Palettes[p].end(), game.Palettes[p].begin(),
                                    game.Palettes[p].begin() + static_cast<long>(colors));
            ++game.PaletteCounts[p];
        }
        break;
    }
    DriverFileEdit edit;
    edit.Parse("x.ini", text);
    const DriverFileEdit::Check check = SetPaletteKeys(edit, game.Palettes, game.PaletteCounts);
    if (!edit.Refusal(check).empty()) return;
    const std::string saved = edit.Text();  // the keys read point into it
    DriverKeys after;
    after.Parse(saved);
    GameDriverRecord read;
    fuzz::Check(ReadBackModel(after, read, reason), "a palette save does not read");
    for (int p = 0; p < kPaletteGroups; ++p) {
        if (!PaletteFitsDriverFile(p)) continue;
        fuzz::Check(read.PaletteCounts[p] == game.PaletteCounts[p], "a palette group's count differs");
        for (size_t c = 0; c < read.Palettes[p].size() && c < game.Palettes[p].size(); ++c)
            fuzz::Check(read.Palettes[p][c].r == game.Palettes[p][c].r && read.Palettes[p][c].g == game.Palettes[p][c].g &&
                            read.Palettes[p][c].b == game.Palettes[p][c].b,
                        "a saved colour differs");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    if (size < 8) return 0;
    const DriverLayout layout = LayoutFrom(data);
    set_uformat(data[6] & 1 ? U_UTF8 : U_ASCII);
    const std::string text(reinterpret_cast<const char*>(data + 8), size - 8);
    CheckAppend(text, layout);
    CheckPalettes(text, data[7]);
    set_uformat(U_ASCII);
    return 0;
}
