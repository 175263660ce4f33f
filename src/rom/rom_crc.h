// CRC32 of ROM files, and the check of a game's ROM set against the CRC32s
// its driver file names: a user's set may be another version of the game, or
// a bad dump, and the editor says so when it opens the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/game_model.h"

// The CRC32 (as zip files and ROM lists give it) of `size` bytes, continuing
// from `crc` (0 to start).
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

// The CRC32 of a whole file, and its length into `length` when given;
// nothing when it cannot be read.
std::optional<uint32_t> FileCrc32(const std::string& path, int64_t* length = nullptr);

// The CRC32 and length of ROM file `name` of `game` as it was before the
// editor first saved over it: its backup when there is one, else the game
// directory's file, else the zip member it was loaded from (whose CRC32 was
// checked as it was read). Nothing when it cannot be read.
struct RomFileFacts {
    uint32_t crc = 0;
    int64_t size = 0;
};
std::optional<RomFileFacts> OriginalRomFacts(const GameDriverRecord& game, const std::string& name);

// One ROM file of a game and the CRC32 its driver gives it.
struct RomCrc {
    std::string name;
    uint32_t crc = 0;
};

// The names, each once and in driver order, of the ROM files of `game` (in
// its game directory) whose contents differ from their CRC32 or that cannot
// be read. A file is judged as OriginalRomFacts gives it, since the backup
// holds the file as it was before the editor first saved over it.
std::vector<std::string> RomFilesThatDiffer(const GameDriverRecord& game,
                                            const std::vector<RomCrc>& expected);

// Tells the user, in one alert, which ROM files differ (nothing when none).
// With `belongsTo`, the game whose files they are, the last line says so
// ("These files are for mspacman").
void ReportRomFilesThatDiffer(const std::vector<std::string>& names, const std::string& belongsTo = "");

// The alert's lines, for the report and its tests.
struct RomCheckNotice {
    std::string line1, line2, line3;
};
RomCheckNotice RomFilesThatDifferNotice(const std::vector<std::string>& names, const std::string& belongsTo = "");
