// The arrangement editor: an arrangement's composed picture, edited as one
// picture across its tile edges (paint with both buttons, flood fill,
// eyedrop), stored back into every tile at once by Accept, dropped by
// Escape. The editing itself (ArrangementEdit and the functions on it) works
// without a screen; the dialog shows it.
#pragma once

#include <allegro.h>

#include <memory>
#include <string>
#include <vector>

#include "model/game_model.h"
#include "rom/arrangement.h"

// The editor's own steps back (Ctrl+Z), each a whole picture.
constexpr size_t kArrangementUndoDepth = 32;

struct ArrangementEdit {
    Arrangement arrangement;
    BitmapPtr picture;         // composed, screen colours from kColorBase up
    int cellW = 0, cellH = 0;  // the bank's sprite size
    int total = 0;             // sprites of the bank
    std::vector<uint8_t> inBank;  // per cell, row by row: 1 for a sprite of the bank
    std::vector<BitmapPtr> undo;  // pictures before each change, oldest first
    bool changed = false;         // something was drawn since it was composed
    // The view: its zoom, the picture point at its inner top-left corner,
    // lines on the tile edges, and the picture point under the pointer
    // (-1 when the pointer is not over the picture).
    int zoom = 1;
    int scrollX = 0, scrollY = 0;
    bool tileLines = true;
    int hoverX = -1, hoverY = -1;
};

// Composes `a` from the current bank of GameDriver into `edit`; false, with
// `why` saying what is wrong, when it cannot be composed.
bool OpenArrangementEdit(ArrangementEdit& edit, const Arrangement& a, std::string& why);

// The largest whole zoom at which a picture of w x h fits an inner area of
// innerW x innerH (1 when not even that fits: the view then scrolls).
int FitZoom(int w, int h, int innerW, int innerH);
// Keeps the scroll position within the picture for an inner area of
// innerW x innerH.
void ClampScroll(ArrangementEdit& edit, int innerW, int innerH);

// Whether picture point (x, y) lies on the picture, and on a cell whose
// sprite is one of the bank's (only those take paint).
bool OnPicture(const ArrangementEdit& edit, int x, int y);
bool Paintable(const ArrangementEdit& edit, int x, int y);
// The sprite number at picture point (x, y), -1 for none or an empty cell.
int SpriteAtPoint(const ArrangementEdit& edit, int x, int y);
// "Sprite 0x012" for the sprite under the pointer, "Sprite -----" otherwise.
std::string SpriteUnderText(const ArrangementEdit& edit);

// The changes. Each one that changes pixels first keeps the picture for
// UndoArrangementChange when `step` is set (a drag keeps it once, before
// its first paint).
void BeginArrangementChange(ArrangementEdit& edit);
void PaintLine(ArrangementEdit& edit, int x0, int y0, int x1, int y1, int color);
// Fills the 4-connected area of (x, y)'s colour, across tile edges, never
// into an empty cell.
void FillArea(ArrangementEdit& edit, int x, int y, int color);
// The colour at (x, y); -1 off the picture or on an empty cell.
int PickColor(const ArrangementEdit& edit, int x, int y);
bool UndoArrangementChange(ArrangementEdit& edit);

// Accept: every tile of the picture into the bank, one step of the edit
// history, the bank marked changed.
bool AcceptArrangementEdit(ArrangementEdit& edit);

// For the desktop clipboard: the whole arrangement as a picture (screen
// colours), and a picture pasted at its top-left corner as one change
// (clipped to the picture, empty cells untouched, values outside the bank's
// colours wrapped into them). False when there is nothing to paste.
BitmapPtr ArrangementPicture(const ArrangementEdit& edit);
bool PasteIntoArrangement(ArrangementEdit& edit, BITMAP* pasted, int planes);

// Ctrl+C and Ctrl+V of the editor: the whole arrangement copied (offered on
// the desktop clipboard as an indexed PNG too), and a picture pasted at the
// top-left corner as one change: one copied by another program first, else
// the editor's own copy (false when there is nothing to paste).
void CopyArrangementToClipboard(const ArrangementEdit& edit);
bool PasteArrangementFromClipboard(ArrangementEdit& edit);
void FreeArrangementClipboard();

// ---- The dialog ----------------------------------------------------------

// Runs the editor on `a` (its bank current) until Accept, Cancel or Escape.
// Returns true when the tiles were stored.
bool RunArrangementEditor(const Arrangement& a);

// Dialog entry of the view: dp = ArrangementEdit*, d1 = highlight.
int ArrangementView(int msg, DIALOG* d, int c);
// Draws the view into `bmp` (its size the view's): the picture at its zoom
// from the scroll position, empty cells hatched, the tile edges.
void DrawArrangementView(BITMAP* bmp, const ArrangementEdit& edit);

// How the dialogs of the arrangements run (do_dialog unless a test sets one).
using ArrangementDialogRunner = int (*)(DIALOG* dialog, int focus);
void SetArrangementDialogRunner(ArrangementDialogRunner runner);
int RunArrangementDialog(DIALOG* dialog, int focus);
