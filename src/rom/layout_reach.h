// How far a layout reaches: the sprites of it that read bits outside an
// image, whose edits therefore could not be encoded back and saved.
#pragma once

#include <cstdint>

#include "rom/layout_fields.h"

// The number of sprites of `layout` (0 to total) with a bit before the
// image's first or past its last of `imageBytes` bytes.
int64_t SpritesOutsideImage(const DriverLayout& layout, int64_t imageBytes);
