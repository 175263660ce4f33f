// The encoder the program runs. As in decoding, a layout is planned once per
// bank and per bit phase of the sprite base: the ROM byte and mask of every
// pixel bit, and the pixel it comes from. Each sprite's shown pixels are
// first copied into a buffer of colour numbers (17 taken off every byte).
//
// When no two pixel bits of a sprite share a ROM bit, the order of the
// writes within the sprite cannot matter, and each ROM byte is rebuilt once:
// - a byte whose 8 bits are one bit of 8 neighbouring pixels, in order or in
//   reverse (planar and 1-bit layouts, mirrored or not), is gathered from
//   one 64-bit load of the buffer with a shift, a mask and a multiply; when
//   every byte of a plan is such a gather from 8 pixels of one shown row, the
//   loads come straight from the bank bitmap and the buffer is skipped, and
//   sprites whose bytes do not overlap go eight at a time;
// - any other byte is the OR of one 256-entry table lookup per pixel that
//   feeds it, the table turning that pixel's colour number into its bits of
//   the byte (packed layouts need two or four lookups per byte).
// Otherwise the bits are written one by one in the visit order of the
// orientation, so the last write to a shared bit wins. Sprites go in
// increasing order either way.
#include <algorithm>
#include <cstring>
#include <new>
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

// A gather whose 8 pixels lie in one shown row, read straight from the bank
// bitmap at (sprite's x + col, row).
struct RowGather {
    uint32_t rel;
    uint16_t row;
    uint8_t col;
    uint8_t shift;
    uint8_t reversed;
};

struct EncodePlan {
    bool built = false;
    bool ordered = false;  // some ROM bit is written more than once per sprite
    // Every byte is a gather from one shown row (1-bit and planar layouts):
    // the sprite's pixels need not be copied out first.
    bool rowsOnly = false;
    bool rowsPlain = false;  // and each takes bit 0 of its pixels in forward order
    std::vector<RowGather> rowGathers;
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
    if (!PlanBytes(sorted, plan, pool, false)) {
        plan.gathers.clear();
        plan.bytes.clear();
        plan.sources.clear();
        PlanBytes(sorted, plan, pool, true);
    }

    plan.rowsOnly = plan.bytes.empty();
    for (const Gather& gt : plan.gathers) {
        const int row = gt.pixel / g.sw, col = gt.pixel % g.sw;
        if (col + 8 > g.sw) {
            plan.rowsOnly = false;
            break;
        }
        plan.rowGathers.push_back({gt.rel, static_cast<uint16_t>(row), static_cast<uint8_t>(col), gt.shift,
                                   gt.reversed});
    }
    if (!plan.rowsOnly) plan.rowGathers.clear();
    plan.rowsPlain = plan.rowsOnly;
    for (const RowGather& gt : plan.rowGathers) plan.rowsPlain &= gt.shift == 0 && !gt.reversed;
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

// A gather straight from 8 bank pixels. Bit 0 of a colour number is the
// inverse of bit 0 of its pixel, 17 being odd; higher bits need the 17 taken
// off. `Plain`: every gather of the plan takes bit 0 in forward order, as
// 1-bit layouts do.
template <bool Plain>
inline uint8_t GatherRowByte(const uint8_t* pixels, const RowGather& gt) {
    uint64_t v;
    std::memcpy(&v, pixels, 8);
    if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap64(v);
    if constexpr (Plain) {
        v = ~v & 0x0101010101010101ull;
        return static_cast<uint8_t>((v * kGatherForward) >> 56);
    } else {
        v = gt.shift == 0 ? ~v : codec::AddLanes(v, codec::kLanesMinus17) >> gt.shift;
        v &= 0x0101010101010101ull;
        return static_cast<uint8_t>((v * (gt.reversed ? kGatherBackward : kGatherForward)) >> 56);
    }
}

template <bool Plain, class Target>
void RunRowGathers(const EncodePlan& plan, BITMAP* src, int x0, Target at) {
    for (const RowGather& gt : plan.rowGathers)
        if (uint8_t* byte = at(gt.rel)) *byte = GatherRowByte<Plain>(src->line[gt.row] + x0 + gt.col, gt);
}

template <class Target>
void RunRowGathers(const EncodePlan& plan, BITMAP* src, int x0, Target at) {
    plan.rowsPlain ? RunRowGathers<true>(plan, src, x0, at) : RunRowGathers<false>(plan, src, x0, at);
}

// Eight sprites of one plan whose footprints all lie inside the ROM image,
// gather by gather, so each bitmap row is read in whole cache lines. The
// footprints must not overlap, or the order of the sprites would matter.
template <bool Plain>
void RunRowGatherBatch(const EncodePlan& plan, BITMAP* src, int x0, int sw, uint8_t* dst, int64_t byteStep) {
    for (const RowGather& gt : plan.rowGathers) {
        const uint8_t* from = src->line[gt.row] + x0 + gt.col;
        uint8_t* to = dst + gt.rel;
        for (int s = 0; s < 8; ++s) to[s * byteStep] = GatherRowByte<Plain>(from + s * sw, gt);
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
        if (!plans[phase].built) BuildPlan(*job.layout, g, phase, pool, plans[phase]);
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
    const bool batch = plan0.rowsOnly && (g.step & 7) == 0 && (byteStep > span || -byteStep > span);
    int n = 0;
    if (batch) {
        for (; n + 8 <= g.count; n += 8, base += 8 * g.step) {
            const int64_t a = (base >> 3) + plan0.minByte;
            const int64_t b = a + 7 * byteStep;
            if (std::min(a, b) < 0 || std::max(a, b) + span >= size) break;
            uint8_t* dst = rom.data() + a;
            plan0.rowsPlain ? RunRowGatherBatch<true>(plan0, src, n * g.sw, g.sw, dst, byteStep)
                             : RunRowGatherBatch<false>(plan0, src, n * g.sw, g.sw, dst, byteStep);
        }
    }
    for (; n < g.count; ++n, base += g.step) {
        const EncodePlan& plan = plans[base & 7];

        const int x0 = n * g.sw;
        const int64_t first = (base >> 3) + plan.minByte;
        const int64_t last = (base >> 3) + plan.maxByte;
        if (plan.rowsOnly) {
            if (first >= 0 && last < size)
                RunRowGathers(plan, src, x0, DirectTarget{rom.data() + first});
            else
                RunRowGathers(plan, src, x0, CheckedTarget{rom.data(), size, first});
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
