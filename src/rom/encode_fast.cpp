// The encoder the program runs. As in decoding, a layout is planned once per
// bank and per bit phase of the sprite base: the ROM byte and mask of every
// pixel bit, and the pixel it comes from. Each sprite's shown pixels are
// first copied into a buffer with 17 taken off every byte.
//
// When no two pixel bits of a sprite share a ROM bit, the order of the
// writes within the sprite cannot matter, and each ROM byte is rebuilt once
// from all of its bits. Otherwise the bits are written one by one in the
// visit order of the orientation, so the last write to a shared bit wins.
// Sprites go in increasing order either way.
#include <algorithm>
#include <cstring>
#include <vector>

#include "rom/codec_geometry.h"
#include "rom/encode.h"

namespace {

// One pixel bit in visit order.
struct BitWrite {
    uint32_t rel;    // ROM byte, counted from the plan's first byte
    uint16_t pixel;  // row-major index in the shown sprite
    uint8_t mask;
    uint8_t weight;
};

// One ROM byte rebuilt from its bits: (byte & keep) | the bits of bits[first .. first+count).
struct ByteWrite {
    uint32_t rel;
    uint32_t first;
    uint8_t keep;
    uint8_t count;
};

struct BitSource {
    uint16_t pixel;
    uint8_t shift;  // which bit of the colour number
    uint8_t out;    // which bit of the ROM byte
};

struct EncodePlan {
    bool built = false;
    bool ordered = false;  // some ROM bit is written more than once per sprite
    int32_t minByte = 0;
    int32_t maxByte = 0;
    std::vector<BitWrite> writes;
    std::vector<ByteWrite> bytes;
    std::vector<BitSource> sources;
};

void BuildPlan(const GfxDecode& L, const codec::Geometry& g, int phase, EncodePlan& plan) {
    plan.built = true;
    struct Raw {
        int32_t byte;
        uint16_t pixel;
        uint8_t bit;
        uint8_t plane;
    };
    std::vector<Raw> raw;
    raw.reserve(static_cast<size_t>(g.w) * g.h * g.planes);
    codec::ForEachPosition(g.orientation, g.w, g.h, [&](int x, int y) {
        int tx, ty;
        codec::Target(g.orientation, g.w, g.h, x, y, tx, ty);
        const int64_t a = phase + static_cast<int64_t>(L.xoffsets[x]) + L.yoffsets[y];
        for (int p = 0; p < g.planes; ++p) {
            const int64_t r = a + L.planeoffsets[p];
            raw.push_back({static_cast<int32_t>(r >> 3), static_cast<uint16_t>(ty * g.sw + tx),
                           static_cast<uint8_t>(r & 7), static_cast<uint8_t>(p)});
        }
    });
    plan.minByte = plan.maxByte = raw.front().byte;
    for (const Raw& r : raw) {
        plan.minByte = std::min(plan.minByte, r.byte);
        plan.maxByte = std::max(plan.maxByte, r.byte);
    }
    auto rel = [&](int32_t byte) { return static_cast<uint32_t>(byte - plan.minByte); };
    auto shift = [&](const Raw& r) { return static_cast<uint8_t>(g.planes - 1 - r.plane); };

    std::vector<Raw> sorted = raw;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Raw& a, const Raw& b) {
        return a.byte != b.byte ? a.byte < b.byte : a.bit < b.bit;
    });
    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i].byte == sorted[i - 1].byte && sorted[i].bit == sorted[i - 1].bit)
            plan.ordered = true;

    if (plan.ordered) {
        plan.writes.reserve(raw.size());
        for (const Raw& r : raw)
            plan.writes.push_back({rel(r.byte), r.pixel, static_cast<uint8_t>(0x80 >> r.bit),
                                   static_cast<uint8_t>(1 << shift(r))});
        return;
    }
    plan.sources.reserve(sorted.size());
    for (size_t i = 0; i < sorted.size();) {
        ByteWrite bw{rel(sorted[i].byte), static_cast<uint32_t>(plan.sources.size()), 0xFF, 0};
        size_t j = i;
        for (; j < sorted.size() && sorted[j].byte == sorted[i].byte; ++j) {
            bw.keep &= static_cast<uint8_t>(~(0x80 >> sorted[j].bit));
            plan.sources.push_back(
                {sorted[j].pixel, shift(sorted[j]), static_cast<uint8_t>(7 - sorted[j].bit)});
            ++bw.count;
        }
        plan.bytes.push_back(bw);
        i = j;
    }
}

