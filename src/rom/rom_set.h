// Finding the game's ROM directory along the ROM path and reading its ROM
// files into one ROM image.
#pragma once

#include <string>
#include <vector>

#include "model/game_model.h"
#include "rom/rom_crc.h"

// Characters before the next ';' (0 for an empty entry), -1 at the end.
int PathEntryLength(const char* text);

// Looks for `target` (relative to a ROM path entry) along `romPath`. True,
// with `romDir` set to the entry, when found; false when not (`romDir` then
// keeps its value).
bool FindRomDir(const std::string& target, const std::string& romPath, std::string& romDir);

// The places the game's files are looked for, in order: for each ROM path
// entry its game directory ("<entry>/<game>/") and its zip file
// ("<entry>/<game>.zip").
std::vector<std::string> RomSearchPlaces(const GameDriverRecord& game, const std::string& romPath);

// Finds the game's ROM directory along `romPath` and reads every ROM file
// into game.GfxRomData. The first ROM path entry whose game directory or
// zip file ("<game>.zip" beside the directory) holds the first file is the
// game's RomDir; each file is then taken from the game directory, else from
// the zip's member of the same name (letter case and folders inside the zip
// not counting), else from a member of the CRC32 `crcs` gives it and of its
// entry's size. Every file is measured before the image is allocated, so a
// set that cannot load costs nothing. False after the error box, with no
// image. Sets RomZip and GfxRomMembers when a file came from the zip.
bool LoadRomSet(GameDriverRecord& game, const std::string& romPath, const std::vector<RomCrc>& crcs);
bool LoadRomSet();  // GameDriver along Preferences.ROMPath
