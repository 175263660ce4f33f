// The arrangement commands of duzuva-batch on a copy of the demo game: the
// listing, an export and import round trip that leaves the ROM files
// bit-exact, one changed pixel reaching exactly its sprite's bytes, and the
// refusals (wrong size, no such arrangement) that write nothing.
#include <allegro.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "drivers/driver_arrangements.h"
#include "drivers/driver_file.h"
#include "export/picture_file.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using test::Batch;
using test::kDemoRoms;
using Result = test::BatchResult;

// Returns a copy of the graphics image as the driver assembles it from the ROM files. The copy is
// taken before ResetGame, so the test can hold an image from before an import and another from
// after it side by side.
std::vector<uint8_t> LoadedImage() {
    EXPECT_TRUE(LoadGame("drivers/demo.ini"));
    std::vector<uint8_t> image = GameDriver.GfxRomData;
    ResetGame();
    return image;
}

// Reads the files in the order of kDemoRoms, so two results compare with a plain == and a
// difference in size counts as well as one in content.
std::vector<std::vector<uint8_t>> RomFiles() {
    std::vector<std::vector<uint8_t>> files;
    for (const std::string& rom : kDemoRoms) files.push_back(test::ReadBytes(fs::path("demo") / rom));
    return files;
}

class BatchArrangementTest : public test::GameDirTest {
protected:
    void SetUp() override {
        test::GameDirTest::SetUp();
        test::CopyDemo(".");
        // Bank 2 holds 32 sprites of 16x16: sprites 1 2 3 / 17 18 19.
        Arrangement a;
        // The bank counts from 0 here and from 1 in the listing, which shows this arrangement as
        // bank 2.
        a.bank = 1;
        a.base = 1;
        a.columns = 3;
        a.rows = 2;
        ApplyArrangePreset(ArrangePreset::SixteenAcross, a);
        SetArrangementName(a, "Walker");
        int number = 0;
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // half-written driver file.
        ASSERT_TRUE(SaveArrangementToDriver("drivers/demo.ini", a, 3, number, error)) << error;
        Arrangement b;
        b.bank = 0;
        b.base = 33;
        b.columns = 5;
        b.rows = 1;
        SetArrangementName(b, "HELLO");
        // The codes are offsets from base, one per column: 6, 3, 10, 10, 13. The sprites drawn are
        // therefore 39, 36, 43, 43 and 46, not a run from 33.
        b.colcodes = {39 - 33, 36 - 33, 43 - 33, 43 - 33, 46 - 33};  // H E L L O
        ASSERT_TRUE(SaveArrangementToDriver("drivers/demo.ini", b, 3, number, error)) << error;
    }
};

TEST_F(BatchArrangementTest, ListingGivesNumberNameBankAndSize) {
    // Sections 3 and 4 do not exist, so the listing must show the section's own number, 5, and not
    // its position. An unusable entry still gets its line and leaves the status at kBatchOk.
    test::WriteFile("drivers/demo.ini", test::ReadFile("drivers/demo.ini") +
                                            "\n[Arrange5]\nname = Broken\nbank = 7\nbase = 0\ncolumns = 1\nrows = 1\n");
    const Result r = Batch({"arrangements", "demo"});
    EXPECT_EQ(r.status, kBatchOk) << r.err;
    EXPECT_EQ(r.out,
              "1: Walker, bank 2, 3 x 2 sprites, 48 x 32 pixels\n"
              "2: HELLO, bank 1, 5 x 1 sprites, 40 x 8 pixels\n"
              "5: Broken, not usable: bank 7 of 3\n");
    EXPECT_EQ(Batch({"arrangements", "demo", "extra"}).status, kBatchUsage);
}

