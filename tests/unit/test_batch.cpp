// duzuva-batch run in-process on copies of the demo game: round trips of
// every bank, one changed pixel reaching exactly its ROM bits, pictures of
// the wrong size refused, the editor's own commands writing the same files,
// the exit statuses, and the info and check texts.
#include <allegro.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "drivers/driver_file.h"
#include "editor/commands.h"
#include "editor/open_game.h"
#include "export/picture_dialogs.h"
#include "export/picture_file.h"
#include "model/editor_state.h"
#include "model/preferences.h"
#include "palette/palette_view.h"
#include "rom/bank_switch.h"
#include "rom/rom_crc.h"
#include "batch_fixture.h"
#include "main_screen_fixture.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using test::Batch;
using test::CopyDemo;
using test::kDemoRoms;
using test::kSource;
using Result = test::BatchResult;

// Reads the working copy under the current directory as it stands at the moment of the call, so a
// test sees what the last batch run wrote.
std::vector<uint8_t> Rom(const std::string& name) { return test::ReadBytes(fs::path("demo") / name); }
// Reads the reference bytes from the source tree, which the tests only read; any comparison with
// Rom() is therefore against the demo as shipped.
std::vector<uint8_t> OriginalRom(const std::string& name) { return test::ReadBytes(kSource / "demo/demo" / name); }

// The ROM image of the demo as the loader makes it from the files on disk.
std::vector<uint8_t> LoadedImage() {
    // Loading fills the global GameDriver, so the image is copied out before ResetGame clears it
    // and the caller's next batch run starts with no game loaded.
    EXPECT_TRUE(LoadGame("drivers/demo.ini"));
    std::vector<uint8_t> image = GameDriver.GfxRomData;
    ResetGame();
    return image;
}

class BatchTest : public test::GameDirTest {
protected:
    // The base fixture has to go first: CopyDemo is given "." and so fills whatever directory is
    // current by then. Each test gets a fresh copy it may damage.
    void SetUp() override {
        test::GameDirTest::SetUp();
        CopyDemo(".");
    }
};

TEST_F(BatchTest, ARoundTripOfEveryBankLeavesTheRomFilesAsTheyWereAndMakesTheBackups) {
    // Both formats, and a sprite count per row that leaves the last row part full.
    for (const char* ext : {".pcx", ".png"}) {
        for (const char* perRow : {"32", "5"}) {
            // Bank numbers on the command line start at 1. With 5 to a row the 96, 32 and 16
            // sprites leave 1, 2 and 1 in the last row; with 32 to a row the 16 sprites of bank 3
            // fill only half of their single row.
            for (int bank = 1; bank <= 3; ++bank) {
                const std::string file = "bank" + std::to_string(bank) + perRow + ext;
                const std::string b = std::to_string(bank);
                Result exported = Batch({"export", "demo", b, file, "--per-row", perRow});
                // Stops the test at the first failed export, since the import below would then
                // have no picture to read.
                ASSERT_EQ(exported.status, kBatchOk) << exported.err;
                EXPECT_TRUE(exported.err.empty()) << exported.err;
                Result imported = Batch({"import", "demo", b, file, "--per-row", perRow});
                ASSERT_EQ(imported.status, kBatchOk) << imported.err;
                EXPECT_TRUE(imported.err.empty()) << imported.err;
            }
        }
    }
    for (const std::string& rom : kDemoRoms) {
        EXPECT_EQ(Rom(rom), OriginalRom(rom)) << rom;
        // The imports changed no pixel, yet the backups in demo/zeriri must exist and hold the
        // same bytes.
        EXPECT_EQ(test::ReadBytes(fs::path("demo/zeriri") / rom), OriginalRom(rom)) << rom;
    }
    // The batch leaves no game loaded and the working directory as it was.
    EXPECT_FALSE(GameDriver.GameLoaded);
    EXPECT_EQ(fs::current_path(), dir_);
}

