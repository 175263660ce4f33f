/*
 * Turns a decoded picture into an 8-bit bitmap of screen colours and counts the pixels that had to
 * change colour. Find decides for one colour: see-through, the same place in the palette, or the
 * nearest entry. MapPictureColors runs it once per palette entry for an indexed picture, and once
 * per pixel otherwise.
 */
#include "export/color_mapping.h"

#include <algorithm>
#include <climits>

namespace {

struct Match {
    uint8_t number = 0;
    bool exact = false;
};

bool Same(const RGB& a, int r, int g, int b) { return a.r == r && a.g == g && a.b == b; }

// The display colour for one picture colour; `place` is its index in an
// indexed picture, -1 for a colour of its own.
Match Find(const Rgba8& c, int place, const RGB* colors, int count) {
    // Opacity 0 maps to colour 0 exactly; 1 to 127 map there too but count as inexact.
    if (c.a < kOpaqueFrom) return {0, c.a == 0};
    // Brings 8-bit levels to the palette's 0 to 63: 255 becomes 63 and 200 becomes 50.
    const int r = c.r >> 2, g = c.g >> 2, b = c.b >> 2;
    const bool opaque = c.a == 255;
    // Tried before the search so that an index survives when the palette holds the same colour
    // twice.
    if (place >= 0 && place < count && Same(colors[place], r, g, b))
        return {static_cast<uint8_t>(place), opaque};
    int best = 0, bestDistance = INT_MAX;
    for (int k = 0; k < count; ++k) {
        const int dr = colors[k].r - r, dg = colors[k].g - g, db = colors[k].b - b;
        const int distance = dr * dr + dg * dg + db * db;
        // The strict comparison gives a tie to the lowest colour number.
        if (distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    return {static_cast<uint8_t>(best), opaque && bestDistance == 0};
}

}  // namespace

MappedPicture MapPictureColors(const PastedPicture& picture, const RGB* colors, int count) {
    MappedPicture out;
    if (count <= 0 || picture.width <= 0 || picture.height <= 0) return out;
    // Keeps kColorBase plus the colour number within a byte.
    count = std::min(count, PAL_SIZE - kColorBase);
    out.pixels.reset(create_bitmap_ex(8, picture.width, picture.height));
    if (!out.pixels) return out;
    Match byIndex[PAL_SIZE];
    if (picture.indexed)
        for (int i = 0; i < PAL_SIZE; ++i) byIndex[i] = Find(picture.palette[i], i, colors, count);
    const uint8_t* p = picture.pixels.data();
    for (int y = 0; y < picture.height; ++y) {
        uint8_t* row = out.pixels->line[y];
        for (int x = 0; x < picture.width; ++x) {
            Match m;
            if (picture.indexed) {
                m = byIndex[*p++];
            } else {
                m = Find({p[0], p[1], p[2], p[3]}, -1, colors, count);
                p += 4;
            }
            row[x] = static_cast<uint8_t>(kColorBase + m.number);
            if (!m.exact) ++out.inexact;
        }
    }
    return out;
}
