// Our widget kit for Allegro's dialog manager: a bevelled grey look drawn
// from palette entries 1 to 8, installed into Allegro's gui_*_proc hooks so
// alert() and the file selector share it.
#pragma once

#include <allegro.h>

#include <string>

#include "model/interface_colors.h"


extern const char* const WidgetKitVersion;  // printed by the version text
extern const int WidgetKitDate;             // yyyymmdd

// Sets palette entries 1 to 8 of `pal` (or of the hardware palette when pal
// is nullptr) to the kit's scheme.
void SetWidgetColors(PALETTE pal);

// Puts the kit's procedures into gui_shadow_box_proc, gui_ctext_proc,
// gui_button_proc, gui_edit_proc, gui_list_proc, gui_text_list_proc and the
// menu drawing hooks.
void InstallWidgetKit();

// Dialog procedures of the kit (the DIALOG fields have their Allegro meaning).
int ShadowBoxProc(int msg, DIALOG* d, int c);     // dialog frame
int CenteredTextProc(int msg, DIALOG* d, int c);  // dp text centred on x
int TextProc(int msg, DIALOG* d, int c);          // dp text
int ButtonProc(int msg, DIALOG* d, int c);        // dp label
int CheckProc(int msg, DIALOG* d, int c);         // dp label, D_SELECTED = checked
int EditProc(int msg, DIALOG* d, int c);          // as d_edit_proc, and Ctrl+V
                                                  // pastes the clipboard
// Ctrl+A in an edit field selects its whole text (this flag marks it, drawn
// on the selection colour); a character, a paste or a deletion then
// replaces it, a cursor key or a click ends it.
constexpr int kEditAllSelected = D_USER;
bool IsSelectAllKey(int c);
// Whether a key code asks an edit field to paste, and the paste itself: the
// text goes in at the cursor (over the whole text when it is selected), cut
// to the room the field has left.
bool IsPasteKey(int c);
int PasteIntoEdit(DIALOG* d, const std::string& text);  // D_USED_CHAR
int ListProc(int msg, DIALOG* d, int c);          // as d_list_proc
int TextListProc(int msg, DIALOG* d, int c);      // as d_text_list_proc
int ProgressBarProc(int msg, DIALOG* d, int c);   // d1 done of d2

// The menu drawing hooks: the box of the menu bar or of a popup menu, and
// one item of either (bar is true on the menu bar, sel for the highlighted
// item).
void DrawMenuBox(int x, int y, int w, int h);
void DrawMenuItem(MENU* m, int x, int y, int w, int h, int bar, int sel);

// The progress bar drawn outside a dialog: filled in proportion of done to
// total, with its percentage written in the middle.
void DrawProgressBar(BITMAP* bmp, int x, int y, int w, int h, int done, int total);
