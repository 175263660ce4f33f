// Bevelled boxes, widget frames and dotted rectangles, pixel by pixel.
#include <string>
#include <vector>

#include "widgets/drawing.h"
#include "test_support.h"

namespace {

// Outside the colours 0 to 9 that a digit in a picture can name, so an untouched pixel cannot be
// mistaken for a drawn one.
constexpr int kBackground = 200;

// Owns its bitmap and frees it on leaving the scope, also when a failed ASSERT returns from the
// test early.
struct Canvas {
    Canvas(int w, int h) : bmp(create_bitmap_ex(8, w, h)) { clear_to_color(bmp, kBackground); }
    ~Canvas() { destroy_bitmap(bmp); }
    BITMAP* bmp;
};

// A picture as rows of characters: a digit is that colour, '.' the untouched
// background. Compared at (ox, oy); everything else must stay background.
void ExpectPicture(BITMAP* bmp, int ox, int oy, const std::vector<std::string>& rows,
                   const std::string& what) {
    // Walks the whole bitmap rather than the picture, so stray pixels outside the box are caught
    // too. The row index is checked before rows[py] is used, and rows may differ in length. A
    // failed ASSERT leaves only this helper, and the calling test goes on with its next case.
    for (int y = 0; y < bmp->h; ++y) {
        for (int x = 0; x < bmp->w; ++x) {
            int want = kBackground;
            int px = x - ox, py = y - oy;
            if (py >= 0 && py < static_cast<int>(rows.size()) && px >= 0 &&
                px < static_cast<int>(rows[py].size()) && rows[py][px] != '.')
                want = rows[py][px] - '0';
            ASSERT_EQ(getpixel(bmp, x, y), want) << what << " at (" << x << ", " << y << ")";
        }
    }
}

// Shared by the bevel and frame tests: the flag means raised for the first and pressed for the
// second, and only the frame test passes on the focus.
struct PictureCase {
    int w, h;
    bool flag;  // raised / pressed
    bool focused;
    std::vector<std::string> rows;
};

TEST(DrawBevelBox, SmallBoxesPixelExact) {
    // 4 is the light edge and 5 the dark one. Where a box is one pixel wide or high the edges
    // share pixels: the first keeps the top-left colour and the rest take the other, so a raised 3
    // x 1 box is 455.
    const std::vector<PictureCase> cases = {
        {1, 1, true, false, {"4"}},
        {1, 1, false, false, {"5"}},
        {2, 2, true, false, {"44", "45"}},
        {2, 2, false, false, {"55", "54"}},
        {3, 3, true, false, {"444", "4.5", "455"}},
        {3, 3, false, false, {"555", "5.4", "544"}},
        {5, 4, true, false, {"44444", "4...5", "4...5", "45555"}},
        {1, 3, true, false, {"4", "5", "5"}},
        {3, 1, true, false, {"455"}},
        {4, 2, false, false, {"5555", "5444"}},
    };
    for (const auto& c : cases) {
        // The box sits at (2, 1), and the extra 5 and 4 pixels leave three columns to its right
        // and three rows below, where overdrawing would show.
        Canvas canvas(c.w + 5, c.h + 4);
        DrawBevelBox(canvas.bmp, 2, 1, c.w, c.h, c.flag);
        ExpectPicture(canvas.bmp, 2, 1, c.rows,
                      std::to_string(c.w) + "x" + std::to_string(c.h) + (c.flag ? " raised" : " sunken"));
    }
}

// Larger boxes: the light (raised) or dark edge on the top row and left
// column, the other on the bottom row and right column except their first
// pixel, nothing inside and nothing outside.
TEST(DrawBevelBox, EdgesOfOddAndEvenSizes) {
    const int sizes[][2] = {{16, 9}, {7, 5}, {31, 2}, {2, 17}, {241, 101}, {50, 15}};
    for (const auto& s : sizes) {
        for (bool raised : {true, false}) {
            const int w = s[0], h = s[1], ox = 3, oy = 2;
            Canvas canvas(w + 7, h + 5);
            DrawBevelBox(canvas.bmp, ox, oy, w, h, raised);
            const int first = raised ? 4 : 5, second = raised ? 5 : 4;
            for (int y = 0; y < canvas.bmp->h; ++y) {
                for (int x = 0; x < canvas.bmp->w; ++x) {
                    const int px = x - ox, py = y - oy;
                    int want = kBackground;
                    if (px >= 0 && px < w && py >= 0 && py < h) {
                        // The top-right and bottom-left corners belong to the first colour: in a 7
                        // x 5 box, (6, 0) has it and (6, 1) already has the second. The two
                        // conditions would overlap only in boxes one pixel wide or high, and none
                        // are listed here.
                        if (py == 0 || px == 0) want = first;
                        if ((py == h - 1 && px >= 1) || (px == w - 1 && py >= 1)) want = second;
                    }
                    ASSERT_EQ(getpixel(canvas.bmp, x, y), want)
                        << w << "x" << h << " raised=" << raised << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(DrawBevelBox, EmptyBoxDrawsNothing) {
    Canvas canvas(8, 8);
    DrawBevelBox(canvas.bmp, 2, 2, 0, 5, true);
    DrawBevelBox(canvas.bmp, 2, 2, 5, 0, false);
    DrawBevelBox(canvas.bmp, 2, 2, -3, 4, true);
    // With no rows given, every pixel must still be background. This covers zero width, zero
    // height and a negative width.
    ExpectPicture(canvas.bmp, 0, 0, {}, "empty boxes");
}

TEST(DrawWidgetFrame, PixelExact) {
    // The outline is colour 1, with a bevel one pixel inside it that pressing turns from raised to
    // sunken. Focus puts 3 at the odd positions of the outline. A 2 x 2 frame has no room for a
    // bevel, and its last corner is 3 when focused because both its row and its column are odd
    // there.
    const std::vector<PictureCase> cases = {
        {1, 1, false, false, {"1"}},
        {1, 1, false, true, {"1"}},
        {2, 2, false, false, {"11", "11"}},
        {2, 2, true, true, {"11", "13"}},
        {3, 3, false, false, {"111", "141", "111"}},
        {3, 3, true, false, {"111", "151", "111"}},
        {3, 3, false, true, {"131", "343", "131"}},
        {4, 4, false, false, {"1111", "1441", "1451", "1111"}},
        {4, 4, true, false, {"1111", "1551", "1541", "1111"}},
        {6, 5, false, false, {"111111", "144441", "14..51", "145551", "111111"}},
        {6, 5, true, false, {"111111", "155551", "15..41", "154441", "111111"}},
        {6, 5, false, true, {"131311", "344443", "14..51", "345553", "131311"}},
        {7, 4, true, true, {"1313131", "3555553", "1544441", "1313131"}},
    };
    for (const auto& c : cases) {
        Canvas canvas(c.w, c.h);
        DrawWidgetFrame(canvas.bmp, c.w, c.h, c.flag, c.focused);
        ExpectPicture(canvas.bmp, 0, 0, c.rows,
                      std::to_string(c.w) + "x" + std::to_string(c.h) + " pressed=" +
                          std::to_string(c.flag) + " focused=" + std::to_string(c.focused));
    }
}

// A button-sized frame: the dots of the focused outline start at x = 0 on
// the top and bottom rows and at y = 0 on both columns, whatever the parity
// of the size.
TEST(DrawWidgetFrame, FocusDotsOnLargerSizes) {
    // The sizes mix even and odd widths and heights, because the parity decides whether the far
    // corners get a dot.
    const int sizes[][2] = {{80, 16}, {81, 17}, {100, 15}, {5, 40}};
    for (const auto& s : sizes) {
        const int w = s[0], h = s[1];
        Canvas canvas(w, h);
        DrawWidgetFrame(canvas.bmp, w, h, false, true);
        for (int x = 0; x < w; ++x) {
            // A corner is dotted when either its row or its column dots it.
            const bool onColumn = (x == 0 || x == w - 1);
            const int top = (x % 2 == 0 || onColumn) ? 1 : 3;
            // At 80 x 16 the bottom-right corner is (79, 15), odd both ways, so it shows 3; at 81
            // x 17 it is (80, 16) and shows 1. The top row needs no such test, since y = 0 is even
            // and dots both of its corners.
            const int bottom = (x % 2 == 0 || (onColumn && (h - 1) % 2 == 0)) ? 1 : 3;
            EXPECT_EQ(getpixel(canvas.bmp, x, 0), top) << w << "x" << h << " top x=" << x;
            EXPECT_EQ(getpixel(canvas.bmp, x, h - 1), bottom) << w << "x" << h << " bottom x=" << x;
        }
        // The corners were checked with the rows above, so only the pixels between them remain.
        for (int y = 1; y < h - 1; ++y) {
            const int want = (y % 2 == 0) ? 1 : 3;
            EXPECT_EQ(getpixel(canvas.bmp, 0, y), want) << w << "x" << h << " left y=" << y;
            EXPECT_EQ(getpixel(canvas.bmp, w - 1, y), want) << w << "x" << h << " right y=" << y;
        }
        EXPECT_EQ(getpixel(canvas.bmp, 1, 1), 4);
        EXPECT_EQ(getpixel(canvas.bmp, w - 2, h - 2), 5);
        EXPECT_EQ(getpixel(canvas.bmp, w / 2, h / 2), kBackground);
    }
}

TEST(DrawDottedRect, PhasesPixelExact) {
    struct Case {
        int x1, y1, x2, y2;
        std::vector<std::string> rows;
    };
    // Counted from the top-left corner, the top row and left column are dotted at even steps, the
    // bottom row and right column at odd ones. A pixel on two sides is drawn if either dots it, so
    // a single column comes out solid: the left side gives 0 and 2, the right side 1.
    const std::vector<Case> cases = {
        {0, 0, 0, 0, {"7"}},
        {0, 0, 1, 1, {"7.", ".7"}},
        {0, 0, 0, 2, {"7", "7", "7"}},
        {0, 0, 2, 0, {"777"}},
        {0, 0, 4, 4, {"7.7.7", "....7", "7....", "....7", "77.7."}},
        {0, 0, 5, 4, {"7.7.7.", ".....7", "7.....", ".....7", "77.7.7"}},
        {0, 0, 6, 3, {"7.7.7.7", "......7", "7......", ".7.7.77"}},
    };
    for (const auto& c : cases) {
        // The odd offset shows that the dots are counted from the rectangle's corner; counted from
        // the bitmap's origin, they would move by one here.
        for (int offset : {0, 3}) {
            Canvas canvas(c.x2 + 7, c.y2 + 7);
            DrawDottedRect(canvas.bmp, c.x1 + offset, c.y1 + offset, c.x2 + offset, c.y2 + offset, 7);
            ExpectPicture(canvas.bmp, offset, offset, c.rows,
                          "dotted to (" + std::to_string(c.x2) + ", " + std::to_string(c.y2) +
                              ") at offset " + std::to_string(offset));
        }
    }
}

TEST(DrawDottedRect, SwappedCornersDrawTheSameRectangle) {
    Canvas a(12, 10), b(12, 10);
    // The same rectangle from opposite corners. The dots must match too, so the counting has to
    // begin at the same corner whichever one is passed first.
    DrawDottedRect(a.bmp, 2, 1, 9, 8, 6);
    DrawDottedRect(b.bmp, 9, 8, 2, 1, 6);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(getpixel(a.bmp, x, y), getpixel(b.bmp, x, y)) << x << "," << y;
}

TEST(DrawDottedRect, ClipsAtTheBitmapEdges) {
    Canvas canvas(4, 4);
    // The sides lie at -3 and 10, beyond the 4 x 4 bitmap, so what is visible is only the inside
    // of the rectangle, which stays undrawn.
    DrawDottedRect(canvas.bmp, -3, -3, 10, 10, 5);  // must not write outside
    EXPECT_EQ(getpixel(canvas.bmp, 1, 1), kBackground);
}

}  // namespace
