// A layout as the user types it (the layout explorer's fields, or the
// emulator's notation) and as a driver file writes it, read and checked
// against every limit of the model before anything is computed from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/game_model.h"

struct DriverLayout {
    int32_t width = 0, height = 0, total = 0, planes = 0, start = 0, charincrement = 0;
    std::vector<int32_t> planeoffsets, xoffsets, yoffsets;
};

// A layout with the orientation it is viewed in.
struct ExplorerLayout {
    DriverLayout layout;
    int orientation = 0;
};

// The layout as the model holds it, and the bank it makes in a game of
// `orientation` (no bitmap).
GfxDecode DecodeOf(const DriverLayout& layout);
GfxBank BankOf(const DriverLayout& layout, int orientation);

// What keeps the model from holding `layout`, for the user ("Planes must be
// 1 to 7"); empty when it fits: sizes, plane count, offset counts, and a
// bank within kMaxBankPixels.
std::string LayoutProblem(const DriverLayout& layout);
// The message for a total beyond what a bank may hold or beyond the sprites
// an image of `imageBytes` holds at `increment` bits each; empty when it fits.
std::string TotalProblem(int32_t width, int32_t height, int64_t total, int32_t increment, int64_t imageBytes);

// Everything of `l` but its start, from a layout read in the notation.
struct NotationLayout;
void SetShapeFromNotation(const NotationLayout& read, DriverLayout& l);

// The fields' texts (decimal or 0x numbers; lists split at spaces or commas)
// read into a layout for an image of imageBytes bytes. False with a message
// for the user naming the first field that is wrong, `out` unchanged.
struct ExplorerFields {
    std::string width, height, total, planes, start, increment, orientation;
    std::string planeoffsets, xoffsets, yoffsets;
    bool operator==(const ExplorerFields&) const = default;
};
bool ReadExplorerFields(const ExplorerFields& fields, int64_t imageBytes, ExplorerLayout& out,
                        std::string& message);
ExplorerFields ExplorerFieldsOf(const ExplorerLayout& layout);

// A field's number: decimal, 0x hexadecimal or 0 octal, blanks around it;
// false when it is not one or lies outside low..high.
bool ReadFieldNumber(const std::string& text, int64_t low, int64_t high, int32_t& out);
