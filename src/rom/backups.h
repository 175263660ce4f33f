// The backups of a game's ROM files: a copy of each ROM file as it was
// before the first save, made once in the game's backup directory and never
// refreshed. Saving makes them before it writes any ROM file; patch files are
// made against them and applied over them.
#pragma once

#include <cstdint>
#include <string>

#include "model/game_model.h"

// The backup file of ROM file `name`.
std::string BackupFilePath(const GameDriverRecord& game, const std::string& name);

// Copies every ROM file of `game` whose backup file is missing into the
// backup directory (CopyOriginalRom), creating it, and for a game read from
// a zip the game directory, when needed; existing backups are never
// touched. True when every ROM has its backup (also when nothing had to be
// done); false after the error of the copy that failed, the ROMs after it
// getting no backup.
bool BackupRoms(const GameDriverRecord& game);
bool BackupRoms();  // of the current game

// Copies `source` whole to `destination` (through a new file and a rename)
// and then checks the number of bytes against `size`. False after the error
// box: "Couldn't open ROM for backup" when the source cannot be read,
// "Couldn't create backup" when the destination cannot be written,
// "Couldn't copy ROM" when reading failed (no copy made) or the file is
// shorter than `size` (the complete copy stays). A longer file is copied
// whole, as it is.
bool CopyRomFile(const std::string& source, const std::string& destination, int64_t size);

// The zip member ROM file `name` was loaded from; null when it came from the
// game directory.
const GfxRomMember* LoadedMember(const GameDriverRecord& game, const std::string& name);

// Copies ROM file `name` as the game has it on disk to `destination`, as
// CopyRomFile does: the game directory's file, else, for a game read from
// its zip, the member it was loaded from ("Couldn't open ROM for backup"
// when the zip no longer holds that member as it was).
bool CopyOriginalRom(const GameDriverRecord& game, const std::string& name, const std::string& destination,
                     int64_t size);
