/*
 * Confirms leaving only when a game is loaded, since nothing can be lost otherwise, and fades only
 * with a graphics mode set.
 */
#include "help/exit_command.h"

#include <allegro.h>

#include "model/game_model.h"
#include "model/prompts.h"

int ExitCommand() {
    if (GameDriver.GameLoaded) {
        int choice = ShowAlert("Are you sure you want", "to exit and abandon any",
                               "changes you've made?", "&Cancel", "E&xit", 'c', 'x');
        if (choice == 1) return D_O_K;
    }
    if (screen && gfx_driver) fade_out(5);
    return D_CLOSE;
}
