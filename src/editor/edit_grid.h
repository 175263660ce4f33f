// The enlarged view of EditSprite with its actual-size preview, and the
// drawing modes that decide what a click in it does.
#pragma once

#include <allegro.h>

#include <vector>

#include "model/game_model.h"

// Dialog entry: dp = BitmapPtr* of the sprite shown (null: EditorState's
// EditSprite), dp2 = GridCallback called for every cell a click or drag
// visits (normally GridClicked), dp3 = the grid's state while the dialog
// runs; d1, d2 = screen position of the actual-size preview (-1 in either
// for none).
int EditGrid(int msg, DIALOG* d, int c);

using GridCallback = void (*)(DIALOG* d, int column, int row, int buttons);

// Applies the drawing mode at sprite pixel (column, row) of the grid's
// sprite; bit 2 of `buttons` (the right button) picks the right colour.
void GridClicked(DIALOG* d, int column, int row, int buttons);

// The private message that rebuilds the grid's cell maps.
constexpr int kMsgRebuildMaps = MSG_USER;

// The state of one grid object.
struct EditGridState {
    bool highlight = false;
    bool gridLines = true;
    std::vector<int> columnMap;  // empty: no maps
    std::vector<int> rowMap;
    int mappedWidth = -2;
    int mappedHeight = -2;
};

// Null until the grid's dialog has started (and after it ended).
EditGridState* GridState(const DIALOG* d);

// The sprite column shown by inner pixel column i of an inner area `inner`
// pixels wide for a sprite `side` pixels wide (the same for rows): i / s,
// truncated, with the single-precision scale s = inner / side.
int GridCellOf(int i, int inner, int side);

// Makes `mode` (Paint, FloodFill, Eyedrop) current and shows its pointer;
// the mode in force before becomes PreviousDrawMode. Returns D_O_K.
int SetDrawMode(int mode);
// SetDrawMode for one mode each, as menu items and keys call them.
int PaintMode();
int FloodFillMode();
int EyedropMode();
