/*
 * Keeps the window title and the star beside the game's name in step with the unsaved state.
 * ShowUnsavedMarker compares both with what was last shown and acts only on a difference.
 * DrawUnsavedMark draws unconditionally and notes the result, so a panel redraw is not repeated at
 * the next idle call.
 */
#include "editor/unsaved_marker.h"

#include <allegro.h>

#include "editor/main_screen.h"
#include "model/game_model.h"
#include "model/interface_colors.h"
#include "rom/image_edits.h"
#include "rom/recovery_journal.h"
#include "widgets/kit_canvas.h"

namespace {

// Right of the longest name the panel shows, inside its box.
constexpr int kMarkX = 4 + static_cast<int>(kDescriptionShown + 1) * 8;
constexpr int kMarkY = 129;

bool Unsaved() { return GameDriver.GameLoaded && HasUnsavedChanges(); }

std::string g_shownTitle;
int g_shownMark = -1;  // -1: not drawn yet

}  // namespace

std::string WindowTitleText() {
    if (!GameDriver.GameLoaded) return "Duzuva";
    const std::string& name = GameDriver.Description.empty() ? GameDriver.GameName : GameDriver.Description;
    return "Duzuva - " + name + (Unsaved() ? " *" : "");
}

// The blank has a job: drawn on an opaque background, it wipes an old star.
std::string UnsavedMarkText() { return Unsaved() ? "*" : " "; }

void DrawUnsavedMark() {
    textout_ex(gui_get_screen(), font, UnsavedMarkText().c_str(), kMarkX, kMarkY, kKitText, kKitFace);
    g_shownMark = Unsaved();
}

void ShowUnsavedMarker() {
    SyncJournalWhenDue();
    const std::string title = WindowTitleText();
    if (title != g_shownTitle) {
        set_window_title(title.c_str());
        g_shownTitle = title;
    }
    // The initial -1 equals neither 0 nor 1, so the first call with a screen draws.
    if (g_shownMark != static_cast<int>(Unsaved()) && gui_get_screen()) {
        kit::HiddenMouse hidden;
        DrawUnsavedMark();
    }
}
