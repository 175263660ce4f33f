/*
 * Turns requests to move the view (pages, wheel clicks, a thumb position, a sprite number) into a
 * new `firstShown` for a bank. The commands at the end fetch the current bank through Current,
 * work out a row or a number of rows and pass it to ScrollToRow or ScrollRows, which clamp it and
 * report whether the view moved. Nothing here draws: Moved turns that report into the flag that
 * asks the dialog for a redraw. The row arithmetic divides by `perRow`, so the geometry has to be
 * known first.
 */
#include "editor/bank_scroll.h"

#include <allegro.h>

#include <algorithm>
#include <cstdint>

#include "model/editor_state.h"

namespace {

constexpr int kMaxPerRow = 32;
constexpr int kMaxCellSide = 256;
constexpr int kFastWheelRows = 3;

GfxBank* Current() {
    if (!GameDriver.GameLoaded) return nullptr;
    GfxBank* bank = BankRecord(EditorState.CurrentBank);
    if (!bank) return nullptr;
    EnsureViewGeometry(*bank);
    return bank->perRow > 0 ? bank : nullptr;
}

int Moved(bool moved) { return moved ? D_REDRAW : D_O_K; }

}  // namespace

void SetViewGeometry(GfxBank& bank, int w, int h) {
    if (bank.width < 1 || bank.width > kMaxCellSide || bank.height < 1 || bank.height > kMaxCellSide) {
        bank.perRow = 0;
        bank.rowsShown = 0;
        return;
    }
    // For w = 260, sprites 16 wide give 256 / 16 = 16 to a row; 4 wide would give 64, cut to 32.
    bank.perRow = std::min((w - 4) / bank.width, kMaxPerRow);
    bank.rowsShown = (h - 4) / bank.height;
}

void EnsureViewGeometry(GfxBank& bank) {
    if (bank.perRow <= 0) SetViewGeometry(bank, kBankViewWidth, kBankViewHeight);
}

int BankRows(const GfxBank& bank) {
    if (bank.perRow <= 0 || bank.total <= 0) return 0;
    // Rounds up, so a partial last row counts: 100 sprites at 16 to a row give 115 / 16 = 7 rows.
    return static_cast<int>((int64_t{bank.total} + bank.perRow - 1) / bank.perRow);
}

int TopRow(const GfxBank& bank) { return bank.perRow > 0 ? bank.firstShown / bank.perRow : 0; }

int LastTopRow(const GfxBank& bank) { return std::max(BankRows(bank) - 1, 0); }

int LastPageRow(const GfxBank& bank) {
    return std::max(BankRows(bank) - std::max(bank.rowsShown, 1), 0);
}

bool ScrollToRow(GfxBank& bank, int row) {
    if (bank.perRow <= 0) return false;
    row = std::clamp(row, 0, LastTopRow(bank));
    const int first = row * bank.perRow;
    if (first == bank.firstShown) return false;
    bank.firstShown = first;
    return true;
}

bool ScrollRows(GfxBank& bank, int rows) {
    // In 64 bits: a wheel count times three must not wrap past the ends.
    const int64_t row = int64_t{TopRow(bank)} + rows;
    return ScrollToRow(bank, static_cast<int>(std::clamp<int64_t>(row, 0, LastTopRow(bank))));
}

bool ShowSprite(GfxBank& bank, int n) {
    if (n < 0 || n >= bank.total) return false;
    EnsureViewGeometry(bank);
    bank.selected = n;
    if (bank.perRow <= 0) return true;
    const int row = n / bank.perRow, top = TopRow(bank);
    if (row >= top && row < top + std::max(bank.rowsShown, 1)) return true;
    // With 20 rows, 6 of them shown, a sprite in row 18 brings row 14 to the top and appears on
    // the fifth line.
    ScrollToRow(bank, std::min(row, LastPageRow(bank)));
    return true;
}

ThumbPlace ScrollThumb(int track, int rows, int shown, int top) {
    if (track <= 0) return {};
    if (rows <= shown || rows <= 0) return {0, track};
    int length = static_cast<int>(int64_t{track} * shown / rows);
    length = std::clamp(length, std::min(kMinThumb, track), track);
    const int lastPage = rows - shown;
    top = std::clamp(top, 0, lastPage);
    const int room = track - length;
    // Adding half the divisor rounds to the nearest pixel. Track 100, 20 rows, 5 shown, top 3:
    // length 25, room 75, last page 15, so the thumb's top is (225 + 7) / 15 = 15. RowForThumb
    // turns 15 back into (225 + 37) / 75 = row 3.
    return {static_cast<int>((int64_t{room} * top + lastPage / 2) / lastPage), length};
}

int RowForThumb(int track, int thumbLength, int thumbTop, int lastPageRow) {
    const int room = track - thumbLength;
    if (room <= 0 || lastPageRow <= 0) return 0;
    thumbTop = std::clamp(thumbTop, 0, room);
    return static_cast<int>((int64_t{thumbTop} * lastPageRow + room / 2) / room);
}

int PageForward() {
    GfxBank* bank = Current();
    return bank ? Moved(ScrollRows(*bank, std::max(bank->rowsShown, 1))) : D_O_K;
}

int PageBack() {
    GfxBank* bank = Current();
    return bank ? Moved(ScrollRows(*bank, -std::max(bank->rowsShown, 1))) : D_O_K;
}

int LastRow() {
    GfxBank* bank = Current();
    return bank ? Moved(ScrollToRow(*bank, LastPageRow(*bank))) : D_O_K;
}

int WheelRows(int clicks, bool fast) {
    GfxBank* bank = Current();
    if (!bank || clicks == 0) return D_O_K;
    const int64_t rows = int64_t{-clicks} * (fast ? kFastWheelRows : 1);
    // The limit keeps the narrowing to int from wrapping; ScrollRows then clamps to the bank's
    // real rows.
    return Moved(ScrollRows(*bank, static_cast<int>(std::clamp<int64_t>(rows, -(1 << 30), 1 << 30))));
}
