// Small builders shared by the decoder and encoder tests: layouts, bitmaps,
// pictures as text, and random layouts for comparing the fast forms with
// the reference forms.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "model/game_model.h"
#include "rom/decode.h"

namespace codec_test {

inline GfxDecode Layout(int planes, int start, int charincrement, std::initializer_list<int> planeoffsets,
                        std::initializer_list<int> xoffsets, std::initializer_list<int> yoffsets) {
    GfxDecode L;
    L.planes = planes;
    L.start = start;
    L.charincrement = charincrement;
    int i = 0;
    for (int v : planeoffsets) L.planeoffsets[i++] = v;
    i = 0;
    for (int v : xoffsets) L.xoffsets[i++] = v;
    i = 0;
    for (int v : yoffsets) L.yoffsets[i++] = v;
    return L;
}

// Offsets first, first + step, first + 2 step, ...
inline void Series(int32_t* out, int count, int64_t first, int64_t step) {
    for (int i = 0; i < count; ++i) out[i] = static_cast<int32_t>(first + i * step);
}

inline DecodeJob Job(const GfxDecode& L, int w, int h, int total, int orientation) {
    DecodeJob job;
    job.layout = &L;
    job.width = w;
    job.height = h;
    job.total = total;
    job.orientation = orientation;
    return job;
}

inline int ShownWidth(const DecodeJob& j) { return OrientationSwapsAxes(j.orientation) ? j.height : j.width; }
inline int ShownHeight(const DecodeJob& j) { return OrientationSwapsAxes(j.orientation) ? j.width : j.height; }

// The bank bitmap of a job, filled with `fill`.
inline BitmapPtr BankBitmap(const DecodeJob& j, int fill = 0) {
    BitmapPtr bmp(create_bitmap(ShownWidth(j) * j.total, ShownHeight(j)));
    if (bmp) clear_to_color(bmp.get(), fill);
    return bmp;
}

inline std::vector<uint8_t> Pixels(BITMAP* bmp) {
    std::vector<uint8_t> out;
    for (int y = 0; y < bmp->h; ++y) out.insert(out.end(), bmp->line[y], bmp->line[y] + bmp->w);
    return out;
}

// Rows top to bottom separated by " / ", each pixel as the letter of its
// colour number (a for 0, b for 1, ...); '?' for a value below 17.
inline std::string Picture(BITMAP* bmp) {
    std::string s;
    for (int y = 0; y < bmp->h; ++y) {
        if (y) s += " / ";
        for (int x = 0; x < bmp->w; ++x) {
            if (x) s += ' ';
            const int v = getpixel(bmp, x, y);
            s += v < kColorBase ? '?' : static_cast<char>('a' + v - kColorBase);
        }
    }
    return s;
}

inline void FillRandom(BITMAP* bmp, std::mt19937& rng) {
    for (int y = 0; y < bmp->h; ++y)
        for (int x = 0; x < bmp->w; ++x) bmp->line[y][x] = static_cast<uint8_t>(rng());
}

// Layouts the way real games have them: packed, planar, 1-bit, planes a
// byte apart, 3 bits over 12 x 10, 7 planes. charincrement is left 0.
struct RegularLayout {
    GfxDecode layout;
    int w, h;
};

inline std::vector<RegularLayout> RegularLayouts() {
    std::vector<RegularLayout> out;
    GfxDecode packed = Layout(4, 0, 0, {0, 1, 2, 3}, {}, {});
    Series(packed.xoffsets, 16, 0, 4);
    Series(packed.yoffsets, 16, 0, 64);
    out.push_back({packed, 16, 16});
    GfxDecode planar = Layout(4, 0, 0, {0, 40 * 256, 80 * 256, 120 * 256}, {}, {});
    Series(planar.xoffsets, 16, 0, 1);
    Series(planar.yoffsets, 16, 0, 16);
    out.push_back({planar, 16, 16});
    out.push_back({Layout(1, 0, 0, {0}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 8, 16, 24, 32, 40, 48, 56}), 8, 8});
    out.push_back({Layout(2, 0, 0, {0, 8}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 16, 32, 48, 64, 80, 96, 112}), 8, 8});
    GfxDecode odd = Layout(3, 0, 0, {0, 1, 2}, {}, {});
    Series(odd.xoffsets, 12, 0, 3);
    Series(odd.yoffsets, 10, 0, 36);
    out.push_back({odd, 12, 10});
    GfxDecode seven = Layout(7, 0, 0, {0, 1, 2, 3, 4, 5, 6}, {}, {});
    Series(seven.xoffsets, 8, 0, 8);
    Series(seven.yoffsets, 8, 0, 64);
    out.push_back({seven, 8, 8});
    return out;
}

