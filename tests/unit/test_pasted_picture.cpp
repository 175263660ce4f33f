// Pictures as other programs put them on the clipboard: every PNG colour
// type and depth, interlaced or not, with opacities, and uncompressed BMP,
// each decoded to the part a paste keeps; headers that claim too much and
// data cut short or damaged are refused.
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/pasted_picture.h"
#include "export/picture_file.h"
#include "png_writer.h"
#include "test_support.h"

namespace {

using Rows = std::vector<std::vector<uint8_t>>;

// The colour and opacity of pixel (x, y) whatever the kind of picture.
Rgba8 At(const PastedPicture& p, int x, int y) {
    // Rows are packed without padding, so the stride is the kept width. An indexed picture has one
    // byte per pixel, a palette index; the other kind has four, in the order red, green, blue,
    // opacity.
    const size_t i = static_cast<size_t>(y) * p.width + x;
    if (p.indexed) return p.palette[p.pixels[i]];
    const uint8_t* q = &p.pixels[4 * i];
    return {q[0], q[1], q[2], q[3]};
}

// One PNG to write and the pixels expected back. The rows hold bytes as PNG packs them, high bits
// first: 0xA0 at 1 bit is 1, 0, 1, so white, black, white, and 0x01, 0x20 at 4 bits is 0, 1, 2.
// Samples of 16 bits are high byte first, so 0x80, 0x00 comes back as 128.
struct PngCase {
    const char* name;
    int depth, type;
    bool interlace;
    Rows rows;  // 3 x 2 pixels
    std::vector<png_color> palette;
    // Opacities of the palette entries from the first on. The list may be shorter than the
    // palette, and the remaining entries are opaque: {0, 128} over three colours leaves the third
    // at 255.
    std::vector<uint8_t> alphas;
    bool indexed;
    std::vector<Rgba8> want;  // row after row
};

TEST(PastedPicture, EveryKindOfPng) {
    const Rgba8 k{0, 0, 0, 255}, w{255, 255, 255, 255};
    const PngCase cases[] = {
        {"1-bit grey", 1, PNG_COLOR_TYPE_GRAY, false, {{0xA0}, {0x40}}, {}, {}, false, {w, k, w, k, w, k}},
        {"16-bit grey", 16, PNG_COLOR_TYPE_GRAY, false,
         {{0xFF, 0xFF, 0x80, 0x00, 0, 0}, {0, 0, 0x80, 0x00, 0xFF, 0xFF}}, {}, {}, false,
         {w, {128, 128, 128, 255}, k, k, {128, 128, 128, 255}, w}},
        {"8-bit RGB", 8, PNG_COLOR_TYPE_RGB, false,
         {{255, 0, 0, 0, 255, 0, 0, 0, 255}, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {}, {}, false,
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}}},
        {"16-bit RGBA", 16, PNG_COLOR_TYPE_RGB_ALPHA, false,
         {{0xFF, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0},
          std::vector<uint8_t>(24, 0xFF)},
         {}, {}, false, {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 0, 0}, w, w, w}},
        {"grey with opacity", 8, PNG_COLOR_TYPE_GRAY_ALPHA, false, {{9, 0, 9, 255, 0, 7}, {1, 1, 2, 2, 3, 3}}, {},
         {}, false, {{9, 9, 9, 0}, {9, 9, 9, 255}, {0, 0, 0, 7}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}}},
        {"4-bit palette with opacities", 4, PNG_COLOR_TYPE_PALETTE, false, {{0x01, 0x20}, {0x12, 0x00}},
         {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}, {0, 128}, true,
         {{10, 20, 30, 0}, {40, 50, 60, 128}, {70, 80, 90, 255}, {40, 50, 60, 128}, {70, 80, 90, 255},
          {10, 20, 30, 0}}},
        {"interlaced 8-bit palette", 8, PNG_COLOR_TYPE_PALETTE, true, {{2, 1, 0}, {0, 1, 2}},
         {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {}, true,
         {{3, 3, 3, 255}, {2, 2, 2, 255}, {1, 1, 1, 255}, {1, 1, 1, 255}, {2, 2, 2, 255}, {3, 3, 3, 255}}},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = test::WritePng(3, 2, c.depth, c.type, c.interlace, c.rows, c.palette, c.alphas);
        ASSERT_FALSE(bytes.empty());
        // The limit of 64 x 64 is larger than the picture, so nothing is cropped here.
        const auto picture = DecodePastedPng(bytes, 64, 64);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->indexed, c.indexed);
        ASSERT_EQ(picture->width, 3);
        ASSERT_EQ(picture->height, 2);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(At(*picture, i % 3, i / 3), c.want[i]) << "pixel " << i;
    }
}

TEST(PastedPicture, OnlyTheTopLeftIsKeptButEveryRowIsRead) {
    Rows rows(40, std::vector<uint8_t>(30));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 30; ++x) rows[y][x] = static_cast<uint8_t>(x + y);
    // Interlacing spreads the pixels of the top left corner over several passes through the data,
    // so the decoder cannot just stop after the first few rows.
    std::vector<uint8_t> bytes = test::WritePng(30, 40, 8, PNG_COLOR_TYPE_GRAY, true, rows);
    const auto picture = DecodePastedPng(bytes, 5, 4);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 5);
    ASSERT_EQ(picture->height, 4);
    // Each pixel holds x + y, so the last kept one must be 4 + 3 = 7. A wrong stride or offset
    // would give another value.
    EXPECT_EQ(At(*picture, 4, 3), (Rgba8{7, 7, 7, 255}));
    // Damage past the kept rows still refuses the picture.
    bytes[bytes.size() - 20] ^= 0xFF;
    // The last 12 bytes are the IEND chunk and the 4 before them the checksum of the image data,
    // so the flipped byte is at the very end of the compressed data.
    EXPECT_FALSE(DecodePastedPng(bytes, 5, 4));
}

