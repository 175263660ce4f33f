// ROM sets kept in zip files: where each file's bytes come from, renamed
// members found by their CRC32, and zips that lie or are broken.
#include <zip.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drivers/driver_file.h"
#include "model/game_model.h"
#include "model/preferences.h"
#include "model/text.h"
#include "rom/rom_crc.h"
#include "rom/rom_set.h"
#include "rom/zip_archive.h"
#include "test_support.h"
#include "zip_fixtures.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Steps of 3 keep the 16-byte patterns below apart: 0x10 to 0x3D, 0x80 to 0xAD and 0x41 to 0x6E
// share no value, so a byte from the wrong file shows up in a comparison.
Bytes Ramp(size_t n, uint8_t first) { return test::Ramp(n, first, 3); }
using test::CrcOf;

// The game's two 16-byte files.
const Bytes kA = Ramp(16, 0x10);
const Bytes kB = Ramp(16, 0x80);
const Bytes kOther = Ramp(16, 0x41);

// Preferences and GameDriver are global and outlive a test, so the fixture saves the ROM path and
// resets the game before each test, then restores the path and resets the game again.
class ZipSetTest : public test::TempDirTest {
protected:
    void SetUp() override {
        test::TempDirTest::SetUp();
        savedPath_ = Preferences.ROMPath;
        ResetGame();
    }
    void TearDown() override {
        Preferences.ROMPath = savedPath_;
        ResetGame();
        test::TempDirTest::TearDown();
    }
    // game: a.bin at 0 and b.bin at 16.
    static void DescribeGame() {
        // A third value of 0 makes a plain entry, so the loaded image is 32 bytes: a.bin in 0 to
        // 15, b.bin in 16 to 31. GfxRomCount is set by hand and must match the list.
        ResetGame();
        GameDriver.GameName = "game";
        GameDriver.GfxRoms = {{0, 16, 0, "a.bin"}, {16, 16, 0, "b.bin"}};
        GameDriver.GfxRomCount = 2;
    }
    std::string savedPath_;
};

// One row of the table below. Either error is set and the load must fail with just that prompt, or
// it is nullptr and fromZip tells where the bytes must have come from.
struct SetCase {
    const char* name;
    std::vector<std::pair<std::string, Bytes>> files;  // under roms/game/
    std::vector<test::ZipEntry> members;              // of roms/game.zip, when any
    bool withCrcs;                                     // the driver gives both CRC32s
    void (*damage)();                                  // done to the zip after writing it
    const char* error;                                 // nullptr: loads, as a then b
    // Left empty when the set must load without its zip; otherwise it needs one slot per ROM, and
    // a file taken from the directory has no member name in its slot.
    std::vector<std::string> fromZip;                  // the members read, indexed as the ROMs
};

