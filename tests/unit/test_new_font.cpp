// The interface font: the table's shape, the Allegro font built from it and
// what it draws.
#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "new_font.h"
#include "test_support.h"

namespace {

struct FontDeleter {
    void operator()(FONT* f) const { DestroyNewFont(f); }
};
using FontPtr = std::unique_ptr<FONT, FontDeleter>;

struct BitmapDeleter {
    void operator()(BITMAP* b) const { destroy_bitmap(b); }
};
using BitmapPtr = std::unique_ptr<BITMAP, BitmapDeleter>;

constexpr int kInk = 15;
constexpr int kPaper = 3;

// The text of the given character codes in the library's current encoding.
std::string Encode(std::initializer_list<int> codes) {
    std::string text;
    for (int c : codes) {
        char buf[8] = {};
        int n = usetc(buf, c);
        text.append(buf, n);
    }
    return text;
}

bool TableBit(int code, int x, int y) {
    return NewFontGlyphs[code - kNewFontFirstChar][y] & (0x80 >> x);
}

// Expects the 8x8 cell at (cx, cy) to show `code` in ink on `paper`.
void ExpectGlyphAt(BITMAP* bmp, int cx, int cy, int code, int paper) {
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            int expected = TableBit(code, x, y) ? kInk : paper;
            ASSERT_EQ(getpixel(bmp, cx + x, cy + y), expected)
                << "code " << code << " pixel (" << x << "," << y << ")";
        }
    }
}

TEST(NewFont, TableHoldsEightRowsForEveryCodeFrom32To255) {
    static_assert(sizeof(NewFontGlyphs) == 224 * 8);
    static_assert(kNewFontFirstChar + kNewFontGlyphCount == 256);
    // Blank glyphs only where blank is meant: space and no-break space.
    for (int code = 32; code <= 255; ++code) {
        int ink = 0;
        for (int y = 0; y < 8; ++y) ink |= NewFontGlyphs[code - 32][y];
        EXPECT_EQ(ink == 0, code == 32 || code == 160) << "code " << code;
    }
}

TEST(NewFont, LettersAndDigitsKeepTheRightColumnClear) {
    auto check = [](int code) {
        for (int y = 0; y < 8; ++y) {
            EXPECT_FALSE(TableBit(code, 7, y)) << "code " << code << " row " << y;
        }
    };
    for (int c = '0'; c <= '9'; ++c) check(c);
    for (int c = 'A'; c <= 'Z'; ++c) check(c);
    for (int c = 'a'; c <= 'z'; ++c) check(c);
    for (int c = 192; c <= 255; ++c) check(c);
}

TEST(NewFont, AccentedLettersDifferFromTheirBaseAndFromEachOther) {
    // A cheap guard against a composition slip that would give two codes
    // the same picture.
    for (int a = 192; a <= 255; ++a) {
        for (int b = a + 1; b <= 255; ++b) {
            EXPECT_NE(0, std::memcmp(NewFontGlyphs[a - 32], NewFontGlyphs[b - 32], 8))
                << a << " and " << b;
        }
    }
}

TEST(NewFont, MeasuresEightByEight) {
    FontPtr f(CreateNewFont());
    ASSERT_TRUE(f);
    EXPECT_EQ(text_height(f.get()), 8);
    EXPECT_TRUE(is_mono_font(f.get()));
    for (int code = 32; code <= 255; ++code) {
        EXPECT_EQ(text_length(f.get(), Encode({code}).c_str()), 8) << "code " << code;
    }
    EXPECT_EQ(text_length(f.get(), Encode({'D', 'u', 'z', 200, 255}).c_str()), 40);
    EXPECT_EQ(text_length(f.get(), ""), 0);
}

TEST(NewFont, TextoutDrawsEveryGlyphAsTheTableSays) {
    FontPtr f(CreateNewFont());
    ASSERT_TRUE(f);
    // One line of all 224 glyphs, drawn with an opaque background.
    BitmapPtr bmp(create_bitmap(224 * 8, 8));
    ASSERT_TRUE(bmp);
    clear_to_color(bmp.get(), 9);
    std::string all;
    for (int code = 32; code <= 255; ++code) all += Encode({code});
    textout_ex(bmp.get(), f.get(), all.c_str(), 0, 0, kInk, kPaper);
    for (int code = 32; code <= 255; ++code) {
        ExpectGlyphAt(bmp.get(), (code - 32) * 8, 0, code, kPaper);
    }
}

TEST(NewFont, TransparentBackgroundLeavesTheClearPixels) {
    FontPtr f(CreateNewFont());
    ASSERT_TRUE(f);
    BitmapPtr bmp(create_bitmap(64, 16));
    ASSERT_TRUE(bmp);
    const int codes[] = {32, 'A', 'g', 126, 127, 160, 199, 255};
    int x = 3;  // off the byte grid on purpose
    for (int code : codes) {
        clear_to_color(bmp.get(), kPaper);
        textout_ex(bmp.get(), f.get(), Encode({code}).c_str(), x, 5, kInk, -1);
        ExpectGlyphAt(bmp.get(), x, 5, code, kPaper);
        // Nothing outside the cell is touched.
        for (int yy = 0; yy < 16; ++yy) {
            for (int xx = 0; xx < 64; ++xx) {
                if (yy < 5 || yy >= 13 || xx < 3 || xx >= 11) {
                    ASSERT_EQ(getpixel(bmp.get(), xx, yy), kPaper) << xx << "," << yy;
                }
            }
        }
    }
}

