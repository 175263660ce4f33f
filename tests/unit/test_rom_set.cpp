// Finding the ROM directory along the ROM path and reading ROM files into
// the ROM image, plain and into alternate bytes.
#include <filesystem>
#include <string>
#include <vector>

#include "drivers/driver_file.h"
#include "rom/game_paths.h"
#include "rom/rom_set.h"
#include "model/preferences.h"
#include "test_support.h"

namespace {

// Runs each test with a fresh game named "game", so a ROM file is looked for as game/<name> below
// an entry of the ROM path.
class RomSetTest : public test::TempDirTest {
protected:
    void SetUp() override {
        test::TempDirTest::SetUp();
        // The preference is global and the tests overwrite it, so it is saved here and put back in
        // TearDown before the next test can see it.
        savedPath_ = Preferences.ROMPath;
        ResetGame();
        GameDriver.GameName = "game";
    }
    void TearDown() override {
        Preferences.ROMPath = savedPath_;
        ResetGame();
        test::TempDirTest::TearDown();
    }
    // Appends an entry to the game by hand, without a driver file. The alternate flag is stored as
    // -1 or 0, and GfxRomCount is set from the list afterwards because the two are separate fields
    // that must agree.
    void AddRom(int32_t offset, int32_t size, const std::string& name, bool alternate = false) {
        GfxRom rom;
        rom.offset = offset;
        rom.size = size;
        rom.alternate = alternate ? -1 : 0;
        rom.name = name;
        GameDriver.GfxRoms.push_back(rom);
        GameDriver.GfxRomCount = static_cast<int32_t>(GameDriver.GfxRoms.size());
    }
    // Counts up from first: Bytes(4, 10) is 10, 11, 12, 13. The cast makes the values wrap after
    // 255. Different starts let a test see which file a byte of the image came from.
    static std::vector<uint8_t> Bytes(size_t n, uint8_t first) {
        std::vector<uint8_t> v(n);
        for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i);
        return v;
    }
    std::string savedPath_;
};

// A result of -1 means there is no entry at all, for an empty or null path, while 0 is a real but
// empty entry in front of a ';'. A caller walking the path needs that difference to know when to
// stop.
TEST(PathEntryLength, CountsUpToTheNextSeparator) {
    EXPECT_EQ(PathEntryLength(""), -1);
    EXPECT_EQ(PathEntryLength(nullptr), -1);
    EXPECT_EQ(PathEntryLength(";abc"), 0);
    EXPECT_EQ(PathEntryLength("abc"), 3);
    EXPECT_EQ(PathEntryLength("ab;c"), 2);
}

TEST_F(RomSetTest, SearchesThePathInOrderAndKeepsTheEntryAsWritten) {
    std::filesystem::create_directories("work");
    test::WriteBytes("game/a.bin", {1});
    // The game now lies one level above the working directory, so the entry "." misses and ".."
    // finds it.
    std::filesystem::current_path("work");
    Preferences.ROMPath = ".;..";
    EXPECT_TRUE(FindRomDir("game/a.bin", Preferences.ROMPath, GameDriver.RomDir));
    EXPECT_EQ(GameDriver.RomDir, "..");

    // Both "../" and ".." would match. Getting "../" back shows that the first match wins and that
    // its closing separator is kept.
    Preferences.ROMPath = "nowhere;../;..";
    EXPECT_TRUE(FindRomDir("game/a.bin", Preferences.ROMPath, GameDriver.RomDir));
    EXPECT_EQ(GameDriver.RomDir, "../");  // no second separator added

    Preferences.ROMPath = "nowhere;..\\";
    EXPECT_TRUE(FindRomDir("game/a.bin", Preferences.ROMPath, GameDriver.RomDir));
    EXPECT_EQ(GameDriver.RomDir, "..\\");
    // RomDir keeps the backslash as typed; it is turned into '/' when a path is built from it.
    EXPECT_EQ(GameRomPath(GameDriver, "a.bin"), "../game/a.bin");

    Preferences.ROMPath = "nowhere;";  // a trailing ';' adds no entry
    // A marker value: a search that fails must leave the directory from before in place.
    GameDriver.RomDir = "kept";
    EXPECT_FALSE(FindRomDir("game/a.bin", Preferences.ROMPath, GameDriver.RomDir));
    EXPECT_EQ(GameDriver.RomDir, "kept");

    Preferences.ROMPath = "";
    EXPECT_FALSE(FindRomDir("game/a.bin", Preferences.ROMPath, GameDriver.RomDir));
}

