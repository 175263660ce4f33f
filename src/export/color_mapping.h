// A pasted picture in the colours of the display palette: each pixel
// becomes a colour number below the palette's count, so a bank of any plane
// count can hold it. Indices are kept where the picture's palette holds the
// display palette's colour at the same place; colours found elsewhere in the
// display palette take that place; every other pixel takes the nearest
// colour, and is counted.
#pragma once

#include <allegro.h>

#include <cstdint>

#include "export/pasted_picture.h"
#include "model/game_model.h"

// Below half opaque, a pixel is see-through and becomes colour 0, the
// colour games leave transparent. Exact only when fully transparent.
constexpr int kOpaqueFrom = 128;

struct MappedPicture {
    BitmapPtr pixels;     // 8-bit, screen colours kColorBase + colour number
    int64_t inexact = 0;  // pixels that took a colour not exactly theirs
};

// `colors` holds the display colours 0 to count-1 in 6-bit levels as the
// screen shows them (BankPicturePalette gives them); the picture's 8-bit
// levels are compared at those levels. Null pixels when count is not
// positive or the bitmap cannot be made.
MappedPicture MapPictureColors(const PastedPicture& picture, const RGB* colors, int count);
