// Telling which game files belong to: identify over folders, files and zip
// files; completeness per game; the exit statuses of both front ends; and
// the game named when an opened set fails its CRC check.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "drivers/driver_file.h"
#include "drivers/rom_crc_list.h"
#include "drivers/rom_identify.h"
#include "editor/open_game.h"
#include "model/text.h"
#include "rom/rom_crc.h"
#include "shell/shell.h"
#include "test_support.h"
#include "zip_fixtures.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Byte i is seed * 7 + i * 13 + i / 8, cut to eight bits, so seed 1 starts 7, 20, 33. The first
// byte depends on the seed alone and differs between the seeds used here (7 for seed 1, 14 for
// seed 2, 38 for seed 42), which keeps the fixtures from sharing a CRC by having the same
// contents.
Bytes Fill(size_t n, uint8_t seed) {
    Bytes v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed * 7 + i * 13 + (i >> 3));
    return v;
}

using test::CrcOf;

// A driver of one 8x8 layout over its ROM files of 64 bytes each; the [Crc]
// section gives each file's CRC32 unless `withCrc` is false.
void WriteDriver(const std::string& game, const std::vector<std::pair<std::string, Bytes>>& roms, bool withCrc = true) {
    std::string text = "[General]\nDescription = " + game +
                       "\n[Layout]\nGfxDecodes = 1\n[Decode1]\nwidth = 8\nheight = 8\ntotal = 1\nplanes = 1\n"
                       "start = 0\ncharincrement = 64\nplaneoffsets = 0\nxoffsets = 0 1 2 3 4 5 6 7\n"
                       "yoffsets = 0 8 16 24 32 40 48 56\n[GraphicsRoms]\n";
    // The files are laid end to end in the graphics image. Three files of 64 bytes give "Rom1 = 0
    // 64", "Rom2 = 64 64" and "Rom3 = 128 64".
    int64_t offset = 0;
    for (size_t i = 0; i < roms.size(); ++i) {
        text += Format("Rom%zu = %lld %zu %s\n", i + 1, static_cast<long long>(offset), roms[i].second.size(),
                       roms[i].first.c_str());
        offset += static_cast<int64_t>(roms[i].second.size());
    }
    if (withCrc) {
        text += "[Crc]\n";
        // A CRC belongs to the file with the same RomN key, so this numbering must follow that of
        // [GraphicsRoms]. The value is padded with zeros to eight hex digits.
        for (size_t i = 0; i < roms.size(); ++i) text += Format("Rom%zu = %08x\n", i + 1, CrcOf(roms[i].second));
    }
    test::WriteFile("drivers/" + game + ".ini", text);
}

// Seeds 1 to 7 are taken by files the catalogue should know. A test that needs contents of no
// known game must pick another seed, as 9, 42 and 99 are below.
const Bytes kP1 = Fill(64, 1), kP2 = Fill(64, 2), kM1 = Fill(64, 3), kM2 = Fill(64, 4), kG1 = Fill(64, 5),
            kG2 = Fill(64, 6), kG3 = Fill(64, 7);

// The tests share one tree: driver files under drivers/ and candidate files under roms/. The
// expected listings spell out its contents, so a file added here changes them too.
class IdentifyTest : public test::GameDirTest {
protected:
    void SetUp() override {
        test::GameDirTest::SetUp();
        WriteDriver("pacman", {{"pacman.5e", kP1}, {"pacman.5f", kP2}});
        WriteDriver("mspacman", {{"boot1", kM1}, {"boot2", kM2}});
        WriteDriver("galaga", {{"gg1.1", kG1}, {"gg1.2", kG2}, {"gg1.3", kG3}});
        // With no [Crc] section this driver offers nothing to match against, which is why the
        // catalogue is expected to count three games though four drivers are written.
        WriteDriver("nocrc", {{"x.bin", Fill(64, 9)}}, false);
        // Two complete sets (one zipped with its files renamed and in a
        // folder, one in a folder), one incomplete, one unknown file.
        test::WriteZip("roms/pacman.zip", {{"PACMAN/pm.5E", kP1, true}, {"other", kP2}});
        test::WriteBytes("roms/mspacman/boot1", kM1);
        test::WriteBytes("roms/mspacman/boot2", kM2);
        // This has the same bytes as roms/mspacman/boot1. If the folder were searched, the listing
        // would gain a second boot1 line.
        test::WriteBytes("roms/mspacman/zeriri/boot1", kM1);  // the editor's backups are skipped
        // gg1.2 is left out on purpose, to make galaga the incomplete set.
        test::WriteZip("roms/galaga.zip", {{"gg1.1", kG1}, {"gg1.3", kG3}});
        test::WriteBytes("roms/unknown.bin", Fill(64, 42));
    }
};

