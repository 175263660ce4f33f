// The picture dialogs ("Image save settings..." and "Select Sprite Region")
// and the commands that run them: a bank to a picture, a sprite back from a
// picture, a bank's ROM bytes to C source. Each command returns D_REDRAW;
// the menu items and keys that call them are in editor/picture_commands.cpp. The layout and file work they call lives in
// bank_picture.h, picture_file.h and c_source.h, which need no screen.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>

#include "export/bank_picture.h"
#include "model/game_model.h"

// "&Save Bank PCX" and F9: the "Image save settings..." dialog, the file
// selector, then the current bank as a picture.
int SaveBankPcx();
// "&Load From PCX" and F10: a picture, then the "Select Sprite Region"
// dialog, whose click copies one sprite-sized region into EditSprite.
int LoadFromPcx();
// "Sav&e C Source": the current bank's ROM bytes as a C array.
int SaveCSource();

// The error box of a picture that cannot be read: a file, or the clipboard's.
void ShowPictureLoadError(const std::string& why = "");
// The refusal of a picture with a colour the bank cannot hold, naming the
// first such pixel: "pixel (x, y) has colour v;" / "the bank has colours 0
// to n" / "Nothing was changed.".
void ShowColorsOutsideBank(const PicturePixel& pixel, int planes);
// The notice after a paste that gave `pixels` pixels the nearest colour.
void ShowNearestColorsNotice(int64_t pixels);

// How the two dialogs are run: do_dialog by default; tests answer them.
// Returns the index of the object that closed the dialog.
using PictureDialogRunner = int (*)(DIALOG* dialog, int focus);
void SetPictureDialogRunner(PictureDialogRunner runner);  // nullptr: do_dialog
int RunPictureDialog(DIALOG* dialog, int focus);

// ---- "Image save settings..." ---------------------------------------------

// Objects of the dialog that callers and tests refer to.
enum PictureSettingsObject {
    kSettingsOk = 2,
    kSettingsCancel = 3,
    kSettingsField = 5,
    kSettingsResolution = 6,
};
constexpr int kPerRowDigits = 4;
constexpr int kResolutionLength = 15;

// The dialog as SaveBankPcx runs it (positions before centring).
DIALOG* PictureSettingsDialog();

// The sprites-per-row field: an edit field that takes digits only and keeps
// the final-resolution text (dp3: its dialog entry) up to date on idle
// messages, for the bank set by SetPerRowBank.
int SpritesPerRowField(int msg, DIALOG* d, int c);
void SetPerRowBank(int total, int w, int h);
// "%d x %d        " with the picture's size for `perRow`, or "?            "
// for 0, cut to kResolutionLength characters.
std::string FinalResolutionText(int perRow, int total, int w, int h);

// ---- "Select Sprite Region" -----------------------------------------------

struct RegionViewState {
    int scrollX = 0;
    int scrollY = 0;
    int step = 8;
    int regionWidth = 0;
    int regionHeight = 0;
    int hoverX = -1;
    int hoverY = -1;
    bool hot = false;
    bool grid = false;  // a dotted grid of region-sized cells over the picture
};

// The click callback: the view, the picture point clicked, the mouse buttons.
using RegionClickCallback = int (*)(DIALOG* view, int x, int y, int buttons);

// dp = the picture (screen colours), dp2 = RegionViewState, dp3 = the click
// callback, whose result a click on the picture returns.
int PictureRegionView(int msg, DIALOG* d, int c);

enum RegionDialogObject {
    kRegionView = 2,
    kRegionHome = 3,
    kRegionGrid = 4,
    kRegionClose = 5,
};
// The dialog as LoadFromPcx runs it, showing `picture` with `state`.
DIALOG* RegionDialog(BITMAP* picture, RegionViewState* state);

// The one place where a sprite from a picture replaces the edit sprite: the
// EditSprite-sized region at (x, y) of the picture, clipped to the picture.
void TakeSpriteFromPicture(BITMAP* picture, int x, int y);
