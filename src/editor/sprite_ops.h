// The operations on the edit sprite: the one entry ApplySpriteOp through
// which the Sprite menu, the edit grid's keys and its mouse drawing change a
// sprite, the Life step with its generation counter, and the clipboard.
#pragma once

#include <allegro.h>

#include <cstdint>

#include "model/game_model.h"

enum SpriteOp {
    Clear,
    PlotLeft,
    PlotRight,
    FillLeft,
    FillRight,
    PickLeft,
    PickRight,
    FlipVertical,
    FlipHorizontal,
    Rotate90,
    Rotate45,
    RollUp,
    RollDown,
    RollLeft,
    RollRight,
};

// Applies `op` to `sprite` with EditorState's LeftColor and RightColor;
// (x, y) is used by the plots, fills and picks only. Does nothing without a
// sprite, and the plots, fills and picks nothing outside it.
void ApplySpriteOp(SpriteOp op, BITMAP* sprite, int x, int y);

// Life steps taken since the start or the last reset (F11).
extern int32_t LifeGeneration;

// One Life generation of EditSprite with the display palette's colour count
// as the top colour. D_REDRAW after a step; D_O_K when nothing was done.
int LifeStep();

// Prints LifeGeneration with "%07ld " at (261, 4), colour 1 on colour 3,
// with the mouse pointer hidden.
void ShowLifeGeneration();

// The one-sprite clipboard: kept across banks and games, released at
// shutdown by FreeSpriteClipboard.
extern BitmapPtr SpriteClipboard;
void CopySprite();
void PasteSprite();
void FreeSpriteClipboard();

// Sprite menu items: the operation on EditSprite, then D_REDRAW.
int ClearCommand();
int FlipHorizontalCommand();
int FlipVerticalCommand();
int Rotate90Command();
int Rotate45Command();
int RollLeftCommand();
int RollDownCommand();
int RollUpCommand();
int RollRightCommand();
int LifeCommand();
