// Pictures of any colour type as another program puts them on the
// clipboard (PNG of every kind, uncompressed BMP), decoded to the top-left
// part a paste keeps. The checks are those of picture files: the size the
// header claims is weighed against the limits before anything is allocated,
// and data that is cut short or damaged anywhere refuses the whole picture.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba8&) const = default;
};

struct PastedPicture {
    int width = 0;   // of the part kept: at most the width asked for
    int height = 0;
    bool indexed = false;
    // Row after row: one palette index a pixel when indexed, else r, g, b, a.
    std::vector<uint8_t> pixels;
    // Indexed pictures: each entry's colour and opacity; entries the file
    // lacks are opaque black.
    std::array<Rgba8, 256> palette{};
};

// The top-left keepW x keepH of the picture (less where it is smaller);
// nothing when the bytes are not a whole picture within the picture limits.
std::optional<PastedPicture> DecodePastedPng(std::span<const uint8_t> bytes, int keepW, int keepH);
std::optional<PastedPicture> DecodePastedBmp(std::span<const uint8_t> bytes, int keepW, int keepH);
