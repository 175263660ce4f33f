// A game read from its zip file: saving makes the game directory beside the
// zip, backs the zip's members up as the originals and writes the ROM files
// there; the CRC check, patches and a new load work from then on as for any
// game, and the zip is never written.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "drivers/driver_file.h"
#include "drivers/rom_crc_list.h"
#include "model/game_model.h"
#include "model/text.h"
#include "rom/backups.h"
#include "rom/game_paths.h"
#include "rom/patch_files.h"
#include "rom/recovery_journal.h"
#include "rom/rom_crc.h"
#include "rom/rom_stamps.h"
#include "rom/write_roms.h"
#include "test_support.h"
#include "zip_fixtures.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes Ramp(size_t n, uint8_t first) { return test::Ramp(n, first, 5); }

const Bytes kA = Ramp(32, 0x11);
const Bytes kB = Ramp(32, 0x90);

class ZipGameTest : public test::GameDirTest {
protected:
    void SetUp() override {
        test::GameDirTest::SetUp();
        // One 8x8 one-plane layout of eight sprites over a.bin and b.bin.
        test::WriteFile("drivers/zgame.ini",
                        "[General]\nDescription = Zipped\n[Layout]\nGfxDecodes = 1\n"
                        "[Decode1]\nwidth = 8\nheight = 8\ntotal = 8\nplanes = 1\nstart = 0\n"
                        "charincrement = 64\nplaneoffsets = 0\nxoffsets = 0 1 2 3 4 5 6 7\n"
                        "yoffsets = 0 8 16 24 32 40 48 56\n[GraphicsRoms]\nRom1 = 0 32 a.bin\nRom2 = 32 32 b.bin\n"
                        "[Crc]\nRom1 = " +
                            Format("%08x", test::CrcOf(kA)) + "\nRom2 = " +
                            Format("%08x", test::CrcOf(kB)) + "\n");
        test::WriteZip("zgame.zip", {{"ZGAME/A.BIN", kA, true}, {"renamed.b", kB}});
        zipBytes_ = test::ReadBytes("zgame.zip");
    }
    static bool Load() { return LoadGame("drivers/zgame.ini", ".", GameDriver); }
    Bytes zipBytes_;
};

// Another program (duzuva-batch import, an unzip) writes the game directory
// while the set read from the zip is open: a save must not pass over it.
TEST_F(ZipGameTest, AFileThatAppearsBesideTheZipAfterLoadingChangedOnDisk) {
    ASSERT_TRUE(Load());
    EXPECT_TRUE(RomFilesChangedOnDisk(GameDriver).empty());
    fs::create_directory("zgame");
    test::WriteBytes("zgame/b.bin", Ramp(32, 0x42));
    EXPECT_EQ(RomFilesChangedOnDisk(GameDriver), std::vector<std::string>{"b.bin"});
}

