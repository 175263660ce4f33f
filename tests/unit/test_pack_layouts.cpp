// Three games of the driver pack against the hardware's own description of
// their graphics: the ROM files are loaded into the hardware's regions the
// way its boards wire them (plain, alternate bytes, 16-bit words spread over
// 64-bit groups), every sprite is read with the hardware's layout, turned
// as the monitor is mounted, and compared pixel by pixel with what the
// editor decodes from the shipped driver.
#include <allegro.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drivers/driver_file.h"
#include "model/preferences.h"
#include "rom/bank_switch.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPackDir = fs::path(DUZUVA_SOURCE_DIR) / "drivers";

// How a board puts a ROM file's bytes into its graphics region.
enum class Wiring {
    Plain,      // byte j at offset + j
    EvenOdd,    // byte j at offset + 2j (16-bit bus, one file per byte lane)
    Word64,     // bytes 2k, 2k+1 at offset + 8k, +1 (16-bit words in 64-bit groups)
};

struct RomFile {
    std::string name;
    uint32_t offset;
    uint32_t size;
    Wiring wiring;
};

// A graphics layout as the hardware documents it, in bits of its region.
struct HardwareLayout {
    int region;      // index into the game's regions
    uint32_t start;  // bytes
    int width, height, total, planes, charincrement;
    std::vector<int> planeoffsets, xoffsets, yoffsets;
};

struct Region {
    uint32_t size;
    std::vector<RomFile> files;
};

struct Game {
    std::string name;
    int rotation;  // 0, or 90 / 270 degrees clockwise
    std::vector<Region> regions;
    // Driver bank i shows layout i, sprite n being the hardware's code n.
    std::vector<HardwareLayout> layouts;
};

std::vector<int> Steps(int count, int first, int step) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back(first + i * step);
    return v;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

// A 2-bit 8x8 game on a vertical monitor.
Game Pacman() {
    Game g{"pacman", 90, {{0x2000, {{"pacman.5e", 0, 0x1000, Wiring::Plain},
                                    {"pacman.5f", 0x1000, 0x1000, Wiring::Plain}}}}, {}};
    g.layouts.push_back({0, 0, 8, 8, 256, 2, 128, {0, 4}, Join({Steps(4, 64, 1), Steps(4, 0, 1)}),
                         Steps(8, 0, 8)});
    g.layouts.push_back({0, 0x1000, 16, 16, 64, 2, 512, {0, 4},
                         Join({Steps(4, 64, 1), Steps(4, 128, 1), Steps(4, 192, 1), Steps(4, 0, 1)}),
                         Join({Steps(8, 0, 8), Steps(8, 256, 8)})});
    return g;
}

// Two regions, each a pair of files on the even and the odd bytes.
Game Combatsc() {
    Game g{"combatsc", 0,
           {{0x80000, {{"611g07.rom", 0, 0x40000, Wiring::EvenOdd}, {"611g08.rom", 1, 0x40000, Wiring::EvenOdd}}},
            {0x80000, {{"611g11.rom", 0, 0x40000, Wiring::EvenOdd}, {"611g12.rom", 1, 0x40000, Wiring::EvenOdd}}}},
           {}};
    for (int r = 0; r < 2; ++r)
        g.layouts.push_back({r, 0, 8, 8, 16384, 4, 256, {0, 1, 2, 3}, Steps(8, 0, 4), Steps(8, 0, 32)});
    return g;
}

// Four files whose 16-bit words share 64-bit groups.
Game Ffight() {
    Game g{"ffight", 0,
           {{0x200000, {{"ff-5m.7a", 0, 0x80000, Wiring::Word64}, {"ff-7m.9a", 2, 0x80000, Wiring::Word64},
                        {"ff-1m.3a", 4, 0x80000, Wiring::Word64}, {"ff-3m.5a", 6, 0x80000, Wiring::Word64}}}},
           {}};
    const std::vector<int> planes = {24, 16, 8, 0};
    g.layouts.push_back({0, 0, 8, 8, 32768, 4, 512, planes, Steps(8, 0, 1), Steps(8, 0, 64)});
    g.layouts.push_back({0, 0, 8, 8, 32768, 4, 512, planes, Steps(8, 32, 1), Steps(8, 0, 64)});
    g.layouts.push_back({0, 0, 16, 16, 16384, 4, 1024, planes, Join({Steps(8, 0, 1), Steps(8, 32, 1)}),
                         Steps(16, 0, 64)});
    g.layouts.push_back({0, 0, 32, 32, 4096, 4, 4096, planes,
                         Join({Steps(8, 0, 1), Steps(8, 32, 1), Steps(8, 64, 1), Steps(8, 96, 1)}),
                         Steps(32, 0, 128)});
    return g;
}

