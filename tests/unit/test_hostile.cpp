// Hostile driver files: small files that ask for huge banks, images or
// entries, or thousands of layouts and ROM keys. Each is opened or refused
// with the closest message, in bounded memory (measured through the
// process's own peak counter) and, as reported, well under a second.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "drivers/catalogue.h"
#include "drivers/driver_file.h"
#include "drivers/driver_keys.h"
#include "drivers/listings.h"
#include "rom/bank_switch.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(DUZUVA_SOURCE_DIR) / "tests" / "fixtures" / "hostile";

// The process's resident-set figures in KiB: "VmRSS" or "VmHWM" (the peak
// since the last ResetPeak).
long StatusKiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0) return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
    return -1;
}

bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear);
}

// The header of a driver of one 8 x 8 one-plane layout over r1.bin.
std::string Probe(int layouts) {
    return "[General]\nDescription = Probe\n[Layout]\nGfxDecodes = " + std::to_string(layouts) + "\n";
}
std::string Decode(int n) {
    return "[Decode" + std::to_string(n) +
           "]\nwidth = 8\nheight = 8\ntotal = 1\nplanes = 1\nstart = 0\ncharincrement = 64\n"
           "planeoffsets = 0\nxoffsets = 0 1 2 3 4 5 6 7\nyoffsets = 0 8 16 24 32 40 48 56\n";
}

// The two large fixtures are made here rather than kept in the tree.
void WriteLargeFixtures() {
    std::string many = Probe(4096);
    for (int n = 1; n <= 4096; ++n) many += Decode(n);
    many += "[GraphicsRoms]\nRom1 = 0 64 r1.bin\n";
    test::WriteFile("drivers/manylayouts.ini", many);
    std::string roms = Probe(1) + Decode(1) + "[GraphicsRoms]\n";
    for (int n = 1; n <= 30000; ++n)
        roms += "Rom" + std::to_string(n) + " = " + std::to_string(n - 1) + " 1 r4.bin\n";
    test::WriteFile("drivers/manyroms.ini", roms);
    // A plain entry of 200 MiB over a 64-byte file is refused before the
    // image is made; two alternate ones of 100 MiB are filled with 0xFF past
    // the file.
    for (const char* game : {"shortentry", "longalternate"}) {
        const bool alternate = game[0] == 'l';
        test::WriteFile(std::string("drivers/") + game + ".ini",
                        Probe(1) + Decode(1) + "[GraphicsRoms]\n" +
                            (alternate ? "Rom1 = 0 -2042626048 r1.bin\nRom2 = 1 -2042626048 r1.bin\n"
                                       : "Rom1 = 0 209715200 r1.bin\n"));
    }
    for (const char* game : {"manylayouts", "manyroms", "shortentry", "longalternate"}) {
        fs::create_directories(game);
        test::WriteBytes(fs::path(game) / "r1.bin", std::vector<uint8_t>(64, 0x5A));
    }
}

class HostileTest : public test::TempDirTest {
protected:
    void SetUp() override {
        test::TempDirTest::SetUp();
        fs::copy(kFixtures, dir_, fs::copy_options::recursive);
        WriteLargeFixtures();
    }
};

struct Fixture {
    const char* name;
    const char* message;  // "" when the game opens
};

