// The encoder the program runs. As in decoding, a layout is planned once per
// bank and per bit phase of the sprite base: the ROM byte and mask of every
// pixel bit, and the pixel it comes from.
//
// When no two pixel bits of a sprite share a ROM bit, the order of the
// writes within the sprite cannot matter, and each ROM byte is rebuilt once:
// - when every byte comes from 8 neighbouring pixels of one shown row, the
//   bytes are built straight from the bank bitmap, 8 pixels at a time: one
//   bit of each of the 8 colour numbers, in order or in reverse (planar and
//   1-bit layouts, mirrored or not; one load serves all planes), or the low
//   2, 4 or 8 bits of each side by side (packed layouts); sprites whose
//   bytes do not overlap go eight at a time;
// - otherwise each sprite's shown pixels are first copied into a buffer of
//   colour numbers (17 taken off every byte); a byte that is one bit of 8
//   neighbouring pixels is gathered from one 64-bit load with a shift, a mask
//   and a multiply, and any other byte is the OR of one 256-entry table
//   lookup per pixel that feeds it, the table turning that pixel's colour
//   number into its bits of the byte.
// When bits are shared they are written one by one in the visit order of the
// orientation, so the last write to a shared bit wins. Sprites go in
// increasing order either way.
#include <algorithm>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "rom/codec_geometry.h"
#include "rom/encode_fast.h"

namespace {

// One pixel bit in visit order.
struct BitWrite {
    uint32_t rel;    // ROM byte, counted from the plan's first byte
    uint16_t pixel;  // row-major index in the shown sprite
    uint8_t mask;
    uint8_t weight;
};

// A whole ROM byte from bit `shift` of the 8 pixels from `pixel` on; bit 7
// of the byte from the first of them, or from the last when reversed.
struct Gather {
    uint32_t rel;
    uint16_t pixel;
    uint8_t shift;
    uint8_t reversed;
};

// A ROM byte rebuilt as (byte & keep) | the lookups sources[first .. first + count).
struct ByteWrite {
    uint32_t rel;
    uint32_t first;
    uint8_t keep;
    uint8_t count;
};

struct Source {
    uint16_t pixel;
    uint32_t table;  // first entry in the pool
};

// Bytes built straight from the bank bitmap, from the 8 neighbouring pixels
// of one shown row at (sprite's x + col, row). A group of RowBits makes one
// ROM byte each, bit `shift` of the 8 colour numbers (planar and 1-bit
// layouts: one load serves every plane). A RowPack makes `bits` ROM bytes in
// a row, the low `bits` bits of each colour number side by side, the first
// pixel in the top bits (packed layouts of 2, 4 or 8 bits a pixel).
struct RowBit {
    uint32_t rel;
    uint8_t shift;
    uint8_t reversed;
};

struct RowGroup {
    uint16_t row;
    uint8_t col;
    uint8_t count;
    uint32_t first;  // in rowBits
};

struct RowPack {
    uint32_t rel;
    uint16_t row;
    uint8_t col;
    uint8_t bits;
};

struct EncodePlan {
    bool built = false;
    bool ordered = false;  // some ROM bit is written more than once per sprite
    // Every byte comes from 8 pixels of one shown row (1-bit, planar and
    // packed layouts): the sprite's pixels need not be copied out first.
    bool rowsOnly = false;
    // And each byte is bit 0 of its own 8 pixels in forward order, as 1-bit
    // layouts have it.
    bool rowsPlain = false;
    std::vector<RowGroup> rowGroups;
    std::vector<RowBit> rowBits;
    std::vector<RowPack> rowPacks;
    bool portable = false;  // row bytes built without vector instructions
    int32_t minByte = 0;
    int32_t maxByte = 0;
    std::vector<BitWrite> writes;
    std::vector<Gather> gathers;
    std::vector<ByteWrite> bytes;
    std::vector<Source> sources;
};

// For bit o of a ROM byte, the bit of the colour number it comes from plus
// one, or 0 when the pixel does not feed it; one byte per o.
using PixelKey = uint64_t;

class TablePool {
public:
    explicit TablePool(size_t maxPixelTables) : max_(maxPixelTables) {}