TEST_F(BatchTest, AChangedPixelReachesExactlyItsRomBits) {
    // Taken before the import, because the bit by bit comparison further down needs the image as
    // it was.
    const std::vector<uint8_t> before = LoadedImage();
    // Bank 2: 16x16 sprites, four planes, its bytes alternating between two
    // files. Sprite 13 at 8 to a row sits in the second row of cells.
    ASSERT_EQ(Batch({"export", "demo", "2", "sheet.png", "--per-row", "8"}).status, kBatchOk);
    PALETTE palette;
    BitmapPtr picture = ReadPicture("sheet.png", palette);
    ASSERT_TRUE(picture);
    const int sprite = 13, x = 6, y = 11;
    // Sprite 13 at 8 to a row is column 5 of row 1, so the pixel is at x = 5 * 16 + 6 = 86 and y =
    // 1 * 16 + 11 = 27.
    const int px = (sprite % 8) * 16 + x, py = (sprite / 8) * 16 + y;
    const int old = getpixel(picture.get(), px, py);
    // Plane 0 is the highest of the four bits of a colour and plane 3 the lowest, so 0x9 flips
    // exactly these two: colour 5 (0101) would become 12 (1100).
    const int now = old ^ 0x9;  // planes 0 and 3 change
    putpixel(picture.get(), px, py, now);
    ASSERT_EQ(WritePicture("sheet.png", picture.get(), palette), PictureWriteResult::Ok);
    Result imported = Batch({"import", "demo", "2", "sheet.png", "--per-row", "8"});
    ASSERT_EQ(imported.status, kBatchOk) << imported.err;

    // The bits of that pixel, from the driver's layout of bank 2.
    ASSERT_TRUE(LoadGame("drivers/demo.ini"));
    // A copy, like the image below it, because both are used after ResetGame. Index 1 is bank 2 of
    // the command line.
    const GfxDecode layout = GameDriver.GfxBanksExtra[1];
    std::vector<uint8_t> after = GameDriver.GfxRomData;
    ResetGame();
    std::set<int64_t> pixelBits;
    for (int p = 0; p < layout.planes; ++p) {
        // The start of the bank is in bytes and is multiplied by 8; the sprite increment and the
        // x, y and plane offsets are already in bits. The sum is a bit address in the whole ROM
        // image, one for each plane of the pixel.
        int64_t bit = int64_t{layout.start} * 8 + int64_t{sprite} * layout.charincrement + layout.xoffsets[x] +
                      layout.yoffsets[y] + layout.planeoffsets[p];
        pixelBits.insert(bit);
        // Bits count from the top of each byte: bit address 13 is byte 1, mask 0x80 >> 5 = 0x04.
        const bool set = after[static_cast<size_t>(bit / 8)] & (0x80 >> (bit % 8));
        // Shifting by planes - 1 - p pairs plane 0 with the top bit of the colour: with four
        // planes, plane 0 reads bit 3 and plane 3 reads bit 0.
        EXPECT_EQ(set, ((now >> (layout.planes - 1 - p)) & 1) != 0) << "plane " << p;
    }
    // The loop below indexes both images by the size of the first, so they must be equally long.
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (size_t i = 0; i < before.size(); ++i)
        for (int b = 0; b < 8; ++b)
            if ((before[i] ^ after[i]) & (0x80 >> b)) {
                ++changed;
                // A changed bit anywhere in the image must be one of the pixel's four. Together
                // with the count of 2 after the loop this rules out both stray writes and a
                // missing one.
                EXPECT_TRUE(pixelBits.count(static_cast<int64_t>(i) * 8 + b)) << "bit " << i * 8 + b;
            }
    EXPECT_EQ(changed, 2);
    // Only the files holding those bytes changed; the backups hold the originals.
    EXPECT_EQ(Rom("font.bin"), OriginalRom("font.bin"));
    EXPECT_EQ(Rom("tiles.bin"), OriginalRom("tiles.bin"));
    // Passes as soon as one of the two sprite files differs, since the two changed planes need not
    // fall into both files.
    EXPECT_NE(Rom("spr_even.bin") == OriginalRom("spr_even.bin") && Rom("spr_odd.bin") == OriginalRom("spr_odd.bin"),
              true);
    // An import of one bank backs up all the ROM files of the game, including those it leaves as
    // they were.
    for (const std::string& rom : kDemoRoms)
        EXPECT_EQ(test::ReadBytes(fs::path("demo/zeriri") / rom), OriginalRom(rom)) << rom;
}

