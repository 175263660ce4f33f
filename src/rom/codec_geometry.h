// What the decoder and the encoder share: checking a job against its bitmap,
// where the orientation places a ROM-order pixel, the order in which the
// encoder visits pixels, and byte-lane arithmetic on 64-bit words.
#pragma once

#include <bit>
#include <cstdint>

#include <allegro.h>

#include "rom/decode.h"

namespace codec {

// A job that has been checked against its bitmap.
struct Geometry {
    int w = 0;          // sprite size in ROM order
    int h = 0;
    int sw = 0;         // sprite size as shown
    int sh = 0;
    int planes = 0;
    int orientation = 0;
    int count = 0;      // sprites that lie wholly inside the bitmap
    int64_t firstBit = 0;  // start * 8: bit address of sprite 0
    int64_t step = 0;      // charincrement
};

// What makes a job impossible: no layout, a sprite size outside 1..64,
// planes outside 1..7 (the model's limit), or no 8-bit bitmap tall enough. Sprites that do not
// fit wholly inside the bitmap's width are left out.
inline CodecResult Prepare(const DecodeJob& job, const BITMAP* bmp, Geometry& g) {
    if (!job.layout) return {CodecFailure::NoLayout};
    if (!bmp) return {CodecFailure::NoBitmap};
    if (job.width < 1 || job.width > kMaxSpriteSide) return {CodecFailure::SpriteSize};
    if (job.height < 1 || job.height > kMaxSpriteSide) return {CodecFailure::SpriteSize};
    const int planes = job.layout->planes;
    if (planes < 1 || planes > kMaxPlanes) return {CodecFailure::Planes};
    if (bitmap_color_depth(const_cast<BITMAP*>(bmp)) != 8) return {CodecFailure::BitmapShape};
    g.w = job.width;
    g.h = job.height;
    const bool swap = OrientationSwapsAxes(job.orientation);
    g.sw = swap ? job.height : job.width;
    g.sh = swap ? job.width : job.height;
    if (bmp->h < g.sh) return {CodecFailure::BitmapShape};
    g.planes = planes;
    g.orientation = job.orientation;
    const int64_t fit = bmp->w / g.sw;
    g.count = job.total < 0 ? 0 : static_cast<int>(job.total < fit ? job.total : fit);
    g.firstBit = static_cast<int64_t>(job.layout->start) * 8;
    g.step = job.layout->charincrement;
    return {};
}

// Where ROM-order pixel (x, y) of a w x h sprite is shown.
inline void Target(int orientation, int w, int h, int x, int y, int& tx, int& ty) {
    switch (orientation) {
        case 1: tx = w - 1 - x; ty = y; break;
        case 2: tx = x; ty = h - 1 - y; break;
        case 3:
        case 4: tx = w - 1 - x; ty = h - 1 - y; break;
        case 5: tx = h - 1 - y; ty = x; break;
        case 6: tx = y; ty = w - 1 - x; break;
        default: tx = x; ty = y; break;
    }
}

// The encoder writes pixel by pixel in this order, which decides the value
// of a bit that several pixels share: the last one written wins.
inline bool VisitsColumnsFirst(int orientation) {
    return orientation == 1 || orientation == 6;
}

// Calls f(x, y) for every ROM-order position of a w x h sprite in the
// encoder's visit order.
template <class F>
inline void ForEachPosition(int orientation, int w, int h, F&& f) {
    if (VisitsColumnsFirst(orientation)) {
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) f(x, y);
    } else {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) f(x, y);
    }
}

// Byte lane `lane` of a 64-bit word is the byte at offset `lane` when the
// word is stored with memcpy.
inline constexpr int LaneShift(int lane) {
    return std::endian::native == std::endian::little ? 8 * lane : 8 * (7 - lane);
}

constexpr uint64_t kLaneHigh = 0x8080808080808080ull;
constexpr uint64_t kLanes17 = 0x1111111111111111ull;    // 17 in every lane
constexpr uint64_t kLanesMinus17 = 0xEFEFEFEFEFEFEFEFull;  // 256 - 17

// Adds the lanes of a and b modulo 256 each, with no carry between lanes.
inline constexpr uint64_t AddLanes(uint64_t a, uint64_t b) {
    return ((a & ~kLaneHigh) + (b & ~kLaneHigh)) ^ ((a ^ b) & kLaneHigh);
}

}  // namespace codec
