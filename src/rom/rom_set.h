// Finding the game's ROM directory along the ROM path and reading its ROM
// files into one ROM image.
#pragma once

#include <string>

#include "model/game_model.h"

// Characters before the next ';' (0 for an empty entry), -1 at the end.
int PathEntryLength(const char* text);

// Looks for `target` (relative to a ROM path entry) along `romPath`. True,
// with `romDir` set to the entry, when found; false when not (`romDir` then
// keeps its value).
bool FindRomDir(const std::string& target, const std::string& romPath, std::string& romDir);

// Finds the game's ROM directory along `romPath` and reads every ROM file
// into game.GfxRomData. Every file is measured before the image is
// allocated, so a set that cannot load costs nothing. False after the
// error box, with no image.
bool LoadRomSet(GameDriverRecord& game, const std::string& romPath);
bool LoadRomSet();  // GameDriver along Preferences.ROMPath
