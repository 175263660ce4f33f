// "&Generate Patch" and "&Apply Patch": the patch files of the game made
// from its ROM files and their backups, and the ROM files rebuilt from them.
#include <allegro.h>

#include "editor/commands.h"
#include "editor/main_screen.h"
#include "model/editor_state.h"
#include "model/game_model.h"
#include "model/prompts.h"
#include "palette/palette_view.h"
#include "rom/bank_switch.h"
#include "rom/ips_patch.h"
#include "widgets/pointers.h"

namespace {

int PlanesOf(int bank) {
    const GfxDecode* layout = LayoutRecord(bank);
    return layout ? layout->planes : -1;
}

}  // namespace

int GeneratePatchCommand() {
    if (!GameDriver.GameLoaded) {
        ShowAlert("Cannot generate patch!", "No romdata loaded!", "Sorry.", "&Okay", nullptr, 'o', 0);
        return D_O_K;
    }
    ShowBusyPointer();
    // The patches compare the files as last saved, so a bank that cannot be
    // stored (it has said why) changes nothing here.
    [[maybe_unused]] const bool stored = SwitchBank(EditorState.CurrentBank, EditorState.CurrentBank);
    GeneratePatches();
    ShowModePointer();
    ShowAlert("", "Patch generation complete", nullptr, "&Okay", nullptr, 'o', 0);
    return D_O_K;
}

int ApplyPatchCommand() {
    if (!GameDriver.GameLoaded) {
        ShowAlert("Cannot apply patch!", "No romdata loaded!", "Sorry.", "&Okay", nullptr, 'o', 0);
        return D_O_K;
    }
    ShowBusyPointer();
    ApplyPatches();
    // Bank 0 becomes current as the bank buttons make it: the bank that was
    // current is stored, so its edits stay in the ROM image in memory, and
    // bank 0 shows what that image holds. The rebuilt files are read only by
    // the next Revert or opening of the game.
    const int old = EditorState.CurrentBank;
    if (SwitchBank(old, 0)) {
        SelectBank(0);
        if (PlanesOf(old) != PlanesOf(0)) PaletteForBank();
    }
    ShowModePointer();
    ShowAlert("", "Patch application complete", nullptr, "&Okay", nullptr, 'o', 0);
    return D_REDRAW;
}
