// The ROM set check: CRC32 of files, the [Crc] section of a driver file, the
// choice of backup over ROM file, and the one notice shown when a game opens.
#include <allegro.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drivers/driver_file.h"
#include "drivers/rom_crc_list.h"
#include "editor/open_game.h"
#include "model/editor_state.h"
#include "model/preferences.h"
#include "rom/game_paths.h"
#include "rom/write_roms.h"
#include "rom/rom_crc.h"
#include "test_support.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

uint32_t CrcOf(const std::vector<uint8_t>& bytes) { return Crc32(bytes.data(), bytes.size()); }

TEST(Crc32, KnownValues) {
    // The check value of the CRC-32 used by zip files and ROM lists.
    std::vector<uint8_t> digits = Bytes("123456789");
    EXPECT_EQ(Crc32(digits.data(), digits.size()), 0xCBF43926u);
    EXPECT_EQ(Crc32(nullptr, 0), 0u);
    // Continuing from a part gives the CRC of the whole.
    uint32_t head = Crc32(digits.data(), 4);
    EXPECT_EQ(Crc32(digits.data() + 4, 5, head), 0xCBF43926u);
}

TEST(ParseCrcValue, Table) {
    struct Case {
        const char* text;
        std::optional<uint32_t> value;
    } cases[] = {
        {"01d1cb11", 0x01d1cb11u}, {"0x01D1CB11", 0x01d1cb11u}, {"ffffffff", 0xffffffffu},
        {"0", 0u},                 {"7", 7u},                   {"", std::nullopt},
        {"0x", std::nullopt},      {"123456789", std::nullopt}, {"12g4", std::nullopt},
        {"-1", std::nullopt},      {"01d1 cb11", std::nullopt}, {"None", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseCrcValue(c.text), c.value) << '"' << c.text << '"';
}

class RomCrcFiles : public test::TempDirTest {
protected:
    // The game "game" found in the ROM path entry `romDir`.
    static GameDriverRecord Game(const std::string& romDir = ".") {
        GameDriverRecord game;
        game.RomDir = romDir;
        game.GameName = "game";
        return game;
    }
    static std::string Backup(const std::string& name) {
        return std::string("game/") + kBackupDirName + "/" + name;
    }
};

TEST_F(RomCrcFiles, FileCrcReadsTheWholeFileInBlocks) {
    // Larger than one read block, so the blocks are chained.
    std::vector<uint8_t> big((3u << 20) + 17);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7 + (i >> 11));
    test::WriteBytes("big.bin", big);
    EXPECT_EQ(FileCrc32("big.bin"), CrcOf(big));
    test::WriteBytes("empty.bin", {});
    EXPECT_EQ(FileCrc32("empty.bin"), 0u);
    EXPECT_EQ(FileCrc32("missing.bin"), std::nullopt);
    std::filesystem::create_directory("adir");
    EXPECT_EQ(FileCrc32("adir"), std::nullopt);
}

TEST_F(RomCrcFiles, NamesTheFilesThatDifferOnceInDriverOrder) {
    std::vector<uint8_t> a = Bytes("first rom"), b = Bytes("second rom"), c = Bytes("third");
    test::WriteBytes("game/a.bin", a);
    test::WriteBytes("game/b.bin", b);
    test::WriteBytes("game/c.bin", c);
    std::vector<RomCrc> right = {{"a.bin", CrcOf(a)}, {"b.bin", CrcOf(b)}, {"c.bin", CrcOf(c)}};
    EXPECT_TRUE(RomFilesThatDiffer(Game(), right).empty());
    EXPECT_TRUE(RomFilesThatDiffer(Game("./"), right).empty());
    EXPECT_TRUE(RomFilesThatDiffer(Game(std::filesystem::current_path().string()), right).empty());

    // A changed byte, a missing file, and a file listed twice (two load
    // offsets) that is reported once.
    b[3] ^= 0x10;
    test::WriteBytes("game/b.bin", b);
    std::vector<RomCrc> expected = {{"c.bin", CrcOf(c)},  {"b.bin", right[1].crc},
                                    {"a.bin", CrcOf(a)},  {"gone.bin", 1},
                                    {"b.bin", right[1].crc}};
    EXPECT_EQ(RomFilesThatDiffer(Game(), expected), (std::vector<std::string>{"b.bin", "gone.bin"}));
}