TEST_F(RomSetTest, EmptyAndLongEntriesAreSearchedSafely) {
    test::WriteBytes("roms/game/a.bin", {1});
    std::string abs = (dir_ / "roms").string();
    // An empty entry stands for the root directory and leaves RomDir empty
    // when it holds the file; here it does not, so the search goes on.
    Preferences.ROMPath = ";;" + std::string(3000, 'x') + ";" + abs + "/";
    EXPECT_TRUE(FindRomDir("game/a.bin", Preferences.ROMPath, GameDriver.RomDir));
    // The two empty entries and the 3000-character one have to be passed over without ending the
    // search or spoiling the entry behind them.
    EXPECT_EQ(GameDriver.RomDir, abs + "/");
}

// An entry of more than a thousand characters that holds the game is kept
// whole, so the ROM files are read, and later written, where they were found.
TEST_F(RomSetTest, AVeryLongEntryIsKeptWhole) {
    test::WriteBytes("roms/game/a.bin", Bytes(4, 3));
    std::string entry;
    while (entry.size() < 1500) entry += "./";
    // The loop adds two characters at a time and stops at exactly 1500, so the entry is 1504
    // characters long and still names the plain directory roms.
    entry += "roms";
    Preferences.ROMPath = entry;
    AddRom(0, 4, "a.bin");
    ASSERT_TRUE(LoadRomSet());
    EXPECT_EQ(GameDriver.RomDir, entry);
    EXPECT_EQ(GameDriver.GfxRomData, Bytes(4, 3));
}

TEST_F(RomSetTest, AnEmptyEntryIsTheRootAndLeavesRomDirEmpty) {
    test::WriteBytes("roms/deep/a.bin", Bytes(4, 7));
    test::WriteBytes("roms/deep/b.bin", Bytes(4, 20));
    // A game directory named from the root, so that the root entry holds it.
    GameDriver.GameName = (dir_ / "roms" / "deep").relative_path().string();
    // Three entries, the middle one empty. The last must not be reached, or RomDir would become
    // "." instead of empty.
    Preferences.ROMPath = "nowhere;;.";
    // Starting from a non-empty value proves that the empty result is really written and not just
    // left over.
    GameDriver.RomDir = "kept";
    AddRom(0, 4, "a.bin");
    // With a second file the test also covers a ROM that is read after the directory search,
    // through the empty RomDir.
    AddRom(4, 4, "b.bin");
    ASSERT_TRUE(LoadRomSet());
    EXPECT_EQ(GameDriver.RomDir, "");
    // An empty RomDir still gets its separator, so the path starts at the root and not in the
    // working directory.
    EXPECT_EQ(GameRomPath(GameDriver, "b.bin"), "/" + GameDriver.GameName + "/b.bin");
    EXPECT_EQ(GameDriver.GfxRomData, (std::vector<uint8_t>{7, 8, 9, 10, 20, 21, 22, 23}));
}

// Something of the right name exists here, but a directory cannot be read as a ROM and must not
// end the search as a match.
TEST_F(RomSetTest, RomAsADirectoryIsNotFound) {
    std::filesystem::create_directories("game/a.bin");
    Preferences.ROMPath = ".";
    EXPECT_FALSE(FindRomDir("game/a.bin", Preferences.ROMPath, GameDriver.RomDir));
}

TEST_F(RomSetTest, PlainRomsTileTheImage) {
    test::WriteBytes("game/a.bin", Bytes(4, 10));
    test::WriteBytes("game/b.bin", Bytes(6, 50));  // longer than its size: cut
    Preferences.ROMPath = ".";
    AddRom(0, 4, "a.bin");
    // The sizes add up to an image of 8 bytes. Of the 6 bytes in b.bin, 50 to 53 are used and 54
    // and 55 are dropped.
    AddRom(4, 4, "b.bin");
    ASSERT_TRUE(LoadRomSet());
    EXPECT_EQ(GameDriver.GfxRomData, (std::vector<uint8_t>{10, 11, 12, 13, 50, 51, 52, 53}));
    // A file longer than its entry is accepted silently; a plain file that is too short is an
    // error, as the failure cases below show.
    EXPECT_TRUE(test::Prompts().Errors().empty());
}

