// One game of each kind the driver pack describes, against the hardware
// facts alone (tests/fixtures/pack_facts.json, cut from the real-games
// facts): each ROM file's bytes are put into the emulator's graphics regions
// the way its load kind wires them, the region is changed as the board does
// after loading (the CPS-2 reshuffle, mia's bit swap and word order), every
// sampled tile is read with the emulator's own layout, turned as the monitor
// is mounted, and compared pixel by pixel with what the editor decodes from
// the shipped driver on the same ROM files. The driver's own offsets are
// never read here: the banks are tied to the emulator only by the tile codes
// each holds.
#include <allegro.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "drivers/driver_file.h"
#include "model/game_model.h"
#include "rom/bank_switch.h"
#include "test_support.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

const fs::path kFacts = fs::path(DUZUVA_SOURCE_DIR) / "tests" / "fixtures" / "pack_facts.json";
const fs::path kPackDir = fs::path(DUZUVA_SOURCE_DIR) / "drivers";

int64_t Number(const json& v) { return v.is_number() ? v.get<int64_t>() : std::stoll(v.get<std::string>(), nullptr, 0); }

// Deterministic bytes that differ from file to file.
std::vector<uint8_t> FileBytes(const std::string& name, size_t size) {
    std::vector<uint8_t> bytes(size);
    uint64_t x = 1469598103934665603ull;
    for (char c : name) x = (x ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    for (size_t i = 0; i < size; i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        for (size_t k = 0; k < 8 && i + k < size; ++k) bytes[i + k] = static_cast<uint8_t>(x >> (8 * k));
    }
    return bytes;
}

// Where byte j of a load lands, from the load's offset in its region.
int64_t LoadTarget(const std::string& kind, int64_t offset, int64_t j) {
    if (kind == "ROM_LOAD") return offset + j;
    if (kind == "ROM_LOAD16_BYTE") return offset + 2 * j;
    if (kind == "ROM_LOAD32_BYTE") return offset + 4 * j;
    if (kind == "ROM_LOAD64_BYTE") return offset + 8 * j;
    if (kind == "ROM_LOAD32_WORD") return offset + 4 * (j / 2) + j % 2;
    if (kind == "ROM_LOAD64_WORD") return offset + 8 * (j / 2) + j % 2;
    ADD_FAILURE() << "load kind " << kind << " is not modelled here";
    return -1;
}

// CPS-2: in every 2 MiB block the even 8-byte units go to the block's
// first half and the odd ones to its second.
void Cps2Reshuffle(std::vector<uint8_t>& region) {
    constexpr size_t kBlock = 0x200000, kUnit = 8, kUnits = kBlock / kUnit;
    std::vector<uint8_t> block(kBlock);
    for (size_t base = 0; base + kBlock <= region.size(); base += kBlock) {
        for (size_t u = 0; u < kUnits; ++u) {
            const size_t to = (u % 2 == 0 ? u / 2 : kUnits / 2 + u / 2) * kUnit;
            std::copy_n(region.begin() + static_cast<long>(base + u * kUnit), kUnit, block.begin() + static_cast<long>(to));
        }
        std::copy(block.begin(), block.end(), region.begin() + static_cast<long>(base));
    }
}

// mia: each little-endian 32-bit word is bit-swapped, bit 31-i of the result
// taking bit 31-a-4b of the source for i = 8a+b (packed pixels to planes).
void MiaBitSwap(std::vector<uint8_t>& region) {
    for (size_t w = 0; w + 4 <= region.size(); w += 4) {
        uint32_t src = region[w] | region[w + 1] << 8 | region[w + 2] << 16 | uint32_t{region[w + 3]} << 24;
        uint32_t out = 0;
        for (int i = 0; i < 32; ++i) {
            const int a = i / 8, b = i % 8;
            if (src >> (31 - a - 4 * b) & 1) out |= 1u << (31 - i);
        }
        for (int k = 0; k < 4; ++k) region[w + static_cast<size_t>(k)] = static_cast<uint8_t>(out >> (8 * k));
    }
}

// mia: sprite word A is read from word B = (A & 0x3ff00) | the low 8 bits of
// A in another order (one order for the last 512 codes, one for the rest).
void MiaWordOrder(std::vector<uint8_t>& region) {
    const std::vector<uint8_t> src = region;
    const size_t words = region.size() / 4;
    for (size_t A = 0; A < words; ++A) {
        auto bit = [&](int i) { return static_cast<size_t>((A >> i) & 1); };
        size_t B = A & 0x3ff00;
        if ((A & 0x3c000) == 0x3c000)
            B |= bit(3) << 0 | bit(5) << 1 | bit(0) << 2 | bit(1) << 3 | bit(2) << 4 | bit(4) << 5 | bit(6) << 6 |
                 bit(7) << 7;
        else
            B |= bit(3) << 0 | bit(5) << 1 | bit(7) << 2 | bit(0) << 3 | bit(1) << 4 | bit(2) << 5 | bit(4) << 6 |
                 bit(6) << 7;
        std::copy_n(src.begin() + static_cast<long>(4 * B), 4, region.begin() + static_cast<long>(4 * A));
    }
}

struct Emulator {
    std::map<std::string, std::vector<uint8_t>> regions;
    std::map<std::string, std::vector<uint8_t>> files;
};

Emulator Build(const json& game) {
    Emulator emu;
    for (const json& r : game["regions"])
        emu.regions[r["name"]] = std::vector<uint8_t>(static_cast<size_t>(Number(r["size"])), Number(r["erase"]) & 0xFF);
    // A ROM_CONTINUE goes on with the file and the load kind before it.
    std::string kind;
    std::map<std::string, int64_t> used;
    for (const json& rom : game["roms"]) {
        const std::string file = rom["file"], load = rom["load"];
        if (load != "ROM_CONTINUE") kind = load;
        const int64_t size = Number(rom["size"]);
        const int64_t from = load == "ROM_CONTINUE" ? used[file] : 0;
        std::vector<uint8_t>& bytes = emu.files[file];
        if (bytes.size() < static_cast<size_t>(from + size)) bytes.resize(static_cast<size_t>(from + size));
        used[file] = from + size;
        emu.files[file] = bytes;
    }
    // The files' bytes, now that each one's whole size is known.
    for (auto& [name, bytes] : emu.files) bytes = FileBytes(name, bytes.size());
    used.clear();
    for (const json& rom : game["roms"]) {
        const std::string file = rom["file"], load = rom["load"];
        if (load != "ROM_CONTINUE") kind = load;
        const int64_t size = Number(rom["size"]), offset = Number(rom["region_offset"]);
        const int64_t from = load == "ROM_CONTINUE" ? used[file] : 0;
        used[file] = from + size;
        std::vector<uint8_t>& region = emu.regions.at(rom["region"]);
        for (int64_t j = 0; j < size; ++j) region.at(static_cast<size_t>(LoadTarget(kind, offset, j))) = emu.files[file][static_cast<size_t>(from + j)];
    }
    for (const json& r : game["regions"]) {
        std::vector<uint8_t>& region = emu.regions.at(r["name"]);
        if (r["init"].is_string() && r["init"].get<std::string>().rfind("cps2_gfx_decode", 0) == 0) Cps2Reshuffle(region);
        if (r["invert"].get<bool>())
            for (uint8_t& b : region) b = static_cast<uint8_t>(~b);
    }
    if (game["game"] == "mia") {
        for (auto& [name, region] : emu.regions) MiaBitSwap(region);
        MiaWordOrder(emu.regions.at("k051960"));
    }
    return emu;
}

int Pen(const std::vector<uint8_t>& region, const json& layout, int64_t code, int x, int y) {
    const int planes = layout["planes"];
    int pen = 0;
    for (int p = 0; p < planes; ++p) {
        const int64_t bit = Number(layout["start"]) * 8 + code * layout["charincrement"].get<int64_t>() +
                            layout["planeoffsets"][p].get<int64_t>() + layout["xoffsets"][x].get<int64_t>() +
                            layout["yoffsets"][y].get<int64_t>();
        if (region.at(static_cast<size_t>(bit / 8)) & (0x80 >> (bit % 8))) pen |= 1 << (planes - 1 - p);
    }
    return pen;
}

// The emulator's codes a bank holds, sprite by sprite.
std::vector<int64_t> Codes(const json& bank, int total) {
    std::vector<int64_t> codes;
    const json& runs = bank["mame_code_runs"];
    if (runs.is_array()) {
        for (const json& run : runs)
            for (int64_t k = 0; k < run[1].get<int64_t>(); ++k) codes.push_back(run[0].get<int64_t>() + k);
    } else if (runs.is_string()) {
        // "codes a-b" or "codes a, a+k, ... z (every k)"
        const std::string text = runs.get<std::string>();
        long long a = 0, b = 0, z = 0, k = 0;
        if (std::sscanf(text.c_str(), "codes %lld, %lld, ... %lld (every %lld)", &a, &b, &z, &k) == 4) {
            for (int64_t c = a; c <= z; c += k) codes.push_back(c);
        } else if (std::sscanf(text.c_str(), "codes %lld-%lld", &a, &b) == 2) {
            for (int64_t c = a; c <= b; ++c) codes.push_back(c);
        } else {
            ADD_FAILURE() << "code runs " << text;
        }
    } else {
        for (int n = 0; n < total; ++n) codes.push_back(bank["mame_first_code"].get<int64_t>() + n);
    }
    return codes;
}

int PenPart(const json& bank, int pen) {
    if (!bank["mame_pen"].is_string()) return pen;
    const std::string part = bank["mame_pen"];
    if (part == "pen >> 4") return pen >> 4;
    if (part == "pen & 15") return pen & 15;
    ADD_FAILURE() << "pen part " << part;
    return pen;
}

// Where ROM pixel (x, y) of a w x h sprite shows for an orientation.
std::pair<int, int> Shown(int orientation, int w, int h, int x, int y) {
    switch (orientation) {
        case 1: return {w - 1 - x, y};
        case 2: return {x, h - 1 - y};
        case 3:
        case 4: return {w - 1 - x, h - 1 - y};
        case 5: return {h - 1 - y, x};
        case 6: return {y, w - 1 - x};
        default: return {x, y};
    }
}

json FactsOf(const std::string& name) {
    std::ifstream in(kFacts);
    const json all = json::parse(in);
    for (const json& game : all)
        if (game["game"] == name) return game;
    ADD_FAILURE() << name << " is not in " << kFacts;
    return {};
}

class PackHardware : public test::GameDirTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(PackHardware, EverySampledTileShowsAsTheHardwareDrawsIt) {
    const json game = FactsOf(GetParam());
    ASSERT_FALSE(game.is_null());
    const std::string name = game["game"];
    const Emulator emu = Build(game);
    fs::create_directories("drivers");
    fs::copy_file(kPackDir / (name + ".ini"), "drivers/" + name + ".ini");
    fs::create_directories(name);
    for (const auto& [file, bytes] : emu.files) test::WriteBytes(fs::path(name) / file, bytes);
    ASSERT_TRUE(LoadGame("drivers/" + name + ".ini"));
    ASSERT_EQ(GameDriver.GfxBanks.size(), game["banks"].size());
    const int orientation = game["driver_orientation"];
    EXPECT_EQ(GameDriver.Orientation, orientation);

    std::mt19937 random(7);
    for (size_t b = 0; b < game["banks"].size(); ++b) {
        const json& bank = game["banks"][b];
        const json& layout = game["mame_layouts"][bank["mame_gfx"].get<size_t>()];
        const std::vector<uint8_t>& region = emu.regions.at(layout["region"]);
        // Only the bank shown has a bitmap.
        ASSERT_TRUE(SwitchBank(GameDriver, -1, static_cast<int>(b)));
        const GfxBank& shown = GameDriver.GfxBanks[b];
        ASSERT_TRUE(shown.bitmap);
        const std::vector<int64_t> codes = Codes(bank, shown.total);
        ASSERT_EQ(codes.size(), static_cast<size_t>(shown.total)) << name << " bank " << b + 1;
        const int w = layout["width"], h = layout["height"];
        ASSERT_EQ(shown.width, w);
        ASSERT_EQ(shown.height, h);

        std::set<int> sample;
        for (int n = 0; n < std::min(shown.total, 24); ++n) sample.insert(n), sample.insert(shown.total - 1 - n);
        for (int k = 0; k < 48; ++k) sample.insert(static_cast<int>(random() % static_cast<unsigned>(shown.total)));
        for (int n : sample)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const auto [sx, sy] = Shown(orientation, w, h, x, y);
                    ASSERT_EQ(getpixel(shown.bitmap.get(), n * w + sx, sy) - kColorBase,
                              PenPart(bank, Pen(region, layout, codes[static_cast<size_t>(n)], x, y)))
                        << name << " bank " << b + 1 << " sprite " << n << " (code " << codes[static_cast<size_t>(n)]
                        << ") at " << x << "," << y;
                }
    }
}

// A CPS-2 set (two banks per layout over the reshuffled region), a Neo Geo
// set with a gap and a continued load, qad's half-filled region, a four-way
// interleaved set, a Namco System 1 set (8-bit characters as two banks),
// mia with its load-time permutations and splatter's ROT180.
INSTANTIATE_TEST_SUITE_P(Kinds, PackHardware,
                         ::testing::Values("armwar", "kotm2", "qad", "darius", "galaga88", "mia", "splatter"));

}  // namespace