// The expected text fixes the order as well as the matches: files come sorted by path, then games
// sorted by name, whatever order SetUp wrote them in. The members of pacman.zip have names no
// driver gives, so they can be matched by contents only.
TEST_F(IdentifyTest, AFolderOfTwoCompleteSetsOneIncompleteAndAnUnknownFile) {
    const RomCatalogue catalogue = ReadRomCatalogue();
    EXPECT_EQ(catalogue.GameCount(), 3u);
    const Identification result = IdentifyPaths({"roms"}, catalogue);
    std::ostringstream out;
    WriteIdentification(result, out);
    EXPECT_EQ(out.str(),
              "roms/galaga.zip/gg1.1: galaga gg1.1\n"
              "roms/galaga.zip/gg1.3: galaga gg1.3\n"
              "roms/mspacman/boot1: mspacman boot1\n"
              "roms/mspacman/boot2: mspacman boot2\n"
              "roms/pacman.zip/PACMAN/pm.5E: pacman pacman.5e\n"
              "roms/pacman.zip/other: pacman pacman.5f\n"
              "roms/unknown.bin: no game\n"
              "galaga: incomplete set, lacks gg1.2\n"
              "mspacman: complete set\n"
              "pacman: complete set\n");
    EXPECT_FALSE(result.AllIdentified());
}

TEST_F(IdentifyTest, ExitStatusesOfBothFrontEnds) {
    std::ostringstream out, err;
    // The paths are reported in the order given, so pacman.zip comes before mspacman here, while
    // the games at the end are still sorted by name.
    EXPECT_EQ(RunBatch({"identify", "roms/pacman.zip", "roms/mspacman"}, out, err), kBatchOk);
    EXPECT_EQ(out.str(),
              "roms/pacman.zip/PACMAN/pm.5E: pacman pacman.5e\nroms/pacman.zip/other: pacman pacman.5f\n"
              "roms/mspacman/boot1: mspacman boot1\nroms/mspacman/boot2: mspacman boot2\n"
              "mspacman: complete set\npacman: complete set\n");
    // The streams are not emptied between runs, so out still holds the earlier listings. The
    // checks from here on search it for a line instead of comparing the whole text.
    EXPECT_EQ(RunBatch({"identify", "roms/unknown.bin"}, out, err), kBatchFailed);
    EXPECT_EQ(RunBatch({"identify", "roms/nothing-here"}, out, err), kBatchFailed);
    EXPECT_NE(out.str().find("roms/nothing-here: not found\n"), std::string::npos);
    test::WriteFile("roms/fake.zip", "not a zip at all");
    EXPECT_EQ(RunBatch({"identify", "roms/fake.zip"}, out, err), kBatchFailed);
    EXPECT_NE(out.str().find("roms/fake.zip: not a zip file that can be read\n"), std::string::npos);
    EXPECT_EQ(RunBatch({"identify"}, out, err), kBatchUsage);

    // The program's own -identify.
    std::vector<std::string> args = {"duzuva", "-identify", "roms/mspacman"};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay alive and unchanged while argv is in
    // use.
    for (std::string& a : args) argv.push_back(a.data());
    // A null pointer ends the array, as it does in the argv that main receives. It is not counted
    // in the 3 passed below.
    argv.push_back(nullptr);
    const CommandLine line = ParseArguments(3, argv.data());
    EXPECT_EQ(line.kind, RunKind::Identify);
    EXPECT_EQ(line.paths, (std::vector<std::string>{"roms/mspacman"}));
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunDuzuva(3, argv.data()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "roms/mspacman/boot1: mspacman boot1\nroms/mspacman/boot2: mspacman boot2\nmspacman: complete set\n");
    testing::internal::CaptureStderr();
    // A count of 2 hides the path and leaves a bare -identify, which must give status 2 and the
    // usage text on stderr.
    EXPECT_EQ(RunDuzuva(2, argv.data()), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("-identify PATH"), std::string::npos);
}

