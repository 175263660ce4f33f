// The main editor screen: one modal dialog with the menu bar, the edit grid,
// the colour indicator, the palette swatches, the bank view and the status
// panel.
#pragma once

#include <allegro.h>

#include "drivers/game_model.h"

// The game named on the command line, loaded on the first idle message.
constexpr size_t kMaxStartupGame = 126;
extern char StartupGame[kMaxStartupGame + 2];
extern bool StartupPending;

// The main dialog, run by the shell with do_dialog(MainDialog(), -1).
DIALOG* MainDialog();

void SelectBank(int index);
int NextBank();
int PreviousBank();
void FetchSprite(int index, BITMAP* dest, GfxBank* bank);
void StoreSprite(int index, BITMAP* src, GfxBank* bank);
int EditCommand();
int BackCommand();
int RowForward();
int RowBack();
int FirstRow();
