// The layout explorer: the current game's ROM image shown through a layout
// that the user changes live (fields, presets, or a text in the emulator's
// layout notation), and saved into the game's driver file as a new bank.
#pragma once

#include <allegro.h>

#include <string>

#include "rom/layout_fields.h"

// F7 and Edit, "&Layout Explorer...": runs the explorer on the current
// game; returns D_REDRAW.
int LayoutExplorerCommand();

// The explorer's dialog, built on first use, and its objects; for tests and
// benchmarks.
DIALOG* LayoutExplorerDialog();
namespace explorer {
enum Object {
    kFrame, kTitle, kNotationLabel, kNotation,
    kWidthLabel, kWidth, kHeightLabel, kHeight, kTotalLabel, kTotal, kPlanesLabel, kPlanes,
    kOrientLabel, kOrient, kStartLabel, kStart, kIncLabel, kInc, kPresetsButton,
    kPlaneOffsLabel, kPlaneOffs, kXOffsLabel, kXOffs, kYOffsLabel, kYOffs,
    kMessage, kView, kKeys, kObjectCount
};
}  // namespace explorer
// Shows `layout` in the fields over the current game's ROM image, as the
// explorer does when it opens.
void ExploreLayout(const ExplorerLayout& layout);
// The message line under the fields.
const char* ExplorerMessage();