TEST_F(BatchTest, APictureOfTheWrongSizeIsRefusedAndNothingIsWritten) {
    // This export also provides the well-formed picture that the shortened copy below is cut from.
    ASSERT_EQ(Batch({"export", "demo", "1", "font.pcx", "--per-row", "8"}).status, kBatchOk);
    // 96 sprites at 8 to a row: 64 x 96. At 16 to a row it would be 128 x 48.
    Result wrong = Batch({"import", "demo", "1", "font.pcx", "--per-row", "16"});
    EXPECT_EQ(wrong.status, kBatchFailed);
    EXPECT_NE(wrong.err.find("font.pcx is 64 x 96; bank 1 of demo with 16 sprites to a row needs 128 x 48"),
              std::string::npos)
        << wrong.err;
    // A picture one row short, and one that is no picture at all.
    PALETTE palette;
    BitmapPtr picture = ReadPicture("font.pcx", palette);
    ASSERT_TRUE(picture);
    // The depth of 8 is given outright so that the copy keeps palette indexes whatever colour
    // depth Allegro is set to. The height becomes 95, one line of pixels less than the bank needs.
    BitmapPtr shorter(create_bitmap_ex(8, picture->w, picture->h - 1));
    blit(picture.get(), shorter.get(), 0, 0, 0, 0, shorter->w, shorter->h);
    ASSERT_EQ(WritePicture("short.pcx", shorter.get(), palette), PictureWriteResult::Ok);
    EXPECT_EQ(Batch({"import", "demo", "1", "short.pcx", "--per-row", "8"}).status, kBatchFailed);
    test::WriteFile("text.png", "not a picture");
    Result unreadable = Batch({"import", "demo", "1", "text.png"});
    EXPECT_EQ(unreadable.status, kBatchFailed);
    EXPECT_NE(unreadable.err.find("cannot read text.png"), std::string::npos);
    EXPECT_EQ(Batch({"import", "demo", "1", "missing.pcx"}).status, kBatchFailed);

    for (const std::string& rom : kDemoRoms) EXPECT_EQ(Rom(rom), OriginalRom(rom)) << rom;
    // The refusals must come before the saving starts: not even the backup directory may appear.
    EXPECT_FALSE(fs::exists("demo/zeriri"));
}

TEST_F(BatchTest, UsageErrorsGiveStatusTwoAndTouchNothing) {
    // Covers a missing or unknown command, too few and too many arguments, bad numbers, and
    // options that the command does not take. Some limits come from the driver: the demo has three
    // banks, and bank 1 has one plane, for which there are three palettes, so bank 4 and palette 4
    // are usage errors too.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate", "demo"},
        {"export", "demo"},
        {"export", "demo", "1", "a.pcx", "extra"},
        {"export", "demo", "0", "a.pcx"},
        {"export", "demo", "one", "a.pcx"},
        {"export", "demo", "4", "a.pcx"},
        {"export", "demo", "1", "a.pcx", "--per-row"},
        {"export", "demo", "1", "a.pcx", "--per-row", "0"},
        {"export", "demo", "1", "a.pcx", "--per-row", "-3"},
        {"export", "demo", "1", "a.pcx", "--palette", "4"},
        {"export", "demo", "1", "a.pcx", "--colours", "2"},
        {"import", "demo", "1", "a.pcx", "--palette", "1"},
        {"info", "demo", "--per-row", "4"},
        {"csource", "demo", "9", "a.c"},
        {"check"},
    };
    for (const auto& args : cases) {
        Result r = Batch(args);
        // Joins the arguments for the failure messages, which would otherwise not tell which case
        // went wrong.
        std::string shown;
        for (const std::string& a : args) shown += a + " ";
        EXPECT_EQ(r.status, kBatchUsage) << shown;
        EXPECT_TRUE(r.out.empty()) << shown;
        // rfind with position 0 tests whether the text starts with the prefix; it can only match
        // at the very beginning.
        EXPECT_EQ(r.err.rfind("duzuva-batch: ", 0), 0u) << shown << r.err;
    }
    EXPECT_FALSE(fs::exists("a.pcx"));
    EXPECT_FALSE(fs::exists("a.c"));
    EXPECT_FALSE(fs::exists("demo/zeriri"));
}