TEST_F(ZipGameTest, SavingMakesTheDirectoryWithTheMembersAsBackups) {
    ASSERT_TRUE(Load());
    ASSERT_EQ(GameDriver.RomZip, "./zgame.zip");
    EXPECT_FALSE(fs::exists("zgame"));
    // The unsaved game is judged by its members.
    EXPECT_TRUE(RomSetDifferences().empty());

    GameDriver.GfxRomData[3] ^= 0xFF;
    GameDriver.GfxRomData[40] ^= 0x0F;
    ASSERT_TRUE(WriteRoms(GameDriver));
    EXPECT_TRUE(test::Prompts().Errors().empty());

    EXPECT_EQ(test::ReadBytes("zgame/zeriri/a.bin"), kA);
    EXPECT_EQ(test::ReadBytes("zgame/zeriri/b.bin"), kB);
    Bytes a = kA, b = kB;
    a[3] ^= 0xFF;
    b[8] ^= 0x0F;
    EXPECT_EQ(test::ReadBytes("zgame/a.bin"), a);
    EXPECT_EQ(test::ReadBytes("zgame/b.bin"), b);
    EXPECT_EQ(test::ReadBytes("zgame.zip"), zipBytes_);
    struct stat st;
    ASSERT_EQ(stat("zgame", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // From now on the directory's files are the game's.
    ASSERT_TRUE(Load());
    EXPECT_TRUE(GameDriver.RomZip.empty());
    EXPECT_EQ(GameDriver.GfxRomData[3], a[3]);
    // The check still judges the backups: the set is the one described.
    EXPECT_TRUE(RomSetDifferences().empty());

    // Patches against the members, and back again over a fresh save.
    EXPECT_TRUE(GeneratePatches(GameDriver, kBothPatchFormats).ok());
    EXPECT_TRUE(fs::exists("zgame/razavode/a.bin"));
    EXPECT_TRUE(fs::exists("zgame/razavode/b.bin"));
    test::WriteBytes("zgame/a.bin", kA);
    EXPECT_TRUE(ApplyPatches(GameDriver).ok());
    EXPECT_EQ(test::ReadBytes("zgame/a.bin"), a);
    EXPECT_EQ(test::ReadBytes("zgame.zip"), zipBytes_);
}

TEST_F(ZipGameTest, PatchesApplyToAZipGameWithoutItsFiles) {
    // Patches made elsewhere, put beside the zip: the backups come from the
    // members, the rebuilt files go into the game directory.
    ASSERT_TRUE(Load());
    GameDriver.GfxRomData[0] = 0x77;
    ASSERT_TRUE(WriteRoms(GameDriver));
    EXPECT_TRUE(GeneratePatches(GameDriver, kBothPatchFormats).ok());
    fs::rename("zgame/razavode", "kept");
    fs::remove_all("zgame");
    fs::create_directories("zgame/zeriri");
    fs::rename("kept", "zgame/razavode");

    ASSERT_TRUE(Load());
    ASSERT_FALSE(GameDriver.RomZip.empty());
    EXPECT_TRUE(ApplyPatches(GameDriver).ok());
    EXPECT_TRUE(test::Prompts().Errors().empty());
    EXPECT_EQ(test::ReadBytes("zgame/zeriri/a.bin"), kA);
    EXPECT_EQ(test::ReadBytes("zgame/a.bin")[0], 0x77);
    EXPECT_EQ(test::ReadBytes("zgame/b.bin"), kB);
}

TEST_F(ZipGameTest, AnEditBeforeTheFirstSaveIsJournaledBesideTheZip) {
    // The journal lives in the backup directory: a zip game gets its game
    // directory for it, and the set still loads from the zip.
    ASSERT_TRUE(Load());
    const uint8_t byte = 0x42;
    JournalImageWrite(GameDriver, 5, {&byte, 1});
    SyncJournal();
    EXPECT_TRUE(test::Prompts().Errors().empty());
    EXPECT_TRUE(JournalExists(GameDriver));
    RemoveJournal(GameDriver);
    ASSERT_TRUE(Load());
    EXPECT_EQ(GameDriver.RomZip, "./zgame.zip");
    EXPECT_EQ(test::ReadBytes("zgame.zip"), zipBytes_);
}

TEST_F(ZipGameTest, AZipChangedSinceLoadingGivesNoBackupAndNoSave) {
    ASSERT_TRUE(Load());
    test::WriteZip("zgame.zip", {{"a.bin", Ramp(32, 1)}, {"b.bin", kB}});
    EXPECT_FALSE(WriteRoms(GameDriver));
    ASSERT_EQ(test::Prompts().Errors().size(), 1u);
    EXPECT_EQ(test::Prompts().Errors()[0], "Couldn't open ROM for backup");
    EXPECT_FALSE(fs::exists("zgame/a.bin"));
    EXPECT_FALSE(fs::exists("zgame/zeriri/a.bin"));
}

TEST_F(ZipGameTest, TheCheckOfAnUnsavedZipGameNamesTheMembersThatDiffer) {
    test::WriteZip("zgame.zip", {{"a.bin", kA}, {"b.bin", Ramp(32, 3)}});
    ASSERT_TRUE(Load());
    EXPECT_EQ(RomSetDifferences(), (std::vector<std::string>{"b.bin"}));
}

}  // namespace
