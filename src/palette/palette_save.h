// The game's palettes written back into its driver file, and the one entry
// point through which a changed palette group reaches the game model.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/game_model.h"

// The text of one "Palette%d" value: the colour count and a blank, then each
// component followed by a blank, with a second blank after every blue.
std::string PaletteValueText(const PaletteColor* colors, int count);

// Whether a palette of 2^planes colours can be read back from a driver
// file: its value holds at most kMaxPaletteNumbers numbers.
bool PaletteFitsDriverFile(int planes);

struct PaletteKey {
    std::string key;    // "Palette1", "Palette2", ...
    std::string value;
};

// The keys of every stored palette, numbered from 1 without gaps: all
// palettes of fewer planes first, each in its place within its group.
// Groups whose palettes could not be read back are left out.
std::vector<PaletteKey> PaletteKeys(const std::array<std::vector<PaletteColor>, kPaletteGroups>& palettes,
                                    const std::array<int32_t, kPaletteGroups>& counts);

// Sets `keys` in section "Palette" of the driver file at `driverPath` ('\'
// accepted), keeping every other line of it, through a new file and a
// rename. The preferences stay the current configuration. False, after an
// error box, when the file is missing or cannot be written; it is then as
// it was.
bool WritePaletteKeys(const std::string& driverPath, const std::vector<PaletteKey>& keys);

// Every stored palette of a game into its driver file; keys that follow the
// last one without a gap (left by an undone Add Palette) go. False without a
// game or a driver path.
bool SavePalettes(GameDriverRecord& game);
bool SavePalettes();  // of GameDriver

// The one way a palette change reaches a game: group `planes` becomes
// `colors` (whole palettes of 2^planes colours), recorded as one step of the
// game's edit history, and all palettes are saved.
// The palettes stay in memory even when saving fails. False when they were
// not all saved.
bool StorePaletteGroup(GameDriverRecord& game, int planes, std::vector<PaletteColor> colors);
bool StorePaletteGroup(int planes, std::vector<PaletteColor> colors);  // of GameDriver

// Edit menu "&Add Palette": a copy of the palette shown becomes the group's
// new last palette, is saved and shown.
int AddPalette();
