#include "editor/open_game.h"

#include <allegro.h>

#include <vector>

#include "drivers/driver_file.h"
#include "drivers/game_lookup.h"
#include "drivers/rom_crc_list.h"
#include "model/editor_state.h"
#include "editor/main_screen.h"
#include "palette/palette_view.h"
#include "undo/history.h"

namespace {

// An empty sprite for the edit grid while no game is loaded.
constexpr int kEmptySpriteSide = 16;

}  // namespace

void UnloadGame() {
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

bool OpenGame(const std::string& path) {
    UnloadGame();
    if (!LoadGame(path)) {
        UnloadGame();
        return false;
    }
    SelectBank(0);
    ResetPaletteView();
    // Another version of the game may share its layouts: it opens all the
    // same, and the user learns which files are not the ones described,
    // over the screen of the game just opened.
    std::vector<std::string> differ = RomSetDifferences();
    if (!differ.empty()) {
        if (active_dialog) {
            scare_mouse();
            broadcast_dialog_message(MSG_DRAW, 0);
            unscare_mouse();
        }
        ReportRomFilesThatDiffer(differ);
    }
    return true;
}

void LoadGameByName(const std::string& name) {
    std::string path = FindGameDriver(name);
    if (!path.empty()) OpenGame(path);
}
