// Bank pictures, picture files, C source text and snapshot names, without a
// screen: the layout and palette of a bank's picture, sprites taken back from
// a picture, the readers facing broken files, and the writers' output.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "export/bank_picture.h"
#include "export/c_source.h"
#include "export/export_paths.h"
#include "export/picture_file.h"
#include "export/snapshot.h"
#include "main_screen_fixture.h"
#include "model/text.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// A bank bitmap of `total` w x h sprites whose pixels tell sprite and place
// apart, in colours kColorBase .. kColorBase + colors - 1.
int SpritePixel(int n, int x, int y, int colors) { return kColorBase + (n * 7 + x * 3 + y) % colors; }

// Builds the strip a bank uses: all sprites in one row, sprite n starting at x = n * w.
BitmapPtr MakeSprites(int total, int w, int h, int colors) {
    BitmapPtr bmp(create_bitmap_ex(8, w * total, h));
    for (int n = 0; n < total; ++n)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) putpixel(bmp.get(), n * w + x, y, SpritePixel(n, x, y, colors));
    return bmp;
}

BitmapPtr MakePicture(int w, int h) {
    BitmapPtr bmp(create_bitmap_ex(8, w, h));
    // The index wraps at 256 and rises by 5 to the right and by 11 downwards, so shifted lines or
    // swapped axes do not match.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) putpixel(bmp.get(), x, y, (x * 5 + y * 11) & 0xff);
    return bmp;
}

void SamePixels(BITMAP* a, BITMAP* b) {
    // The sizes must agree before the pixels are compared over the area of the first bitmap. A
    // failed size check leaves this helper but not the calling test.
    ASSERT_EQ(a->w, b->w);
    ASSERT_EQ(a->h, b->h);
    EXPECT_TRUE(test::SameRegion(a, b, 0, 0, a->w, a->h));
}

void FillPalette(RGB* pal) {
    // Levels stay within Allegro's range of 0 to 63. The channels follow different rules, so a
    // mix-up shows: entry 100 is red 36, green 25, blue 27.
    for (int i = 0; i < PAL_SIZE; ++i)
        pal[i] = RGB{static_cast<unsigned char>(i % 64), static_cast<unsigned char>((i / 4) % 64),
                     static_cast<unsigned char>((255 - i) % 64), 0};
}

// ---- The picture of a bank -------------------------------------------------

TEST(BankPicture, ThirtyTwoEightByEightSpritesToARowMakeASquare) {
    BitmapPtr sprites = MakeSprites(1024, 8, 8, 16);
    BitmapPtr picture = MakeBankPicture(sprites.get(), 8, 8, 1024, 32);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->w, 256);
    EXPECT_EQ(picture->h, 256);
    // Besides the first and last, these are the two sides of the first row's end and one in the
    // middle: sprite 500 lies in column 20 of row 15, at (160, 120).
    for (int n : {0, 4, 31, 32, 500, 1023})
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(getpixel(picture.get(), (n % 32) * 8 + x, (n / 32) * 8 + y),
                          SpritePixel(n, x, y, 16) - kColorBase)
                    << "sprite " << n << " at " << x << "," << y;
}

TEST(BankPicture, OneSpriteToARowStacksTheBank) {
    BitmapPtr sprites = MakeSprites(1024, 8, 8, 4);
    BitmapPtr picture = MakeBankPicture(sprites.get(), 8, 8, 1024, 1);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->w, 8);
    EXPECT_EQ(picture->h, 8192);
    // The last sprite starts at row 8184, and the expected index is taken without kColorBase
    // because the picture counts from 0.
    EXPECT_EQ(getpixel(picture.get(), 3, 1023 * 8 + 5), SpritePixel(1023, 3, 5, 4) - kColorBase);
}