TEST_F(HostileTest, EveryFixtureIsRefusedOrOpenedInBoundedMemory) {
    const Fixture fixtures[] = {
        {"bigbanks", "CreateBitmap failed"},
        {"hugebank", "CreateBitmap failed"},
        {"tinysprites", "CreateBitmap failed"},
        {"altimage", "GfxRomData malloc failed"},
        {"bigentry", "GfxRomData malloc failed"},
        {"manylayouts", ""},
        {"manyroms", "r4.bin not found"},
        {"timeout1", "INI file corrupt"},
        // A yoffsets number with a file name in the middle of it ("6r1.bin72")
        // is no whole number, and is refused before the banks are measured.
        {"timeout2", "INI file corrupt - yoffsets"},
        {"timeout3", "INI file corrupt - yoffsets"},
        {"timeout4", "INI file corrupt"},
        {"slhfirst", ""},
        {"shortentry", "ROM Size load error"},
        {"longalternate", ""},
    };
    // Sanitizers keep freed memory aside and shadow what is used.
    const long limitKiB = std::getenv("DUZUVA_SANITIZED") ? 1536L * 1024 : 512L * 1024;
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        test::Prompts().Reset();
        GameDriverRecord game;
        ASSERT_TRUE(ResetPeak());
        const long before = StatusKiB("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        const bool opened = LoadGame(std::string("drivers/") + f.name + ".ini", ".", game);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long peak = StatusKiB("VmHWM") - before;
        const std::vector<std::string> errors = test::Prompts().Errors();
        const std::string message = errors.empty() ? "" : errors.back();
        std::printf("  %-12s %-28s %6.3f s %8ld KiB\n", f.name, opened ? "(opens)" : message.c_str(), seconds, peak);
        EXPECT_EQ(opened, *f.message == '\0');
        EXPECT_EQ(message, f.message);
        EXPECT_LT(peak, limitKiB);
        ReleaseModel(game);
    }
}

}  // namespace

