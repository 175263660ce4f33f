// What each ROM file of a game was when the editor last read or wrote it,
// so that a save notices a file that something else changed since (another
// run of duzuva-batch, another editor, a patch tool) instead of silently
// undoing that change.
#pragma once

#include <string>
#include <vector>

#include "model/game_model.h"

// The length, modification time and CRC32 of the file at `path`; size -1
// when it cannot be read.
RomFileStamp StampRomFile(const std::string& path);

// Stamps every ROM file of `game` into game.GfxRomStamps, as read or just
// written.
void StampRomFiles(GameDriverRecord& game);

// The names, each once and in driver order, of the ROM files whose length
// or modification time differs from their stamp and whose contents differ
// as well (a file only touched has not changed), and of the files that are
// there now where none was read (a set read from its zip, then unzipped or
// saved by another program). A file that is gone is not judged here:
// writing it fails or makes it.
std::vector<std::string> RomFilesChangedOnDisk(const GameDriverRecord& game);