TEST_F(BatchTest, FailuresOfTheWorkGiveStatusOne) {
    EXPECT_EQ(Batch({"info", "nosuchgame"}).status, kBatchFailed);
    EXPECT_EQ(Batch({"info", "demo", "--dir", "nowhere"}).status, kBatchFailed);
    // The arguments are in order here and the game loads, so a directory that does not exist
    // counts as failed work (status 1) and not as a usage error (status 2).
    Result cannot = Batch({"export", "demo", "1", "no/such/dir/a.pcx"});
    EXPECT_EQ(cannot.status, kBatchFailed);
    EXPECT_NE(cannot.err.find("cannot write no/such/dir/a.pcx"), std::string::npos);
    // Too wide: the advice is fewer sprites to a row, not more.
    Result wide = Batch({"export", "demo", "1", "a.pcx", "--per-row", "9000"});
    EXPECT_EQ(wide.status, kBatchFailed);
    // The width follows the requested row and not the sprites there are: 9000 * 8 = 72000. All 96
    // sprites fit into one row, hence the height of 8.
    EXPECT_NE(wide.err.find("72000 x 8, larger than 65534 x 65536; give fewer sprites to a row"), std::string::npos)
        << wide.err;
    EXPECT_FALSE(fs::exists("a.pcx"));
    // A ROM file missing: the loader's own message, on standard error.
    fs::remove("demo/tiles.bin");
    Result missing = Batch({"info", "demo"});
    EXPECT_EQ(missing.status, kBatchFailed);
    EXPECT_NE(missing.err.find("duzuva-batch: error: File not found"), std::string::npos) << missing.err;
    // The message's second line, which names the file, comes with it.
    EXPECT_NE(missing.err.find("tiles.bin is in neither"), std::string::npos) << missing.err;
}

// Every command --help lists has its entry in the manual page.
TEST(BatchManual, NamesEveryCommandOfTheHelp) {
    // Read from the source tree, as this test has no game directory of its own.
    std::ifstream page(fs::path(DUZUVA_SOURCE_DIR) / "man" / "duzuva-batch.1");
    ASSERT_TRUE(page) << "man/duzuva-batch.1";
    std::stringstream text;
    text << page.rdbuf();
    std::istringstream help(BatchHelpText());
    std::string line;
    int commands = 0;
    while (std::getline(help, line)) {
        // "  export GAME BANK FILE ...": two blanks, then the command's name.
        if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || !std::islower(static_cast<unsigned char>(line[2])))
            continue;
        // For "  export GAME" the next blank is at 8, which gives a length of 6 and the name
        // "export". Without a blank after the name the length is huge and substr stops at the end
        // of the line.
        std::string name = line.substr(2, line.find(' ', 2) - 2);
        std::string escaped;
        // A hyphen is written as \- in manual page source, so a command name has to be escaped the
        // same way before it is searched for.
        for (char c : name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        // The blank after the name keeps a command from being found inside a longer one that
        // begins with the same letters.
        EXPECT_NE(text.str().find(".BI " + escaped + " "), std::string::npos) << name << " is not in the manual page";
        ++commands;
    }
    // Without this the test would pass if the layout of the help changed and the loop recognised
    // no command at all.
    EXPECT_GT(commands, 0);
}

TEST_F(BatchTest, HelpAndInfo) {
    Result help = Batch({"--help"});
    EXPECT_EQ(help.status, kBatchOk);
    EXPECT_EQ(help.out, BatchHelpText());
    EXPECT_NE(help.out.find("export GAME BANK FILE [--per-row N] [--palette K]"), std::string::npos);

    // From another directory through --dir.
    fs::create_directory("elsewhere");
    fs::current_path("elsewhere");
    // Here --dir stands before the command, while the failure test above puts it after the game;
    // both places are accepted.
    Result info = Batch({"--dir", "..", "info", "demo"});
    EXPECT_EQ(info.status, kBatchOk) << info.err;
    // The whole text is compared, so order and wording count. Palettes are grouped by planes and
    // numbered from 1 in each group, with 2 to the power of the planes as the number of colours:
    // 1, 2 and 4 planes give 2, 4 and 16.
    EXPECT_EQ(info.out,
              "demo: Duzuva Demo (drivers/demo.ini)\n"
              "bank 1: 8x8, 1 plane, 96 sprites\n"
              "bank 2: 16x16, 4 planes, 32 sprites\n"
              "bank 3: 32x32, 2 planes, 16 sprites\n"
              "palette 1 of 1 plane: 2 colours\n"
              "palette 2 of 1 plane: 2 colours\n"
              "palette 3 of 1 plane: 2 colours\n"
              "palette 1 of 2 planes: 4 colours\n"
              "palette 2 of 2 planes: 4 colours\n"
              "palette 3 of 2 planes: 4 colours\n"
              "palette 4 of 2 planes: 4 colours\n"
              "palette 5 of 2 planes: 4 colours\n"
              "palette 1 of 4 planes: 16 colours\n"
              "palette 2 of 4 planes: 16 colours\n"
              "palette 3 of 4 planes: 16 colours\n");
    // The batch runs inside the test process, so a directory change made for --dir would stay in
    // force here if it were not undone.
    EXPECT_EQ(fs::current_path(), dir_ / "elsewhere");
}

