// Finding the game's ROM directory along the ROM path and reading its ROM
// files into one ROM image.
#pragma once

#include <string>

#include "model/game_model.h"

// Characters before the next ';' (0 for an empty entry), -1 at the end.
int PathEntryLength(const char* text);

// Looks for `target` (relative to a ROM path entry) along `romPath`. Returns
// 0 and sets `romDir` to the entry when found, 1 when not (`romDir` then
// keeps its value).
int FindRomDir(const std::string& target, const std::string& romPath, std::string& romDir);
// The same along Preferences.ROMPath into GameDriver.RomDir.
int FindRomDir(const std::string& target);

// The path of ROM file `name` of a game: RomDir/GameName/name.
std::string RomFilePath(const GameDriverRecord& game, const std::string& name);
std::string RomFilePath(const std::string& name);  // of GameDriver

// Finds the game's ROM directory along `romPath` and reads every ROM file
// into game.GfxRomData. Every file is measured before the image is
// allocated, so a set that cannot load costs nothing. False after the
// error box, with no image.
bool LoadRomSet(GameDriverRecord& game, const std::string& romPath);
bool LoadRomSet();  // GameDriver along Preferences.ROMPath
