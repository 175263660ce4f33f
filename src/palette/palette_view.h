// The display palette of the run: which palette of the game is shown, and the
// hardware palette entries from 17 up that show it.
#pragma once

#include "model/game_model.h"

struct PaletteViewRecord {
    PaletteColor colors[256] = {};  // indexed by screen colour index
    // 2^planes of the current bank; 2 without a game (the default view),
    // 0 between FreePaletteView and the next ResetPaletteView.
    int count = 2;
    int base = kColorBase;
};

extern PaletteViewRecord PaletteView;

// False between FreePaletteView and the next ResetPaletteView: the swatches
// then show no colours.
bool PaletteViewLive();

// Fresh view: ShowPalette(0), then RightColor 17 and LeftColor 18.
void ResetPaletteView();
void FreePaletteView();
// Two colours (20,20,30) and (50,30,30), RightColor 17, LeftColor 18.
void DefaultPaletteView();
// A screen colour limited to the current bank's colours as the view shows
// them: below them the first, above them the last (unchanged without a
// game, when there is no bank to store into).
int ViewColor(int color);
// Palette n of group `planes` of a game into `view`: its count and its
// entries from `base`; a palette the game does not have shows black.
void FillPaletteView(PaletteViewRecord& view, const GameDriverRecord& game, int planes, int n);
// Palette n of the current bank's plane count becomes the view and
// CurrentPalette; the default view without a game. LeftColor and
// RightColor are brought within the view's colours.
void ShowPalette(int n);
// Puts the view's entries 17 .. 16+count into the hardware palette, but only
// when one of them differs from what is there (a palette change costs a
// full-screen redraw on some displays). Returns true when it uploaded.
bool UploadPaletteView();
// ShowPalette(0) when a game is loaded; for a bank of another plane count.
void PaletteForBank();
// Step CurrentPalette within the palettes of the current plane count; D_REDRAW
// after a change, D_O_K at either end (no wrap-around) or without a game.
int NextPalette();
int PreviousPalette();

// The plane count of the current bank's layout, or -1 without a game or
// layouts (or for a bank whose planes do not fit the palette groups).
int CurrentPlanes();