TEST_F(BatchTest, CheckListsTheFilesThatFailTheirCrc) {
    EXPECT_EQ(Batch({"check", "demo"}).out, "demo: the driver gives no CRC32s to check\n");
    // The demo's driver with the CRC32 of each of its files.
    std::string driver = test::ReadFile("drivers/demo.ini") + "\n[Crc]\n";
    // The keys count from Rom1, so kDemoRoms has to list the files in the driver's order;
    // otherwise each CRC32 would be held against the wrong file.
    for (size_t i = 0; i < kDemoRoms.size(); ++i) {
        std::vector<uint8_t> bytes = OriginalRom(kDemoRoms[i]);
        char line[64];
        // %08x keeps leading zeros, so each value has eight digits. A line such as the one for
        // Rom1 takes 16 characters, well within the buffer.
        snprintf(line, sizeof line, "Rom%zu = %08x\n", i + 1, Crc32(bytes.data(), bytes.size()));
        driver += line;
    }
    test::WriteFile("drivers/demo.ini", driver);
    Result right = Batch({"check", "demo"});
    EXPECT_EQ(right.status, kBatchOk);
    EXPECT_EQ(right.out, "demo: every ROM file has the CRC32 of the driver\n");

    std::vector<uint8_t> tiles = OriginalRom("tiles.bin");
    // One flipped bit leaves the length alone, so the game still loads and only the CRC32 tells
    // the difference.
    tiles[100] ^= 4;
    test::WriteBytes("demo/tiles.bin", tiles);
    Result wrong = Batch({"check", "demo"});
    EXPECT_EQ(wrong.status, kBatchFailed);
    // Standard output carries just the file names, one to a line; the summary goes to standard
    // error.
    EXPECT_EQ(wrong.out, "tiles.bin\n");
    EXPECT_NE(wrong.err.find("1 ROM file of demo fails the CRC check"), std::string::npos) << wrong.err;
}

TEST_F(BatchTest, PatchThenApplyRebuildsTheSavedFiles) {
    // An edit of bank 3 (the tiles) saved through an import.
    ASSERT_EQ(Batch({"export", "demo", "3", "tiles.pcx"}).status, kBatchOk);
    PALETTE palette;
    BitmapPtr picture = ReadPicture("tiles.pcx", palette);
    ASSERT_TRUE(picture);
    // Adding 1 modulo 4 changes each of the 17 pixels and stays within the four colours of a
    // two-plane bank: 2 becomes 3 and 3 becomes 0.
    for (int x = 3; x < 20; ++x) putpixel(picture.get(), x, 7, (getpixel(picture.get(), x, 7) + 1) % 4);
    ASSERT_EQ(WritePicture("tiles.pcx", picture.get(), palette), PictureWriteResult::Ok);
    // Besides saving the edit, this import makes the backups of the unedited files, which the
    // patch and apply commands below need.
    ASSERT_EQ(Batch({"import", "demo", "3", "tiles.pcx"}).status, kBatchOk);
    std::map<std::string, std::vector<uint8_t>> saved;
    for (const std::string& rom : kDemoRoms) saved[rom] = Rom(rom);
    // Makes sure the edit reached the file; with equal bytes the rest of the test would prove
    // nothing.
    ASSERT_NE(saved["tiles.bin"], OriginalRom("tiles.bin"));

    Result patched = Batch({"patch", "demo"});
    ASSERT_EQ(patched.status, kBatchOk) << patched.err << patched.out;
    EXPECT_EQ(patched.out, "Patch generation complete\n");
    EXPECT_TRUE(fs::exists("demo/razavode/tiles.bin"));
    // A ROM file that does not differ from its backup gets no patch.
    EXPECT_FALSE(fs::exists("demo/razavode/font.bin"));

    // The originals back in place, then the saved files rebuilt from the patches.
    for (const std::string& rom : kDemoRoms) test::WriteBytes(fs::path("demo") / rom, OriginalRom(rom));
    Result applied = Batch({"apply", "demo"});
    ASSERT_EQ(applied.status, kBatchOk) << applied.err << applied.out;
    EXPECT_EQ(applied.out, "Patch application complete\n");
    for (const std::string& rom : kDemoRoms) EXPECT_EQ(Rom(rom), saved[rom]) << rom;
}