    // False when the key is new and the pool is full, unless `always`.
    bool Get(PixelKey key, bool always, uint32_t& table) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            table = it->second;
            return true;
        }
        if (!always && Count() >= max_) return false;
        const uint32_t at = static_cast<uint32_t>(entries_.size());
        entries_.resize(entries_.size() + 256);
        for (int c = 0; c < 256; ++c) {
            unsigned v = 0;
            for (int o = 0; o < 8; ++o) {
                const int s = static_cast<int>((key >> (8 * o)) & 0xFF);
                if (s) v |= ((static_cast<unsigned>(c) >> (s - 1)) & 1u) << o;
            }
            entries_[at + c] = static_cast<uint8_t>(v);
        }
        index_.emplace(key, at);
        table = at;
        return true;
    }
    size_t Count() const { return entries_.size() / 256; }
    const uint8_t* Data() const { return entries_.data(); }

private:
    size_t max_;
    std::vector<uint8_t> entries_;
    std::unordered_map<PixelKey, uint32_t> index_;
};

struct Raw {
    int32_t byte;
    uint16_t pixel;
    uint8_t bit;    // mask 0x80 >> bit
    uint8_t shift;  // bit of the colour number
};

// The ROM bytes of a plan and the sources of each, pixel by pixel or, when
// `singleBits`, bit by bit. False when the table pool ran full.
bool PlanBytes(const std::vector<Raw>& sorted, EncodePlan& plan, TablePool& pool, bool singleBits) {
    auto rel = [&](int32_t byte) { return static_cast<uint32_t>(byte - plan.minByte); };
    for (size_t i = 0; i < sorted.size();) {
        size_t j = i;
        while (j < sorted.size() && sorted[j].byte == sorted[i].byte) ++j;
        const size_t n = j - i;

        // The 8 bits of one colour bit of 8 neighbouring pixels.
        if (n == 8) {
            bool forward = true, backward = true, sameShift = true;
            for (size_t k = 0; k < 8; ++k) {
                const Raw& r = sorted[i + k];  // bit k, mask 0x80 >> k
                forward &= r.pixel == sorted[i].pixel + k;
                backward &= r.pixel + k == sorted[i].pixel;
                sameShift &= r.shift == sorted[i].shift;
            }
            if (sameShift && (forward || backward)) {
                const uint16_t lowest = forward ? sorted[i].pixel : sorted[i + 7].pixel;
                plan.gathers.push_back({rel(sorted[i].byte), lowest, sorted[i].shift,
                                        static_cast<uint8_t>(backward ? 1 : 0)});
                i = j;
                continue;
            }
        }

        ByteWrite bw{rel(sorted[i].byte), static_cast<uint32_t>(plan.sources.size()), 0xFF, 0};
        std::vector<std::pair<uint16_t, PixelKey>> keys;
        for (size_t k = i; k < j; ++k) {
            const Raw& r = sorted[k];
            bw.keep &= static_cast<uint8_t>(~(0x80 >> r.bit));
            const PixelKey bit = static_cast<PixelKey>(r.shift + 1) << (8 * (7 - r.bit));
            auto same = std::find_if(keys.begin(), keys.end(), [&](const auto& e) { return e.first == r.pixel; });
            if (singleBits || same == keys.end())
                keys.emplace_back(r.pixel, bit);
            else
                same->second |= bit;
        }
        for (const auto& [pixel, key] : keys) {
            uint32_t table;
            if (!pool.Get(key, singleBits, table)) return false;
            plan.sources.push_back({pixel, table});
        }
        bw.count = static_cast<uint8_t>(keys.size());
        plan.bytes.push_back(bw);
        i = j;
    }
    return true;
}

