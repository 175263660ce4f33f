#include "rom/arrangement.h"

#include <algorithm>
#include <cstring>

#include "undo/history.h"

namespace {

constexpr const char* kPresetNames[kArrangePresetCount] = {"Row by row", "16 tiles across", "Columns",
                                                           "2x2 of 8x8", "Konami 8x8 blocks"};

// Bit k of n moved to bit 2k (+ shift): the codes of interleaved blocks.
int32_t Interleaved(int n, int shift) {
    int32_t code = 0;
    for (int k = 0; k < 15; ++k)
        if (n & (1 << k)) code |= int32_t{1} << (2 * k + shift);
    return code;
}

bool Composable(const Arrangement& a, const GfxBank& bank) {
    std::string why;
    return bank.bitmap && ArrangementFits(a, bank, why);
}

}  // namespace

std::vector<int32_t> DefaultColumnCodes(int columns) {
    std::vector<int32_t> codes;
    for (int c = 0; c < columns; ++c) codes.push_back(c);
    return codes;
}

std::vector<int32_t> DefaultRowCodes(int rows, int columns) {
    std::vector<int32_t> codes;
    for (int r = 0; r < rows; ++r) codes.push_back(r * columns);
    return codes;
}

const char* ArrangePresetName(ArrangePreset preset) {
    const int i = static_cast<int>(preset);
    return i >= 0 && i < kArrangePresetCount ? kPresetNames[i] : "";
}

void ApplyArrangePreset(ArrangePreset preset, Arrangement& a) {
    const int C = std::max(a.columns, 0), R = std::max(a.rows, 0);
    a.colcodes.clear();
    a.rowcodes.clear();
    for (int c = 0; c < C; ++c) {
        switch (preset) {
            case ArrangePreset::Columns: a.colcodes.push_back(c * R); break;
            // Blocks of four side by side: 0 1, 4 5, 8 9 ...
            case ArrangePreset::TwoByTwo: a.colcodes.push_back(4 * (c / 2) + c % 2); break;
            case ArrangePreset::Konami: a.colcodes.push_back(Interleaved(c, 0)); break;
            default: a.colcodes.push_back(c); break;
        }
    }
    const int blocksAcross = (C + 1) / 2;
    for (int r = 0; r < R; ++r) {
        switch (preset) {
            case ArrangePreset::SixteenAcross: a.rowcodes.push_back(16 * r); break;
            case ArrangePreset::Columns: a.rowcodes.push_back(r); break;
            case ArrangePreset::TwoByTwo: a.rowcodes.push_back(4 * blocksAcross * (r / 2) + 2 * (r % 2)); break;
            case ArrangePreset::Konami: a.rowcodes.push_back(Interleaved(r, 1)); break;
            default: a.rowcodes.push_back(r * C); break;
        }
    }
}

void SetArrangementName(Arrangement& a, const std::string& name) {
    // Blanks at either end are dropped, as a driver file's values lose them.
    const size_t first = name.find_first_not_of(" \t");
    const std::string trimmed = first == std::string::npos ? "" : name.substr(first);
    a.name = trimmed.substr(0, kMaxArrangementName);
    a.name.erase(a.name.find_last_not_of(" \t") + 1);
}

int64_t ArrangementSprite(const Arrangement& a, int column, int row) {
    return int64_t{a.base} + a.colcodes[static_cast<size_t>(column)] + a.rowcodes[static_cast<size_t>(row)];
}

bool ArrangementCellInBank(const Arrangement& a, const GfxBank& bank, int column, int row) {
    const int64_t n = ArrangementSprite(a, column, row);
    return n >= 0 && n < bank.total;
}

int ArrangementPictureWidth(const Arrangement& a, const GfxBank& bank) {
    return static_cast<int>(std::min<int64_t>(int64_t{a.columns} * bank.width, 1 << 30));
}

int ArrangementPictureHeight(const Arrangement& a, const GfxBank& bank) {
    return static_cast<int>(std::min<int64_t>(int64_t{a.rows} * bank.height, 1 << 30));
}

bool ArrangementFits(const Arrangement& a, const GfxBank& bank, std::string& why) {
    if (a.columns < 1 || a.rows < 1) return why = "Columns and rows must be 1 or more", false;
    if (a.colcodes.size() != static_cast<size_t>(a.columns))
        return why = "Column codes: one number per column", false;
    if (a.rowcodes.size() != static_cast<size_t>(a.rows)) return why = "Row codes: one number per row", false;
    if (bank.width < 1 || bank.height < 1) return why = "The bank has no sprites", false;
    if (int64_t{a.columns} * bank.width > kMaxArrangementSide ||
        int64_t{a.rows} * bank.height > kMaxArrangementSide)
        return why = "Larger than 512 x 512 pixels", false;
    why.clear();
    return true;
}

BitmapPtr ComposeArrangement(const Arrangement& a, const GfxBank& bank) {
    if (!Composable(a, bank)) return nullptr;
    BitmapPtr picture(create_bitmap_ex(8, ArrangementPictureWidth(a, bank), ArrangementPictureHeight(a, bank)));
    if (!picture || !ComposeArrangementInto(a, bank, picture.get())) return nullptr;
    return picture;
}