// Byte i of an alternate file goes to offset + 2 * i. The missing fourth byte of odd.bin belongs
// at 1 + 2 * 3 = 7, which keeps the 0xFF fill. Unlike a short plain file, a short alternate one
// does not fail the load.
TEST_F(RomSetTest, AlternateRomsInterleaveAndPadShortFilesWithFF) {
    test::WriteBytes("game/even.bin", Bytes(4, 0));
    test::WriteBytes("game/odd.bin", Bytes(3, 100));  // one byte short
    Preferences.ROMPath = ".";
    AddRom(0, 4, "even.bin", true);
    AddRom(1, 4, "odd.bin", true);
    ASSERT_TRUE(LoadRomSet());
    EXPECT_EQ(GameDriver.GfxRomData, (std::vector<uint8_t>{0, 100, 1, 101, 2, 102, 3, 0xFF}));
}

TEST_F(RomSetTest, UncoveredBytesAreFFAndLaterEntriesWin) {
    test::WriteBytes("game/a.bin", Bytes(4, 1));
    test::WriteBytes("game/b.bin", Bytes(2, 200));
    Preferences.ROMPath = ".";
    AddRom(0, 2, "a.bin", true);  // bytes 0 and 2
    AddRom(2, 2, "b.bin");        // bytes 2 and 3, over the alternate byte 2
    AddRom(0, 2, "b.bin");        // bytes 0 and 1 again
    ASSERT_TRUE(LoadRomSet());
    // The image is as long as the sizes added up, 2 + 2 + 2 = 6, not as far as the entries reach.
    // The first entry puts 1 at byte 0 and 2 at byte 2, the second overwrites bytes 2 and 3, the
    // third bytes 0 and 1, and nothing touches 4 and 5.
    EXPECT_EQ(GameDriver.GfxRomData, (std::vector<uint8_t>{200, 201, 200, 201, 0xFF, 0xFF}));
}

TEST_F(RomSetTest, FailuresShowTheirMessageAndReleaseTheImage) {
    Preferences.ROMPath = ".";
    // The members of each GfxRom are given as offset, size, alternate, name. Bounds are judged
    // against the sum of the sizes: in "entry past the image" that is 8, and 6 + 4 = 10 is beyond
    // it; in "alternate past the image" the last byte would land at 2 + 2 * 3 = 8, one past the
    // end.
    struct Case {
        const char* name;
        std::vector<GfxRom> roms;
        std::string message;
    } cases[] = {
        {"first rom missing", {{0, 4, 0, "missing.bin"}}, "missing.bin not found"},
        {"third rom missing", {{0, 4, 0, "a.bin"}, {4, 4, 0, "b.bin"}, {8, 4, 0, "gone.bin"}}, "File not found"},
        {"third rom a directory", {{0, 4, 0, "a.bin"}, {4, 4, 0, "b.bin"}, {8, 4, 0, "dir.bin"}}, "File not found"},
        {"short plain rom", {{0, 4, 0, "a.bin"}, {4, 8, 0, "b.bin"}}, "ROM Size load error"},
        {"entry past the image", {{0, 4, 0, "a.bin"}, {6, 4, 0, "b.bin"}}, "b.bin lies outside the ROM image"},
        {"negative offset", {{-1, 4, 0, "a.bin"}, {4, 4, 0, "b.bin"}}, "a.bin lies outside the ROM image"},
        {"alternate past the image", {{0, 4, 0, "a.bin"}, {2, 4, -1, "b.bin"}},
         "b.bin lies outside the ROM image"},
        {"image too large", {{0, 2147483647, 0, "a.bin"}, {0, 2147483647, 0, "b.bin"}}, "GfxRomData malloc failed"},
    };
    // Both files hold 4 bytes, so an entry of size 8 for b.bin is the short plain ROM.
    test::WriteBytes("game/a.bin", Bytes(4, 1));
    test::WriteBytes("game/b.bin", Bytes(4, 1));
    std::filesystem::create_directories("game/dir.bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Recorded errors pile up otherwise, and the check below wants exactly one for each case.
        test::Prompts().Reset();
        GameDriver.GfxRoms = c.roms;
        GameDriver.GfxRomCount = static_cast<int32_t>(c.roms.size());
        EXPECT_FALSE(LoadRomSet());
        // Stops the test here when nothing was reported, since the next line reads the first
        // element.
        ASSERT_EQ(test::Prompts().Errors().size(), 1u);
        EXPECT_EQ(test::Prompts().Errors()[0], c.message);
        EXPECT_TRUE(GameDriver.GfxRomData.empty());
    }
}

