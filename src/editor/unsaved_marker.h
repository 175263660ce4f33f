// Whether the game has unsaved changes, shown where the user looks: the
// window title ("Duzuva - <game> *") and a mark after the game's name in
// the status panel.
#pragma once

#include <string>

// "Duzuva" without a game, "Duzuva - <game>" with one, and " *" after it
// while the ROM image differs from the ROM files.
std::string WindowTitleText();
// The status panel's mark: "*" or " ".
std::string UnsavedMarkText();
// Draws the mark after the game's name in the status panel.
void DrawUnsavedMark();
// Sets the window title and redraws the mark when what they show changed,
// and makes the recovery journal durable when that is due. The main
// screen calls it when idle.
void ShowUnsavedMarker();
