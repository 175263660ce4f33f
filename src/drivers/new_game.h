// A new game made of raw ROM files and one layout: its driver file, written
// through the driver writer so that it reads back as the game meant.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rom/layout_fields.h"

// One ROM file of a new driver, laid after the one before it.
struct PlainRomEntry {
    std::string name;  // a file name, at most 19 characters
    int32_t size = 0;
};

// The text of a new driver file for a game of one layout whose ROM files lie
// one after another in the image.
std::string NewDriverText(const std::string& description, const DriverLayout& layout, int orientation,
                          const std::vector<PlainRomEntry>& roms);
