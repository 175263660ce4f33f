// The commands of the main screen's menus and keys that live outside the
// main screen's own files. Each returns the dialog manager's result flags:
// D_O_K, D_REDRAW, or D_CLOSE (Exit only).
#pragma once

// File menu
int ChangeGameCommand();
int SaveGraphicsCommand();
int RevertCommand();
int GeneratePatchCommand();
int ApplyPatchCommand();
int SaveCSourceCommand();

// Edit menu
int CopySpriteCommand();
int PasteSpriteCommand();
int SaveBankPcxCommand();    // also F9
int LoadFromPcxCommand();    // also F10
int AddPaletteCommand();
int EditPaletteCommand();
int PreferencesCommand();
// "&Go to..." and Ctrl+G: a sprite number, or a ROM file and an offset in
// it, becomes the selected sprite, scrolled into view.
int GoToCommand();

// Help menu
int ReadmeCommand();
int WhatsNewCommand();
int AboutCommand();

// The key with the scan code of P: a snapshot of the screen.
void SnapshotCommand();
