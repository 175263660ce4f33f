// The shipped driver pack: every driver loads on synthetic ROM files of the
// names and sizes it gives, with no message, decodes its first bank as the
// reference decoder does, carries a CRC for every ROM file and a palette
// whose colours differ; and the listings list the whole pack.
#include <allegro.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "drivers/driver_file.h"
#include "drivers/driver_keys.h"
#include "drivers/listings.h"
#include "drivers/rom_crc_list.h"
#include "model/preferences.h"
#include "rom/bank_switch.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPackDir = fs::path(DUZUVA_SOURCE_DIR) / "drivers";

std::vector<std::string> PackGames() {
    std::vector<std::string> games;
    // With an error_code, a directory that cannot be opened gives an empty list, where the plain
    // form would throw.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kPackDir, ec))
        if (entry.path().extension() == ".ini") games.push_back(entry.path().stem().string());
    // Directory order is unspecified, so sorting keeps the order of the tests stable.
    std::sort(games.begin(), games.end());
    return games;
}

struct RomEntry {
    std::string name;
    int64_t size;
};

// The ROM list as the driver file states it, read without the loader.
std::vector<RomEntry> RomEntries(const fs::path& driver) {
    DriverKeys keys;
    // EXPECT is used because ASSERT does not compile in a function that returns a value. If the
    // load fails, the loop ends at Rom1 and the list comes back empty.
    EXPECT_TRUE(keys.Load(driver.string()));
    std::vector<RomEntry> roms;
    // Reads Rom1, Rom2 and so on until a key does not give exactly three tokens. A missing key
    // gives none, so a gap in the numbering ends the list.
    for (int n = 1;; ++n) {
        std::vector<std::string_view> t = keys.Tokens("GraphicsRoms", "Rom" + std::to_string(n));
        if (t.size() != 3) break;
        int64_t size = std::stoll(std::string(t[1]));
        // A negative size counts as 2^31 more, worked out in 64 bits: -2147483647 gives 1.
        if (size < 0) size += int64_t{1} << 31;
        roms.push_back({std::string(t[2]), size});
    }
    return roms;
}

// Deterministic bytes that differ from file to file.
void WriteSyntheticRom(const fs::path& path, int64_t size, uint64_t seed) {
    fs::create_directories(path.parent_path());
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::vector<uint64_t> block(1 << 15);
    // The + 1 keeps seed 0 from giving a zero state, which the shifts and XORs below would never
    // leave. x runs on from block to block, so a file does not repeat one block over and over.
    uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    for (int64_t done = 0; done < size;) {
        for (uint64_t& w : block) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            w = x;
        }
        // The block holds 32768 words, or 262144 bytes, and the last write is cut to fit: 300000
        // bytes go out as 262144 and 37856. Size 0 leaves an empty file.
        size_t n = static_cast<size_t>(std::min<int64_t>(size - done, block.size() * 8));
        ASSERT_EQ(fwrite(block.data(), 1, n, f), n);
        done += static_cast<int64_t>(n);
    }
    fclose(f);
}

// GameDirTest is a fixture already, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class PackDriver : public test::GameDirTest, public ::testing::WithParamInterface<std::string> {};

// Sprites `first` to `first + count - 1` of bank 0, decoded by the reference
// decoder, equal the same columns of the bank bitmap.
void ExpectReferenceSprites(int first, int count) {
    const GfxBank& bank = GameDriver.GfxBanks[0];
    GfxDecode layout = GameDriver.GfxBanksExtra[0];
    // start counts bytes and charincrement counts bits, so the offset is worked out in bits and
    // must land on a whole byte to fit back into start. With start 16, charincrement 512 and first
    // 128 it is 128 + 65536 = 65664 bits, so start becomes 8208.
    int64_t startBits = int64_t{layout.start} * 8 + int64_t{first} * layout.charincrement;
    ASSERT_EQ(startBits % 8, 0);
    layout.start = static_cast<int32_t>(startBits / 8);
    DecodeJob job = BankJob(GameDriver, 0);
    // The job points at the local copy, so GameDriver's own layout stays as loaded, and the copy
    // must outlive the decode.
    job.layout = &layout;
    job.total = count;
    BitmapPtr ref(create_bitmap_ex(8, bank.width * count, bank.height));
    ASSERT_TRUE(ref);
    CodecResult decoded = DecodeBankReference(job, GameDriver.GfxRomData, ref.get());
    ASSERT_TRUE(decoded.ok()) << decoded.Reason();
    for (int y = 0; y < bank.height; ++y)
        for (int x = 0; x < bank.width * count; ++x)
            ASSERT_EQ(getpixel(bank.bitmap.get(), first * bank.width + x, y), getpixel(ref.get(), x, y))
                << "sprite " << first + x / bank.width << " at " << x % bank.width << "," << y;
}