// A random layout and job of one of several kinds: packed or planar the way
// real games lay them out, or offsets drawn at random from a small range
// (many shared bits), a wide range, or anywhere in 32 bits (mostly outside
// any ROM image).
struct RandomCase {
    GfxDecode layout;
    DecodeJob job;
    std::vector<uint8_t> rom;
    std::string Describe() const {
        std::string s = "planes " + std::to_string(layout.planes) + " size " + std::to_string(job.width) +
                        "x" + std::to_string(job.height) + " total " + std::to_string(job.total) +
                        " orientation " + std::to_string(job.orientation) + " start " +
                        std::to_string(layout.start) + " charincrement " + std::to_string(layout.charincrement) +
                        " rom " + std::to_string(rom.size());
        return s;
    }
};

inline int Pick(std::mt19937& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

inline void MakeRandomCase(std::mt19937& rng, RandomCase& c) {
    GfxDecode& L = c.layout;
    L = GfxDecode{};
    L.planes = Pick(rng, 1, kMaxPlanes);
    const bool big = Pick(rng, 0, 9) == 0;
    int w = big ? Pick(rng, 1, 64) : Pick(rng, 1, 16);
    int h = big ? Pick(rng, 1, 64) : Pick(rng, 1, 16);
    const int kind = Pick(rng, 0, 5);
    auto anywhere = [&] { return static_cast<int32_t>(rng()); };
    switch (kind) {
        case 0: {  // packed: the planes of a pixel next to each other
            for (int p = 0; p < L.planes; ++p) L.planeoffsets[p] = p;
            Series(L.xoffsets, w, 0, L.planes);
            Series(L.yoffsets, h, 0, static_cast<int64_t>(w) * L.planes);
            L.charincrement = w * h * L.planes;
            break;
        }
        case 1: {  // planar: each plane a block of its own
            const int64_t plane = static_cast<int64_t>(w) * h;
            for (int p = 0; p < L.planes; ++p) L.planeoffsets[p] = static_cast<int32_t>(p * plane);
            Series(L.xoffsets, w, 0, 1);
            Series(L.yoffsets, h, 0, w);
            L.charincrement = static_cast<int32_t>(plane * L.planes);
            break;
        }
        case 2:  // small range: many shared bits
            for (int p = 0; p < L.planes; ++p) L.planeoffsets[p] = Pick(rng, -8, 8);
            for (int x = 0; x < w; ++x) L.xoffsets[x] = Pick(rng, -16, 16);
            for (int y = 0; y < h; ++y) L.yoffsets[y] = Pick(rng, -16, 64);
            L.charincrement = Pick(rng, -40, 40);
            break;
        case 3:  // wide range, negative and beyond the image included
            for (int p = 0; p < L.planes; ++p) L.planeoffsets[p] = Pick(rng, -2000, 20000);
            for (int x = 0; x < w; ++x) L.xoffsets[x] = Pick(rng, -3000, 3000);
            for (int y = 0; y < h; ++y) L.yoffsets[y] = Pick(rng, -3000, 30000);
            L.charincrement = Pick(rng, -5000, 5000);
            break;
        case 4:  // anywhere in 32 bits, mostly far outside the image
            for (int p = 0; p < L.planes; ++p) L.planeoffsets[p] = Pick(rng, 0, 3) ? Pick(rng, -64, 64) : anywhere();
            for (int x = 0; x < w; ++x) L.xoffsets[x] = Pick(rng, 0, 3) ? Pick(rng, 0, 256) : anywhere();
            for (int y = 0; y < h; ++y) L.yoffsets[y] = Pick(rng, 0, 3) ? Pick(rng, 0, 2048) : anywhere();
            L.charincrement = Pick(rng, 0, 1) ? Pick(rng, -3000, 3000) : anywhere();
            break;
        default: {  // packed, odd bit strides: bytes feed pixels unevenly
            const int stride = Pick(rng, 1, 11);
            for (int p = 0; p < L.planes; ++p) L.planeoffsets[p] = p * Pick(rng, 1, 3);
            Series(L.xoffsets, w, Pick(rng, -5, 5), stride);
            Series(L.yoffsets, h, Pick(rng, -5, 5), static_cast<int64_t>(w) * stride + Pick(rng, 0, 9));
            L.charincrement = Pick(rng, 1, 2000);
            break;
        }
    }
    // Sprites need not start on a byte boundary.
    if (kind <= 1 || kind == 5) L.charincrement += Pick(rng, -3, 7);
    const int startKind = Pick(rng, 0, 9);
    L.start = startKind < 6 ? Pick(rng, 0, 64) : startKind < 9 ? Pick(rng, -64, 4096) : static_cast<int32_t>(rng());
    const int romKind = Pick(rng, 0, 9);
    const size_t romSize = romKind == 0 ? 0 : romKind < 3 ? Pick(rng, 1, 16) : Pick(rng, 64, 4096);
    c.rom.resize(romSize);
    for (auto& b : c.rom) b = static_cast<uint8_t>(rng());
    const int total = big ? Pick(rng, 0, 4) : Pick(rng, 0, 24);
    c.job = Job(L, w, h, total, Pick(rng, -2, 8));
}

}  // namespace codec_test
