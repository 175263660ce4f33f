#include "editor/open_game.h"

#include <allegro.h>

#include <string>
#include <vector>

#include "drivers/driver_file.h"
#include "drivers/game_lookup.h"
#include "drivers/rom_crc_list.h"
#include "drivers/rom_identify.h"
#include "model/editor_state.h"
#include "model/prompts.h"
#include "editor/main_screen.h"
#include "palette/palette_view.h"
#include "widgets/pointers.h"
#include "rom/backup_differences.h"
#include "rom/bank_switch.h"
#include "rom/image_edits.h"
#include "rom/recovery_journal.h"
#include "undo/history.h"

namespace {

// An empty sprite for the edit grid while no game is loaded.
constexpr int kEmptySpriteSide = 16;

void DrawTheGameBehindAQuestion() {
    if (!active_dialog) return;
    scare_mouse();
    broadcast_dialog_message(MSG_DRAW, 0);
    unscare_mouse();
}

// Tells what a recovery left out, when it left out anything.
void ReportRecovery(const ReplayResult& r) {
    const RecoveryNotice notice = RecoveryNoticeFor(r);
    if (notice.line1.empty()) return;
    ShowAlert(notice.line1.c_str(), notice.line2.empty() ? nullptr : notice.line2.c_str(),
              notice.line3.empty() ? nullptr : notice.line3.c_str(), "&Okay", nullptr, 'o', 0);
}

void Recover(const std::string& path) {
    const JournalContents journal = ReadJournal(path);
    const ReplayResult result = ReplayJournal(GameDriver, journal);
    if (result.unreadable) {
        // Nothing in it can be trusted; it is kept aside, not asked about again.
        std::rename(path.c_str(), (path + ".unreadable").c_str());
    } else if (!RewriteJournal(GameDriver)) {
        ShowError("Couldn't write the recovery journal");
    }
    // Bank 0 is current: it shows what came back.
    [[maybe_unused]] const bool shown = SwitchBank(-1, 0);
    ReportRecovery(result);
}

// Asks about the journal of the game just loaded. False when the user
// keeps it and leaves the game closed.
bool OfferRecovery() {
    const std::string path = JournalPath(GameDriver);
    const std::string when = "of " + JournalTimeText(path) + "?";
    switch (ShowAlert3("Recover the unsaved changes", when.c_str(), nullptr, "&Recover", "&Discard", "&Cancel",
                       'r', 'd', 'c')) {
        case 1: Recover(path); return true;
        case 2: RemoveJournal(GameDriver); return true;
        default: return false;
    }
}

}  // namespace

void LeaveGameJournal() {
    if (!JournalOpen()) return;
    if (HasUnsavedChanges())
        CloseJournal();
    else
        RemoveJournal(GameDriver);
}

void UnloadGame() {
    LeaveGameJournal();
    // The steps of the history belong to the game they were made in.
    ClearUndoHistory();
    FreeGame();
    ResetGame();
    EditorState.ViewBank = nullptr;
    ResetEditSprite(kEmptySpriteSide, kEmptySpriteSide);
    // Without a game the swatches show the two default colours, not the
    // palette of the game just dropped.
    ResetPaletteView();
}

bool OpenGame(const std::string& path, bool* cancelled, LoadFailure* failure) {
    if (cancelled) *cancelled = false;
    UnloadGame();
    if (!LoadGame(path, failure)) {
        UnloadGame();
        return false;
    }
    SelectBank(0);
    ResetPaletteView();
    // The questions below are asked over the screen of the game just opened.
    if (JournalExists(GameDriver)) {
        DrawTheGameBehindAQuestion();
        if (!OfferRecovery()) {
            if (cancelled) *cancelled = true;
            UnloadGame();
            return false;
        }
        SelectBank(0);
    }
    UpdateBackupDifferences(GameDriver);
    // Another version of the game may share its layouts: it opens all the
    // same, and the user learns which files are not the ones described.
    std::vector<std::string> differ = RomSetDifferences();
    if (!differ.empty()) {
        DrawTheGameBehindAQuestion();
        ReportRomFilesThatDiffer(differ, GameTheFilesAreFor(GameDriver, differ));
    }
    return true;
}

void LoadGameByName(const std::string& name) {
    if (name.empty()) return;
    std::string path = FindGameDriver(name);
    if (!path.empty()) {
        OpenGame(path);
        return;
    }
    // A name typed on the command line that opens nothing would otherwise
    // leave the user before an empty screen without a word.
    const std::string named = "\"" + name.substr(0, 30) + "\"";
    ShowModePointer();
    ShowAlert("No driver file was found for", named.c_str(), "in the driver directories.", "&Okay", nullptr, 'o',
              0);
}

void ReopenGame() {
    // Unloading empties the game model, the driver path with it.
    const std::string path = GameDriver.DriverPath;
    RemoveJournal(GameDriver);
    OpenGame(path);
}
