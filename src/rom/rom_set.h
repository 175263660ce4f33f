// Finding the game's ROM directory along the ROM path and reading its ROM
// files into one ROM image.
#pragma once

#include <string>

// Characters before the next ';' (0 for an empty entry), -1 at the end.
int PathEntryLength(const char* text);

// Looks for `target` (relative to a ROM path entry) along Preferences.ROMPath.
// Returns 0 and sets GameDriver.RomDir when found, 1 when not.
int FindRomDir(const std::string& target);

// The path of ROM file `name` of the current game: RomDir/GameName/name.
std::string RomFilePath(const std::string& name);

bool LoadRomSet();
