// A new game made of raw ROM files and one layout: its ROM files copied into
// a game directory under the first ROM path entry and its driver file
// written through the driver writer, so that it reads back as the game meant.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rom/layout_fields.h"
#include "rom/raw_rom_files.h"

// One ROM file of a new driver, laid after the one before it.
struct PlainRomEntry {
    std::string name;  // a file name, at most 19 characters
    int32_t size = 0;
};

// The text of a new driver file for a game of one layout whose ROM files lie
// one after another in the image.
std::string NewDriverText(const std::string& description, const DriverLayout& layout, int orientation,
                          const std::vector<PlainRomEntry>& roms);

// A game name is a plain name (1 to 19 letters, digits, - or _): it becomes
// a file and a directory name.
bool PlainGameName(const std::string& name);

// Where the driver file of a new game `name` goes.
std::string NewGameDriverPath(const std::string& name);

// Writes the new game `name`: asks (through the prompts) before replacing a
// driver file or a different ROM file of that name, refuses a driver that
// would not read back as the game, copies the raw files into its game
// directory under the first entry of `romPath`, then writes the driver.
// False, after a message, when nothing more was written; `driverPath` is
// the new driver's path.
bool WriteNewGame(const std::string& name, const ExplorerLayout& layout, const RawRomSet& raw,
                  const std::string& romPath, std::string& driverPath);
