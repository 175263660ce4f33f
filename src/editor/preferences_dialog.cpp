/*
 * Runs a modal dialog over a static object array and moves values between it and the global
 * Preferences. Two binder objects do the exchange: on MSG_START they fill the boxes, the path
 * field and the button labels and note the starting resolution and scale in their own d1 and d2;
 * on MSG_END the boxes and the path are read back, and the noted values decide whether a restart
 * notice appears. The three popup buttons don't wait for the end: a menu choice writes Preferences
 * at once, then the label buffer that the button points to.
 */
#include "editor/preferences_dialog.h"

#include <cstdio>
#include <cstring>

#include "model/preferences.h"
#include "model/prompts.h"
#include "widgets/callback_button.h"
#include "widgets/widgets.h"

namespace {

struct Resolution {
    int width, height;
};

// Items of ResolutionMenu point into this table by index, so its order must match the order of the
// menu's texts.
const Resolution kResolutions[] = {
    {320, 240}, {320, 400}, {320, 480}, {640, 480}, {800, 600}, {1024, 768},
};

// Allegro's fields take non-const pointers; the cast is for literals that are not written to.
// Texts that change have the char arrays below instead.
char* Text(const char* text) { return const_cast<char*>(text); }
void* Data(const Resolution& r) { return const_cast<Resolution*>(&r); }

// The label starts as blanks and is filled when the dialog starts.
char g_resolutionLabel[kResolutionLabelLength + 1] = "                           ";
// One byte more than the edit field's d1, for the terminating null.
char g_romPath[kMaxRomPath + 1] = "";
char g_scaleLabel[16] = "";
char g_patchLabel[16] = "";

// The entries must stand in the order of PreferencesObject, whose values index this array. The
// binders get the array's own address in dp to reach the other objects, and the entry with a null
// proc ends the dialog.
DIALOG g_dialog[kPrefObjectCount + 1] = {
    {ShadowBoxProc, 0, 0, 314, 235, 1, 3, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {CenteredTextProc, 160, 7, 1, 1, 1, 3, 0, 0, 0, 0, Text("Duzuva User Preferences"), nullptr,
     nullptr},
    {CheckProc, 6, 40, 290, 16, 1, 3, 'd', 0, 0, 0, Text("Use &Driver Subdirectories"), nullptr,
     nullptr},
    {CheckProc, 6, 54, 290, 16, 1, 3, 'n', 0, 0, 0, Text("Use &New Font"), nullptr, nullptr},
    {CheckProc, 6, 68, 290, 16, 1, 3, 't', 0, 0, 0, Text("&Troll Magic"), nullptr, nullptr},
    {TextProc, 10, 90, 1, 1, 1, 3, 0, 0, 0, 0, Text("Rom Paths:"), nullptr, nullptr},
    {EditProc, 10, 100, 285, 16, 1, 3, 0, 0, static_cast<int>(kMaxRomPath), 0, g_romPath,
     nullptr, nullptr},
    {TextProc, 10, 130, 1, 1, 1, 3, 0, 0, 0, 0, Text("Screen Resolution:"), nullptr, nullptr},
    {CallbackButton, 10, 140, 100, 16, 1, 3, 0, D_EXIT, 0, 0, g_resolutionLabel,
     ButtonCallbackData(ChooseResolution), nullptr},
    {ButtonProc, 225, 203, 80, 16, 1, 3, 'c', D_EXIT, 0, 0, Text("&Close"), nullptr, nullptr},
    {PreferencesBinder, 0, 0, 314, 0, 1, 3, 0, 0, 0, 0, g_dialog, nullptr, nullptr},
    {TextProc, 170, 130, 1, 1, 1, 3, 0, 0, 0, 0, Text("Window Scale:"), nullptr, nullptr},
    {CallbackButton, 170, 140, 100, 16, 1, 3, 0, D_EXIT, 0, 0, g_scaleLabel,
     ButtonCallbackData(ChooseWindowScale), nullptr},
    {ScaleBinder, 0, 0, 0, 0, 1, 3, 0, 0, 0, 0, g_dialog, nullptr, nullptr},
    {TextProc, 10, 168, 1, 1, 1, 3, 0, 0, 0, 0, Text("Patch Files:"), nullptr, nullptr},
    {CallbackButton, 10, 178, 100, 16, 1, 3, 0, D_EXIT, 0, 0, g_patchLabel,
     ButtonCallbackData(ChoosePatchFormats), nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

void SetSelected(DIALOG& d, bool on) {
    if (on)
        d.flags |= D_SELECTED;
    else
        d.flags &= ~D_SELECTED;
}

bool Selected(const DIALOG& d) { return d.flags & D_SELECTED; }

void SetLabel(const char* text) {
    std::snprintf(g_resolutionLabel, sizeof g_resolutionLabel, "%s", text);
}

}  // namespace

// The command stores the size from dp, while the index that do_menu returns picks the label, so
// text and dp of an item must name the same resolution.
MENU ResolutionMenu[] = {
    {Text("320x240"), ResolutionItemCommand, nullptr, 0, Data(kResolutions[0])},
    {Text("320x400"), ResolutionItemCommand, nullptr, 0, Data(kResolutions[1])},
    {Text("320x480"), ResolutionItemCommand, nullptr, 0, Data(kResolutions[2])},
    {Text("640x480"), ResolutionItemCommand, nullptr, 0, Data(kResolutions[3])},
    {Text("800x600"), ResolutionItemCommand, nullptr, 0, Data(kResolutions[4])},
    {Text("1024x768"), ResolutionItemCommand, nullptr, 0, Data(kResolutions[5])},
    {nullptr, nullptr, nullptr, 0, nullptr},
};

// These items have no command; the returned index is itself the scale. ShowScale skips the first
// character of a text, so an item without a leading "&" would lose a letter.
MENU ScaleMenu[] = {
    {Text("&Fit desktop"), nullptr, nullptr, 0, nullptr},
    {Text("&1x"), nullptr, nullptr, 0, nullptr},
    {Text("&2x"), nullptr, nullptr, 0, nullptr},
    {Text("&3x"), nullptr, nullptr, 0, nullptr},
    {Text("&4x"), nullptr, nullptr, 0, nullptr},
    {Text("&5x"), nullptr, nullptr, 0, nullptr},
    {Text("&6x"), nullptr, nullptr, 0, nullptr},
    {Text("&7x"), nullptr, nullptr, 0, nullptr},
    {Text("&8x"), nullptr, nullptr, 0, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr},
};

// Item i of PatchFormatsMenu writes the formats kPatchFormatNames[i].
const char* const kPatchFormatNames[] = {"both", "ips", "bps"};

MENU PatchFormatsMenu[] = {
    {Text("IPS and BPS"), nullptr, nullptr, 0, nullptr},
    {Text("IPS only"), nullptr, nullptr, 0, nullptr},
    {Text("BPS only"), nullptr, nullptr, 0, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr},
};

namespace {
void ShowPatchFormats() {
    int item = 0;
    while (item < 2 && Preferences.Patch_Formats != kPatchFormatNames[item]) ++item;
    // The loop stops at 2 with or without a match, so the last name is tested again here. An
    // unknown value such as "zip" ends at 2, fails this test and shows "IPS and BPS", while the
    // preference itself keeps its value.
    if (Preferences.Patch_Formats != kPatchFormatNames[item]) item = 0;
    std::snprintf(g_patchLabel, sizeof g_patchLabel, "%s", PatchFormatsMenu[item].text);
}
}  // namespace

void PatchFormatsChosen(int index) {
    // 2 is the last index of kPatchFormatNames; a further format needs this bound and the one in
    // ShowPatchFormats raised.
    if (index < 0 || index > 2) return;
    Preferences.Patch_Formats = kPatchFormatNames[index];
    ShowPatchFormats();
}

int ChoosePatchFormats(DIALOG* button) {
    PatchFormatsChosen(do_menu(PatchFormatsMenu, button->x + 10, button->y + 4));
    return D_REDRAW;
}

std::string PatchFormatsLabel() { return g_patchLabel; }

DIALOG* PreferencesDialog() { return g_dialog; }

std::string ScaleLabel() { return g_scaleLabel; }

namespace {
// Item i of ScaleMenu is scale i (0 fits the desktop).
void ShowScale() {
    // A scale out of range is shown as item 0 without being changed in Preferences.
    // kMaxPreferredScale must not exceed 8, the last item of ScaleMenu.
    const int scale = Preferences.Scale >= 0 && Preferences.Scale <= kMaxPreferredScale ? Preferences.Scale : 0;
    std::snprintf(g_scaleLabel, sizeof g_scaleLabel, "%s", ScaleMenu[scale].text + 1);  // without the "&"
}
}  // namespace

void ScaleChosen(int index) {
    if (index < 0 || index > kMaxPreferredScale) return;
    Preferences.Scale = index;
    ShowScale();
}

int ChooseWindowScale(DIALOG* button) {
    ScaleChosen(do_menu(ScaleMenu, button->x + 10, button->y + 4));
    return D_REDRAW;
}

int ScaleBinder(int msg, DIALOG* d, int) {
    const DIALOG* dialog = static_cast<const DIALOG*>(d->dp);
    switch (msg) {
    case MSG_START:
        ShowScale();
        // Kept because ScaleChosen overwrites the preference while the dialog is still open.
        d->d1 = Preferences.Scale;
        return D_O_K;
    case MSG_END: {
        // The resolution's notice says the same; it is shown once.
        const DIALOG& binder = dialog[kPrefBinder];
        // The binder's d1 and d2 hold the resolution from its MSG_START. Going from scale 2 to 3
        // alone gives the notice here; with a new resolution as well, PreferencesBinder gives it.
        const bool resolution = Preferences.H_Res != binder.d1 || Preferences.V_Res != binder.d2;
        if (Preferences.Scale != d->d1 && !resolution)
            ShowAlert("The new window scale will", "be active the next time DUZUVA",
                      "is restarted", "Okay", nullptr, 0, 0);
        return D_O_K;
    }
    default:
        return D_O_K;
    }
}

std::string ResolutionLabel() { return g_resolutionLabel; }
std::string RomPathField() { return g_romPath; }

int ResolutionItemCommand() {
    // Allegro points active_menu at the chosen item while its command runs; without an item or its
    // dp the resolution stays as it is.
    if (!active_menu || !active_menu->dp) return D_O_K;
    const auto* r = static_cast<const Resolution*>(active_menu->dp);
    Preferences.H_Res = r->width;
    Preferences.V_Res = r->height;
    return D_O_K;
}

void ResolutionChosen(int index) {
    if (index < 0) return;
    int count = 0;
    while (ResolutionMenu[count].text) ++count;
    // Changes the label alone: ResolutionItemCommand has stored the size by the time do_menu
    // returns.
    if (index < count) SetLabel(ResolutionMenu[index].text);
}

int ChooseResolution(DIALOG* button) {
    ResolutionChosen(do_menu(ResolutionMenu, button->x + 10, button->y + 4));
    return D_REDRAW;
}

int PreferencesBinder(int msg, DIALOG* d, int) {
    DIALOG* dialog = static_cast<DIALOG*>(d->dp);
    switch (msg) {
    case MSG_START: {
        SetSelected(dialog[kPrefSubdirs], Preferences.Driver_Subdirs);
        // The box reflects the font in use now, not a stored preference, and stays clear when
        // NewFont is null.
        SetSelected(dialog[kPrefFont], NewFont && font == NewFont);
        SetSelected(dialog[kPrefTroll], Preferences.Troll_Magic);
        // The edit field has had its start already: put its cursor at the end.
        std::snprintf(g_romPath, sizeof g_romPath, "%s", Preferences.ROMPath.c_str());
        dialog[kPrefRomPath].d2 = static_cast<int>(std::strlen(g_romPath));
        char label[kResolutionLabelLength + 1];
        // Built from the numbers, so a resolution missing from the menu still shows, 720x480 as
        // "720x480". Two ints of up to 11 characters and the "x" make 23, within the 27 allowed.
        std::snprintf(label, sizeof label, "%dx%d", Preferences.H_Res, Preferences.V_Res);
        SetLabel(label);
        ShowPatchFormats();
        // The starting size, for the comparison at MSG_END; choosing another resolution and then
        // the first one again gives no notice.
        d->d1 = Preferences.H_Res;
        d->d2 = Preferences.V_Res;
        return D_REDRAW;
    }
    case MSG_DRAW: {
        // An etched line under the title.
        BITMAP* bmp = gui_get_screen();
        hline(bmp, d->x + 10, d->y + 20, d->x + d->w - 10, kKitText);
        hline(bmp, d->x + 10, d->y + 21, d->x + d->w - 10, kKitDark);
        return D_O_K;
    }
    case MSG_END:
        Preferences.Troll_Magic = Selected(dialog[kPrefTroll]);
        Preferences.Driver_Subdirs = Selected(dialog[kPrefSubdirs]);
        // A ticked box without a NewFont falls back to StandardFont; if that is null too, the font
        // stays unchanged.
        if (Selected(dialog[kPrefFont]) && NewFont)
            font = NewFont;
        else if (StandardFont)
            font = StandardFont;
        Preferences.ROMPath.assign(g_romPath, strnlen(g_romPath, kMaxRomPath));
        if (Preferences.H_Res != d->d1 || Preferences.V_Res != d->d2)
            ShowAlert("The new screen resolution will", "be active the next time DUZUVA",
                      "is restarted", "Okay", nullptr, 0, 0);
        return D_O_K;
    default:
        return D_O_K;
    }
}

int ShowPreferences() {
    DIALOG* dialog = PreferencesDialog();
    // The array is static and keeps its positions between runs, so it is centred again at each
    // opening.
    centre_dialog(dialog);
    set_dialog_color(dialog, kKitText, kKitFace);
    do_dialog(dialog, -1);
    return D_REDRAW;
}
