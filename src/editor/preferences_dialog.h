// The preferences dialog of the Edit menu: driver subdirectories, the
// interface font, Troll Magic, the ROM search path and the screen
// resolution of the next start. Every change goes straight into the
// preferences in memory; there is no cancel.
#pragma once

#include <allegro.h>

#include <string>

enum PreferencesObject {
    kPrefFrame = 0,
    kPrefTitle,
    kPrefSubdirs,
    kPrefFont,
    kPrefTroll,
    kPrefRomLabel,
    kPrefRomPath,
    kPrefResolutionLabel,
    kPrefResolution,
    kPrefClose,
    kPrefBinder,
    // Beside the objects above: the window's scale for the next start.
    kPrefScaleLabel,
    kPrefScale,
    kPrefScaleBinder,
    // Which patch files "&Generate Patch" writes.
    kPrefPatchLabel,
    kPrefPatchFormats,
    kPrefObjectCount
};

// Room of the resolution button's label.
constexpr size_t kResolutionLabelLength = 27;

// The dialog array (kPrefObjectCount objects and the end marker).
DIALOG* PreferencesDialog();

// Runs the dialog; returns D_REDRAW so the main screen shows the font chosen.
int ShowPreferences();

// The resolution button's callback: pops up ResolutionMenu.
int ChooseResolution(DIALOG* button);

// After the resolution menu returned item `index` (-1 when cancelled): the
// chosen item's text becomes the button's label.
void ResolutionChosen(int index);

// The command of every item of ResolutionMenu: sets H_Res and V_Res from the
// item in active_menu.
int ResolutionItemCommand();

// Object kPrefBinder: copies the preferences into the dialog at its start,
// draws the title's separator, and copies the dialog's state back at its end
// with a notice when the resolution changed. dp = the dialog array.
int PreferencesBinder(int msg, DIALOG* d, int c);

// The popup of the six screen resolutions.
extern MENU ResolutionMenu[];

// The scale button's callback: pops up ScaleMenu ("&Fit desktop", "&1x" to
// "&8x"), which sets Preferences.Scale for the next start.
int ChooseWindowScale(DIALOG* button);
// After ScaleMenu returned item `index` (-1 when cancelled).
void ScaleChosen(int index);
extern MENU ScaleMenu[];
// Object kPrefScaleBinder: the scale button's label at the start, and the
// notice of the next start at the end when only the scale changed.
int ScaleBinder(int msg, DIALOG* d, int c);
// What the scale button shows.
std::string ScaleLabel();

// The patch formats button's callback: pops up PatchFormatsMenu ("IPS and
// BPS", "IPS only", "BPS only"), which sets Preferences.Patch_Formats.
int ChoosePatchFormats(DIALOG* button);
// After PatchFormatsMenu returned item `index` (-1 when cancelled).
void PatchFormatsChosen(int index);
extern MENU PatchFormatsMenu[];
// What the patch formats button shows.
std::string PatchFormatsLabel();

// What the resolution button shows.
std::string ResolutionLabel();
// What the ROM path field holds.
std::string RomPathField();