TEST_F(RomCrcFiles, ABackupIsJudgedInsteadOfItsRomFile) {
    std::vector<uint8_t> original = Bytes("original bytes"), edited = Bytes("edited bytes!!");
    std::vector<RomCrc> expected = {{"a.bin", CrcOf(original)}, {"b.bin", CrcOf(original)}};
    // a.bin was saved over (its backup holds the original); b.bin has no
    // backup and is judged by itself.
    test::WriteBytes("game/a.bin", edited);
    test::WriteBytes(Backup("a.bin"), original);
    test::WriteBytes("game/b.bin", original);
    EXPECT_TRUE(RomFilesThatDiffer(Game(), expected).empty());

    // A backup of another version is reported even when the ROM file matches.
    test::WriteBytes("game/a.bin", original);
    test::WriteBytes(Backup("a.bin"), edited);
    EXPECT_EQ(RomFilesThatDiffer(Game(), expected), std::vector<std::string>{"a.bin"});
}

TEST(RomCheckNotice, NamesFitTwoLinesAndTheRestIsCounted) {
    struct Case {
        std::vector<std::string> names;
        std::string line1, line2, line3;
    } cases[] = {
        {{"pacman.5e"}, "This ROM file fails the CRC check:", "pacman.5e", ""},
        {{"41-5m.7a", "41-7m.9a"}, "These ROM files fail the CRC check:", "41-5m.7a 41-7m.9a", ""},
        {{"sf2-5m.4a", "sf2-7m.6a", "sf2-1m.3a", "sf2-3m.5a", "sf2-6m.4c", "sf2-8m.6c", "sf2-2m.3c",
          "sf2-4m.5c", "sf2-13m.4d", "sf2-15m.6d", "sf2-9m.3d", "sf2-11m.5d"},
         "These ROM files fail the CRC check:", "sf2-5m.4a sf2-7m.6a sf2-1m.3a",
         "sf2-3m.5a sf2-6m.4c and 7 more"},
        {{"a-very-long-name-19", "b-very-long-name-19", "c-very-long-name-19",
          "d-very-long-name-19"},
         "These ROM files fail the CRC check:", "a-very-long-name-19", "b-very-long-name-19 and 2 more"},
    };
    for (const Case& c : cases) {
        RomCheckNotice notice = RomFilesThatDifferNotice(c.names);
        EXPECT_EQ(notice.line1, c.line1);
        EXPECT_EQ(notice.line2, c.line2);
        EXPECT_EQ(notice.line3, c.line3);
        for (const std::string* line : {&notice.line1, &notice.line2, &notice.line3})
            EXPECT_LE(line->size(), 36u) << *line;
    }
}

// A one-layout game with three ROM files, and its driver with a [Crc] section.
class RomCheckOnOpen : public test::GameDirTest {
protected:
    void SetUp() override {
        test::GameDirTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            roms_.emplace_back(32, static_cast<uint8_t>(0x11 * (i + 1)));
            test::WriteBytes("mygame/r" + std::to_string(i + 1) + ".bin", roms_.back());
        }
    }

    // `crc` holds the text of the whole [Crc] section (empty for none).
    static void WriteDriver(const std::string& crc) {
        test::WriteFile("drivers/mygame.ini",
                        "[General]\nDescription = Checked Game\n[Layout]\nGfxDecodes = 1\n"
                        "[Decode1]\nwidth = 8\nheight = 8\ntotal = 12\nplanes = 1\nstart = 0\n"
                        "charincrement = 64\nplaneoffsets = 0\nxoffsets = 0 1 2 3 4 5 6 7\n"
                        "yoffsets = 0 8 16 24 32 40 48 56\n"
                        "[GraphicsRoms]\nRom1 = 0 32 r1.bin\nRom2 = 32 32 r2.bin\nRom3 = 64 32 r3.bin\n" +
                            crc);
    }
    std::string Section() const {
        char text[128];
        snprintf(text, sizeof text, "[Crc]\nRom1 = %08x\nRom2 = %08X\nRom3 = 0x%x\n", CrcOf(roms_[0]),
                 CrcOf(roms_[1]), CrcOf(roms_[2]));
        return text;
    }
    // The alerts other than error boxes.
    static std::vector<test::Prompt> Notices() {
        std::vector<test::Prompt> out;
        for (const test::Prompt& p : test::Prompts().asked)
            if (!p.isFileSelect && p.line1 != "Error") out.push_back(p);
        return out;
    }

    std::vector<std::vector<uint8_t>> roms_;
};

