// The ROM image read again from the ROM files after something else
// (applying patches) rewrote them.
#pragma once

#include "model/game_model.h"

enum class RomImageReload {
    Unchanged,  // the files hold what the image held
    Changed,    // the image now holds the files' bytes
    Failed,     // the files could not be read (after the error box); the image is as it was
};

// Reads the game's ROM files again, from the directory they were found in,
// into its image. Bank bitmaps are not touched: the caller decodes again.
RomImageReload ReloadRomImage(GameDriverRecord& game);