TEST_F(ZipSetTest, EachFileComesFromTheDirectoryElseFromTheZip) {
    // The messages tell the failures apart. With a.bin in neither place the set itself is missing,
    // "a.bin not found"; once a.bin is found, a missing b.bin gives "File not found". A claimed
    // size above the entry's 16 bytes is refused with the "holds more than" text, while a member
    // that claims 16 but inflates to 4096, or whose bytes 0x80 0x83 0x86 0x89 became 1 2 3 4 and
    // no longer fit its CRC32, gives "ROM Size load error".
    const SetCase cases[] = {
        {"directory only", {{"a.bin", kA}, {"b.bin", kB}}, {}, false, nullptr, nullptr, {}},
        {"zip only", {}, {{"a.bin", kA}, {"b.bin", kB, true}}, false, nullptr, nullptr, {"a.bin", "b.bin"}},
        {"both: the directory's file wins", {{"a.bin", kA}}, {{"a.bin", kOther}, {"b.bin", kB}}, false, nullptr,
         nullptr, {"", "b.bin"}},
        {"upper-case member names", {}, {{"A.BIN", kA}, {"B.Bin", kB}}, false, nullptr, nullptr, {"A.BIN", "B.Bin"}},
        {"members in folders", {}, {{"game/a.bin", kA}, {"x\\y\\b.bin", kB}}, false, nullptr, nullptr,
         {"game/a.bin", "x\\y\\b.bin"}},
        {"renamed member found by CRC32", {}, {{"a.bin", kA}, {"renamed.7f", kB}}, true, nullptr, nullptr,
         {"a.bin", "renamed.7f"}},
        {"renamed member without CRC32s", {}, {{"a.bin", kA}, {"renamed.7f", kB}}, false, nullptr, "File not found",
         {}},
        {"renamed first file found by CRC32", {}, {{"first.1", kA}, {"b.bin", kB}}, true, nullptr, nullptr,
         {"first.1", "b.bin"}},
        {"same CRC32, other size", {}, {{"a.bin", kA}, {"renamed.7f", Ramp(17, 0x80)}}, true, nullptr,
         "File not found", {}},
        {"member shorter than its entry", {}, {{"a.bin", kA}, {"b.bin", Ramp(15, 0x80)}}, false, nullptr,
         "ROM Size load error", {}},
        {"member longer than its entry", {}, {{"a.bin", kA}, {"b.bin", Ramp(17, 0x80)}}, false, nullptr,
         "b.bin in game.zip holds more than 16 bytes", {}},
        {"member claiming 4 GiB", {}, {{"a.bin", kA}, {"b.bin", kB}}, false,
         [] { test::ClaimMemberSize("roms/game.zip", "b.bin", 0xFFFFFFF0u); },
         "b.bin in game.zip holds more than 16 bytes", {}},
        {"deflated member giving more than it claims", {}, {{"a.bin", kA}, {"b.bin", Ramp(4096, 0x80), true}}, false,
         [] { test::ClaimMemberSize("roms/game.zip", "b.bin", 16); }, "ROM Size load error", {}},
        {"stored member with a damaged byte", {}, {{"a.bin", kA}, {"b.bin", kB}}, false,
         [] { test::ReplaceBytes("roms/game.zip", {kB.begin(), kB.begin() + 4}, {1, 2, 3, 4}); },
         "ROM Size load error", {}},
        {"truncated zip", {}, {{"a.bin", kA}, {"b.bin", kB}}, false,
         [] { test::CutFile("roms/game.zip", fs::file_size("roms/game.zip") - 30); }, "a.bin not found", {}},
        {"truncated zip beside the first file", {{"a.bin", kA}}, {{"b.bin", kB}}, false,
         [] { test::CutFile("roms/game.zip", 40); }, "File not found", {}},
        {"garbage named game.zip", {{"a.bin", kA}}, {{"b.bin", kB}}, false,
         [] { test::WriteFile("roms/game.zip", std::string(300, 'P')); }, "File not found", {}},
        {"a member that climbs out", {{"a.bin", kA}}, {{"../b.bin", kB}}, false, nullptr, "File not found", {}},
        {"an absolute member", {{"a.bin", kA}}, {{"/b.bin", kB}}, false, nullptr, "File not found", {}},
    };
    // The first path entry does not exist, so each case also proves that the search goes on past
    // it.
    Preferences.ROMPath = "nowhere;roms";
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("roms");
        fs::create_directories("roms");
        for (const auto& [name, bytes] : c.files) test::WriteBytes("roms/game/" + name, bytes);
        if (!c.members.empty()) test::WriteZip("roms/game.zip", c.members);
        // Damage comes before the snapshot below, so the comparison at the end sees only what
        // loading did to the zip.
        if (c.damage) c.damage();
        const fs::path zipBefore = "roms/game.zip";
        const Bytes zipBytes = fs::exists(zipBefore) ? test::ReadBytes(zipBefore) : Bytes{};

        DescribeGame();
        std::vector<RomCrc> crcs;
        if (c.withCrcs) crcs = {{"a.bin", CrcOf(kA)}, {"b.bin", CrcOf(kB)}};
        test::Prompts().Reset();
        const bool loaded = LoadRomSet(GameDriver, Preferences.ROMPath, crcs);
        if (c.error) {
            EXPECT_FALSE(loaded);
            ASSERT_EQ(test::Prompts().Errors().size(), 1u);
            EXPECT_EQ(test::Prompts().Errors()[0], c.error);
            // a.bin may have been read before b.bin failed; no half-loaded image may stay behind.
            EXPECT_TRUE(GameDriver.GfxRomData.empty());
        } else {
            ASSERT_TRUE(loaded);
            EXPECT_TRUE(test::Prompts().Errors().empty());
            Bytes want = kA;
            want.insert(want.end(), kB.begin(), kB.end());
            EXPECT_EQ(GameDriver.GfxRomData, want);
            // RomDir is the search path entry that held the set, without the game's own folder or
            // zip name.
            EXPECT_EQ(GameDriver.RomDir, "roms");
            if (c.fromZip.empty()) {
                EXPECT_TRUE(GameDriver.RomZip.empty());
                EXPECT_TRUE(GameDriver.GfxRomMembers.empty());
            } else {
                EXPECT_EQ(GameDriver.RomZip, "roms/game.zip");
                ASSERT_EQ(GameDriver.GfxRomMembers.size(), 2u);
                for (size_t i = 0; i < 2; ++i) EXPECT_EQ(GameDriver.GfxRomMembers[i].name, c.fromZip[i]);
            }
        }
        // A zip is only ever read.
        if (!zipBytes.empty()) {
            EXPECT_EQ(test::ReadBytes(zipBefore), zipBytes);
        }
    }
}