namespace {

// The x of each cell's sprite in the bank bitmap along row r of the
// arrangement, -1 for a cell outside the bank.
void SpriteColumns(const Arrangement& a, const GfxBank& bank, int r, std::vector<int>& xs) {
    xs.resize(static_cast<size_t>(a.columns));
    for (int c = 0; c < a.columns; ++c) {
        const int64_t n = ArrangementSprite(a, c, r);
        xs[static_cast<size_t>(c)] = n >= 0 && n < bank.total ? static_cast<int>(n) * bank.width : -1;
    }
}

// One line of pixels of a row of cells, picture side `line`, bank side
// `sprites` (one bank bitmap line): each cell's w pixels go from one to the
// other. Widths of 8, 16 and 32 get copies of a fixed size, which the
// compiler turns into a few moves instead of a call for every tile.
template <int W, bool ToPicture>
void CopyCells(const std::vector<int>& xs, int w, uint8_t* line, uint8_t* sprites) {
    const size_t n = W ? static_cast<size_t>(W) : static_cast<size_t>(w);
    for (const int x : xs) {
        if (x >= 0) {
            if (ToPicture)
                std::memcpy(line, sprites + x, n);
            else
                std::memcpy(sprites + x, line, n);
        } else if (ToPicture) {
            std::memset(line, kColorBase, n);
        }
        line += n;
    }
}

template <bool ToPicture>
void CopyLine(const std::vector<int>& xs, int w, uint8_t* line, uint8_t* sprites) {
    switch (w) {
        case 8: CopyCells<8, ToPicture>(xs, w, line, sprites); break;
        case 16: CopyCells<16, ToPicture>(xs, w, line, sprites); break;
        case 32: CopyCells<32, ToPicture>(xs, w, line, sprites); break;
        default: CopyCells<0, ToPicture>(xs, w, line, sprites); break;
    }
}

bool PictureFits(const Arrangement& a, const GfxBank& bank, BITMAP* picture) {
    return picture && Composable(a, bank) && bitmap_color_depth(picture) == 8 &&
           picture->w == ArrangementPictureWidth(a, bank) && picture->h == ArrangementPictureHeight(a, bank);
}

// Every cell between the picture and the bank's bitmap, row by row of
// pixels, so each picture line is gone through in one pass.
template <bool ToPicture>
bool CopyArrangement(const Arrangement& a, const GfxBank& bank, BITMAP* picture) {
    if (!PictureFits(a, bank, picture)) return false;
    const int w = bank.width, h = bank.height;
    BITMAP* sprites = bank.bitmap.get();
    std::vector<int> xs;
    for (int r = 0; r < a.rows; ++r) {
        SpriteColumns(a, bank, r, xs);
        for (int y = 0; y < h; ++y) CopyLine<ToPicture>(xs, w, picture->line[r * h + y], sprites->line[y]);
    }
    return true;
}

}  // namespace

bool ComposeArrangementInto(const Arrangement& a, const GfxBank& bank, BITMAP* picture) {
    return CopyArrangement<true>(a, bank, picture);
}

bool StoreArrangementPixels(const Arrangement& a, BITMAP* picture, GfxBank& bank) {
    return CopyArrangement<false>(a, bank, picture);
}

bool StoreArrangement(const Arrangement& a, BITMAP* picture, GameDriverRecord& game) {
    GfxBank* bank = BankRecord(game, a.bank);
    if (!bank || !PictureFits(a, *bank, picture)) return false;
    // The sprites of the cells inside the bank, each once, in order.
    std::vector<int> sprites;
    for (int r = 0; r < a.rows; ++r)
        for (int c = 0; c < a.columns; ++c)
            if (ArrangementCellInBank(a, *bank, c, r)) sprites.push_back(static_cast<int>(ArrangementSprite(a, c, r)));
    std::sort(sprites.begin(), sprites.end());
    sprites.erase(std::unique(sprites.begin(), sprites.end()), sprites.end());
    UndoStep step(HistoryOf(game));
    for (int n : sprites) step.BankSprite(a.bank, n);
    StoreArrangementPixels(a, picture, *bank);
    // Only those sprites are marked, a run of numbers at a time, so the
    // editor writes just them into the ROM image.
    for (size_t i = 0; i < sprites.size();) {
        size_t j = i + 1;
        while (j < sprites.size() && sprites[j] == sprites[j - 1] + 1) ++j;
        MarkSpritesChanged(*bank, sprites[i], static_cast<int>(j - i));
        i = j;
    }
    return true;
}

bool StoreArrangement(const Arrangement& a, BITMAP* picture) { return StoreArrangement(a, picture, GameDriver); }

Arrangement ArrangementOfRectangle(int bank, int first, int last, int perRow) {
    Arrangement a;
    a.bank = bank;
    if (perRow < 1) perRow = 1;
    const int c0 = std::min(first % perRow, last % perRow), c1 = std::max(first % perRow, last % perRow);
    const int r0 = std::min(first / perRow, last / perRow), r1 = std::max(first / perRow, last / perRow);
    a.base = r0 * perRow + c0;
    a.columns = c1 - c0 + 1;
    a.rows = r1 - r0 + 1;
    a.colcodes = DefaultColumnCodes(a.columns);
    a.rowcodes.clear();
    for (int r = 0; r < a.rows; ++r) a.rowcodes.push_back(r * perRow);
    return a;
}
