// The decoder the program runs. A layout is planned once per bank and per
// bit phase of the sprite base (charincrement need not be a multiple of 8,
// so sprites can start at any of the 8 bit positions of a byte).
//
// The shown sprite is cut into words: 8 consecutive pixels of one shown row
// (the last word of a row may be shorter). Every source byte of the sprite
// feeds one or more words; the bits of one byte that land in one word form a
// group, and a group turns its byte into its pixels' colour bits with one
// lookup in a 256-entry table of 64-bit words, one lane per pixel. A word is
// the OR of its groups plus 17 in every lane; a word that one group fills
// has the 17 folded into its table and is stored straight from it. Tables
// are shared between groups with the same bit pattern, which regular
// layouts repeat for every byte.
#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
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

struct Word {
    uint32_t firstGroup;
    uint16_t groupCount;
    uint16_t row;  // shown row
    uint8_t col;   // first shown column
    uint8_t len;   // pixels, 1..8
};

// One bit of one pixel, for the bit-by-bit form.
struct BitOp {
    uint32_t rel;
    uint16_t pixel;  // row-major index in the shown sprite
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
    std::vector<BitOp> bits;
    int uniformGroups = 0;  // groups of every word when all words are full and alike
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
                c.pixel = static_cast<uint16_t>(ty * g.sw + tx);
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
    std::unordered_map<TableKey, int, TableKeyHash> fresh;
    for (const auto& gr : groups)
        if (!pool.Has(gr.second)) fresh.emplace(gr.second, 0);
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
    bool uniform = true;
    for (int w = 0; w < wordCount; ++w) {
        Word word;
        word.firstGroup = firstOfWord[w];
        word.groupCount = static_cast<uint16_t>(firstOfWord[w + 1] - firstOfWord[w]);
        word.row = static_cast<uint16_t>(w / wordsPerRow);
        word.col = static_cast<uint8_t>((w % wordsPerRow) * 8);
        word.len = static_cast<uint8_t>(std::min(8, g.sw - word.col));
        if (word.len != 8) uniform = false;
        if (!plan.words.empty() && word.groupCount != plan.words.front().groupCount) uniform = false;
        plan.words.push_back(word);
    }
    if (uniform) plan.uniformGroups = plan.words.front().groupCount;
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

inline void StoreWord(uint8_t* dst, uint64_t v, int len) {
    if (len == 8)
        std::memcpy(dst, &v, 8);
    else
        std::memcpy(dst, &v, static_cast<size_t>(len));
}

template <int K, class Read>
void RunUniform(const PhasePlan& plan, const uint64_t* pool, Read read, uint8_t* const* rows,
                int x0) {
    const Group* g = plan.groups.data();
    for (const Word& w : plan.words) {
        uint64_t v;
        if constexpr (K == 1) {
            v = pool[g[0].table + read(g[0].rel)];
        } else {
            v = 0;
            for (int k = 0; k < K; ++k) v |= pool[g[k].table + read(g[k].rel)];
            v = AddLanes(v, kLanes17);
        }
        std::memcpy(rows[w.row] + x0 + w.col, &v, 8);
        g += K;
    }
}

template <class Read>
void RunWords(const PhasePlan& plan, const uint64_t* pool, Read read, uint8_t* const* rows, int x0) {
    switch (plan.uniformGroups) {
        case 1: return RunUniform<1>(plan, pool, read, rows, x0);
        case 2: return RunUniform<2>(plan, pool, read, rows, x0);
        case 3: return RunUniform<3>(plan, pool, read, rows, x0);
        case 4: return RunUniform<4>(plan, pool, read, rows, x0);
        case 8: return RunUniform<8>(plan, pool, read, rows, x0);
        default: break;
    }
    const Group* groups = plan.groups.data();
    for (const Word& w : plan.words) {
        const Group* g = groups + w.firstGroup;
        uint64_t v;
        if (w.groupCount == 1) {
            v = pool[g->table + read(g->rel)];
        } else {
            v = 0;
            for (int k = 0; k < w.groupCount; ++k) v |= pool[g[k].table + read(g[k].rel)];
            v = AddLanes(v, kLanes17);
        }
        StoreWord(rows[w.row] + x0 + w.col, v, w.len);
    }
}

template <class Read>
void RunBits(const PhasePlan& plan, const codec::Geometry& g, Read read, uint8_t* acc,
             uint8_t* const* rows, int x0) {
    std::memset(acc, 0, static_cast<size_t>(g.sw) * g.sh + 8);
    for (const BitOp& b : plan.bits)
        if (read(b.rel) & b.mask) acc[b.pixel] |= b.weight;
    for (int ty = 0; ty < g.sh; ++ty) {
        const uint8_t* from = acc + ty * g.sw;
        uint8_t* to = rows[ty] + x0;
        for (int col = 0; col < g.sw; col += 8) {
            uint64_t v;
            std::memcpy(&v, from + col, 8);  // acc has 8 bytes of slack
            StoreWord(to + col, AddLanes(v, kLanes17), std::min(8, g.sw - col));
        }
    }
}

}  // namespace

void DecodeBankFast(const DecodeJob& job, std::span<const uint8_t> rom, BITMAP* dest,
                    const FastDecodeOptions& options) {
    codec::Geometry g;
    if (!codec::Prepare(job, dest, g) || g.count == 0) return;

    TablePool pool(options.maxTables);
    PhasePlan plans[8];
    // The phases repeat with a period of at most 8 sprites; plan them all
    // before decoding so the table pool no longer moves.
    for (int n = 0; n < std::min(g.count, 8); ++n) {
        const int phase = static_cast<int>((g.firstBit + n * g.step) & 7);
        if (!plans[phase].built) BuildPlan(*job.layout, g, phase, pool, plans[phase]);
    }
    const uint64_t* tables = pool.Data();

    uint8_t* rows[kMaxSpriteSide];
    for (int ty = 0; ty < g.sh; ++ty) rows[ty] = dest->line[ty];
    alignas(8) uint8_t acc[kMaxSpriteSide * kMaxSpriteSide + 8];

    const int64_t size = static_cast<int64_t>(rom.size());
    int64_t base = g.firstBit;
    for (int n = 0; n < g.count; ++n, base += g.step) {
        const PhasePlan& plan = plans[base & 7];
        const int64_t first = (base >> 3) + plan.minByte;
        const int64_t last = (base >> 3) + plan.maxByte;
        const int x0 = n * g.sw;
        if (first >= 0 && last < size) {
            DirectReader read{rom.data() + first};
            if (plan.tableDriven)
                RunWords(plan, tables, read, rows, x0);
            else
                RunBits(plan, g, read, acc, rows, x0);
        } else {
            CheckedReader read{rom.data(), size, first};
            if (plan.tableDriven)
                RunWords(plan, tables, read, rows, x0);
            else
                RunBits(plan, g, read, acc, rows, x0);
        }
    }
}

void DecodeBankFast(const DecodeJob& job, std::span<const uint8_t> rom, BITMAP* dest) {
    DecodeBankFast(job, rom, dest, FastDecodeOptions{});
}