TEST(BankPicture, APartialLastRowHasEmptyCellsOfColourZero) {
    BitmapPtr sprites = MakeSprites(10, 4, 3, 8);
    BitmapPtr picture = MakeBankPicture(sprites.get(), 4, 3, 10, 4);
    ASSERT_TRUE(picture);
    // Ten sprites at four to a row need three rows, so the picture is 16 x 9. Sprite 9 is in
    // column 1 of row 2, with its corner at (4, 6).
    EXPECT_EQ(picture->w, 16);
    EXPECT_EQ(picture->h, 9);
    EXPECT_EQ(getpixel(picture.get(), 4 + 1, 6 + 2), SpritePixel(9, 1, 2, 8) - kColorBase);
    // The two cells left over in the last row, x from 8 to 15 and y from 6 to 8.
    for (int y = 6; y < 9; ++y)
        for (int x = 8; x < 16; ++x) ASSERT_EQ(getpixel(picture.get(), x, y), 0);
    // More to a row than there are sprites: one row, the rest empty.
    BitmapPtr wide = MakeBankPicture(sprites.get(), 4, 3, 10, 32);
    ASSERT_TRUE(wide);
    // The width follows the number asked for, 32 * 4, and not the number of sprites there are.
    EXPECT_EQ(wide->w, 128);
    EXPECT_EQ(wide->h, 3);
}

TEST(BankPicture, NoSpritesToARowOrAPictureTooLargeMakesNone) {
    BitmapPtr sprites = MakeSprites(16, 8, 8, 4);
    // Zero and negative numbers give no picture, and the size reports a width of 0.
    EXPECT_FALSE(MakeBankPicture(sprites.get(), 8, 8, 16, 0));
    EXPECT_FALSE(MakeBankPicture(sprites.get(), 8, 8, 16, -3));
    EXPECT_EQ(BankPictureSizeFor(16, 8, 8, 0).width, 0);
    // 8193 sprites of 8 rows, one to a row: 65544 rows, more than PCX holds.
    BitmapPtr tall = MakeSprites(8193, 8, 8, 4);
    // The size is still worked out when it is too large, and making the picture is what refuses
    // it.
    EXPECT_EQ(BankPictureSizeFor(8193, 8, 8, 1).height, 65544);
    EXPECT_FALSE(MakeBankPicture(tall.get(), 8, 8, 8193, 1));
    // A bank bitmap narrower than its sprites claim.
    EXPECT_FALSE(MakeBankPicture(sprites.get(), 8, 8, 17, 4));
}

TEST(BankPicture, PaletteEntryKIsDisplayColourK) {
    PALETTE screen, picture;
    FillPalette(screen);
    BankPicturePalette(screen, picture);
    // The palette is moved down by kColorBase, in step with the pixels. The last kColorBase
    // entries then have no source and are black.
    for (int k = 0; k + kColorBase < PAL_SIZE; ++k) {
        ASSERT_EQ(picture[k].r, screen[k + kColorBase].r) << k;
        ASSERT_EQ(picture[k].g, screen[k + kColorBase].g) << k;
        ASSERT_EQ(picture[k].b, screen[k + kColorBase].b) << k;
    }
    for (int k = PAL_SIZE - kColorBase; k < PAL_SIZE; ++k)
        EXPECT_EQ(picture[k].r + picture[k].g + picture[k].b, 0) << k;
}

TEST(BankPicture, PaletteLevelsAbove63AreWrittenAs63) {
    PALETTE screen, picture;
    FillPalette(screen);
    // Values on both sides of the limit: 64, 66 and 255 come down to 63, while 63, 8 and 0 stay.
    screen[kColorBase] = RGB{66, 8, 255, 0};
    screen[kColorBase + 1] = RGB{64, 63, 0, 0};
    BankPicturePalette(screen, picture);
    EXPECT_EQ(picture[0].r, 63);
    EXPECT_EQ(picture[0].g, 8);
    EXPECT_EQ(picture[0].b, 63);
    EXPECT_EQ(picture[1].r, 63);
    EXPECT_EQ(picture[1].g, 63);
    EXPECT_EQ(picture[1].b, 0);
}

// ---- Sprites back from a picture ------------------------------------------

