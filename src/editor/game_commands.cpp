// The File menu's "&Change Game" and "&Revert ": both drop the game in
// memory with everything not saved, the first to open another one from the
// driver list, the second to read the same driver and ROM files again.
#include <allegro.h>

#include <string>

#include "editor/commands.h"
#include "editor/driver_dialog.h"
#include "editor/open_game.h"
#include "model/game_model.h"
#include "model/prompts.h"
#include "widgets/pointers.h"

namespace {

bool ConfirmDroppingTheGame() {
    return ShowAlert("ARE YOU SURE?", "You can't undo this!", "(even if we had an undo)",
                     "&Continue", "Cancel", 0, 0) == 1;
}

}  // namespace

int ChangeGameCommand() {
    if (GameDriver.GameLoaded && !ConfirmDroppingTheGame()) return D_O_K;
    // The game stays open while the list is up: Cancel or Escape there
    // returns to it as it was. Once a game is chosen the old one is gone,
    // whatever becomes of the new one.
    SelectDriver();
    if (ChosenDriverPath.empty()) return D_REDRAW;
    UnloadGame();
    ShowBusyPointer();
    const std::string path = ChosenDriverPath;
    bool cancelled = false;
    LoadFailure failure = LoadFailure::None;
    OpenGame(path, &cancelled, &failure);
    if (!GameDriver.GameLoaded && !cancelled) {
        ShowModePointer();
        // A driver that read fine is not to blame for its ROM files.
        if (failure == LoadFailure::RomSet)
            ShowAlert("Error loading the ROM files of:", path.c_str(), "Sorry.", "&Okay", nullptr, 'o', 0);
        else
            ShowAlert("Error loading driver:", path.c_str(), "Sorry.", "&Okay", nullptr, 'o', 0);
        UnloadGame();
    }
    ShowModePointer();
    return D_REDRAW;
}

int RevertCommand() {
    if (!GameDriver.GameLoaded) {
        ShowAlert("Cannot revert graphics!", "No romdata loaded!", "Sorry.", "&Okay", nullptr, 'o',
                  0);
        return D_O_K;
    }
    if (!ConfirmDroppingTheGame()) return D_O_K;
    ShowBusyPointer();
    ReopenGame();
    ShowModePointer();
    return D_REDRAW;
}
