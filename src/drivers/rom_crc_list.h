// The optional [Crc] section of a driver file: the CRC32 of each ROM file of
// the game, under the key of its entry in [GraphicsRoms] (Rom1, Rom2, ...),
// written in hexadecimal. The driver reader ignores the section; opening a
// game checks the user's ROM files against it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/game_model.h"
#include "rom/rom_crc.h"

class DriverKeys;

// One CRC value: one to eight hexadecimal digits, with or without 0x.
std::optional<uint32_t> ParseCrcValue(std::string_view text);

// The CRC32s that the driver file at `driverPath` gives the ROM files `roms`
// (entry j under the key Rom<j+1>). A file whose key is absent or not a CRC
// value gets no check; a driver without the section gives an empty list.
std::vector<RomCrc> ReadRomCrcs(const std::string& driverPath, const std::vector<GfxRom>& roms);
// The same from a driver file already read.
std::vector<RomCrc> ReadRomCrcs(const DriverKeys& keys, const std::vector<GfxRom>& roms);

// The ROM files of a loaded game that differ from its driver's CRC32s.
std::vector<std::string> RomSetDifferences(const GameDriverRecord& game);
std::vector<std::string> RomSetDifferences();  // of GameDriver
