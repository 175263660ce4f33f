// ROM files chosen by hand for a game that has no driver yet: each one a
// name a driver's ROM entry can hold, read whole, and laid after the one
// before it in one image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/game_model.h"

struct RawRomFile {
    std::string path, name;
    std::vector<uint8_t> bytes;
};

struct RawRomSet {
    std::vector<RawRomFile> files;
    std::vector<uint8_t> image;  // every file's bytes, one after another
};

// The image of raw files holds at most as much as a game's ROM image.
constexpr uint64_t kMaxRawImage = static_cast<uint64_t>(kMaxRomImageBytes);

// Adds the file at `path` after the others. False, with a message for the
// user and the set unchanged, when it is no file, its name cannot stand in
// a driver's ROM entry or is chosen already, or it cannot be read or would
// make the image too large.
bool AddRawRomFile(RawRomSet& set, const std::string& path, std::string& error);

// Asks (through the prompts) for one ROM file after another until the user
// stops, showing why a file was refused. False when none was chosen.
bool ChooseRawRomFiles(RawRomSet& set);