namespace {

// The loader, the catalogue and the full listing read a driver file through
// one reader: they agree on every file whether it has a description.
TEST_F(HostileTest, LoaderCatalogueAndListingAgreeOnAwkwardFiles) {
    const std::string body = "[Layout]\nGfxDecodes = 1\n" + Decode(1) + "[GraphicsRoms]\nRom1 = 0 64 r1.bin\n";
    struct Case {
        const char* name;
        std::string text;
        bool readable;
    } cases[] = {
        {"packfile", "slh!\n[General]\nDescription = Probe\n" + body, true},
        // The mark is no character of single-byte text: the first line is no
        // section header, for every reader alike.
        {"bom", "\xEF\xBB\xBF[General]\nDescription = Probe\n" + body, false},
        {"bomsecond", "\xEF\xBB\xBF\n[General]\nDescription = Probe\n" + body, true},
        {"crends", "[General]\rDescription = Probe\r" + body, true},
        {"nosection", "Description = Probe\n" + body, false},
        {"spacedsection", "[Gen eral]\nDescription = Probe\n" + body, false},
        {"slhmin", test::ReadFile(kFixtures / "keys" / "slh_min.ini"), false},
    };
    fs::remove_all("drivers");
    fs::create_directories("drivers");
    for (const Case& c : cases) {
        test::WriteFile(fs::path("drivers") / (std::string(c.name) + ".ini"), c.text);
        fs::create_directories(c.name);
        test::WriteBytes(fs::path(c.name) / "r1.bin", std::vector<uint8_t>(64, 0x0F));
    }
    std::ostringstream out;
    BuildListing(kListDescriptions, out);
    ASSERT_EQ(ListingCount, static_cast<int>(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("drivers/") + c.name + ".ini";
        test::Prompts().Reset();
        GameDriverRecord game;
        const bool opened = LoadGame(path, ".", game);
        const bool described = test::Prompts().Errors() != std::vector<std::string>{"Can't load .ini driver!"};
        DriverKeys keys;
        const CatalogueEntry entry = ReadCatalogueEntry(path, kTagDrivers, keys);
        const auto listed = std::find_if(ListingCatalogue.begin(), ListingCatalogue.end(),
                                         [&](const ListingEntry& e) { return e.path == path; });
        ASSERT_NE(listed, ListingCatalogue.end());
        EXPECT_EQ(described, c.readable);
        EXPECT_EQ(opened, c.readable);
        EXPECT_EQ(entry.description != "Badly formatted file.", c.readable);
        EXPECT_EQ(listed->description != "Badly formatted file.", c.readable);
        if (opened) {
            EXPECT_EQ(game.Description, "Probe");
            EXPECT_EQ(entry.description, "Probe");
            EXPECT_EQ(entry.banks, game.GfxDecodes);
        }
        ReleaseModel(game);
    }
    FreeListing();
}

// A set of real size: 32 MiB in two files, three layouts over all of it.
// It opens, every bank can be made current, and the sprites shown are the
// ones the reference decoder reads from the files.
TEST_F(HostileTest, AThirtyTwoMebibyteSetOpensAndSwitchesBanks) {
    constexpr size_t kHalf = size_t{16} << 20;
    std::vector<uint8_t> bytes(kHalf);
    uint32_t x = 12345;
    for (auto& b : bytes) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    fs::create_directories("big");
    test::WriteBytes("big/a.bin", bytes);
    std::reverse(bytes.begin(), bytes.end());
    test::WriteBytes("big/b.bin", bytes);
    // 16 x 16 packed 4-bit sprites, 8 x 8 planar 4-bit tiles from both
    // halves, and 8 x 8 one-bit characters over the first half.
    std::string packed = "xoffsets =", packedRows = "yoffsets =";
    for (int i = 0; i < 16; ++i) packed += " " + std::to_string(4 * i), packedRows += " " + std::to_string(64 * i);
    const std::string driver =
        "[General]\nDescription = Big Set\n[Layout]\nGfxDecodes = 3\n"
        "[Decode1]\nwidth = 16\nheight = 16\ntotal = 262144\nplanes = 4\nstart = 0\ncharincrement = 1024\n"
        "planeoffsets = 0 1 2 3\n" + packed + "\n" + packedRows + "\n"
        "[Decode2]\nwidth = 8\nheight = 8\ntotal = 524288\nplanes = 4\nstart = 0\ncharincrement = 128\n"
        "planeoffsets = 0 64 134217728 134217792\nxoffsets = 0 1 2 3 4 5 6 7\nyoffsets = 0 8 16 24 32 40 48 56\n"
        "[Decode3]\nwidth = 8\nheight = 8\ntotal = 2097152\nplanes = 1\nstart = 0\ncharincrement = 64\n"
        "planeoffsets = 0\nxoffsets = 0 1 2 3 4 5 6 7\nyoffsets = 0 8 16 24 32 40 48 56\n"
        "[GraphicsRoms]\nRom1 = 0 16777216 a.bin\nRom2 = 16777216 16777216 b.bin\n";
    test::WriteFile("drivers/big.ini", driver);
    GameDriverRecord game;
    ASSERT_TRUE(LoadGame("drivers/big.ini", ".", game)) << test::Prompts().Errors().back();
    for (int bank : {1, 2, 0}) {
        SCOPED_TRACE(bank);
        ASSERT_TRUE(SwitchBank(game, bank == 1 ? 0 : bank - 1, bank));
        const GfxBank& b = game.GfxBanks[static_cast<size_t>(bank)];
        ASSERT_TRUE(b.bitmap);
        for (int n : {0, 1, b.total / 2 + 7, b.total - 1}) {
            DecodeJob one = BankJob(game, bank);
            GfxDecode layout = *one.layout;
            layout.start = 0;
            one.layout = &layout;
            one.total = 1;
            const int64_t first = static_cast<int64_t>(n) * game.GfxBanksExtra[static_cast<size_t>(bank)].charincrement / 8;
            BitmapPtr ref(create_bitmap_ex(8, b.width, b.height));
            ASSERT_TRUE(DecodeBankReference(one, std::span<const uint8_t>(game.GfxRomData).subspan(static_cast<size_t>(first)), ref.get()));
            for (int y = 0; y < b.height; ++y)
                for (int px = 0; px < b.width; ++px)
                    ASSERT_EQ(getpixel(b.bitmap.get(), n * b.width + px, y), getpixel(ref.get(), px, y)) << n;
        }
    }
    ReleaseModel(game);
}

}  // namespace
