// The decoder the program runs. A layout is planned once per bank and per
// bit phase of the sprite base (charincrement need not be a multiple of 8,
// so sprites can start at any of the 8 bit positions of a byte).
//
// The shown sprite is cut into words of 8 consecutive pixels of one shown
// row. Every source byte of the sprite feeds one or more words; the bits of
// one byte that land in one word form a group, and a group turns its byte
// into its pixels' colour bits with one lookup in a 256-entry table of
// 64-bit words, one lane per pixel. A word is the OR of its groups plus 17
// in every lane; a word that one group fills has the 17 folded into its
// table and is stored straight from it. Tables are shared between groups
// with the same bit pattern, which regular layouts repeat for every byte.
// Words are stored straight into the bank bitmap when a sprite is a whole
// number of words wide, else into a staging buffer copied out row by row.
#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rom/codec_geometry.h"
#include "rom/decode_fast.h"

namespace {

using codec::AddLanes;
using codec::kLanes17;

struct Group {
    uint32_t rel;    // source byte, counted from the plan's first byte
    uint32_t table;  // first entry of its table in the pool
};

// 8 shown pixels of one row; its groups follow one another in the plan.
struct Word {
    uint32_t firstGroup;
    uint16_t groupCount;
    uint16_t row;  // shown row
    uint8_t col;   // first shown column, a multiple of 8
};

// One bit of one pixel, for the bit-by-bit form.
struct BitOp {
    uint32_t rel;
    uint16_t pixel;  // shown row * staging pitch + shown column
    uint8_t mask;
    uint8_t weight;
};

struct PhasePlan {
    bool built = false;
    bool tableDriven = true;
    int32_t minByte = 0;  // footprint, relative to the sprite's base byte
    int32_t maxByte = 0;
    std::vector<Word> words;
    std::vector<Group> groups;
    int uniformGroups = 0;  // groups of every word, when all words have the same count
    std::vector<BitOp> bits;
    // Where each word goes, relative to the sprite's top-left pixel, for the
    // pitch of the memory it is decoded into.
    std::vector<intptr_t> offsets;
};

// The contributions of each byte bit to the 8 lanes of a word, plus
// whether 17 is folded in.
using TableKey = std::array<uint64_t, 9>;

struct TableKeyHash {
    size_t operator()(const TableKey& k) const {
        uint64_t h = 0x9E3779B97F4A7C15ull;
        for (uint64_t v : k) {
            h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
            h *= 0xBF58476D1CE4E5B9ull;
        }
        return static_cast<size_t>(h ^ (h >> 31));
    }
};

class TablePool {
public:
    explicit TablePool(size_t maxTables) : maxTables_(maxTables) {}

    size_t Count() const { return entries_.size() / 256; }
    bool Has(const TableKey& key) const { return index_.count(key) != 0; }
    size_t Room() const { return maxTables_ > Count() ? maxTables_ - Count() : 0; }

    uint32_t Get(const TableKey& key) {
        auto it = index_.find(key);
        if (it != index_.end()) return it->second;
        const uint32_t at = static_cast<uint32_t>(entries_.size());
        entries_.resize(entries_.size() + 256);
        uint64_t* t = entries_.data() + at;
        t[0] = 0;
        for (int b = 1; b < 256; ++b) {
            const int low = b & -b;
            const int bit = 7 - std::countr_zero(static_cast<unsigned>(b));  // mask 0x80 >> bit
            t[b] = t[b ^ low] | key[bit];
        }
        if (key[8])
            for (int b = 0; b < 256; ++b) t[b] = AddLanes(t[b], kLanes17);
        index_.emplace(key, at);
        return at;
    }

