// The main editor screen: one modal dialog with the menu bar, the edit grid,
// the colour indicator, the palette swatches, the bank view and the status
// panel.
#pragma once

#include <allegro.h>

#include <string>

#include "model/game_model.h"

// The game named on the command line, loaded on the first idle message.
constexpr size_t kMaxStartupGame = 126;
extern char StartupGame[kMaxStartupGame + 2];
extern bool StartupPending;

// d_clear_proc with the pointer hidden: the object has no area, so the dialog
// manager would clear the screen under a pointer that still holds the old
// pixels beneath it.
int ClearScreen(int msg, DIALOG* d, int c);

// The main dialog, run by the shell with do_dialog(MainDialog(), -1).
DIALOG* MainDialog();

// Places of the main dialog's objects that other objects refer to.
enum MainObject {
    kMainClear = 0,
    kMainMenu = 1,
    kMainEditGrid = 2,
    kMainEditButton = 3,
    kMainBackButton = 4,
    kMainColorIndicator = 5,
    kMainSwatches = 6,
    kMainNextPalette = 7,
    kMainPreviousPalette = 8,
    kMainPreviousBank = 9,
    kMainNextBank = 10,
    kMainBankView = 11,
    kMainRowForward = 12,
    kMainRowBack = 13,
    kMainFirstKey = 14,  // the seven d_keyboard_proc objects, 14 to 20
    kMainKeys = 21,
    kMainStatusPanel = 22,
    kMainStartupLoader = 23,
    kMainYield = 24,  // rests on idle messages
    kMainScrollBar = 25,
    kMainObjectCount = 26
};

// The menu bar of the main dialog.
MENU* MainMenuBar();

void SelectBank(int index);
// Makes bank `index` current as the bank buttons do: the busy pointer while
// it switches, the bank selected, and its palette shown when its plane count
// differs. False when there is no such bank, or when the current bank cannot
// be stored (the user has been told), which then stays current with its edits.
bool GoToBank(int index);
int NextBank();
int PreviousBank();
int EditCommand();
int BackCommand();
int RowForward();
int RowBack();
int FirstRow();

// ---- Bank view -------------------------------------------------------------

// Dialog entry: dp = GfxBank** (normally &EditorState.ViewBank),
// dp2 = BankViewCallback (normally BankViewClicked), d1 = highlight flag.
int BankView(int msg, DIALOG* d, int c);
using BankViewCallback = int (*)(int msg, DIALOG* d, int index);
int BankViewClicked(int msg, DIALOG* d, int index);

// The scroll bar between the "^" and "v" buttons; dp = the bank view's
// dialog entry, redrawn with the bar when a drag or a click moves the view.
int BankScrollBar(int msg, DIALOG* d, int c);

// The sprite of `bank` under the screen position (mx, my) of the bank view
// `d`, or -1 when the position lies on no drawn cell of a sprite.
int BankViewCellAt(const DIALOG* d, const GfxBank& bank, int mx, int my);

// ---- Status panel ----------------------------------------------------------

// Texts of the status panel, as drawn.
std::string BankCounterText();                 // "%02d/%02d" or "--/--"
std::string PaletteNumberText();               // "%d" or "--"
std::string PaletteTotalText();                // "%d" or "--"
std::string SpriteNumberText();                // "[0x%03x]", " 0x??? ", " 0x%03x ", "0x---"
std::string LastSpriteText();                  // "0x%03x" or "0x---"
// Where the first byte of the sprite under the mouse (or else the selected
// one) lives: "sprite 0x%03x" with its number, its ROM file, and "at 0x%llX"
// with its offset in that file; empty without such a sprite.
std::string PlacedSpriteText();
std::string SpriteFileText();
std::string SpriteOffsetText();
std::string GameDescriptionText(const std::string& description);  // 22 shown whole
std::string GameNameText();                    // "No game loaded." or the description

// Longest description shown whole; longer ones show kDescriptionCut + "...".
constexpr size_t kDescriptionShown = 22;
constexpr size_t kDescriptionCut = 20;

void DrawGameDescription(int x, int y);

// Dialog entry: dp = the bank view's dialog entry, redrawn with the panel
// when the hovered or selected sprite changes; d1, d2 = the hovered and
// selected values last drawn.
int StatusPanel(int msg, DIALOG* d, int c);

// ---- Colour indicator ------------------------------------------------------

// Dialog entry: dp = &EditorState.LeftColor, dp2 = &EditorState.RightColor;
// d1, d2 = the left and right colours last drawn.
int ColorIndicator(int msg, DIALOG* d, int c);

// ---- Invisible objects -----------------------------------------------------

// Edit sprite life cycle and the keys of the main screen that no other
// object takes. dp = the edit grid's dialog entry.
int MainKeys(int msg, DIALOG* d, int c);

// Loads StartupGame on the first idle message.
int StartupLoader(int msg, DIALOG* d, int c);
