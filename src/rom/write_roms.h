// Saving: the ROM image in memory written back into the game's ROM files,
// after their backups have been made.
#pragma once

#include "model/game_model.h"

// Makes the missing backups (BackupRoms), then rewrites the bytes of every
// ROM file of `game` that its entry gives from its ROM image, keeping
// whatever a longer file holds past them as it was, each through a new file and a rename, so
// a failure or a kill part-way leaves every ROM file either as it was or
// wholly new. False after the error box: the backup's error (no ROM file
// written), "Failed to open for write" (a ROM file that cannot be written,
// such as a read-only one), "Failed to save" (writing failed); the ROM files
// before the failing one are then new and the rest as they were. A file that
// several entries load (a mirrored chip) gets the bytes of whichever copy
// was edited since loading.
bool WriteRoms(const GameDriverRecord& game);
bool WriteRoms();  // of the current game
