// Undo and redo on the main screen: the Edit menu items and the keys
// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z, and what the main screen does when a
// step of the history comes back.
#pragma once

// D_REDRAW when a step was undone (redone), D_O_K when there was none.
int UndoCommand();
int RedoCommand();

// Installs the main screen's answers to the history: bank switching, the
// palettes shown and written, the menu items greyed out or not, and the
// keyboard hook that turns Ctrl+Shift+Z into Ctrl+Y as the key goes down.
void InstallUndoHooks();

// Greys "&Undo" and "&Redo" out while there is nothing to undo or redo.
void UpdateUndoMenuItems();
