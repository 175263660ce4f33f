#include "editor/undo_commands.h"

#include <allegro.h>

#include "editor/main_screen.h"
#include "model/editor_state.h"
#include "drivers/palette_save.h"
#include "palette/palette_view.h"
#include "undo/history.h"

namespace {

// The palette that came back is shown; one that went leaves the last one.
void PalettesChangedByUndo(int group, int index) {
    SavePalettes();
    if (group != CurrentPlanes()) return;
    const int count = GameDriver.PaletteCounts[static_cast<size_t>(group)];
    ShowPalette(index < count ? index : count > 0 ? count - 1 : 0);
}

constexpr int kCtrlY = 25;  // the characters of Ctrl with a letter
constexpr int kCtrlZ = 26;

// Ctrl+Shift+Z goes into the key buffer as Ctrl+Y, its twin. Only here, as
// the key goes down, is the Shift state the key's own: by the time the main
// screen reads the buffer Shift may long be up again.
int RedoKeyAsCtrlY(int key, int* scancode) {
    if (key == kCtrlZ && *scancode == KEY_Z && (key_shifts & KB_SHIFT_FLAG)) {
        *scancode = KEY_Y;
        return kCtrlY;
    }
    return key;
}

void SetDisabled(MENU& item, bool disabled) {
    if (disabled)
        item.flags |= D_DISABLED;
    else
        item.flags &= ~D_DISABLED;
}

}  // namespace

int UndoCommand() { return Undo() ? D_REDRAW : D_O_K; }
int RedoCommand() { return Redo() ? D_REDRAW : D_O_K; }

void UpdateUndoMenuItems() {
    for (MENU* bar = MainMenuBar(); bar->text; ++bar)
        for (MENU* item = bar->child; item && item->text; ++item) {
            if (item->proc == UndoCommand) SetDisabled(*item, !CanUndo());
            if (item->proc == RedoCommand) SetDisabled(*item, !CanRedo());
        }
}

void InstallUndoHooks() {
    UndoHooks hooks;
    // As the bank buttons go to a bank, so that what comes back is seen.
    hooks.showBank = GoToBank;
    hooks.palettesChanged = PalettesChangedByUndo;
    hooks.historyChanged = UpdateUndoMenuItems;
    SetUndoHooks(hooks);
    UpdateUndoMenuItems();
    keyboard_ucallback = RedoKeyAsCtrlY;
}