// The row form of a plan (see RowBit and RowPack), when every ROM byte of
// the sprite fits it; false leaves the plan without row parts.
bool PlanRows(const std::vector<Raw>& sorted, const codec::Geometry& g, EncodePlan& plan) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < sorted.size(); ++i)
        if (i == 0 || sorted[i].byte != sorted[i - 1].byte) starts.push_back(i);
    starts.push_back(sorted.size());
    const size_t byteCount = starts.size() - 1;
    auto entries = [&](size_t b) { return starts[b + 1] - starts[b]; };
    auto rel = [&](int32_t byte) { return static_cast<uint32_t>(byte - plan.minByte); };
    // Pixels p .. p + 7 lie in one shown row.
    auto rowOfEight = [&](int p) { return p % g.sw + 8 <= g.sw; };

    // Gathers from the same 8 pixels in the same order share one load.
    std::unordered_map<uint32_t, std::vector<RowBit>> groups;
    std::vector<uint32_t> groupOrder;
    std::vector<RowPack> packs;
    for (size_t b = 0; b < byteCount;) {
        if (entries(b) != 8) return false;
        // Entry k is bit k of the byte (mask 0x80 >> k): the byte has 8
        // entries and no bit twice.
        const Raw* e = &sorted[starts[b]];
        bool forward = true, backward = true, sameShift = true;
        for (int k = 0; k < 8; ++k) {
            forward &= e[k].pixel == e[0].pixel + k;
            backward &= e[k].pixel + k == e[0].pixel;
            sameShift &= e[k].shift == e[0].shift;
        }
        if (sameShift && (forward || backward)) {
            const uint16_t lowest = forward ? e[0].pixel : e[7].pixel;
            if (!rowOfEight(lowest)) return false;
            const uint32_t key = static_cast<uint32_t>(lowest) << 1 | (backward ? 1 : 0);
            auto [it, added] = groups.try_emplace(key);
            if (added) groupOrder.push_back(key);
            it->second.push_back({rel(e[0].byte), e[0].shift, static_cast<uint8_t>(backward ? 1 : 0)});
            ++b;
            continue;
        }
        const int first = e[0].pixel;
        int packedBits = 0;
        for (int bits : {2, 4, 8}) {
            if (!rowOfEight(first) || b + static_cast<size_t>(bits) > byteCount) continue;
            const int perByte = 8 / bits;
            bool fits = true;
            for (int r = 0; r < bits && fits; ++r) {
                const Raw* er = &sorted[starts[b + r]];
                fits = entries(b + r) == 8 && er[0].byte == e[0].byte + r;
                for (int k = 0; k < 8 && fits; ++k)
                    fits = er[k].pixel == first + r * perByte + k / bits && er[k].shift == bits - 1 - k % bits;
            }
            if (fits) {
                packedBits = bits;
                break;
            }
        }
        if (!packedBits) return false;
        packs.push_back({rel(e[0].byte), static_cast<uint16_t>(first / g.sw), static_cast<uint8_t>(first % g.sw),
                         static_cast<uint8_t>(packedBits)});
        b += static_cast<size_t>(packedBits);
    }

    for (uint32_t key : groupOrder) {
        const std::vector<RowBit>& bits = groups[key];
        const int lowest = static_cast<int>(key >> 1);
        plan.rowGroups.push_back({static_cast<uint16_t>(lowest / g.sw), static_cast<uint8_t>(lowest % g.sw),
                                  static_cast<uint8_t>(bits.size()), static_cast<uint32_t>(plan.rowBits.size())});
        plan.rowBits.insert(plan.rowBits.end(), bits.begin(), bits.end());
    }
    plan.rowPacks = std::move(packs);
    plan.rowsOnly = true;
    plan.rowsPlain = plan.rowPacks.empty();
    for (const RowGroup& grp : plan.rowGroups) {
        const RowBit& bit = plan.rowBits[grp.first];
        plan.rowsPlain &= grp.count == 1 && bit.shift == 0 && !bit.reversed;
    }
    return true;
}