TEST_F(RomCheckOnOpen, TheRightSetOpensWithoutAWord) {
    WriteDriver(Section());
    ASSERT_TRUE(OpenGame("drivers/mygame.ini"));
    EXPECT_TRUE(test::Prompts().asked.empty());
    EXPECT_TRUE(RomSetDifferences().empty());
}

TEST_F(RomCheckOnOpen, ChangedFilesAreNamedInOneNoticeAndTheGameStillOpens) {
    WriteDriver(Section());
    roms_[0][5] ^= 1;
    roms_[2][31] ^= 0x80;
    test::WriteBytes("mygame/r1.bin", roms_[0]);
    test::WriteBytes("mygame/r3.bin", roms_[2]);
    ASSERT_TRUE(OpenGame("drivers/mygame.ini"));
    EXPECT_TRUE(GameDriver.GameLoaded);
    EXPECT_TRUE(test::Prompts().Errors().empty());
    std::vector<test::Prompt> notices = Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].line1, "These ROM files fail the CRC check:");
    EXPECT_EQ(notices[0].line2, "r1.bin r3.bin");
    EXPECT_EQ(notices[0].button1, "&Okay");
    // The editor shows the files as they are.
    EXPECT_EQ(GameDriver.GfxRomData[5], roms_[0][5]);
}

TEST_F(RomCheckOnOpen, DriversWithoutACheckableSectionOpenAsBefore) {
    roms_[1][0] ^= 0xFF;
    test::WriteBytes("mygame/r2.bin", roms_[1]);
    for (std::string crc : {std::string(), std::string("[Crc]\n"),
                            std::string("[Crc]\nRom1 = none\nRom2 = 12345678x\nRom3 =\n")}) {
        test::Prompts().Reset();
        WriteDriver(crc);
        ASSERT_TRUE(OpenGame("drivers/mygame.ini")) << crc;
        EXPECT_TRUE(test::Prompts().asked.empty()) << crc;
    }
}

TEST_F(RomCheckOnOpen, OnlyTheFilesWithACrcAreChecked) {
    // Rom2 has no key; its file differs from anything but is not reported.
    char crc[64];
    snprintf(crc, sizeof crc, "[crc]\nrom1 = %08x\nRom3 = 0\n", CrcOf(roms_[0]));
    WriteDriver(crc);
    ASSERT_TRUE(OpenGame("drivers/mygame.ini"));
    std::vector<test::Prompt> notices = Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].line1, "This ROM file fails the CRC check:");
    EXPECT_EQ(notices[0].line2, "r3.bin");
}

TEST_F(RomCheckOnOpen, TheBackupsOfASavedGameAreChecked) {
    WriteDriver(Section());
    // As after a save: the originals in the backup directory, an edited ROM file.
    test::WriteBytes(std::string("mygame/") + kBackupDirName + "/r2.bin", roms_[1]);
    std::vector<uint8_t> edited = roms_[1];
    edited[0] = 0;
    test::WriteBytes("mygame/r2.bin", edited);
    ASSERT_TRUE(OpenGame("drivers/mygame.ini"));
    EXPECT_TRUE(test::Prompts().asked.empty());
}

TEST_F(RomCheckOnOpen, ASavedGameIsJudgedByTheBackupsTheSaveMade) {
    WriteDriver(Section());
    ASSERT_TRUE(OpenGame("drivers/mygame.ini"));
    // An edit saved: the ROM files change, their backups keep the originals.
    GameDriver.GfxRomData[40] ^= 0xFF;
    ASSERT_TRUE(WriteRoms());
    ASSERT_NE(test::ReadBytes("mygame/r2.bin"), roms_[1]);
    UnloadGame();
    ASSERT_TRUE(OpenGame("drivers/mygame.ini"));
    EXPECT_TRUE(test::Prompts().asked.empty());
}

}  // namespace
