// The Palette Editor: the palette shown, changed colour by colour with three
// sliders or taken from a picture, and stored into the game on Accept.
#pragma once

#include <allegro.h>

#include <string>

#include "model/game_model.h"

// The screen colour index being edited (17 is palette entry 0).
extern int SelectedColor;

// Edit menu "&Edit Palette": runs the editor; D_REDRAW once it closes (D_O_K
// without a game).
int EditPalette();

// The editor's "&Image Grab": the view takes its colours from a picture's
// colour table. D_REDRAW.
int GrabPaletteFromPicture();

// Puts the view into the hardware palette and redraws the editor's value
// display while the editor is open.
void UploadPalette();

// The first `count` colours (at most 256) of the colour table of the
// picture at `path` (BMP, LBM, PCX, TGA or PNG) into `colors`. Entries the
// picture does not set are black at even and (66, 66, 66) at odd numbers.
// False when the picture cannot be loaded; `colors` is then untouched.
bool PictureColors(const std::string& path, PaletteColor* colors, int count);


// The value display's texts.
std::string SelectedColorText();          // " Color %d "
std::string SliderValueText(int value);   // " %d "

// Objects of the editor's dialog.
enum PaletteEditorObject {
    kEditorFrame,
    kEditorTitle,
    kEditorSwatches,
    kEditorRed,
    kEditorGreen,
    kEditorBlue,
    kEditorGrab,
    kEditorAccept,
    kEditorCancel,
    kEditorValues,
    kEditorObjectCount
};
DIALOG* PaletteEditorDialog();

// How the editor's dialog is run: do_dialog unless a test puts its own.
using PaletteEditorRunner = int (*)(DIALOG* dialog, int focus);
void SetPaletteEditorRunner(PaletteEditorRunner runner);  // nullptr: do_dialog
