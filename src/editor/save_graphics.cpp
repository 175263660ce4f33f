// "&Save Graphics": the current bank stored into the ROM image, then the ROM
// files written after their backups.
#include <allegro.h>

#include "editor/commands.h"
#include "model/editor_state.h"
#include "model/game_model.h"
#include "model/prompts.h"
#include "rom/bank_switch.h"
#include "rom/write_roms.h"
#include "widgets/pointers.h"

int SaveGraphicsCommand() {
    if (!GameDriver.GameLoaded) {
        ShowAlert("Cannot save graphics!", "No romdata loaded!", "Sorry.", "&Okay", nullptr, 'o', 0);
        return D_O_K;
    }
    ShowBusyPointer();
    // A bank that cannot be stored has said why; saving without it would
    // write the ROM files without the edits the user sees.
    if (SwitchBank(EditorState.CurrentBank, EditorState.CurrentBank) && WriteRoms()) {
        ShowModePointer();
        ShowAlert("", "Save complete", nullptr, "&Okay", nullptr, 'o', 0);
    }
    ShowModePointer();
    return D_O_K;
}
