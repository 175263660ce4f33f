// The layout explorer: the current game's ROM image shown through a layout
// that the user changes live (fields, presets, or a text in the emulator's
// layout notation), and saved into the game's driver file as a new bank.
#pragma once

#include <allegro.h>

#include <string>

#include "drivers/driver_layout_append.h"

// The explorer's layout with the view's orientation.
struct ExplorerLayout {
    DriverLayout layout;
    int orientation = 0;
};

// Everything of `l` but its start from a layout read in the notation.
struct NotationLayout;
void SetShapeFromNotation(const NotationLayout& read, DriverLayout& l);

// Reads the fields' texts (decimal or 0x numbers; lists split at spaces or
// commas) into a layout for an image of imageBytes bytes. False with a
// message for the user naming the first field that is wrong.
struct ExplorerFields {
    std::string width, height, total, planes, start, increment, orientation;
    std::string planeoffsets, xoffsets, yoffsets;
};
bool ReadExplorerFields(const ExplorerFields& fields, int64_t imageBytes, ExplorerLayout& out,
                        std::string& message);
ExplorerFields ExplorerFieldsOf(const ExplorerLayout& layout);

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