TEST_P(PackDriver, LoadsOnSyntheticRomsAndDecodesItsFirstBank) {
    const std::string game = GetParam();
    const fs::path driver = "drivers/" + game + ".ini";
    fs::create_directories("drivers");
    fs::copy_file(kPackDir / (game + ".ini"), driver);

    DriverKeys keys;
    ASSERT_TRUE(keys.Load(driver.string()));
    EXPECT_LE(keys.String("General", "Description", "").size(), kMaxDescription);

    std::vector<RomEntry> roms = RomEntries(driver);
    ASSERT_FALSE(roms.empty());
    std::set<std::string> names;
    // A file name may stand in more than one entry; the first one writes the file, and its index
    // gives the file a seed of its own.
    for (size_t i = 0; i < roms.size(); ++i)
        if (names.insert(roms[i].name).second)
            WriteSyntheticRom(fs::path(game) / roms[i].name, roms[i].size, i + 1);

    ASSERT_TRUE(LoadGame(driver.string()));
    // The message after << is evaluated only when the check fails, so asked[0] is not reached on
    // an empty list.
    EXPECT_TRUE(test::Prompts().asked.empty()) << test::Prompts().asked[0].line2;
    ASSERT_FALSE(GameDriver.GfxBanks.empty());
    const GfxBank& bank = GameDriver.GfxBanks[0];
    ASSERT_TRUE(bank.bitmap);
    ASSERT_GT(bank.total, 0);
    CodecResult decoded = DecodeBank(GameDriver, 0);
    ASSERT_TRUE(decoded.ok()) << decoded.Reason();
    // Up to 128 sprites are compared at each end: of 1000, those are 0 to 127 and 872 to 999. A
    // bank of 128 or fewer is covered whole by both calls.
    int count = std::min(bank.total, 128);
    ExpectReferenceSprites(0, count);
    ExpectReferenceSprites(bank.total - count, count);

    // A palette per plane count, each with colours that can be told apart.
    for (const GfxDecode& layout : GameDriver.GfxBanksExtra) {
        int p = layout.planes;
        ASSERT_GE(GameDriver.PaletteCounts[p], 1);
        std::set<std::tuple<int, int, int>> colours;
        for (int c = 0; c < (1 << p); ++c) {
            const PaletteColor& rgb = GameDriver.Palettes[p][static_cast<size_t>(c)];
            colours.insert({rgb.r, rgb.g, rgb.b});
        }
        EXPECT_EQ(colours.size(), size_t{1} << p) << "palette of " << p << " planes";
    }

    // Every ROM file has its CRC; none of the synthetic files matches.
    EXPECT_EQ(ReadRomCrcs(GameDriver.DriverPath, GameDriver.GfxRoms).size(), GameDriver.GfxRoms.size());
    EXPECT_EQ(RomSetDifferences().size(), names.size());
}

INSTANTIATE_TEST_SUITE_P(Shipped, PackDriver, ::testing::ValuesIn(PackGames()),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs each name to be unique; 12-a becomes g12_a.
                             std::string name = "g" + info.param;  // test names start with a letter
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

class PackListing : public test::TempDirTest {};

TEST_F(PackListing, TheListingsListTheWholePack) {
    std::vector<std::string> games = PackGames();
    // A pack directory that cannot be opened gives an empty list; without this floor the loops
    // below would pass having checked nothing.
    ASSERT_GE(games.size(), 100u);
    fs::create_directories("drivers");
    for (const std::string& game : games) fs::copy_file(kPackDir / (game + ".ini"), "drivers/" + game + ".ini");

    std::ostringstream list, full, html, roms;
    ListGames(list);
    ListGamesFull(full);
    ListGamesHtml(html);
    ListGameRoms(roms);
    EXPECT_NE(html.str().find("Total ROM sets supported:  " + std::to_string(games.size()) + "</center>"),
              std::string::npos);
    EXPECT_NE(list.str().find("Total ROM sets supported:  " + std::to_string(games.size()) + "\n"),
              std::string::npos);
    for (const std::string& game : games) {
        DriverKeys keys;
        ASSERT_TRUE(keys.Load("drivers/" + game + ".ini"));
        char row[128];
        snprintf(row, sizeof row, " %-8s  %-8s    \"%s\"\n", "DRIVERS", game.c_str(),
                 keys.String("General", "Description", "").c_str());
        EXPECT_NE(full.str().find(row), std::string::npos) << row;
        const std::string cell = "<td bgcolor=\"333333\"> <center> &nbsp " + game + " &nbsp </center> </td>\n";
        EXPECT_NE(html.str().find(cell), std::string::npos) << cell;
        // The ROM listing names every file of the game under its heading.
        std::string block = game;
        // The name is padded to eight characters; std::max keeps resize from cutting a longer one.
        block.resize(std::max<size_t>(block.size(), 8), ' ');
        block += " \"" + keys.String("General", "Description", "") + "\"\n";
        for (const RomEntry& rom : RomEntries("drivers/" + game + ".ini")) block += "    " + rom.name + "\n";
        // The extra line end requires an empty line right after the last ROM, so a listing with
        // surplus names fails too.
        EXPECT_NE(roms.str().find(block + "\n"), std::string::npos) << block;
    }
}

}  // namespace
