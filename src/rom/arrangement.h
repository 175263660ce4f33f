// Arrangements: a character made of many sprites of one bank, laid out as
// the hardware lays its tiles out, composed into one picture and stored
// back. The sprite at column c, row r is base + colcodes[c] + rowcodes[r].
// Everything here works on the bank as it is shown (orientation applied)
// and never touches the screen.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/game_model.h"

// A name holds at most this many characters; longer ones are cut where
// they enter (SetArrangementName).
constexpr size_t kMaxArrangementName = 29;
// The composed picture is at most this many pixels wide and high.
constexpr int kMaxArrangementSide = 512;

struct Arrangement {
    int bank = 0;  // index into the game's banks, from 0
    int32_t base = 0;
    int columns = 1;
    int rows = 1;
    std::vector<int32_t> colcodes{0};
    std::vector<int32_t> rowcodes{0};
    std::string name;
};

// The default codes: columns 0 .. C-1, rows 0, C, 2C ...
std::vector<int32_t> DefaultColumnCodes(int columns);
std::vector<int32_t> DefaultRowCodes(int rows, int columns);

// The hardware orders the dialog offers, each for any number of columns
// and rows.
enum class ArrangePreset {
    RowByRow,       // "Row by row": the default codes
    SixteenAcross,  // "16 tiles across": row codes 0, 16, 32 ...
    Columns,        // "Columns": column codes 0, R, 2R ..., row codes 0, 1, 2 ...
    TwoByTwo,       // "2x2 of 8x8": 0 1 / 2 3 in each block of four, blocks row by row
    Konami,         // "Konami 8x8 blocks": column codes 0 1 4 5 16 17 20 21 ...,
                    // row codes 0 2 8 10 32 34 40 42 ... (bits interleaved)
};
constexpr int kArrangePresetCount = 5;
const char* ArrangePresetName(ArrangePreset preset);
// Sets the column and row codes of `a` for its columns and rows.
void ApplyArrangePreset(ArrangePreset preset, Arrangement& a);

// Sets the name: blanks at its ends dropped, cut to kMaxArrangementName
// characters.
void SetArrangementName(Arrangement& a, const std::string& name);

// The sprite number of a cell; may lie outside the bank (or the int range).
int64_t ArrangementSprite(const Arrangement& a, int column, int row);
// Whether the cell's sprite is one of the bank's; other cells are empty:
// drawn hatched, never written.
bool ArrangementCellInBank(const Arrangement& a, const GfxBank& bank, int column, int row);

// Whether `a` can be composed from `bank`: at least one column and row,
// one code per column and per row, and a picture of at most
// kMaxArrangementSide pixels each way. `why` says what is wrong.
bool ArrangementFits(const Arrangement& a, const GfxBank& bank, std::string& why);
// The picture size: columns * width by rows * height.
int ArrangementPictureWidth(const Arrangement& a, const GfxBank& bank);
int ArrangementPictureHeight(const Arrangement& a, const GfxBank& bank);

// The picture of the arrangement from the bank's bitmap, empty cells in
// colour 0 (kColorBase). Null when it does not fit or the bank has no bitmap.
BitmapPtr ComposeArrangement(const Arrangement& a, const GfxBank& bank);
// The same into `picture`, which must be of the arrangement's size.
bool ComposeArrangementInto(const Arrangement& a, const GfxBank& bank, BITMAP* picture);

// The picture's cells go back into the bank's bitmap, empty cells skipped
// (a sprite named by two cells takes the later one, row by row). No undo,
// no mark: the inner step of StoreArrangement, alone for the benchmark.
bool StoreArrangementPixels(const Arrangement& a, BITMAP* picture, GfxBank& bank);

// Stores `picture` into every sprite of the arrangement as one undo step
// and marks those sprites of the bank changed (runs of consecutive numbers
// at a time). The arrangement's bank must be the current one (the only one
// with a bitmap). False, with nothing changed, when the
// bank is not there, has no bitmap, the arrangement does not fit or the
// picture is not of its size.
bool StoreArrangement(const Arrangement& a, BITMAP* picture, GameDriverRecord& game);
bool StoreArrangement(const Arrangement& a, BITMAP* picture);  // on GameDriver

// The arrangement of the rectangle of the bank view between sprites `first`
// and `last` (either corner first), `perRow` sprites to a row of the view:
// base the top-left sprite, the view's own order (row codes perRow apart).
Arrangement ArrangementOfRectangle(int bank, int first, int last, int perRow);