// The editor keeps unsaved changes of the game in its recovery journal: the
// commands that write ROM files refuse, and say how to go on, until the
// journal is given up with --discard-recovery.
TEST_F(BatchTest, AGameWithARecoveryJournalIsWrittenOnlyWithDiscardRecovery) {
    ASSERT_EQ(Batch({"export", "demo", "3", "tiles.pcx"}).status, kBatchOk);
    // Put there by hand in place of an editor session. Its three bytes are enough for the commands
    // below to refuse.
    test::WriteBytes("demo/zeriri/.duzuva-journal", {1, 2, 3});
    for (const char* command : {"import", "apply"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = {command, "demo"};
        // import also needs a bank and a picture, while apply takes the game alone. With complete
        // arguments the refusal can only be about the journal and not about usage.
        if (std::string(command) == "import") args.insert(args.end(), {"3", "tiles.pcx"});
        Result refused = Batch(args);
        EXPECT_EQ(refused.status, kBatchFailed);
        EXPECT_NE(refused.err.find("recovery journal"), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("--discard-recovery"), std::string::npos) << refused.err;
        EXPECT_TRUE(fs::exists("demo/zeriri/.duzuva-journal"));
        // The refusal has to come before the backup step, or a run that was turned down would
        // still leave files behind.
        for (const std::string& rom : kDemoRoms) EXPECT_FALSE(fs::exists(fs::path("demo/zeriri") / rom)) << rom;
    }
    // The picture is the unchanged export, so the import succeeds and gives up the journal while
    // the ROM files keep their original bytes.
    Result done = Batch({"import", "demo", "3", "tiles.pcx", "--discard-recovery"});
    EXPECT_EQ(done.status, kBatchOk) << done.err;
    EXPECT_FALSE(fs::exists("demo/zeriri/.duzuva-journal"));
    for (const std::string& rom : kDemoRoms) EXPECT_EQ(Rom(rom), OriginalRom(rom)) << rom;
}

TEST_F(BatchTest, BrokenPatchesFailAndLeaveTheRom) {
    fs::create_directories("demo/zeriri");
    fs::create_directories("demo/razavode");
    // Backups are written directly here, so that apply gets past the backup step and fails on the
    // patch itself.
    for (const std::string& rom : kDemoRoms) test::WriteBytes(fs::path("demo/zeriri") / rom, OriginalRom(rom));
    std::vector<uint8_t> edited = OriginalRom("tiles.bin");
    // The ROM differs from its backup by one bit, so the check at the end of the loop can tell a
    // file left alone from one put back to the original.
    edited[5] ^= 1;
    test::WriteBytes("demo/tiles.bin", edited);
    const auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    // The patches hold zero bytes, so their strings are built with explicit lengths, 14 and 11.
    // "EOF" is a literal of its own because its E would otherwise be read as another digit of
    // \x55. The second patch announces a record of 4 bytes at offset 1 and ends after the first of
    // them.
    struct Case {
        const char* name;
        std::vector<uint8_t> patch;
        const char* line;
    } cases[] = {
        {"not a patch", bytes(std::string("PATCX\0\0\1\0\1\x55" "EOF", 14)), "Invalid Patch file"},
        {"cut short", bytes(std::string("PATCH\0\0\1\0\4\x55", 11)), "is cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteBytes("demo/razavode/tiles.bin", c.patch);
        Result applied = Batch({"apply", "demo"});
        EXPECT_EQ(applied.status, kBatchFailed);
        EXPECT_NE(applied.out.find(c.line), std::string::npos) << applied.out;
        EXPECT_EQ(applied.out.find("Patch application complete"), std::string::npos) << applied.out;
        // Only the file with the bad patch counts as failed; the three that have no patch do not.
        EXPECT_NE(applied.err.find("patch application failed for 1 of the 4 ROM files of demo"), std::string::npos)
            << applied.err;
        EXPECT_EQ(Rom("tiles.bin"), edited);
    }
}

TEST_F(BatchTest, PatchFormatsAreChosenAndApplyUsesWhatIsThere) {
    fs::create_directories("demo/zeriri");
    for (const std::string& rom : kDemoRoms) test::WriteBytes(fs::path("demo/zeriri") / rom, OriginalRom(rom));
    std::vector<uint8_t> edited = OriginalRom("font.bin");
    // Flips the highest and the lowest bit of one byte.
    edited[20] ^= 0x81;
    test::WriteBytes("demo/font.bin", edited);
    // The two flags tell which patch files must be there after the run: font.bin for ips,
    // font.bin.bps for bps, and both when no format is given.
    struct Case {
        std::vector<std::string> args;
        bool ips, bps;
    } cases[] = {
        {{"patch", "demo", "--format", "ips"}, true, false},
        {{"patch", "demo", "--format", "bps"}, false, true},
        {{"patch", "demo"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size() > 2 ? c.args[3] : "default");
        Result patched = Batch(c.args);
        ASSERT_EQ(patched.status, kBatchOk) << patched.err;
        // The cases share one directory, so these checks also demand that a run removes the patch
        // of the format it was not asked for: the bps case starts with the ips patch of the case
        // before it still in place.
        EXPECT_EQ(fs::exists("demo/razavode/font.bin"), c.ips);
        EXPECT_EQ(fs::exists("demo/razavode/font.bin.bps"), c.bps);
        // With the original back, apply has to rebuild the edit from the patches at hand. It also
        // leaves the edited file in place for the next case to make its patches from.
        test::WriteBytes("demo/font.bin", OriginalRom("font.bin"));
        ASSERT_EQ(Batch({"apply", "demo"}).status, kBatchOk);
        EXPECT_EQ(Rom("font.bin"), edited);
    }
    EXPECT_EQ(Batch({"patch", "demo", "--format", "zip"}).status, kBatchUsage);
    // apply has no --format option, so even a valid format name is a usage error there.
    EXPECT_EQ(Batch({"apply", "demo", "--format", "ips"}).status, kBatchUsage);
}

TEST_F(BatchTest, ApplyingToAGameNeverSavedFails) {
    // No backups: every ROM says it cannot be backed up, and stays as it was.
    Result applied = Batch({"apply", "demo"});
    EXPECT_EQ(applied.status, kBatchFailed);
    EXPECT_NE(applied.err.find("duzuva-batch: error: Couldn't create backup"), std::string::npos) << applied.err;
    // Without a backup the command must stop short of the ROM files themselves.
    for (const std::string& rom : kDemoRoms) EXPECT_EQ(Rom(rom), OriginalRom(rom)) << rom;
}

// The editor's own commands, run headless on the same game, write the same
// files as the batch program.
class BatchLikeEditor : public test::ScreenTest {
protected:
    void SetUp() override {
        test::ScreenTest::SetUp();
        CopyDemo(".");
        // Preferences is a global, so it is kept here and put back in TearDown; otherwise later
        // tests in the same process would see the values set below.
        saved_ = Preferences;
        Preferences = PreferencesRecord{};
        Preferences.ROMPath = ".";
        set_config_file("duzuva.ini");
        // Stands in for the user at the picture settings dialog: it types 6 as the sprites to a
        // row and presses OK. The batch exports below pass --per-row 6 to match, and the two
        // numbers must change together.
        SetPictureDialogRunner([](DIALOG* dialog, int) {
            std::strcpy(static_cast<char*>(dialog[kSettingsField].dp), "6");
            return static_cast<int>(kSettingsOk);
        });
    }
    void TearDown() override {
        SetPictureDialogRunner(nullptr);
        // The game and the edit sprite are released before the base fixture takes its own set-up
        // down.
        UnloadGame();
        EditorState.EditSprite.reset();
        set_config_file("elsewhere.ini");
        Preferences = saved_;
        test::ScreenTest::TearDown();
    }
    PreferencesRecord saved_;
    // As a member it is built before SetUp and destroyed after TearDown, so it is still there when
    // the game is unloaded.
    test::MemoryScreen memoryScreen_;
};

TEST_F(BatchLikeEditor, BankPicturesAndSourceAreTheEditorsOwn) {
    ASSERT_TRUE(OpenGame("drivers/demo.ini"));
    for (int bank : {0, 1, 2}) {
        // SwitchBank is handed the old and the new bank, and the test records the new one itself
        // on the next line. The editor counts banks from 0 and the command line from 1, hence the
        // + 1 below.
        ASSERT_TRUE(SwitchBank(EditorState.CurrentBank, bank));
        EditorState.CurrentBank = bank;
        const int palette = bank == 2 ? 3 : 1;  // a palette other than the first
        // A batch run has a palette view of its own, black past the palette's
        // colours; the editor writes the screen's palette, which keeps there
        // what an earlier palette of more colours showed. Black entries past
        // it here let the pictures match byte for byte.
        set_palette_range(black_palette, kColorBase, PAL_SIZE - 1, 0);
        // Comes after the blackening, which would otherwise wipe out the colours of this palette.
        ShowPalette(palette);
        UploadPaletteView();
        const std::string b = std::to_string(bank + 1);
        for (const char* ext : {".pcx", ".png"}) {
            // The answer is queued before the command runs, because the command asks for the file
            // name while it works.
            test::Prompts().fileAnswers.push_back("editor" + b + ext);
            SaveBankPcxCommand();
            Result r = Batch({"export", "demo", b, std::string("batch") + b + ext, "--per-row", "6", "--palette",
                              std::to_string(palette + 1)});
            ASSERT_EQ(r.status, kBatchOk) << r.err;
            // Rules out a match between two missing or empty files in the comparison that follows.
            EXPECT_GT(test::ReadBytes("editor" + b + ext).size(), 100u) << b << ext;
            EXPECT_EQ(test::ReadBytes("batch" + b + ext), test::ReadBytes("editor" + b + ext)) << b << ext;
        }
        test::Prompts().fileAnswers.push_back("editor" + b + ".c");
        SaveCSourceCommand();
        ASSERT_EQ(Batch({"csource", "demo", b, "batch" + b + ".c"}).status, kBatchOk);
        EXPECT_EQ(test::ReadFile("batch" + b + ".c"), test::ReadFile("editor" + b + ".c")) << b;
        EXPECT_FALSE(test::ReadFile("batch" + b + ".c").empty());
        // Each batch run left the editor's game and its palette as they were.
        ASSERT_TRUE(GameDriver.GameLoaded);
        EXPECT_EQ(EditorState.CurrentBank, bank);
        EXPECT_EQ(EditorState.CurrentPalette, palette);
        EXPECT_NE(GameDriver.GfxBanks[static_cast<size_t>(bank)].bitmap, nullptr);
    }
}

TEST_F(BatchLikeEditor, PaletteLevelsAbove63AreWrittenAsTheScreenShowsThem) {
    // Driver files do not range-check levels; the screen shows 63 for them.
    std::string driver = test::ReadFile("drivers/demo.ini");
    // After the leading 2 come two colours of three levels each. The replacement lifts the red and
    // blue of the first above 63, to 66 and 200, and leaves the rest alone.
    const std::string font = "Palette9 = 2 6 8 16  60 58 48";
    // Has to hold before the replace below, which would throw if the line were not found.
    ASSERT_NE(driver.find(font), std::string::npos);
    driver.replace(driver.find(font), font.size(), "Palette9 = 2 66 8 200  60 58 48");
    test::WriteFile("drivers/demo.ini", driver);
    ASSERT_TRUE(OpenGame("drivers/demo.ini"));
    ShowPalette(0);
    UploadPaletteView();
    for (const char* ext : {".pcx", ".png"}) {
        test::Prompts().fileAnswers.push_back(std::string("editor") + ext);
        SaveBankPcxCommand();
        Result r = Batch({"export", "demo", "1", std::string("batch") + ext, "--per-row", "6"});
        ASSERT_EQ(r.status, kBatchOk) << r.err;
        for (const char* who : {"editor", "batch"}) {
            PALETTE read;
            // Only the palette is wanted; the picture itself is dropped at once.
            ASSERT_TRUE(ReadPicture(std::string(who) + ext, read)) << who << ext;
            // The levels must be held at 63 and not cut down to their low six bits, which would
            // turn 66 into 2 and 200 into 8.
            EXPECT_EQ(read[0].r, 63) << who << ext;
            EXPECT_EQ(read[0].g, 8) << who << ext;
            EXPECT_EQ(read[0].b, 63) << who << ext;
            // A level within the range has to come through unchanged.
            EXPECT_EQ(read[1].r, 60) << who << ext;
        }
    }
}

}  // namespace