// Indices a bank cannot hold are refused, naming the first pixel row by row,
// and the picture stays as it was; values the bank holds become its colours.
TEST(PictureImport, ColoursBeyondTheBankAreRefusedNamingTheFirstPixel) {
    struct Case {
        int planes;
        int x, y, value;  // the one pixel put into a picture of colour 1
        bool refused;
    };
    // A bank of p planes holds the values 0 to 2^p - 1. The cases sit at that limit: 3 and 4 for
    // two planes, 127 and 128 for seven. Some lie in the first or last pixel of the picture, to
    // catch a scan that leaves out an edge.
    const Case cases[] = {
        {2, 5, 3, 4, true},    {2, 5, 3, 3, false},  {1, 0, 0, 2, true},    {1, 15, 7, 1, false},
        {4, 15, 7, 16, true},  {7, 9, 1, 127, false}, {7, 9, 1, 128, true},  {7, 0, 0, 255, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.planes << " planes, value " << c.value);
        BitmapPtr picture(create_bitmap_ex(8, 16, 8));
        // Colour 1 fits even a single plane, so the background itself is not refused.
        clear_to_color(picture.get(), 1);
        putpixel(picture.get(), c.x, c.y, c.value);
        // This is the last pixel of the picture. In the case already placed there it changes
        // nothing.
        if (c.refused) putpixel(picture.get(), 15, 7, c.value);  // a later one is not named
        PicturePixel outside;
        // The result is true when the picture was converted. On a refusal the place and value of
        // the pixel are written to the third argument.
        EXPECT_EQ(ToBankColors(picture.get(), c.planes, &outside), !c.refused);
        if (c.refused) {
            EXPECT_EQ(outside.x, c.x);
            EXPECT_EQ(outside.y, c.y);
            EXPECT_EQ(outside.value, c.value);
            // The whole picture must be checked before the first pixel is changed. In the case at
            // (5, 3) this pixel comes before the bad one, and a conversion on the fly would
            // already have raised it.
            EXPECT_EQ(getpixel(picture.get(), 0, 1), 1);  // untouched
        } else {
            EXPECT_EQ(getpixel(picture.get(), c.x, c.y), kColorBase + c.value);
            EXPECT_EQ(getpixel(picture.get(), 0, 1), kColorBase + 1);
        }
    }
    // One text with a semicolon between its halves. The message box shows them as two lines.
    EXPECT_EQ(OutsideColorText({5, 3, 9}, 2), "pixel (5, 3) has colour 9; the bank has colours 0 to 3");
}

TEST(PictureImport, ARegionPastTheRightEdgeChangesOnlyTheCoveredPart) {
    BitmapPtr picture = MakePicture(20, 20);
    BitmapPtr sprite(create_bitmap_ex(8, 8, 8));
    // The colour 99 shows which pixels of the sprite were left alone.
    clear_to_color(sprite.get(), 99);
    // From column 15 of a picture 20 wide, five columns are covered: 15 to 19.
    CopyPictureRegion(picture.get(), 15, 4, sprite.get());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(getpixel(sprite.get(), x, y), x < 5 ? getpixel(picture.get(), 15 + x, 4 + y) : 99)
                << x << "," << y;
}

TEST(PictureImport, ASpriteOfABankPictureComesBackUnchanged) {
    BitmapPtr sprites = MakeSprites(64, 8, 8, 16);
    BitmapPtr picture = MakeBankPicture(sprites.get(), 8, 8, 64, 32);
    // Adds kColorBase back to the indices. This has to come before the copy, which takes the
    // pixels as they stand.
    ASSERT_TRUE(ToBankColors(picture.get(), 4));
    BitmapPtr sprite(create_bitmap_ex(8, 8, 8));
    CopyPictureRegion(picture.get(), 4 * 8, 0, sprite.get());  // the fifth of the first row
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(getpixel(sprite.get(), x, y), SpritePixel(4, x, y, 16));
}

// ---- Picture files ----------------------------------------------------------

class PictureFiles : public test::TempDirTest {};

// Case does not matter, and the last extension decides. A name without a dot has no extension,
// even if it reads "png", and whatever is not PNG is treated as PCX.
TEST_F(PictureFiles, FormatFollowsTheExtension) {
    EXPECT_EQ(PictureFormatFor("a.png"), PictureFormat::Png);
    EXPECT_EQ(PictureFormatFor("dir/A.PnG"), PictureFormat::Png);
    EXPECT_EQ(PictureFormatFor("a.PCX"), PictureFormat::Pcx);
    EXPECT_EQ(PictureFormatFor("png"), PictureFormat::Pcx);
    EXPECT_EQ(PictureFormatFor("a.png.bak"), PictureFormat::Pcx);
}