TEST_F(ZipSetTest, TheSearchTakesEachEntryInOrderDirectoryBeforeZip) {
    // The first entry's zip comes before the second entry's directory.
    test::WriteZip("one/game.zip", {{"a.bin", kA}, {"b.bin", kB}});
    // Same names, other bytes: the first byte, 0x10 from the zip or 0x41 from here, shows which
    // place was read.
    test::WriteBytes("two/game/a.bin", kOther);
    test::WriteBytes("two/game/b.bin", kOther);
    DescribeGame();
    ASSERT_TRUE(LoadRomSet(GameDriver, "one;two", {}));
    EXPECT_EQ(GameDriver.RomDir, "one");
    EXPECT_EQ(GameDriver.GfxRomData[0], kA[0]);

    // A zip that lacks the first file does not hold the set.
    test::WriteZip("one/game.zip", {{"b.bin", kB}});
    // The game is not described again, so this load must also replace the RomDir and RomZip of the
    // load before.
    ASSERT_TRUE(LoadRomSet(GameDriver, "one;two", {}));
    EXPECT_EQ(GameDriver.RomDir, "two");
    EXPECT_TRUE(GameDriver.RomZip.empty());

    // A trailing backslash counts as a separator, so the second entry gives "two/game/" without a
    // doubled slash.
    EXPECT_EQ(RomSearchPlaces(GameDriver, "one;two\\"),
              (std::vector<std::string>{"one/game/", "one/game.zip", "two/game/", "two/game.zip"}));
}

TEST_F(ZipSetTest, AlternateEntriesFromAZipFillWhatAShortMemberLacks) {
    test::WriteZip("roms/game.zip", {{"a.bin", Ramp(4, 1), true}, {"b.bin", Ramp(3, 100)}});
    ResetGame();
    GameDriver.GameName = "game";
    // Entries marked -1 fill every other byte: offset 0 takes bytes 0, 2, 4, 6 and offset 1 takes
    // 1, 3, 5, 7. So 1 4 7 10 and 100 103 106 interleave, and byte 7, which the three-byte b.bin
    // cannot fill, stays 0xFF. A plain entry with a short member fails instead.
    GameDriver.GfxRoms = {{0, 4, -1, "a.bin"}, {1, 4, -1, "b.bin"}};
    GameDriver.GfxRomCount = 2;
    ASSERT_TRUE(LoadRomSet(GameDriver, "roms", {}));
    EXPECT_EQ(GameDriver.GfxRomData, (Bytes{1, 100, 4, 103, 7, 106, 10, 0xFF}));
    // An empty member is read as empty only when it claims the empty CRC32.
    test::WriteZip("roms/game.zip", {{"a.bin", Ramp(4, 1)}, {"b.bin", {}}});
    ASSERT_TRUE(LoadRomSet(GameDriver, "roms", {}));
    // The CRC32 of no bytes is 0, so this claim contradicts the empty data and the load must fail.
    test::ClaimMemberCrc("roms/game.zip", "b.bin", 0x1234);
    test::Prompts().Reset();
    EXPECT_FALSE(LoadRomSet(GameDriver, "roms", {}));
    EXPECT_EQ(test::Prompts().Errors(), (std::vector<std::string>{"ROM Size load error"}));
}