TEST_F(RomSetTest, AlternateEntryThatFitsExactlyIsAccepted) {
    // Two alternate 4-byte files at 0 and 1 end at index 7 of an 8-byte image.
    test::WriteBytes("game/a.bin", Bytes(4, 1));
    test::WriteBytes("game/b.bin", Bytes(4, 9));
    Preferences.ROMPath = ".";
    AddRom(0, 4, "a.bin", true);
    AddRom(1, 4, "b.bin", true);
    ASSERT_TRUE(LoadRomSet());
    // The last byte of b.bin, 9 + 3 = 12, lands at 1 + 2 * 3 = 7, the highest index there is. One
    // more would be refused, as in the alternate case above.
    EXPECT_EQ(GameDriver.GfxRomData[7], 12);
}

// A whole game of three ROM files through LoadGame, and its failures.
TEST_F(RomSetTest, LoadGameOfAMultiRomSet) {
    // Drops the name set by SetUp, so what follows comes from the driver file.
    ResetGame();
    // A negative ROM size marks an alternate file: -2147483646 is the top bit plus 2, so e.bin and
    // o.bin are two bytes each, placed in bytes 0, 2 and 1, 3. Rom3 is plain and fills bytes 4 and
    // 5.
    test::WriteFile("drivers/multi.ini",
                    "[General]\nDescription = Multi\n[Layout]\nGfxDecodes = 1\n"
                    "[Decode1]\nwidth = 8\nheight = 1\ntotal = 2\nplanes = 2\nstart = 0\ncharincrement = 8\n"
                    "planeoffsets = 0 16\nxoffsets = 0 1 2 3 4 5 6 7\nyoffsets = 0\n"
                    "[GraphicsRoms]\nRom1 = 0 -2147483646 e.bin\nRom2 = 1 -2147483646 o.bin\n"
                    "Rom3 = 4 2 p.bin\n");
    Preferences.ROMPath = "elsewhere;.";
    test::WriteBytes("multi/e.bin", {0x80, 0x00});
    test::WriteBytes("multi/o.bin", {0x01, 0x00});
    test::WriteBytes("multi/p.bin", {0xFF, 0x00});
    ASSERT_TRUE(LoadGame("drivers/multi.ini"));
    EXPECT_EQ(GameDriver.GfxRomData, (std::vector<uint8_t>{0x80, 0x01, 0x00, 0x00, 0xFF, 0x00}));
    EXPECT_EQ(GameDriver.RomDir, ".");
    // Sprite 0: plane 0 from byte 0, plane 1 from byte 2.
    BITMAP* bmp = GameDriver.GfxBanks[0].bitmap.get();
    // Plane 0 is the high bit of the pixel. Byte 0 is 0x80, so the leftmost pixel has the value 2,
    // and bitmap colours start at 17. The next pixel has no bit set and stays 17.
    EXPECT_EQ(getpixel(bmp, 0, 0), 17 + 2);
    EXPECT_EQ(getpixel(bmp, 1, 0), 17);
    // Sprite 1: plane 0 from byte 1, plane 1 from byte 3.
    EXPECT_EQ(getpixel(bmp, 8 + 7, 0), 17 + 2);

    // The first two files can still be read, so the load fails part-way through, and what was
    // already set up for the game has to be dropped again.
    std::filesystem::remove("multi/p.bin");
    EXPECT_FALSE(LoadGame("drivers/multi.ini"));
    EXPECT_EQ(test::Prompts().Errors().back(), "File not found");
    EXPECT_FALSE(GameDriver.GameLoaded);
    EXPECT_TRUE(GameDriver.GfxBanks.empty());
    EXPECT_TRUE(GameDriver.GfxRomData.empty());
    EXPECT_TRUE(GameDriver.Palettes[2].empty());
}

}  // namespace
