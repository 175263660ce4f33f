// The editing state shared by the main screen, the edit grid, the sprite
// operations, the palettes and the import and export commands.
#pragma once

#include "model/game_model.h"

enum DrawModeKind { Paint = 0, FloodFill = 1, Eyedrop = 2 };

struct EditorStateRecord {
    BitmapPtr EditSprite;       // the working copy of one sprite
    int LeftColor = 18;         // screen colour of the left mouse button
    int RightColor = 17;        // screen colour of the right mouse button
    int DrawMode = Paint;
    int PreviousDrawMode = Paint;
    int CurrentBank = 0;
    GfxBank* ViewBank = nullptr;  // the bank shown, none without a game
    int CurrentPalette = 0;
};

extern EditorStateRecord EditorState;

// Replaces EditSprite by a new w x h bitmap cleared to colour 17.
void ResetEditSprite(int w, int h);
