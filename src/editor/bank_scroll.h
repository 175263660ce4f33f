// Moving the bank view through a bank: by rows, by the rows the view shows,
// to either end, to a given row or sprite, and the scroll bar's thumb. The
// view always starts on a whole row (`firstShown` is a multiple of
// `perRow`), and its top row goes at most to the bank's last row, as the
// one-row keys allow.
#pragma once

#include "model/game_model.h"

// The size of the main screen's bank view, whose drawing sets `perRow` and
// `rowsShown`; before the first drawing the navigation takes them from it.
constexpr int kBankViewWidth = 260;
constexpr int kBankViewHeight = 100;

// Sets `perRow` and `rowsShown` as a view of w by h pixels shows the bank:
// (w - 4) / width sprites to a row, at most 32, and (h - 4) / height rows.
// Both 0 for a sprite size the view cannot show.
void SetViewGeometry(GfxBank& bank, int w, int h);
// The same with the main screen's view size, when the bank has not been
// drawn yet (`perRow` still 0).
void EnsureViewGeometry(GfxBank& bank);

// Rows of the bank (the last may be partial); 0 before the geometry is known.
int BankRows(const GfxBank& bank);
// The row at the top of the view.
int TopRow(const GfxBank& bank);
// The last row that can come to the top (the bank's last row).
int LastTopRow(const GfxBank& bank);
// The top row at which the view shows the bank's last row at its bottom
// (0 when the whole bank fits).
int LastPageRow(const GfxBank& bank);

// Puts `row` (clamped to 0 .. LastTopRow) at the top. True when the view moved.
bool ScrollToRow(GfxBank& bank, int row);
// Moves the top row by `rows` (negative: toward the first sprite), clamped.
bool ScrollRows(GfxBank& bank, int rows);
// Selects sprite n and, when its row is not in view, scrolls so that its row
// is the top row, but no further than the last page. False (nothing
// changed) when n is no sprite of the bank.
bool ShowSprite(GfxBank& bank, int n);

// The scroll bar's thumb in a track of `track` pixels: its top (from the
// track's top) and its length, for a bank of `rows` rows of which `shown`
// are in view from row `top`. The thumb stands for the rows in view, at
// least kMinThumb pixels long; a bank that fits fills the track.
constexpr int kMinThumb = 6;
struct ThumbPlace {
    int top = 0;
    int length = 0;
};
ThumbPlace ScrollThumb(int track, int rows, int shown, int top);
// The other way: the top row for a thumb whose top is at `thumbTop`, in a
// bar whose top rows run from 0 to `lastPageRow`. Rounded to the nearest row.
int RowForThumb(int track, int thumbLength, int thumbTop, int lastPageRow);

// The main screen's commands on the current bank. Each returns D_REDRAW when
// the view moved, D_O_K otherwise (also without a game).
int PageForward();  // Shift+Page Up: forward by the rows in view
int PageBack();     // Shift+Page Down
int LastRow();      // End: the last row at the bottom of the view
// The mouse wheel: `clicks` toward the first sprite for a positive count
// (the wheel turned away from the user), three rows a click with `fast`.
int WheelRows(int clicks, bool fast);
