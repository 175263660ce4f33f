// The display palette of the run: which palette of the game is shown, and the
// hardware palette entries from 17 up that show it.
#pragma once

#include "drivers/game_model.h"

struct PaletteViewRecord {
    PaletteColor colors[256] = {};
    int count = 2;   // 2^planes of the current bank, 2 without a game
    int base = kColorBase;
};

extern PaletteViewRecord PaletteView;

void ResetPaletteView();
void FreePaletteView();
void PaletteForBank();
int NextPalette();
int PreviousPalette();
