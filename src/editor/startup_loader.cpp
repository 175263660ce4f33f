// Opens the game named on the command line once the main screen is up, and
// keeps the unsaved-changes marker up to date while the screen idles.
#include "editor/open_game.h"
#include "editor/main_screen.h"
#include "editor/unsaved_marker.h"
#include "widgets/pointers.h"

int StartupLoader(int msg, DIALOG*, int) {
    if (msg == MSG_IDLE) ShowUnsavedMarker();
    if (msg != MSG_IDLE || !StartupPending) return D_O_K;
    StartupPending = false;
    ShowBusyPointer();
    LoadGameByName(StartupGame);
    ShowModePointer();
    return GameDriver.GameLoaded ? D_REDRAW : D_O_K;
}