TEST(PastedPicture, HeadersClaimingTooMuchAndDamagedDataAreRefused) {
    Rows rows(2, std::vector<uint8_t>(3, 1));
    const std::vector<uint8_t> good = test::WritePng(3, 2, 8, PNG_COLOR_TYPE_GRAY, false, rows);
    // 60000 x 60000 pixels claimed over a few bytes of data: refused by the
    // header, before a row is allocated.
    std::vector<uint8_t> huge = good;
    // 60000 as a big-endian 32-bit number, 0xEA60. Width sits at byte 16, after the 8-byte
    // signature and the chunk's length and type, and height at byte 20.
    const uint8_t side[4] = {0, 0, 0xEA, 0x60};
    std::copy(side, side + 4, huge.begin() + 16);
    std::copy(side, side + 4, huge.begin() + 20);
    // Dropping 16 bytes takes away the end chunk and the checksum of the image data.
    std::vector<uint8_t> cut(good.begin(), good.end() - 16);
    std::vector<uint8_t> crc = good;
    // The header's 13 bytes of fields start at 16, so its checksum starts at 29.
    crc[29] ^= 1;  // the header's checksum
    for (const auto& bytes : {huge, cut, crc, std::vector<uint8_t>{}, std::vector<uint8_t>(good.begin(), good.begin() + 8)})
        EXPECT_FALSE(DecodePastedPng(bytes, 64, 64));
    EXPECT_FALSE(DecodePastedPng(good, 0, 10)) << "nothing to keep";
}

class PastedBmpTest : public test::TempDirTest {};

TEST_F(PastedBmpTest, IndexedAndTrueColourBmps) {
    // A width of 7 makes each BMP row carry a padding byte, which must not reach the decoded
    // pixels: (6, 3) is looked up at 3 * 7 + 6 and holds 45.
    BitmapPtr indexed(create_bitmap_ex(8, 7, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) putpixel(indexed.get(), x, y, x * 7 + y);
    PALETTE palette;
    for (int i = 0; i < PAL_SIZE; ++i) palette[i] = RGB{static_cast<unsigned char>(i % 64), 5, 60, 0};
    ASSERT_EQ(save_bmp("indexed.bmp", indexed.get(), palette), 0);
    const auto a = DecodePastedBmp(test::ReadBytes("indexed.bmp"), 64, 64);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->indexed);
    ASSERT_EQ(a->width, 7);
    EXPECT_EQ(a->pixels[3 * 7 + 6], 6 * 7 + 3);
    // Allegro palette levels run from 0 to 63 and the file stores them widened to 8 bits, so 10,
    // 5, 60 come back as 40, 20, 243.
    EXPECT_EQ(a->palette[10], (Rgba8{40, 20, 243, 255}));

    BitmapPtr rgb(create_bitmap_ex(24, 4, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) putpixel(rgb.get(), x, y, makecol24(x * 60, y * 100, 7));
    ASSERT_EQ(save_bmp("rgb.bmp", rgb.get(), nullptr), 0);
    // BMP rows are stored from the bottom up, so the two kept rows are the last ones in the file.
    // The unequal red and blue of pixel (1, 1), 60 and 7, would reveal swapped channels.
    const auto b = DecodePastedBmp(test::ReadBytes("rgb.bmp"), 2, 2);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->indexed);
    ASSERT_EQ(b->width, 2);
    ASSERT_EQ(b->height, 2);
    EXPECT_EQ(At(*b, 1, 1), (Rgba8{60, 100, 7, 255}));
}

TEST_F(PastedBmpTest, ShortForeignOrCompressedBmpsAreRefused) {
    BitmapPtr indexed(create_bitmap_ex(8, 16, 16));
    clear_to_color(indexed.get(), 3);
    PALETTE palette{};
    ASSERT_EQ(save_bmp("good.bmp", indexed.get(), palette), 0);
    const std::vector<uint8_t> good = test::ReadBytes("good.bmp");
    // The untouched file has to decode first; otherwise the refusals below would prove nothing
    // about the changes made to it.
    ASSERT_TRUE(DecodePastedBmp(good, 16, 16));
    // Returns a copy of the good file with one 32-bit header field replaced, low byte first as BMP
    // stores it.
    auto with = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return b;
    };
    // The patched offsets are 10 for the start of the pixels, 18 for width, 22 for height and 30
    // for compression. A width of 1000 asks for 16000 bytes of pixels where the file has 256, and
    // a negative height means rows stored from the top down.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> bad = {
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"run-length compressed", with(30, 1)},
        {"60000 x 60000 claimed", with(22, 60000)},
        {"width past the data", with(18, 1000)},
        {"rows top to bottom", with(22, static_cast<uint32_t>(-16))},
        {"pixels past the end", with(10, static_cast<uint32_t>(good.size()))},
        {"not a BMP", std::vector<uint8_t>(60, 'B')},
    };
    for (const auto& [name, bytes] : bad) EXPECT_FALSE(DecodePastedBmp(bytes, 16, 16)) << name;
}

}  // namespace