std::vector<uint8_t> FileBytes(const std::string& name, uint32_t size) {
    std::vector<uint8_t> bytes(size);
    uint32_t x = 2166136261u;
    for (char c : name) x = (x ^ static_cast<uint8_t>(c)) * 16777619u;
    for (uint8_t& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

std::vector<uint8_t> BuildRegion(const Region& region) {
    std::vector<uint8_t> out(region.size, 0);
    for (const RomFile& f : region.files) {
        std::vector<uint8_t> bytes = FileBytes(f.name, f.size);
        for (uint32_t j = 0; j < f.size; ++j) {
            uint32_t at = f.offset;
            switch (f.wiring) {
                case Wiring::Plain: at += j; break;
                case Wiring::EvenOdd: at += 2 * j; break;
                case Wiring::Word64: at += 8 * (j / 2) + j % 2; break;
            }
            out.at(at) = bytes[j];
        }
    }
    return out;
}

int HardwarePen(const std::vector<uint8_t>& region, const HardwareLayout& L, int code, int x, int y) {
    int pen = 0;
    for (int p = 0; p < L.planes; ++p) {
        int64_t bit = int64_t{L.start} * 8 + int64_t{code} * L.charincrement + L.planeoffsets[p] +
                      L.xoffsets[x] + L.yoffsets[y];
        if (region.at(static_cast<size_t>(bit / 8)) & (0x80 >> (bit % 8))) pen |= 1 << (L.planes - 1 - p);
    }
    return pen;
}

class PackLayouts : public test::GameDirTest, public ::testing::WithParamInterface<Game> {};

TEST_P(PackLayouts, EverySpriteMatchesTheHardwareLayout) {
    const Game& game = GetParam();
    std::vector<std::vector<uint8_t>> regions;
    for (const Region& r : game.regions) {
        regions.push_back(BuildRegion(r));
        for (const RomFile& f : r.files) test::WriteBytes(fs::path(game.name) / f.name, FileBytes(f.name, f.size));
    }
    fs::create_directories("drivers");
    fs::copy_file(kPackDir / (game.name + ".ini"), "drivers/" + game.name + ".ini");
    ASSERT_TRUE(LoadGame("drivers/" + game.name + ".ini"));
    ASSERT_TRUE(test::Prompts().asked.empty());
    ASSERT_EQ(GameDriver.GfxBanks.size(), game.layouts.size());

    for (size_t b = 0; b < game.layouts.size(); ++b) {
        const HardwareLayout& L = game.layouts[b];
        ASSERT_TRUE(SwitchBank(-1, static_cast<int>(b)));
        const GfxBank& bank = GameDriver.GfxBanks[b];
        const std::vector<uint8_t>& region = regions[static_cast<size_t>(L.region)];
        const int total = L.total;
        ASSERT_EQ(bank.total, total) << "bank " << b + 1;
        // Shown upright: a monitor turned 90 degrees clockwise shows pixel
        // (x, y) of a W x H sprite at (H - 1 - y, x); 270 at (y, W - 1 - x).
        int shownW = game.rotation ? L.height : L.width;
        ASSERT_EQ(bank.width, shownW);
        for (int code = 0; code < total; ++code) {
            for (int y = 0; y < L.height; ++y)
                for (int x = 0; x < L.width; ++x) {
                    int sx = x, sy = y;
                    if (game.rotation == 90) sx = L.height - 1 - y, sy = x;
                    if (game.rotation == 270) sx = y, sy = L.width - 1 - x;
                    int shown = getpixel(bank.bitmap.get(), code * shownW + sx, sy);
                    ASSERT_EQ(shown - kColorBase, HardwarePen(region, L, code, x, y))
                        << game.name << " bank " << b + 1 << " sprite " << code << " pixel " << x << "," << y;
                }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Games, PackLayouts, ::testing::Values(Pacman(), Combatsc(), Ffight()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