    const uint64_t* Data() const { return entries_.data(); }

private:
    size_t maxTables_;
    std::vector<uint64_t> entries_;
    std::unordered_map<TableKey, uint32_t, TableKeyHash> index_;
};

struct Contribution {
    int32_t byte;    // relative to the sprite's base byte
    uint16_t word;
    uint16_t pixel;
    uint8_t lane;
    uint8_t bit;     // mask 0x80 >> bit
    uint8_t weight;
};

void BuildPlan(const GfxDecode& L, const codec::Geometry& g, int phase, TablePool& pool,
               PhasePlan& plan) {
    plan.built = true;
    const int wordsPerRow = (g.sw + 7) / 8;
    const int pitch = wordsPerRow * 8;
    std::vector<Contribution> cs;
    cs.reserve(static_cast<size_t>(g.w) * g.h * g.planes);
    for (int y = 0; y < g.h; ++y) {
        for (int x = 0; x < g.w; ++x) {
            int tx, ty;
            codec::Target(g.orientation, g.w, g.h, x, y, tx, ty);
            const int64_t a = phase + static_cast<int64_t>(L.xoffsets[x]) + L.yoffsets[y];
            for (int p = 0; p < g.planes; ++p) {
                const int64_t r = a + L.planeoffsets[p];
                Contribution c;
                c.byte = static_cast<int32_t>(r >> 3);
                c.bit = static_cast<uint8_t>(r & 7);
                c.word = static_cast<uint16_t>(ty * wordsPerRow + (tx >> 3));
                c.lane = static_cast<uint8_t>(tx & 7);
                c.pixel = static_cast<uint16_t>(ty * pitch + tx);
                c.weight = static_cast<uint8_t>(1 << (g.planes - 1 - p));
                cs.push_back(c);
            }
        }
    }
    plan.minByte = cs.front().byte;
    plan.maxByte = cs.front().byte;
    for (const Contribution& c : cs) {
        plan.minByte = std::min(plan.minByte, c.byte);
        plan.maxByte = std::max(plan.maxByte, c.byte);
    }
    auto rel = [&](int32_t byte) { return static_cast<uint32_t>(byte - plan.minByte); };

    std::sort(cs.begin(), cs.end(), [](const Contribution& a, const Contribution& b) {
        return a.word != b.word ? a.word < b.word : a.byte < b.byte;
    });

    // Groups in word order, each with the key of its table.
    const int wordCount = wordsPerRow * g.sh;
    std::vector<uint32_t> firstOfWord(wordCount + 1, 0);
    std::vector<std::pair<uint32_t, TableKey>> groups;
    for (size_t i = 0; i < cs.size();) {
        size_t j = i;
        TableKey key{};
        while (j < cs.size() && cs[j].word == cs[i].word && cs[j].byte == cs[i].byte) {
            key[cs[j].bit] |= static_cast<uint64_t>(cs[j].weight) << codec::LaneShift(cs[j].lane);
            ++j;
        }
        groups.emplace_back(rel(cs[i].byte), key);
        ++firstOfWord[cs[i].word + 1];
        i = j;
    }
    for (int w = 0; w < wordCount; ++w) firstOfWord[w + 1] += firstOfWord[w];
    for (int w = 0; w < wordCount; ++w)
        if (firstOfWord[w + 1] - firstOfWord[w] == 1) groups[firstOfWord[w]].second[8] = 1;

    // Too many distinct tables: this phase goes bit by bit instead.
    std::unordered_set<TableKey, TableKeyHash> fresh;
    for (const auto& gr : groups)
        if (!pool.Has(gr.second)) fresh.insert(gr.second);
    if (fresh.size() > pool.Room()) {
        plan.tableDriven = false;
        plan.bits.reserve(cs.size());
        for (const Contribution& c : cs)
            plan.bits.push_back({rel(c.byte), c.pixel, static_cast<uint8_t>(0x80 >> c.bit), c.weight});
        return;
    }

    plan.groups.reserve(groups.size());
    for (const auto& gr : groups) plan.groups.push_back({gr.first, pool.Get(gr.second)});
    plan.words.reserve(wordCount);
    for (int w = 0; w < wordCount; ++w) {
        Word word;
        word.firstGroup = firstOfWord[w];
        word.groupCount = static_cast<uint16_t>(firstOfWord[w + 1] - firstOfWord[w]);
        word.row = static_cast<uint16_t>(w / wordsPerRow);
        word.col = static_cast<uint8_t>((w % wordsPerRow) * 8);
        plan.words.push_back(word);
    }
    plan.uniformGroups = plan.words.front().groupCount;
    for (const Word& w : plan.words)
        if (w.groupCount != plan.uniformGroups) plan.uniformGroups = 0;
}

// Reads source bytes of one sprite: straight when its whole footprint lies
// inside the ROM image, otherwise with bytes outside it reading as zero.
struct DirectReader {
    const uint8_t* src;
    uint8_t operator()(uint32_t rel) const { return src[rel]; }
};

struct CheckedReader {
    const uint8_t* rom;
    int64_t size;
    int64_t first;  // ROM index of rel 0, possibly outside the image
    uint8_t operator()(uint32_t rel) const {
        const int64_t i = first + rel;
        return (i >= 0 && i < size) ? rom[i] : 0;
    }
};

// How a kernel builds a sprite's words: a positive count means every word
// of the plan has exactly that many groups (the loop is unrolled for it);
// the two other cases are named.
constexpr int kAnyGroups = 0;   // each word has its own number of groups
constexpr int kBitByBit = -1;   // no tables: bit by bit into the staging buffer

// Kernels: turn one sprite's source bytes into its words, for a plan whose
// words have `Groups` groups each (or kAnyGroups, or kBitByBit).
template <int Groups, class Read>
inline void RunSprite(const PhasePlan& plan, const uint64_t* pool, Read read, uintptr_t dst,
                      int stagingPitch, int rows, uint8_t* staging) {
    if constexpr (Groups >= 1) {
        const Group* g = plan.groups.data();
        const intptr_t* off = plan.offsets.data();
        const size_t count = plan.offsets.size();
        for (size_t i = 0; i < count; ++i, g += Groups) {
            uint64_t v;
            if constexpr (Groups == 1) {
                v = pool[g[0].table + read(g[0].rel)];
            } else {
                v = 0;
                for (int k = 0; k < Groups; ++k) v |= pool[g[k].table + read(g[k].rel)];
                v = AddLanes(v, kLanes17);
            }
            std::memcpy(reinterpret_cast<uint8_t*>(dst + off[i]), &v, 8);
        }
    } else if constexpr (Groups == kAnyGroups) {
        const Group* groups = plan.groups.data();
        const intptr_t* off = plan.offsets.data();
        for (size_t i = 0; i < plan.words.size(); ++i) {
            const Word& w = plan.words[i];
            const Group* g = groups + w.firstGroup;
            uint64_t v;
            if (w.groupCount == 1) {
                v = pool[g->table + read(g->rel)];
            } else {
                v = 0;
                for (int k = 0; k < w.groupCount; ++k) v |= pool[g[k].table + read(g[k].rel)];
                v = AddLanes(v, kLanes17);
            }
            std::memcpy(reinterpret_cast<uint8_t*>(dst + off[i]), &v, 8);
        }
    } else {
        const size_t bytes = static_cast<size_t>(stagingPitch) * rows;
        std::memset(staging, 0, bytes);
        for (const BitOp& b : plan.bits)
            if (read(b.rel) & b.mask) staging[b.pixel] |= b.weight;
        for (size_t i = 0; i < bytes; i += 8) {
            uint64_t v;
            std::memcpy(&v, staging + i, 8);
            v = AddLanes(v, kLanes17);
            std::memcpy(staging + i, &v, 8);
        }
    }
}

// Eight sprites of one plan at a time, word by word: for narrow sprites the
// stores of one word then fill whole cache lines of a bitmap row, instead of
// touching a line of every row per sprite. All eight sprites lie inside the
// ROM image.
template <int Groups>
inline void RunBatch(const PhasePlan& plan, const uint64_t* pool, const uint8_t* src, int64_t srcStep,
                     uintptr_t dst, intptr_t dstStep) {
    constexpr int B = 8;
    const Group* g = plan.groups.data();
    const intptr_t* off = plan.offsets.data();
    const size_t count = plan.offsets.size();
    for (size_t i = 0; i < count; ++i, g += Groups) {
        const uintptr_t to = dst + off[i];
        for (int s = 0; s < B; ++s) {
            const uint8_t* from = src + s * srcStep;
            uint64_t v;
            if constexpr (Groups == 1) {
                v = pool[g[0].table + from[g[0].rel]];
            } else {
                v = 0;
                for (int k = 0; k < Groups; ++k) v |= pool[g[k].table + from[g[k].rel]];
                v = AddLanes(v, kLanes17);
            }
            std::memcpy(reinterpret_cast<uint8_t*>(to + s * dstStep), &v, 8);
        }
    }
}

// Everything one bank decode needs while it runs.
struct Run {
    const uint64_t* pool;
    const uint8_t* rom;
    int64_t size;
    BITMAP* dest;
    int sw, sh;
    int count;
    bool direct;  // words go straight into the bitmap
    int stagingPitch;
    uint8_t* staging;
};

// Sprites n0, n0 + nStep, ... all have the same bit phase, hence one plan;
// their bases lie baseStep bits apart, a multiple of 8.
template <int Groups>
void RunClass(const Run& r, const PhasePlan& plan, int n0, int nStep, int64_t base0, int64_t baseStep) {
    const uintptr_t line0 = reinterpret_cast<uintptr_t>(r.dest->line[0]);
    const uintptr_t stage = reinterpret_cast<uintptr_t>(r.staging);
    const bool staged = !r.direct || Groups == kBitByBit;
    int64_t first = (base0 >> 3) + plan.minByte;
    const int64_t span = static_cast<int64_t>(plan.maxByte) - plan.minByte;
    const int64_t byteStep = baseStep >> 3;
    int64_t n = n0;
    if constexpr (Groups >= 1) {
        if (r.direct) {
            const intptr_t dstStep = static_cast<intptr_t>(nStep) * r.sw;
            for (; n + 7 * static_cast<int64_t>(nStep) < r.count; n += 8 * nStep, first += 8 * byteStep) {
                const int64_t a = std::min(first, first + 7 * byteStep);
                const int64_t b = std::max(first, first + 7 * byteStep);
                if (a < 0 || b + span >= r.size) break;
                RunBatch<Groups>(plan, r.pool, r.rom + first, byteStep,
                            line0 + static_cast<uintptr_t>(n * r.sw), dstStep);
            }
        }
    }
    for (; n < r.count; n += nStep, first += byteStep) {
        const int x0 = static_cast<int>(n) * r.sw;
        const uintptr_t to = staged ? stage : line0 + static_cast<uintptr_t>(x0);
        if (first >= 0 && first + span < r.size)
            RunSprite<Groups>(plan, r.pool, DirectReader{r.rom + first}, to, r.stagingPitch, r.sh, r.staging);
        else
            RunSprite<Groups>(plan, r.pool, CheckedReader{r.rom, r.size, first}, to, r.stagingPitch, r.sh,
                         r.staging);
        if (staged)
            for (int ty = 0; ty < r.sh; ++ty)
                std::memcpy(r.dest->line[ty] + x0, r.staging + ty * r.stagingPitch, static_cast<size_t>(r.sw));
    }
}

// True when the rows the sprites use lie `pitch` bytes apart.
bool EvenlySpaced(const BITMAP* bmp, int rows, intptr_t& pitch) {
    const uintptr_t first = reinterpret_cast<uintptr_t>(bmp->line[0]);
    pitch = rows > 1 ? static_cast<intptr_t>(reinterpret_cast<uintptr_t>(bmp->line[1]) - first) : 0;
    for (int y = 2; y < rows; ++y)
        if (reinterpret_cast<uintptr_t>(bmp->line[y]) - first != static_cast<uintptr_t>(pitch * y)) return false;
    return true;
}

void DecodeSprites(const DecodeJob& job, const codec::Geometry& g, std::span<const uint8_t> rom,
                   BITMAP* dest, const FastDecodeOptions& options) {
    TablePool pool(options.maxTables);
    PhasePlan plans[8];
    // The phases repeat with a period of at most 8 sprites; plan them all
    // before decoding so the table pool no longer moves.
    for (int n = 0; n < std::min(g.count, 8); ++n) {
        const int phase = static_cast<int>((g.firstBit + n * g.step) & 7);
        if (!plans[phase].built) BuildPlan(*job.layout, g, phase, pool, plans[phase]);
    }

    // Words go straight into the bitmap when its rows are evenly spaced and
    // a sprite is a whole number of words wide; otherwise into a staging
    // buffer whose rows are then copied out.
    alignas(8) uint8_t staging[kMaxSpriteSide * kMaxSpriteSide];
    Run r;
    r.pool = pool.Data();
    r.rom = rom.data();
    r.size = static_cast<int64_t>(rom.size());
    r.dest = dest;
    r.sw = g.sw;
    r.sh = g.sh;
    r.count = g.count;
    r.stagingPitch = (g.sw + 7) / 8 * 8;
    r.staging = staging;
    intptr_t pitch = 0;
    r.direct = g.sw % 8 == 0 && EvenlySpaced(dest, g.sh, pitch) && !options.forceStaging;
    if (!r.direct) pitch = r.stagingPitch;
    for (PhasePlan& plan : plans)
        for (const Word& w : plan.words) plan.offsets.push_back(w.row * pitch + w.col);

    // Sprites n, n + period, n + 2 period, ... share a phase; decoding in
    // this order rather than by increasing n changes nothing, since every
    // sprite has its own columns of the bitmap.
    const int period = 8 / std::gcd(8, static_cast<int>(g.step & 7));
    for (int n0 = 0; n0 < std::min(g.count, period); ++n0) {
        const int64_t base0 = g.firstBit + n0 * g.step;
        const PhasePlan& plan = plans[base0 & 7];
        const int64_t baseStep = period * g.step;
        const int groups = !plan.tableDriven ? kBitByBit : plan.uniformGroups;
        switch (groups) {
            case kBitByBit: RunClass<kBitByBit>(r, plan, n0, period, base0, baseStep); break;
            case 1: RunClass<1>(r, plan, n0, period, base0, baseStep); break;
            case 2: RunClass<2>(r, plan, n0, period, base0, baseStep); break;
            case 3: RunClass<3>(r, plan, n0, period, base0, baseStep); break;
            case 4: RunClass<4>(r, plan, n0, period, base0, baseStep); break;
            case 8: RunClass<8>(r, plan, n0, period, base0, baseStep); break;
            default: RunClass<kAnyGroups>(r, plan, n0, period, base0, baseStep); break;
        }
    }
}

}  // namespace

CodecResult DecodeBankFast(const DecodeJob& job, std::span<const uint8_t> rom, BITMAP* dest,
                           const FastDecodeOptions& options) {
    codec::Geometry g;
    if (CodecResult prepared = codec::Prepare(job, dest, g); !prepared) return prepared;
    if (g.count == 0) return {};
    try {
        DecodeSprites(job, g, rom, dest, options);
    } catch (const std::bad_alloc&) {
        return {CodecFailure::OutOfMemory};
    }
    return {};
}

CodecResult DecodeBankFast(const DecodeJob& job, std::span<const uint8_t> rom, BITMAP* dest) {
    return DecodeBankFast(job, rom, dest, FastDecodeOptions{});
}