TEST_F(IdentifyTest, ADamagedMemberCannotBeReadAndHostileNamesPrintSafely) {
    test::WriteZip("roms/bad.zip", {{"pm\x1b[2J.5e", kP1}, {"b.bin", kP2}});
    // Zeroing the first eight data bytes of b.bin makes them disagree with the CRC the zip holds
    // for it. The search can find them only because the member lies in the zip uncompressed.
    test::ReplaceBytes("roms/bad.zip", {kP2.begin(), kP2.begin() + 8}, Bytes(8, 0));
    std::ostringstream out;
    WriteIdentification(IdentifyPaths({"roms/bad.zip"}, ReadRomCatalogue()), out);
    // The escape byte is printed as "?", since ESC [2J sent raw would clear a terminal. The
    // damaged member does not count towards the set, so pacman lacks pacman.5f although a member
    // with that data was packed.
    EXPECT_EQ(out.str(), "roms/bad.zip/pm?[2J.5e: pacman pacman.5e\nroms/bad.zip/b.bin: cannot be read\n"
                         "pacman: incomplete set, lacks pacman.5f\n");
}

TEST_F(IdentifyTest, ASetThatFailsItsCheckIsNamedForTheGameItMatches) {
    // mspacman's files under the name of pacman.
    test::WriteZip("pacman.zip", {{"pacman.5e", kM1}, {"pacman.5f", kM2}});
    // roms/pacman.zip holds the right files for pacman. With the folder gone, the pacman.zip
    // written above is the one set of that name.
    fs::remove_all("roms");
    // RomSetDifferences takes no argument and reports on the game opened last, so each rewritten
    // zip has to be loaded again before it is asked.
    ASSERT_TRUE(LoadGame("drivers/pacman.ini", ".", GameDriver));
    const std::vector<std::string> differ = RomSetDifferences();
    EXPECT_EQ(differ, (std::vector<std::string>{"pacman.5e", "pacman.5f"}));
    EXPECT_EQ(GameTheFilesAreFor(GameDriver, differ), "mspacman");
    const RomCheckNotice notice = RomFilesThatDifferNotice(differ, "mspacman");
    EXPECT_EQ(notice.line1, "These ROM files fail the CRC check:");
    EXPECT_EQ(notice.line2, "pacman.5e pacman.5f");
    EXPECT_EQ(notice.line3, "These files are for mspacman");

    // A failing file of another game among the right ones is named for it;
    // one of no game names none.
    test::WriteZip("pacman.zip", {{"pacman.5e", kP1}, {"pacman.5f", kG2}});
    ASSERT_TRUE(LoadGame("drivers/pacman.ini", ".", GameDriver));
    // pacman.5f now holds kG2, which is galaga's gg1.2. The matching pacman.5e is not among the
    // differing files and so does not pull the answer towards pacman.
    EXPECT_EQ(GameTheFilesAreFor(GameDriver, RomSetDifferences()), "galaga");
    test::WriteZip("pacman.zip", {{"pacman.5e", kP1}, {"pacman.5f", Fill(64, 99)}});
    ASSERT_TRUE(LoadGame("drivers/pacman.ini", ".", GameDriver));
    EXPECT_EQ(GameTheFilesAreFor(GameDriver, RomSetDifferences()), "");

    std::ostringstream out, err;
    test::WriteZip("pacman.zip", {{"pacman.5e", kM1}, {"pacman.5f", kM2}});
    EXPECT_EQ(RunBatch({"check", "pacman"}, out, err), kBatchFailed);
    EXPECT_EQ(out.str(), "pacman.5e\npacman.5f\nThese files are for mspacman\n");
}

TEST_F(IdentifyTest, OpeningTheSetSaysWhichGameItsFilesAreFor) {
    test::WriteZip("pacman.zip", {{"pacman.5e", kM1}, {"pacman.5f", kM2}});
    fs::remove_all("roms");
    // A failed CRC check does not stop the game from opening: the call succeeds and the user gets
    // a notice.
    ASSERT_TRUE(OpenGame("drivers/pacman.ini"));
    std::vector<test::Prompt> notices;
    // Prompts headed "Error" are left out, so the count below is about the CRC notice alone and
    // shows that it appears once.
    for (const test::Prompt& p : test::Prompts().asked)
        if (p.line1 != "Error") notices.push_back(p);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].line1, "These ROM files fail the CRC check:");
    EXPECT_EQ(notices[0].line2, "pacman.5e pacman.5f");
    EXPECT_EQ(notices[0].line3, "These files are for mspacman");
}

}  // namespace
