// The game's palettes written back into its driver file, and the one entry
// point through which a changed palette group reaches the game model.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "drivers/driver_writer.h"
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
using PaletteGroups = std::array<std::vector<PaletteColor>, kPaletteGroups>;
std::vector<PaletteKey> PaletteKeys(const PaletteGroups& palettes,
                                    const std::array<int32_t, kPaletteGroups>& counts);

// Sets `edit` up to write every palette that can be saved (the keys of
// PaletteKeys, and the keys that followed them without a gap removed) and
// returns the check to commit it with: the file must read back with exactly
// these palettes and all else as it was.
DriverFileEdit::Check SetPaletteKeys(DriverFileEdit& edit, const PaletteGroups& palettes,
                                     const std::array<int32_t, kPaletteGroups>& counts);

// The same on the driver file at `driverPath` ('\' accepted), through the
// driver writer; the preferences stay the current configuration. False,
// after an error box, when the file is missing, cannot be written or would
// not read back with the palettes; it is then as it was.
bool WritePalettes(const std::string& driverPath, const PaletteGroups& palettes,
                   const std::array<int32_t, kPaletteGroups>& counts);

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