void BuildPlan(const GfxDecode& L, const codec::Geometry& g, int phase, TablePool& pool, EncodePlan& plan) {
    plan.built = true;
    std::vector<Raw> raw;
    raw.reserve(static_cast<size_t>(g.w) * g.h * g.planes);
    codec::ForEachPosition(g.orientation, g.w, g.h, [&](int x, int y) {
        int tx, ty;
        codec::Target(g.orientation, g.w, g.h, x, y, tx, ty);
        const int64_t a = phase + static_cast<int64_t>(L.xoffsets[x]) + L.yoffsets[y];
        for (int p = 0; p < g.planes; ++p) {
            const int64_t r = a + L.planeoffsets[p];
            raw.push_back({static_cast<int32_t>(r >> 3), static_cast<uint16_t>(ty * g.sw + tx),
                           static_cast<uint8_t>(r & 7), static_cast<uint8_t>(g.planes - 1 - p)});
        }
    });
    plan.minByte = plan.maxByte = raw.front().byte;
    for (const Raw& r : raw) {
        plan.minByte = std::min(plan.minByte, r.byte);
        plan.maxByte = std::max(plan.maxByte, r.byte);
    }
    auto rel = [&](int32_t byte) { return static_cast<uint32_t>(byte - plan.minByte); };

    std::vector<Raw> sorted = raw;
    std::sort(sorted.begin(), sorted.end(), [](const Raw& a, const Raw& b) {
        return a.byte != b.byte ? a.byte < b.byte : a.bit < b.bit;
    });
    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i].byte == sorted[i - 1].byte && sorted[i].bit == sorted[i - 1].bit) plan.ordered = true;

    if (plan.ordered) {
        plan.writes.reserve(raw.size());
        for (const Raw& r : raw)
            plan.writes.push_back({rel(r.byte), r.pixel, static_cast<uint8_t>(0x80 >> r.bit),
                                   static_cast<uint8_t>(1 << r.shift)});
        return;
    }
    if (PlanRows(sorted, g, plan)) return;
    if (!PlanBytes(sorted, plan, pool, false)) {
        plan.gathers.clear();
        plan.bytes.clear();
        plan.sources.clear();
        PlanBytes(sorted, plan, pool, true);
    }
}

