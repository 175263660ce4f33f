// Adding a layout to a game and to its driver file: "GfxDecodes" in
// [Layout] raised by one and a "Decode%d" section for the new layout, every
// other line kept, written through the driver writer, which reads the new
// text back and refuses it unless it gives the old layouts, ROM list and
// palettes unchanged plus the new layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drivers/driver_writer.h"
#include "model/game_model.h"
#include "rom/layout_fields.h"

// The keys of a layout's "Decode%d" section, in the order they are written.
DriverKeyValues LayoutSectionKeys(const DriverLayout& layout);

// Adds `layout` to `game` as its next bank: the bank and layout records, and
// a palette group holding the default palette when the game has none of the
// layout's plane count. The bank gets no bitmap (bank switching makes it).
// False with `reason`, and the game unchanged, when the layout is outside
// the model's limits.
bool AddLayoutToGame(GameDriverRecord& game, const DriverLayout& layout, std::string& reason);

// Sets `edit` up to add `layout` after the file's last layout (`number`
// becomes its number) and returns the check to commit it with. A file that
// does not read now, or holds kMaxLayouts layouts, gets a check that
// refuses it.
DriverFileEdit::Check AppendLayout(DriverFileEdit& edit, const DriverLayout& layout, int& number);

// The same on a text, for tests and the fuzzer: false, with `reason` and
// `out` untouched, when the text would not read back with the new layout.
bool AppendLayoutToDriverText(const std::string& text, const DriverLayout& layout, std::string& out,
                              int& number, std::string* reason = nullptr);

// The same on the file at `path`. False, with `error` for the user, when it
// is left as it was.
bool AppendLayoutToDriverFile(const std::string& path, const DriverLayout& layout, int& number,
                              std::string& error);

// Adds `layout` to the driver file of `game` (DriverPath) and then to the
// game, so a layout that cannot be stored is not shown either. The file must
// hold as many layouts as the game. False, with `error` for the user, when
// neither changed. `added` is the new bank's index.
bool AddLayout(GameDriverRecord& game, const DriverLayout& layout, int& added, std::string& error);