TEST_F(PictureFiles, BothFormatsRoundTripIndicesAndPalette) {
    PALETTE pal, back;
    FillPalette(pal);
    // Odd widths as well as even. Allegro writes PCX lines without padding
    // (bytes per line equal to the width), so these never reach the reader's
    // padding; the hand-built pictures below do.
    for (const char* name : {"p.pcx", "p.PNG", "odd.pcx", "odd.png"}) {
        // The names starting with "odd" get a 37 x 5 picture and the others one of 256 x 300.
        const bool odd = name[0] == 'o';
        BitmapPtr picture = MakePicture(odd ? 37 : 256, odd ? 5 : 300);
        ASSERT_EQ(WritePicture(name, picture.get(), pal), PictureWriteResult::Ok) << name;
        BitmapPtr read = ReadPicture(name, back);
        ASSERT_TRUE(read) << name;
        SamePixels(picture.get(), read.get());
        for (int i = 0; i < PAL_SIZE; ++i) {
            ASSERT_EQ(back[i].r, pal[i].r) << name << " " << i;
            ASSERT_EQ(back[i].g, pal[i].g) << name << " " << i;
            ASSERT_EQ(back[i].b, pal[i].b) << name << " " << i;
        }
    }
}

TEST_F(PictureFiles, TheLargestPictureEachWayIsWrittenAndReadBack) {
    PALETTE pal;
    FillPalette(pal);
    // One side at its limit and the other at 2 keeps the bitmaps small. Both rounds write the same
    // file, so the second also replaces an existing picture.
    for (auto [w, h] : {std::pair{kMaxPictureWidth, 2}, std::pair{2, kMaxPictureHeight}}) {
        BitmapPtr picture = MakePicture(w, h);
        ASSERT_EQ(WritePicture("big.pcx", picture.get(), pal), PictureWriteResult::Ok);
        BitmapPtr read = ReadPicture("big.pcx");
        ASSERT_TRUE(read);
        SamePixels(picture.get(), read.get());
    }
    BitmapPtr wider = MakePicture(kMaxPictureWidth + 1, 1);
    // One column over the limit has a result of its own, and is refused without leaving a file.
    EXPECT_EQ(WritePicture("wider.pcx", wider.get(), pal), PictureWriteResult::TooLarge);
    EXPECT_FALSE(fs::exists("wider.pcx"));
}

TEST_F(PictureFiles, AFailedWriteKeepsTheOldFile) {
    PALETTE pal;
    FillPalette(pal);
    BitmapPtr picture = MakePicture(16, 16);
    test::WriteFile("old.pcx", "old contents");
    // The directory stays writable, so putting a new file in the old one's place could succeed.
    // The writer must respect the read-only mark of the file itself.
    chmod("old.pcx", 0444);
    EXPECT_EQ(WritePicture("old.pcx", picture.get(), pal), PictureWriteResult::WriteFailed);
    EXPECT_EQ(test::ReadFile("old.pcx"), "old contents");
    EXPECT_EQ(WritePicture("missing/dir/p.png", picture.get(), pal), PictureWriteResult::WriteFailed);
    // Replacing a writable file keeps its permissions.
    test::WriteFile("kept.pcx", "x");
    // 0640 lets the owner read and write and the group read, a mode that a newly made file would
    // hardly get by chance.
    chmod("kept.pcx", 0640);
    ASSERT_EQ(WritePicture("kept.pcx", picture.get(), pal), PictureWriteResult::Ok);
    EXPECT_EQ(fs::status("kept.pcx").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(".")) left.push_back(e.path().filename().string());
    // Just old.pcx and kept.pcx may remain. Anything more would be left over from one of the
    // failed or finished writes.
    EXPECT_EQ(left.size(), 2u) << "a new file was left behind";
}

// A valid 8-bit PCX and PNG of a small picture, for the broken variants.
std::vector<uint8_t> GoodFile(const char* name) {
    PALETTE pal;
    FillPalette(pal);
    BitmapPtr picture = MakePicture(24, 10);
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(WritePicture(name, picture.get(), pal), PictureWriteResult::Ok);
    return test::ReadBytes(name);
}