// Whether sprites 0 to 7 of a row plan, `byteStep` bytes apart, share a ROM
// byte; when they do not, their order cannot matter.
bool EightFootprintsOverlap(const EncodePlan& plan, int64_t byteStep) {
    const int64_t span = static_cast<int64_t>(plan.maxByte) - plan.minByte;
    if (byteStep > span || -byteStep > span) return false;
    std::vector<int64_t> used;
    for (const RowBit& b : plan.rowBits) used.push_back(b.rel);
    for (const RowPack& pk : plan.rowPacks)
        for (int r = 0; r < pk.bits; ++r) used.push_back(static_cast<int64_t>(pk.rel) + r);
    std::sort(used.begin(), used.end());
    for (int64_t r : used)
        for (int s = 1; s < 8; ++s)
            if (std::binary_search(used.begin(), used.end(), r + s * byteStep)) return true;
    return false;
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

// Multipliers that bring bit 0 of each byte lane together in the top byte:
// lane k to bit 7 - k, or to bit k.
constexpr uint64_t kGatherForward = 0x8040201008040201ull;
constexpr uint64_t kGatherBackward = 0x0102040810204080ull;

inline uint8_t GatherByte(const uint8_t* colors, const Gather& gt) {
    uint64_t v;
    std::memcpy(&v, colors + gt.pixel, 8);
    if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap64(v);
    v = (v >> gt.shift) & 0x0101010101010101ull;
    return static_cast<uint8_t>((v * (gt.reversed ? kGatherBackward : kGatherForward)) >> 56);
}

// 8 bank pixels as byte lanes, the first pixel in lane 0.
inline uint64_t LoadPixels(const uint8_t* pixels) {
    uint64_t v;
    std::memcpy(&v, pixels, 8);
    if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap64(v);
    return v;
}

// Bit 0 of 8 colour numbers, the first in bit 7: bit 0 of a colour number is
// the inverse of bit 0 of its pixel, 17 being odd.
inline uint8_t PlainGather(uint64_t pixels) {
    return static_cast<uint8_t>(((~pixels & 0x0101010101010101ull) * kGatherForward) >> 56);
}

// Bit `shift` of 8 colour numbers (lanes of `colors`).
inline uint8_t GatherLanes(uint64_t colors, unsigned shift, bool reversed) {
    const uint64_t v = (colors >> shift) & 0x0101010101010101ull;
    return static_cast<uint8_t>((v * (reversed ? kGatherBackward : kGatherForward)) >> 56);
}

// Many bits of the same 8 colour numbers: the 8 x 8 bit matrix of the lanes
// transposed, so that byte s of the result is bit s of the 8 colour numbers,
// the first in bit 7 (or in bit 0 when reversed).
inline uint64_t TransposeLanes(uint64_t colors, bool reversed) {
    uint64_t x = reversed ? colors : __builtin_bswap64(colors);
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x = x ^ t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x = x ^ t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    return x ^ t ^ (t << 28);
}

// The low `bits` bits of 8 colour numbers side by side, lane 0 in the top
// bits of the first byte: `bits` bytes, byte r in lane r.
inline uint64_t PackLanes(uint64_t colors, int bits) {
    switch (bits) {
        case 8:
            return colors;
        case 4: {
            uint64_t x = colors & 0x0F0F0F0F0F0F0F0Full;
            x = ((x << 4) | (x >> 8)) & 0x00FF00FF00FF00FFull;  // lane 2i: c[2i] c[2i+1]
            x = (x | (x >> 8)) & 0x0000FFFF0000FFFFull;
            return (x | (x >> 16)) & 0xFFFFFFFFull;
        }
        default: {
            uint64_t x = colors & 0x0303030303030303ull;
            x = ((x << 2) | (x >> 8)) & 0x000F000F000F000Full;  // lane 2i: c[2i] c[2i+1]
            x = ((x << 4) | (x >> 16)) & 0x000000FF000000FFull;  // lane 4j: c[4j] .. c[4j+3]
            return (x | (x >> 24)) & 0xFFFFull;
        }
    }
}

// Lanes 0 .. n - 1 of v to to[0 .. n - 1].
inline void StoreLanes(uint8_t* to, uint64_t v, int n) {
    if constexpr (std::endian::native == std::endian::little) {
        switch (n) {
            case 8: std::memcpy(to, &v, 8); return;
            case 4: { const uint32_t w = static_cast<uint32_t>(v); std::memcpy(to, &w, 4); return; }
            case 2: { const uint16_t w = static_cast<uint16_t>(v); std::memcpy(to, &w, 2); return; }
            default: break;
        }
    }
    for (int r = 0; r < n; ++r) to[r] = static_cast<uint8_t>(v >> (8 * r));
}

// From this many bits of the same 8 pixels on, one transposition is cheaper
// than a multiply for each.
constexpr int kTransposeFrom = 3;

// The ROM bytes of a group of RowBits: bit `shift` of the same 8 colour
// numbers each. With SSE2 one byte subtraction takes 17 off all 8 pixels and
// each bit is one shift and one byte-sign mask; otherwise the bits come from
// a transposition or multiplies.
template <class Store>
inline void GroupBytes(uint64_t pixels, const RowBit* b, int count, bool portable, Store store) {
#if defined(__SSE2__) && defined(__x86_64__)
    if (!portable) {
        // Lane i holds the pixel that goes to bit 7 - i of a byte.
        const uint64_t lanes = b[0].reversed ? pixels : __builtin_bswap64(pixels);
        const __m128i colors = _mm_sub_epi8(_mm_cvtsi64_si128(static_cast<long long>(lanes)),
                                            _mm_set1_epi8(static_cast<char>(kColorBase)));
        for (int k = 0; k < count; ++k)
            store(b[k].rel, static_cast<uint8_t>(
                                _mm_movemask_epi8(_mm_sll_epi16(colors, _mm_cvtsi32_si128(7 - b[k].shift)))));
        return;
    }
#else
    (void)portable;
#endif
    const uint64_t c = codec::AddLanes(pixels, codec::kLanesMinus17);
    if (count >= kTransposeFrom) {
        const uint64_t t = TransposeLanes(c, b[0].reversed);
        for (int k = 0; k < count; ++k) store(b[k].rel, static_cast<uint8_t>(t >> (8 * b[k].shift)));
    } else {
        for (int k = 0; k < count; ++k) store(b[k].rel, GatherLanes(c, b[k].shift, b[k].reversed));
    }
}

// One sprite of a row plan, its bytes placed by `at`.
template <bool Plain, class Target>
void RunRowPlan(const EncodePlan& plan, BITMAP* src, int x0, Target at) {
    const RowBit* bits = plan.rowBits.data();
    for (const RowGroup& grp : plan.rowGroups) {
        const uint64_t v = LoadPixels(src->line[grp.row] + x0 + grp.col);
        if constexpr (Plain) {
            if (uint8_t* byte = at(bits[grp.first].rel)) *byte = PlainGather(v);
        } else {
            GroupBytes(v, bits + grp.first, grp.count, plan.portable, [&](uint32_t rel, uint8_t value) {
                if (uint8_t* byte = at(rel)) *byte = value;
            });
        }
    }
    if constexpr (!Plain) {
        for (const RowPack& pk : plan.rowPacks) {
            const uint64_t c = codec::AddLanes(LoadPixels(src->line[pk.row] + x0 + pk.col), codec::kLanesMinus17);
            const uint64_t packed = PackLanes(c, pk.bits);
            if constexpr (std::is_same_v<Target, DirectTarget>) {
                StoreLanes(at(pk.rel), packed, pk.bits);
            } else {
                for (int r = 0; r < pk.bits; ++r)
                    if (uint8_t* byte = at(pk.rel + r)) *byte = static_cast<uint8_t>(packed >> (8 * r));
            }
        }
    }
}

template <class Target>
void RunRowPlan(const EncodePlan& plan, BITMAP* src, int x0, Target at) {
    plan.rowsPlain ? RunRowPlan<true>(plan, src, x0, at) : RunRowPlan<false>(plan, src, x0, at);
}

// Eight sprites of one row plan whose footprints all lie inside the ROM
// image and do not overlap (so their order cannot matter), part by part, so
// each bitmap row is read in whole cache lines.
template <bool Plain>
void RunRowBatch(const EncodePlan& plan, BITMAP* src, int x0, int sw, uint8_t* dst, int64_t byteStep) {
    const RowBit* bits = plan.rowBits.data();
    for (const RowGroup& grp : plan.rowGroups) {
        const uint8_t* from = src->line[grp.row] + x0 + grp.col;
        for (int s = 0; s < 8; ++s) {
            const uint64_t v = LoadPixels(from + s * sw);
            uint8_t* to = dst + s * byteStep;
            if constexpr (Plain) {
                to[bits[grp.first].rel] = PlainGather(v);
            } else {
                GroupBytes(v, bits + grp.first, grp.count, plan.portable, [to](uint32_t rel, uint8_t value) { to[rel] = value; });
            }
        }
    }
    for (const RowPack& pk : plan.rowPacks) {
        const uint8_t* from = src->line[pk.row] + x0 + pk.col;
        for (int s = 0; s < 8; ++s) {
            const uint64_t c = codec::AddLanes(LoadPixels(from + s * sw), codec::kLanesMinus17);
            StoreLanes(dst + s * byteStep + pk.rel, PackLanes(c, pk.bits), pk.bits);
        }
    }
}

template <class Target>
void RunBytes(const EncodePlan& plan, const uint8_t* tables, const uint8_t* colors, Target at) {
    for (const Gather& gt : plan.gathers)
        if (uint8_t* byte = at(gt.rel)) *byte = GatherByte(colors, gt);
    const Source* sources = plan.sources.data();
    for (const ByteWrite& bw : plan.bytes) {
        uint8_t* byte = at(bw.rel);
        if (!byte) continue;
        unsigned v = *byte & bw.keep;
        const Source* s = sources + bw.first;
        for (int k = 0; k < bw.count; ++k) v |= tables[s[k].table + colors[s[k].pixel]];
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

void EncodeSprites(const DecodeJob& job, const codec::Geometry& g, BITMAP* src, std::span<uint8_t> rom,
                   const FastEncodeOptions& options) {
    TablePool pool(options.maxPixelTables);
    EncodePlan plans[8];
    for (int n = 0; n < std::min(g.count, 8); ++n) {
        const int phase = static_cast<int>((g.firstBit + n * g.step) & 7);
        if (!plans[phase].built) {
            BuildPlan(*job.layout, g, phase, pool, plans[phase]);
            plans[phase].portable = options.portableRows;
        }
    }
    const uint8_t* tables = pool.Data();

    const int64_t size = static_cast<int64_t>(rom.size());
    const size_t pixels = static_cast<size_t>(g.sw) * g.sh;
    const size_t padded = (pixels + 7) & ~size_t{7};
    // Gathers read 8 bytes from their first pixel on.
    alignas(8) uint8_t colors[kMaxSpriteSide * kMaxSpriteSide + 8] = {};

    int64_t base = g.firstBit;
    // Sprites a whole number of bytes apart share one plan; when their
    // footprints do not overlap, row gathers go eight sprites at a time.
    const EncodePlan& plan0 = plans[base & 7];
    const int64_t byteStep = g.step >> 3;
    const int64_t span = static_cast<int64_t>(plan0.maxByte) - plan0.minByte;
    const bool batch = plan0.rowsOnly && (g.step & 7) == 0 && g.count >= 8 && !EightFootprintsOverlap(plan0, byteStep);
    int n = 0;
    if (batch) {
        for (; n + 8 <= g.count; n += 8, base += 8 * g.step) {
            const int64_t a = (base >> 3) + plan0.minByte;
            const int64_t b = a + 7 * byteStep;
            if (std::min(a, b) < 0 || std::max(a, b) + span >= size) break;
            uint8_t* dst = rom.data() + a;
            plan0.rowsPlain ? RunRowBatch<true>(plan0, src, n * g.sw, g.sw, dst, byteStep)
                             : RunRowBatch<false>(plan0, src, n * g.sw, g.sw, dst, byteStep);
        }
    }
    for (; n < g.count; ++n, base += g.step) {
        const EncodePlan& plan = plans[base & 7];

        const int x0 = n * g.sw;
        const int64_t first = (base >> 3) + plan.minByte;
        const int64_t last = (base >> 3) + plan.maxByte;
        if (plan.rowsOnly) {
            if (first >= 0 && last < size)
                RunRowPlan(plan, src, x0, DirectTarget{rom.data() + first});
            else
                RunRowPlan(plan, src, x0, CheckedTarget{rom.data(), size, first});
            continue;
        }

        for (int ty = 0; ty < g.sh; ++ty)
            std::memcpy(colors + ty * g.sw, src->line[ty] + x0, static_cast<size_t>(g.sw));
        for (size_t i = 0; i < padded; i += 8) {
            uint64_t v;
            std::memcpy(&v, colors + i, 8);
            v = codec::AddLanes(v, codec::kLanesMinus17);
            std::memcpy(colors + i, &v, 8);
        }

        if (first >= 0 && last < size) {
            DirectTarget at{rom.data() + first};
            plan.ordered ? RunWrites(plan, colors, at) : RunBytes(plan, tables, colors, at);
        } else {
            CheckedTarget at{rom.data(), size, first};
            plan.ordered ? RunWrites(plan, colors, at) : RunBytes(plan, tables, colors, at);
        }
    }
}

}  // namespace

CodecResult EncodeBankFast(const DecodeJob& job, BITMAP* src, std::span<uint8_t> rom) {
    return EncodeBankFast(job, src, rom, FastEncodeOptions{});
}

CodecResult EncodeBankFast(const DecodeJob& job, BITMAP* src, std::span<uint8_t> rom,
                           const FastEncodeOptions& options) {
    codec::Geometry g;
    if (CodecResult prepared = codec::Prepare(job, src, g); !prepared) return prepared;
    if (g.count == 0) return {};
    // The plans are built before the first byte is written, so running out
    // of memory leaves the ROM image as it was.
    try {
        EncodeSprites(job, g, src, rom, options);
    } catch (const std::bad_alloc&) {
        return {CodecFailure::OutOfMemory};
    }
    return {};
}
