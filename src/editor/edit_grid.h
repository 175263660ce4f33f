// The enlarged view of EditSprite with its actual-size preview, and the
// drawing modes that decide what a click in it does.
#pragma once

#include <allegro.h>

// Dialog entry: d1, d2 = screen position of the actual-size preview (-1 in
// either for none). Shows EditorState.EditSprite.
int EditGrid(int msg, DIALOG* d, int c);

// The sprite column shown by inner pixel column i of an inner area `inner`
// pixels wide for a sprite `side` pixels wide (the same for rows).
int GridCellOf(int i, int inner, int side);

// Makes `mode` (Paint, FloodFill, Eyedrop) current and shows its pointer;
// the mode in force before becomes PreviousDrawMode. Returns D_O_K.
int SetDrawMode(int mode);
// SetDrawMode for one mode each, as menu items and keys call them.
int PaintMode();
int FloodFillMode();
int EyedropMode();