TEST_F(BatchArrangementTest, ExportAndImportRoundTripBitExactInBothFormats) {
    const auto before = RomFiles();
    // An arrangement can be named in another case ("hello" for HELLO) or by its number. The files
    // are compared after each import, so a failure names the picture that caused it.
    for (const char* name : {"Walker", "hello", "1", "2"}) {
        for (const char* ext : {".pcx", ".png"}) {
            const std::string file = std::string("arr_") + name + ext;
            Result r = Batch({"export-arrangement", "demo", name, file});
            ASSERT_EQ(r.status, kBatchOk) << r.err;
            r = Batch({"import-arrangement", "demo", name, file});
            ASSERT_EQ(r.status, kBatchOk) << r.err;
            EXPECT_EQ(RomFiles(), before) << file;
        }
    }
    BitmapPtr picture = ReadPicture("arr_Walker.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->w, 48);
    EXPECT_EQ(picture->h, 32);
    EXPECT_TRUE(fs::exists("demo/zeriri"));
}

TEST_F(BatchArrangementTest, OnePixelChangesExactlyTheBytesOfItsSprite) {
    ASSERT_EQ(Batch({"export-arrangement", "demo", "Walker", "w.pcx"}).status, kBatchOk);
    const std::vector<uint8_t> image = LoadedImage();
    // The palette is read along with the picture and written back with it, so the pixel is the
    // only thing the edit changes.
    RGB palette[256];
    BitmapPtr picture = ReadPicture("w.pcx", palette);
    ASSERT_TRUE(picture);
    // Column 1, row 1 of the arrangement: sprite 1 + 1 + 16 = 18.
    const int x = 16 + 5, y = 16 + 9;
    const int old = getpixel(picture.get(), x, y);
    // For an old value from 0 to 15 the new one stays in that range and always differs: 3 becomes
    // 10, 12 becomes 3.
    putpixel(picture.get(), x, y, (old + 7) % 16);
    ASSERT_EQ(WritePicture("w.pcx", picture.get(), palette), PictureWriteResult::Ok);
    const Result r = Batch({"import-arrangement", "demo", "Walker", "w.pcx"});
    ASSERT_EQ(r.status, kBatchOk) << r.err;
    const std::vector<uint8_t> after = LoadedImage();
    ASSERT_EQ(after.size(), image.size());
    // Bank 2 starts at 768, 128 bytes a sprite; row 9 is 8 bytes, pixel 5 a nibble.
    const size_t at = 768 + 18 * 128 + 9 * 8 + 5 / 2;
    // The byte is 768 + 2304 + 72 + 2 = 3146. The sizes were asserted equal above, so indexing
    // both images by i stays in range.
    for (size_t i = 0; i < image.size(); ++i)
        if (i != at) {
            ASSERT_EQ(after[i], image[i]) << i;
        }
    EXPECT_NE(after[at], image[at]);
}

TEST_F(BatchArrangementTest, RefusalsWriteNothing) {
    const auto before = RomFiles();
    // The width is right and the height is half of the 32 needed, so the refusal has to come from
    // the height.
    BitmapPtr wrong(create_bitmap_ex(8, 48, 16));
    clear_to_color(wrong.get(), 3);
    RGB palette[256] = {};
    ASSERT_EQ(WritePicture("wrong.png", wrong.get(), palette), PictureWriteResult::Ok);
    Result r = Batch({"import-arrangement", "demo", "Walker", "wrong.png"});
    EXPECT_EQ(r.status, kBatchFailed);
    EXPECT_EQ(r.err, "duzuva-batch: wrong.png is 48 x 16; arrangement 'Walker' needs 48 x 32; nothing written\n");
    test::WriteFile("junk.pcx", "not a picture");
    r = Batch({"import-arrangement", "demo", "Walker", "junk.pcx"});
    EXPECT_EQ(r.status, kBatchFailed);
    r = Batch({"export-arrangement", "demo", "Runner", "x.pcx"});
    EXPECT_EQ(r.status, kBatchFailed);
    EXPECT_NE(r.err.find("demo has no arrangement 'Runner'"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists("x.pcx"));
    r = Batch({"export-arrangement", "demo", "9", "x.pcx"});
    EXPECT_EQ(r.status, kBatchFailed);
    // One comparison at the end covers the refused imports and exports together.
    EXPECT_EQ(RomFiles(), before);
    EXPECT_FALSE(fs::exists("demo/zeriri"));
}

}  // namespace
