// "&Save Graphics": the current bank stored into the ROM image, then the ROM
// files written after their backups, unless one of them changed on disk
// since it was read and the user would rather keep that change.
#include <allegro.h>

#include <string>
#include <vector>

#include "editor/commands.h"
#include "editor/open_game.h"
#include "model/editor_state.h"
#include "model/game_model.h"
#include "model/prompts.h"
#include "rom/backup_differences.h"
#include "rom/bank_switch.h"
#include "rom/image_edits.h"
#include "rom/rom_stamps.h"
#include "rom/write_roms.h"
#include "widgets/pointers.h"

namespace {

enum class DiskAnswer { Overwrite, Reloaded, Cancel };

// Another program (duzuva-batch, another editor, a patch tool) may have
// written a ROM file since the game was read: saving over it would silently
// undo that change, so the user chooses.
DiskAnswer AskAboutFilesChangedOnDisk() {
    const std::vector<std::string> changed = RomFilesChangedOnDisk(GameDriver);
    if (changed.empty()) return DiskAnswer::Overwrite;
    const std::string line1 = changed[0] + " changed on disk";
    const std::string line3 =
        changed.size() == 1 ? "" : "(and " + std::to_string(changed.size() - 1) + " more ROM files)";
    ShowModePointer();
    const int answer = ShowAlert3(line1.c_str(), "since it was read", line3.empty() ? nullptr : line3.c_str(),
                                  "&Overwrite", "&Reload", "&Cancel", 'o', 'r', 'c');
    if (answer == 1) {
        ShowBusyPointer();
        return DiskAnswer::Overwrite;
    }
    if (answer != 2) return DiskAnswer::Cancel;
    if (HasUnsavedChanges() && ShowAlert("Reload the ROM files and drop", "every change not saved?", nullptr,
                                         "&Reload", "&Cancel", 'r', 'c') != 1)
        return DiskAnswer::Cancel;
    ShowBusyPointer();
    ReopenGame();
    ShowModePointer();
    return DiskAnswer::Reloaded;
}

}  // namespace

int SaveGraphicsCommand() {
    if (!GameDriver.GameLoaded) {
        ShowAlert("Cannot save graphics!", "No romdata loaded!", "Sorry.", "&Okay", nullptr, 'o', 0);
        return D_O_K;
    }
    ShowBusyPointer();
    switch (AskAboutFilesChangedOnDisk()) {
        case DiskAnswer::Overwrite: break;
        case DiskAnswer::Reloaded: return D_REDRAW;
        case DiskAnswer::Cancel: ShowModePointer(); return D_O_K;
    }
    // A bank that cannot be stored has said why; saving without it would
    // write the ROM files without the edits the user sees.
    if (SwitchBank(EditorState.CurrentBank, EditorState.CurrentBank) && WriteRoms()) {
        MarkImageSaved();
        UpdateBackupDifferences(GameDriver);
        ShowModePointer();
        ShowAlert("", "Save complete", nullptr, "&Okay", nullptr, 'o', 0);
    }
    ShowModePointer();
    return D_O_K;
}