TEST(NewFont, ClipsAtTheBitmapEdges) {
    FontPtr f(CreateNewFont());
    ASSERT_TRUE(f);
    BitmapPtr bmp(create_bitmap(12, 12));
    ASSERT_TRUE(bmp);
    clear_to_color(bmp.get(), kPaper);
    std::string text = Encode({'W', 'M', 219});
    textout_ex(bmp.get(), f.get(), text.c_str(), -5, -3, kInk, 0);
    textout_ex(bmp.get(), f.get(), text.c_str(), 9, 10, kInk, 0);
    // The first glyph's visible part, (5..7, 3..7) of 'W', lands at (0..2, 0..4).
    for (int y = 3; y < 8; ++y) {
        for (int x = 5; x < 8; ++x) {
            EXPECT_EQ(getpixel(bmp.get(), x - 5, y - 3), TableBit('W', x, y) ? kInk : 0);
        }
    }
}

TEST(NewFont, CodesOutsideTheFontDrawTheNotFoundGlyph) {
    FontPtr f(CreateNewFont());
    ASSERT_TRUE(f);
    ASSERT_GE(allegro_404_char, 32);
    ASSERT_LE(allegro_404_char, 255);
    BitmapPtr bmp(create_bitmap(16, 8));
    ASSERT_TRUE(bmp);
    // Straight through the font's own methods, so codes the current text
    // encoding cannot carry are tried as well.
    for (int code : {0, 1, 9, 31, 256, 0x263A, 0x10FFFF, -1}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(f->vtable->char_length(f.get(), code), 8);
        clear_to_color(bmp.get(), 9);
        f->vtable->render_char(f.get(), code, kInk, kPaper, bmp.get(), 0, 0);
        ExpectGlyphAt(bmp.get(), 0, 0, allegro_404_char, kPaper);
    }
    // And control characters inside a string.
    std::string text = Encode({'a', 1, 31, 'b'});
    EXPECT_EQ(text_length(f.get(), text.c_str()), 32);
    BitmapPtr line(create_bitmap(32, 8));
    ASSERT_TRUE(line);
    textout_ex(line.get(), f.get(), text.c_str(), 0, 0, kInk, kPaper);
    ExpectGlyphAt(line.get(), 0, 0, 'a', kPaper);
    ExpectGlyphAt(line.get(), 8, 0, allegro_404_char, kPaper);
    ExpectGlyphAt(line.get(), 16, 0, allegro_404_char, kPaper);
    ExpectGlyphAt(line.get(), 24, 0, 'b', kPaper);
}

TEST(NewFont, DestroyFontFreesAFontOfOurs) {
    // Both ways of letting go free everything (the leak checker watches).
    destroy_font(CreateNewFont());
    DestroyNewFont(CreateNewFont());
    DestroyNewFont(nullptr);
}

TEST(NewFont, ServesAsTheCurrentFont) {
    FontPtr f(CreateNewFont());
    ASSERT_TRUE(f);
    FONT* old = font;
    font = f.get();
    BitmapPtr bmp(create_bitmap(16, 8));
    ASSERT_TRUE(bmp);
    textprintf_ex(bmp.get(), font, 0, 0, kInk, kPaper, "%d", 7);
    font = old;
    ExpectGlyphAt(bmp.get(), 0, 0, '7', kPaper);
}

// The whole font for a person to look at: 16 glyphs a row, 14 rows, each
// pixel 4x4, on a grey grid.
TEST(NewFont, Sheet) {
    FontPtr f(CreateNewFont());
    ASSERT_TRUE(f);
    constexpr int kScale = 4, kCell = 8 * kScale + 2;
    BitmapPtr small(create_bitmap(8, 8));
    BitmapPtr sheet(create_bitmap(16 * kCell + 2, 14 * kCell + 2));
    ASSERT_TRUE(small && sheet);
    clear_to_color(sheet.get(), 8);
    for (int code = 32; code <= 255; ++code) {
        int col = (code - 32) % 16, row = (code - 32) / 16;
        textout_ex(small.get(), f.get(), Encode({code}).c_str(), 0, 0, 15, 0);
        stretch_blit(small.get(), sheet.get(), 0, 0, 8, 8, 2 + col * kCell, 2 + row * kCell,
                     8 * kScale, 8 * kScale);
    }
    // The sheet carries its own palette: the headless library's is black.
    if (const char* dir = std::getenv("DUZUVA_TEST_OUTPUT"); dir && *dir) {
        std::filesystem::create_directories(dir);
        PALETTE pal = {};
        pal[8] = {24, 24, 28, 0};
        pal[15] = {63, 63, 63, 0};
        std::string path = (std::filesystem::path(dir) / "new_font_sheet.pcx").string();
        EXPECT_EQ(save_pcx(path.c_str(), sheet.get(), pal), 0);
    }
}

}  // namespace