TEST_F(ZipSetTest, AZipBombIsRefusedWithoutInflatingIt) {
    // 64 MiB of zeros deflate to a few dozen KiB; the member claims them
    // honestly, and its entry has 16 bytes.
    test::WriteZip("roms/game.zip", {{"a.bin", kA}, {"b.bin", Bytes(size_t{64} << 20, 0), true}});
    // Makes sure the member really was deflated; a stored one would leave a zip of over 64 MiB.
    ASSERT_LT(fs::file_size("roms/game.zip"), 1u << 20);
    DescribeGame();
    test::Prompts().Reset();
    EXPECT_FALSE(LoadRomSet(GameDriver, "roms", {}));
    // This text comes from the claimed size; a read that fails partway would say "ROM Size load
    // error", as in the table above.
    EXPECT_EQ(test::Prompts().Errors(), (std::vector<std::string>{"b.bin in game.zip holds more than 16 bytes"}));
    EXPECT_TRUE(GameDriver.GfxRomData.empty());
}

TEST(ZipMemberNames, OnlyNamesThatStayInsideAreOffered) {
    // Two dots are refused only as a whole path part, so a..b and a/..b/c pass. Both kinds of
    // slash separate parts.
    for (const char* good : {"a.bin", "game/a.bin", "x\\a.bin", "a..b", "..a", "a/..b/c"}) EXPECT_TRUE(UsableMemberName(good)) << good;
    for (const char* bad : {"", "../a.bin", "x/../a.bin", "x\\..\\a", "/a.bin", "\\a.bin", "c:a.bin", "dir/", ".."})
        EXPECT_FALSE(UsableMemberName(bad)) << bad;
}

// The whole chain from the driver file: its [Crc] section finds a renamed
// member, and a game of that zip loads.
TEST_F(ZipSetTest, LoadGameFindsARenamedFileThroughTheDriversCrcs) {
    // Four sprites of 64 bits each are 32 bytes, just what the two files hold. The second CRC32,
    // on which the renamed member depends, is written in upper-case hex.
    test::WriteFile("drivers/game.ini",
                    "[General]\nDescription = Game\n[Layout]\nGfxDecodes = 1\n"
                    "[Decode1]\nwidth = 8\nheight = 8\ntotal = 4\nplanes = 1\nstart = 0\n"
                    "charincrement = 64\nplaneoffsets = 0\nxoffsets = 0 1 2 3 4 5 6 7\n"
                    "yoffsets = 0 8 16 24 32 40 48 56\n[GraphicsRoms]\nRom1 = 0 16 a.bin\nRom2 = 16 16 b.bin\n"
                    "[Crc]\nRom1 = " + Format("%08x", CrcOf(kA)) + "\nRom2 = " + Format("%08X", CrcOf(kB)) + "\n");
    // A.BIN is found by name despite its case and folder; b-renamed.bin matches no name, so only
    // its CRC32 leads to it.
    test::WriteZip("game.zip", {{"GAME/A.BIN", kA}, {"b-renamed.bin", kB, true}});
    ASSERT_TRUE(LoadGame("drivers/game.ini", ".", GameDriver));
    EXPECT_EQ(GameDriver.RomZip, "./game.zip");
    EXPECT_EQ(GameDriver.GfxRomMembers[1].name, "b-renamed.bin");
    EXPECT_EQ(GameDriver.GfxRomData[16], kB[0]);
}

}  // namespace