// PCX stores its numbers with the low byte first. The buffer must reach at least to at + 1.
void Put16(std::vector<uint8_t>& b, size_t at, int v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32Be(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    // PNG stores the high byte first: 5000 is 0x1388 and becomes 00 00 13 88.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

TEST_F(PictureFiles, BrokenPicturesAreRefused) {
    const std::vector<uint8_t> pcx = GoodFile("good.pcx");
    const std::vector<uint8_t> png = GoodFile("good.png");
    // Both files are readable before any change, so a refusal below is due to the change made in
    // that case.
    ASSERT_TRUE(ReadPicture("good.pcx"));
    ASSERT_TRUE(ReadPicture("good.png"));
    struct Case {
        const char* what;
        const char* name;
        std::vector<uint8_t> bytes;
        const char* problem;  // as the second line of "Unable to load the bitmap"
    };
    std::vector<Case> cases;
    // The good bytes are copied before the change, so the cases do not build on one another.
    auto pcxWith = [&](auto change) { std::vector<uint8_t> b = pcx; change(b); return b; };
    auto pngWith = [&](auto change) { std::vector<uint8_t> b = png; change(b); return b; };
    cases.push_back({"empty", "e.pcx", {}, "not a PCX picture"});
    // A PCX header is 128 bytes long. Here nothing follows it.
    cases.push_back({"header only", "h.pcx", std::vector<uint8_t>(pcx.begin(), pcx.begin() + 128), "damaged"});
    // Ends 72 bytes into the pixel data, well before the 240 pixels of the picture are complete.
    cases.push_back({"cut in the data", "c.pcx", std::vector<uint8_t>(pcx.begin(), pcx.begin() + 200), "damaged"});
    // The 256 colours take the last 768 bytes of the file, so a loss of 100 falls within them.
    cases.push_back({"cut in the palette", "c2.pcx", std::vector<uint8_t>(pcx.begin(), pcx.end() - 100), "damaged"});
    // Byte 65 of the header is the number of planes and byte 3 the bits per pixel. The picture
    // must have 8 bits in one plane.
    cases.push_back({"24-bit", "t.pcx", pcxWith([](auto& b) { b[65] = 3; }), "not indexed: 8 bits in 3 planes"});
    cases.push_back({"4-bit", "f.pcx", pcxWith([](auto& b) { b[3] = 4; }), "not indexed: 4 bits in 1 plane"});
    cases.push_back({"not a PCX", "n.pcx", pcxWith([](auto& b) { b[0] = 'P'; }), "not a PCX picture"});
    // Bytes 10 and 11 hold the last row, counted from 0, so 400 claims 401 rows where there is
    // data for 10.
    cases.push_back({"more rows than data", "l.pcx", pcxWith([](auto& b) { Put16(b, 10, 400); }), "damaged"});
    // The last column and row of 65535 make 65536 each. The bytes per line at 66 are raised as
    // well, so that the size is what gets reported and not lines that are too short.
    cases.push_back({"a huge size", "u.pcx", pcxWith([](auto& b) { Put16(b, 8, 65535); Put16(b, 10, 65535); Put16(b, 66, 65535); }), "too large: 65536 x 65536 pixels"});
    // Lines of 10 bytes cannot hold the 24 pixels of a row.
    cases.push_back({"lines shorter than the width", "s.pcx", pcxWith([](auto& b) { Put16(b, 66, 10); }), "damaged"});
    // The width is last column - first column + 1, here 0 - 1 + 1 = 0.
    cases.push_back({"zero width", "z.pcx", pcxWith([](auto& b) { Put16(b, 8, 0); Put16(b, 4, 1); }), "damaged"});
    cases.push_back({"PNG cut short", "c.png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2), "damaged"});
    // 33 bytes are the signature of 8 and the header chunk of 25, so the file ends before any
    // palette or pixels.
    cases.push_back({"PNG header only", "h.png", std::vector<uint8_t>(png.begin(), png.begin() + 33), "damaged"});
    // Byte 25 is the colour type, and 2 means RGB. The chunk's checksum is not brought up to date,
    // so the expected text requires the problem to be named from the header's fields.
    cases.push_back({"PNG in colour", "rgb.png", pngWith([](auto& b) { b[25] = 2; }), "not indexed: RGB, 8 bits"});
    // The height is at byte 20 and the width at byte 16.
    cases.push_back({"PNG claims more rows", "l.png", pngWith([](auto& b) { Put32Be(b, 20, 5000); }), "damaged"});
    cases.push_back({"PNG of zero size", "z.png", pngWith([](auto& b) { Put32Be(b, 16, 0); }), "damaged"});
    // The size must be refused before memory is asked for, since the two sides multiply to 2^60
    // pixels.
    cases.push_back({"PNG of a huge size", "u.png", pngWith([](auto& b) { Put32Be(b, 16, 1u << 30); Put32Be(b, 20, 1u << 30); }), "too large: 1073741824 x 1073741824 pixels"});
    // The name decides which reader is used, and it does not fall back on the other one when the
    // contents do not match.
    cases.push_back({"a PCX named .png", "x.png", pcx, "not a PNG picture"});
    cases.push_back({"a PNG named .pcx", "x.pcx", png, "not a PCX picture"});
    for (const Case& c : cases) {
        test::WriteBytes(c.name, c.bytes);
        EXPECT_FALSE(ReadPicture(c.name)) << c.what;
        // The reader returns just a null picture. The reason comes from a separate call on the
        // same file.
        EXPECT_EQ(PictureProblem(c.name), c.problem) << c.what;
    }
    EXPECT_FALSE(ReadPicture("absent.pcx"));
    EXPECT_EQ(PictureProblem("absent.pcx"), "the file cannot be read");
    // A directory exists under that name but has no contents to read, and gives the same text as a
    // missing file.
    fs::create_directory("dir.pcx");
    EXPECT_FALSE(ReadPicture("dir.pcx"));
    EXPECT_EQ(PictureProblem("dir.pcx"), "the file cannot be read");
}

// A PCX of version 3 (no palette at the end) of a 3 x 2 picture with lines
// of 4 bytes, the given bytes after its header.
std::vector<uint8_t> ThreeByTwoPcx(std::initializer_list<uint8_t> data) {
    // The zeros also set the first column and row to 0.
    std::vector<uint8_t> b(128, 0);
    b[0] = 0x0A;
    b[1] = 3;
    b[2] = 1;
    b[3] = 8;
    // The header holds the last column and row, so 2 and 1 stand for a width of 3 and a height of
    // 2. With 4 bytes to a line, the fourth is padding.
    Put16(b, 8, 2);
    Put16(b, 10, 1);
    b[65] = 1;
    Put16(b, 66, 4);
    for (uint8_t v : data) b.push_back(v);
    return b;
}

// The picture `pcx` decodes to is 3 x 2 with the pixels `want`.
void ExpectThreeByTwo(const std::vector<uint8_t>& pcx, const int (&want)[2][3]) {
    // The bytes are decoded straight from memory, without a file.
    BitmapPtr p = DecodePcx(pcx);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->w, 3);
    ASSERT_EQ(p->h, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(getpixel(p.get(), x, y), want[y][x]) << x << "," << y;
}

// In 0xC6 the two high bits mark a run and the low six give its length, 6. The lines become 7 7 7
// 7 and 7 7 9 0, and the fourth byte of both is dropped.
TEST_F(PictureFiles, RunsMayCrossLinesAndPaddingIsDropped) {
    // 3 x 2 picture, lines of 4 bytes: one run of 6 fills the first line and
    // half the second, then two plain bytes; a version before 5 has no
    // palette at the end.
    ExpectThreeByTwo(ThreeByTwoPcx({0xC6, 7, 9, 0}), {{7, 7, 7}, {7, 7, 9}});
}

// 3 x 2 picture with lines of 4 bytes, every byte plain: each line ends in a
// pad byte of its own value, which no pixel may show, and the second line
// starts after the first line's pad.
TEST_F(PictureFiles, EachLineTakesItsBytesPerLineWithItsPad) {
    // Bytes below 0xC0 stand for themselves, so 0x3E and 0x3F are plain pad values and start no
    // run.
    ExpectThreeByTwo(ThreeByTwoPcx({1, 2, 3, 0x3E, 4, 5, 6, 0x3F}), {{1, 2, 3}, {4, 5, 6}});
}

// ---- C source -------------------------------------------------------------

std::string ExpectedSource(const std::vector<uint8_t>& bytes) {
    std::string s = "char data[] =\n{";
    // An item such as " 0xab," takes six characters and the closing zero, so it fits in eight.
    char item[8];
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Three blanks here and the one at the front of an item make the indent of four.
        if (i % 8 == 0) s += "\n   ";
        std::snprintf(item, sizeof item, " 0x%02x,", bytes[i]);
        s += item;
    }
    return s + "\n};\n";
}

TEST(CSource, EightBytesToALineFromTheBankStart) {
    std::vector<uint8_t> rom(0x2000);
    // The added i >> 8 makes the 256-byte pages differ, so a range taken from the wrong page is
    // noticed.
    for (size_t i = 0; i < rom.size(); ++i) rom[i] = static_cast<uint8_t>(i * 13 + (i >> 8));
    // The start is in bytes but the distance between sprites in bits: 64 bits are 8 bytes, and 256
    // sprites make 2048.
    std::span<const uint8_t> bytes = BankRomBytes(rom, 0x1000, 64, 256);
    ASSERT_EQ(bytes.size(), 2048u);
    // The result is a view into the ROM image and not a copy, so it is valid as long as the image
    // is neither resized nor freed.
    EXPECT_EQ(bytes.data(), rom.data() + 0x1000);
    const std::string text = CSourceText(bytes);
    EXPECT_EQ(text, ExpectedSource(std::vector<uint8_t>(rom.begin() + 0x1000, rom.begin() + 0x1800)));
    // 256 data lines between the opening and the closing one.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 256 + 1);
    EXPECT_EQ(text.substr(0, 22), "char data[] =\n{\n    0x");
}

TEST(CSource, TheLastLineMayBeShorter) {
    const std::vector<uint8_t> bytes = {0x00, 0x01, 0xab, 0xff, 0x10, 0x20, 0x30, 0x40, 0x5a, 0xa5};
    EXPECT_EQ(CSourceText(bytes),
              "char data[] =\n{\n"
              "    0x00, 0x01, 0xab, 0xff, 0x10, 0x20, 0x30, 0x40,\n"
              "    0x5a, 0xa5,\n"
              "};\n");
    // Without bytes the braces still come out, with no line between them.
    EXPECT_EQ(CSourceText({}), "char data[] =\n{\n};\n");
}

TEST(CSource, TheRangeIsCutToTheRomImage) {
    const std::vector<uint8_t> rom(0x1000, 0x55);
    // The numbers are 64 bits wide, so that the product of a huge count and a distance of 64 does
    // not overflow. A start of -16 with 4 * 8 = 32 bytes ends at 16, which leaves the first 16
    // bytes of the image.
    struct Case {
        int64_t start, charincrement, total;
        size_t from, size;
    } cases[] = {
        {0x0F00, 64, 256, 0x0F00, 0x100},            // reaches past the end
        {0x1000, 64, 1, 0x1000, 0},                  // starts at the end
        {0x7FFFFFFF, 64, 0x7FFFFFFF, 0x1000, 0},     // far past, no overflow
        {-16, 64, 4, 0, 16},                         // starts before the image
        {0, 4, 100, 0, 0},                           // less than a byte apart
        {0, 64, -5, 0, 0},
    };
    for (const Case& c : cases) {
        std::span<const uint8_t> bytes = BankRomBytes(rom, c.start, c.charincrement, c.total);
        EXPECT_EQ(bytes.size(), c.size) << c.start;
        // For an empty range just the size counts, as its data pointer may be anything.
        if (!bytes.empty()) {
            EXPECT_EQ(bytes.data(), rom.data() + c.from) << c.start;
        }
    }
}

// ---- Names and places -------------------------------------------------------

TEST(ExportPaths, ProposedNamesTakeSixLettersAndTheBankNumber) {
    // The bank index is raised by 1 and written with at least two digits, so 0 gives 01 and 99
    // gives 100. A shorter name is used whole.
    EXPECT_EQ(ProposedFileName(".", "abcdefgh", 0, ".PCX"), "./abcdef01.PCX");
    EXPECT_EQ(ProposedFileName(".", "abcdefgh", 11, ".c"), "./abcdef12.c");
    // A directory that already ends in a slash or backslash gets no second one, and an empty
    // directory gives the bare name.
    EXPECT_EQ(ProposedFileName("pics/", "sprtest", 2, ".PCX"), "pics/sprtes03.PCX");
    EXPECT_EQ(ProposedFileName("c:\\pics\\", "ab", 99, ".c"), "c:\\pics\\ab100.c");
    EXPECT_EQ(ProposedFileName("", "abc", 0, ".c"), "abc01.c");
}

TEST(ExportPaths, TheDirectoryOfAChosenFile) {
    // Both kinds of slash divide a path. A name without a directory gives ".", and a file in the
    // root keeps its "/", because an empty text would mean something else.
    const std::pair<const char*, const char*> cases[] = {
        {"./abc01.pcx", "."},   {"pics/a.pcx", "pics"}, {"/a.pcx", "/"},
        {"a.pcx", "."},         {"/x/y/z.c", "/x/y"},   {"d:\\pics\\a.pcx", "d:\\pics"},
        {"/home/u/pics/a.bmp", "/home/u/pics"},
    };
    for (auto [path, dir] : cases) EXPECT_EQ(DirectoryOf(path), dir) << path;
}

// ---- Snapshots --------------------------------------------------------------

class Snapshots : public test::TempDirTest {};

TEST_F(Snapshots, TheFirstMakesTheDirectoryForItsOwner) {
    BitmapPtr picture = MakePicture(32, 24);
    PALETTE pal;
    FillPalette(pal);
    std::string name;
    ASSERT_EQ(SaveSnapshot(picture.get(), pal, &name), SnapshotResult::Ok);
    EXPECT_EQ(name, "snapshot/snap0000.pcx");
    // The new directory is open to its owner alone.
    EXPECT_EQ(fs::status("snapshot").permissions() & fs::perms::all, fs::perms::owner_all);
    BitmapPtr read = ReadPicture(name);
    ASSERT_TRUE(read);
    SamePixels(picture.get(), read.get());
}

TEST_F(Snapshots, NumbersFillTheGapsFirst) {
    // The directory already exists here, which must not count as a failure.
    fs::create_directory("snapshot");
    test::WriteFile("snapshot/snap0000.pcx", "x");
    test::WriteFile("snapshot/snap0002.pcx", "x");
    BitmapPtr picture = MakePicture(8, 8);
    PALETTE pal;
    FillPalette(pal);
    std::string name;
    ASSERT_EQ(SaveSnapshot(picture.get(), pal, &name), SnapshotResult::Ok);
    // The lowest free number is taken, not the one after the highest. With 0, 1 and 2 in use, the
    // next is 3.
    EXPECT_EQ(name, "snapshot/snap0001.pcx");
    ASSERT_EQ(SaveSnapshot(picture.get(), pal, &name), SnapshotResult::Ok);
    EXPECT_EQ(name, "snapshot/snap0003.pcx");
    EXPECT_EQ(test::ReadFile("snapshot/snap0002.pcx"), "x");
    // A name taken by a file nobody may read is still taken.
    chmod("snapshot/snap0000.pcx", 0);
    fs::remove("snapshot/snap0001.pcx");
    EXPECT_EQ(NextSnapshotName(), "snapshot/snap0001.pcx");
}

TEST_F(Snapshots, AllNamesTakenWritesNothing) {
    fs::create_directory("snapshot");
    // Runs up to and including kLastSnapshot, so that no number is left.
    for (int i = 0; i <= kLastSnapshot; ++i) {
        FILE* f = std::fopen(SnapshotName(i).c_str(), "w");
        ASSERT_TRUE(f);
        // Closed at once, since thousands of open files would exceed what a process may hold.
        std::fclose(f);
    }
    BitmapPtr picture = MakePicture(8, 8);
    PALETTE pal;
    FillPalette(pal);
    // The name is not asked for here, as that argument may be left out.
    EXPECT_EQ(SaveSnapshot(picture.get(), pal), SnapshotResult::NoFreeName);
    // The last file is still empty, so it was not overwritten for want of a free number.
    EXPECT_EQ(fs::file_size("snapshot/snap9999.pcx"), 0u);
}

}  // namespace