// Where the writes of one sprite go: straight when its whole footprint lies
// inside the ROM image, otherwise bytes outside it are skipped.
struct DirectTarget {
    uint8_t* dst;
    uint8_t* operator()(uint32_t rel) const { return dst + rel; }
};

struct CheckedTarget {
    uint8_t* rom;
    int64_t size;
    int64_t first;
    uint8_t* operator()(uint32_t rel) const {
        const int64_t i = first + rel;
        return (i >= 0 && i < size) ? rom + i : nullptr;
    }
};

template <class Target>
void RunBytes(const EncodePlan& plan, const uint8_t* colors, Target at) {
    const BitSource* sources = plan.sources.data();
    for (const ByteWrite& bw : plan.bytes) {
        uint8_t* byte = at(bw.rel);
        if (!byte) continue;
        unsigned v = *byte & bw.keep;
        const BitSource* s = sources + bw.first;
        for (int k = 0; k < bw.count; ++k)
            v |= ((colors[s[k].pixel] >> s[k].shift) & 1u) << s[k].out;
        *byte = static_cast<uint8_t>(v);
    }
}

template <class Target>
void RunWrites(const EncodePlan& plan, const uint8_t* colors, Target at) {
    for (const BitWrite& w : plan.writes) {
        uint8_t* byte = at(w.rel);
        if (!byte) continue;
        if (colors[w.pixel] & w.weight)
            *byte |= w.mask;
        else
            *byte &= static_cast<uint8_t>(~w.mask);
    }
}

}  // namespace

void EncodeBankFast(const DecodeJob& job, BITMAP* src, std::span<uint8_t> rom) {
    codec::Geometry g;
    if (!codec::Prepare(job, src, g) || g.count == 0) return;

    EncodePlan plans[8];
    const int64_t size = static_cast<int64_t>(rom.size());
    const size_t pixels = static_cast<size_t>(g.sw) * g.sh;
    const size_t padded = (pixels + 7) & ~size_t{7};
    alignas(8) uint8_t colors[kMaxSpriteSide * kMaxSpriteSide];

    int64_t base = g.firstBit;
    for (int n = 0; n < g.count; ++n, base += g.step) {
        EncodePlan& plan = plans[base & 7];
        if (!plan.built) BuildPlan(*job.layout, g, static_cast<int>(base & 7), plan);

        // Colour numbers of the shown sprite, row by row.
        const int x0 = n * g.sw;
        for (int ty = 0; ty < g.sh; ++ty)
            std::memcpy(colors + ty * g.sw, src->line[ty] + x0, static_cast<size_t>(g.sw));
        std::memset(colors + pixels, 0, padded - pixels);
        for (size_t i = 0; i < padded; i += 8) {
            uint64_t v;
            std::memcpy(&v, colors + i, 8);
            v = codec::AddLanes(v, codec::kLanesMinus17);
            std::memcpy(colors + i, &v, 8);
        }

        const int64_t first = (base >> 3) + plan.minByte;
        const int64_t last = (base >> 3) + plan.maxByte;
        if (first >= 0 && last < size) {
            DirectTarget at{rom.data() + first};
            plan.ordered ? RunWrites(plan, colors, at) : RunBytes(plan, colors, at);
        } else {
            CheckedTarget at{rom.data(), size, first};
            plan.ordered ? RunWrites(plan, colors, at) : RunBytes(plan, colors, at);
        }
    }
}
