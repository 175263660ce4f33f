// "&Generate Patch" and "&Apply Patch": the patch files of the game made
// from its ROM files and their backups, and the ROM files rebuilt from them
// and read back into the editor.
#include "editor/patch_commands.h"

#include <allegro.h>

#include <cstdio>
#include <string>

#include "editor/commands.h"
#include "editor/main_screen.h"
#include "help/text_viewer.h"
#include "model/editor_state.h"
#include "model/game_model.h"
#include "model/preferences.h"
#include "model/prompts.h"
#include "palette/palette_view.h"
#include "rom/backup_differences.h"
#include "rom/bank_switch.h"
#include "rom/image_edits.h"
#include "rom/patch_files.h"
#include "rom/rom_image_reload.h"
#include "undo/history.h"
#include "widgets/kit_canvas.h"
#include "widgets/pointers.h"

namespace {

ProblemViewer g_viewer = nullptr;

int PlanesOf(int bank) {
    const GfxDecode* layout = LayoutRecord(bank);
    return layout ? layout->planes : -1;
}

unsigned ChosenFormats() {
    const unsigned formats = ParsePatchFormats(Preferences.Patch_Formats);
    return formats ? formats : kBothPatchFormats;
}

// The problem lines go to standard output, as they always have, and, since
// nobody at the window reads that, into the text box before the final alert.
void ShowProblems(const char* title, const PatchResult& result) {
    if (result.lines.empty()) return;
    for (const std::string& line : result.lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    ShowModePointer();
    if (g_viewer) {
        g_viewer(title, result.Text());
        return;
    }
    ShowText(title, result.Text());
    // The main screen again under the final alert, not the closed box.
    if (active_dialog) {
        kit::HiddenMouse hidden;
        broadcast_dialog_message(MSG_DRAW, 0);
    }
}

// The final alert: complete, or which share of the ROM files failed.
void ShowOutcome(const char* done, const char* failed, const PatchResult& result) {
    ShowModePointer();
    if (result.ok()) {
        ShowAlert("", done, nullptr, "&Okay", nullptr, 'o', 0);
        return;
    }
    char share[80];
    std::snprintf(share, sizeof share, "for %zu of the %zu ROM files.", result.failed.size(),
                  GameDriver.GfxRoms.size());
    ShowAlert(failed, share, "Some ROM files failed!", "&Okay", nullptr, 'o', 0);
}

// Stores the current bank; true when the image then holds nothing that the
// ROM files do not.
bool ImageIsSaved() {
    return SwitchBank(EditorState.CurrentBank, EditorState.CurrentBank) && !HasUnsavedChanges(GameDriver);
}

}  // namespace

void SetProblemViewer(ProblemViewer viewer) { g_viewer = viewer; }

int GeneratePatchCommand() {
    if (!GameDriver.GameLoaded) {
        ShowAlert("Cannot generate patch!", "No romdata loaded!", "Sorry.", "&Okay", nullptr, 'o', 0);
        return D_O_K;
    }
    ShowBusyPointer();
    // The patches compare the files as last saved: edits that are not in
    // them would be missing from the patches without a word.
    if (!ImageIsSaved()) {
        ShowModePointer();
        const int answer = ShowAlert3("Some edits are not saved:", "the patches are made from", "the ROM files.",
                                      "&Save first", "&Files", "Cancel", 's', 'f', 0);
        if (answer != 1 && answer != 2) return D_O_K;
        // Saving as "&Save Graphics" does, with its questions; one that
        // failed or was cancelled has said so, and no patch is made from
        // files that do not hold what the user asked for.
        if (answer == 1 && (SaveGraphicsCommand(), HasUnsavedChanges(GameDriver))) return D_REDRAW;
        ShowBusyPointer();
    }
    const PatchResult result = GeneratePatches(GameDriver, ChosenFormats());
    ShowProblems("Patch generation problems", result);
    ShowOutcome("Patch generation complete", "Patch generation failed", result);
    return D_O_K;
}

int ApplyPatchCommand() {
    if (!GameDriver.GameLoaded) {
        ShowAlert("Cannot apply patch!", "No romdata loaded!", "Sorry.", "&Okay", nullptr, 'o', 0);
        return D_O_K;
    }
    ShowBusyPointer();
    // Afterwards the editor shows the rebuilt files, so whatever the image
    // holds beyond the files is dropped: the user says so first.
    if (!ImageIsSaved()) {
        ShowModePointer();
        if (ShowAlert("Some edits are not saved:", "applying the patches reads the", "ROM files again and drops them.",
                      "&Continue", "Cancel", 'c', 0) != 1)
            return D_O_K;
        ShowBusyPointer();
    }
    const PatchResult result = ApplyPatches(GameDriver);
    // The image is read again from the files, so a later save writes what
    // they hold now instead of undoing the patches; bank 0 becomes current,
    // decoded from it. Undo steps stay unless the image really changed.
    const int old = EditorState.CurrentBank;
    const RomImageReload reload = ReloadRomImage(GameDriver);
    // The image is what the files hold now: nothing unsaved, no journal.
    if (reload != RomImageReload::Failed) {
        MarkImageSaved(GameDriver);
        UpdateBackupDifferences(GameDriver);
    }
    switch (reload) {
        case RomImageReload::Changed:
            ClearUndoHistory();
            if (SwitchBank(-1, 0)) {
                SelectBank(0);
                PaletteForBank();
            }
            break;
        case RomImageReload::Unchanged:
        case RomImageReload::Failed:
            if (SwitchBank(old, 0)) {
                SelectBank(0);
                if (PlanesOf(old) != PlanesOf(0)) PaletteForBank();
            }
            break;
    }
    ShowProblems("Patch application problems", result);
    ShowOutcome("Patch application complete", "Patch application failed", result);
    return D_REDRAW;
}
