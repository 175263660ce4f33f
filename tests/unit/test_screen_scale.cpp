// The scaled presentation's arithmetic: the scale chosen for a desktop, the
// window-to-logical mapping at the window's edges, the changed rectangle and
// the nearest-neighbour enlargement.
#include <allegro.h>

#include "widgets/screen_scale.h"
#include "test_support.h"

namespace {

// A scale fits while both products leave space for the frame. On 2560x1440 a scale of 6 gives
// exactly 1440 rows, so 5 is expected; on 1280x1024 a scale of 4 gives exactly 1280 columns, so 3.
// The result stays within 1 to 8. In the last two rows 3 times 1000000000 and 4 times 600000000
// both pass the largest 32-bit int.
TEST(ChooseScaleTest, LargestWholeNumberThatFitsWithTheFrame) {
    const struct {
        int desktopW, desktopH, w, h, scale;
    } cases[] = {
        {1920, 1080, 320, 240, 4},  // 1280x960
        {3840, 2160, 320, 240, 8},  // 2560x1920, the largest scale
        {2560, 1440, 320, 240, 5},
        {1024, 768, 320, 240, 2},   // 960x720 leaves no room for the frame
        {1280, 1024, 320, 240, 3},
        {1920, 1080, 640, 480, 2},
        {1920, 1080, 1024, 768, 1},
        {800, 600, 1024, 768, 1},   // a desktop smaller than the mode
        {300, 200, 320, 240, 1},
        {0, 0, 320, 240, 1},        // desktop size unknown
        {1920, 1080, 1000000000, 240, 1},  // a width from the preferences that no scale can hold
        {1920, 1080, 320, 600000000, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseScale(c.desktopW, c.desktopH, c.w, c.h), c.scale)
            << c.w << "x" << c.h << " on " << c.desktopW << "x" << c.desktopH;
}

// A fixed scale from 1 to 8 stands without a check against the desktop: 8 is kept on 800x600
// although 320x240 then needs 2560x1920. The values 0, 9 and -1 fall outside that range and give
// the chosen scale, 4.
TEST(ResolveScaleTest, AFixedScaleStandsAndAnyOtherValueIsChosen) {
    EXPECT_EQ(ResolveScale(1, 1920, 1080, 320, 240), 1);
    EXPECT_EQ(ResolveScale(8, 800, 600, 320, 240), 8);
    EXPECT_EQ(ResolveScale(0, 1920, 1080, 320, 240), 4);
    EXPECT_EQ(ResolveScale(9, 1920, 1080, 320, 240), 4);
    EXPECT_EQ(ResolveScale(-1, 1920, 1080, 320, 240), 4);
}

// The position is divided by the scale and held to 0..size-1. At scale 3, 959 gives 319, while 960
// gives 320 and is pulled back to 319.
TEST(WindowToLogicalTest, EdgesOfTheWindow) {
    const struct {
        int pos, scale, size, logical;
    } cases[] = {
        {0, 3, 320, 0},     {2, 3, 320, 0},     {3, 3, 320, 1},
        {959, 3, 320, 319}, {960, 3, 320, 319}, {5000, 3, 320, 319},
        {-1, 3, 320, 0},    {-7, 3, 320, 0},    {1279, 4, 320, 319},
        {1276, 4, 320, 319}, {1275, 4, 320, 318}, {7, 1, 320, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowToLogical(c.pos, c.scale, c.size), c.logical)
            << c.pos << " at scale " << c.scale;
}

class ScaledBitmapsTest : public ::testing::Test {
protected:
    // Both bitmaps are filled alike because create_bitmap_ex leaves the pixels unset, and the
    // first comparison needs them equal.
    void SetUp() override {
        a_ = create_bitmap_ex(8, 40, 30);
        b_ = create_bitmap_ex(8, 40, 30);
        clear_to_color(a_, 3);
        clear_to_color(b_, 3);
    }
    void TearDown() override {
        destroy_bitmap(a_);
        destroy_bitmap(b_);
    }
    BITMAP* a_ = nullptr;
    BITMAP* b_ = nullptr;
};

TEST_F(ScaledBitmapsTest, ChangedRectHoldsEveryChangedPixel) {
    ScreenRect r;
    EXPECT_FALSE(FindChangedRect(a_, b_, r));
    putpixel(a_, 5, 7, 1);
    ASSERT_TRUE(FindChangedRect(a_, b_, r));
    EXPECT_EQ(r.x, 5); EXPECT_EQ(r.y, 7); EXPECT_EQ(r.w, 1); EXPECT_EQ(r.h, 1);
    // With (5, 7) still changed, the box covers columns 0 to 39 and rows 2 to 29: 40 by 28.
    putpixel(a_, 39, 2, 1);
    putpixel(a_, 0, 29, 1);
    ASSERT_TRUE(FindChangedRect(a_, b_, r));
    EXPECT_EQ(r.x, 0); EXPECT_EQ(r.y, 2); EXPECT_EQ(r.w, 40); EXPECT_EQ(r.h, 28);
    // A change to the middle of a row between changes at its ends.
    clear_to_color(a_, 3);
    // Row 9 differs at column 20 alone, inside the span 10 to 30 of row 4, so it must lower the
    // bottom edge without narrowing the width.
    putpixel(a_, 10, 4, 2);
    putpixel(a_, 30, 4, 2);
    putpixel(a_, 20, 9, 2);
    ASSERT_TRUE(FindChangedRect(a_, b_, r));
    EXPECT_EQ(r.x, 10); EXPECT_EQ(r.y, 4); EXPECT_EQ(r.w, 21); EXPECT_EQ(r.h, 6);
}

TEST_F(ScaledBitmapsTest, ScaleUpMakesBlocksOnlyInsideTheRect) {
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) putpixel(a_, x, y, (x * 7 + y * 13) & 255);
    for (int scale : {2, 3, 4, 5, 8}) {
        BITMAP* big = create_bitmap_ex(8, 40 * scale, 30 * scale);
        clear_to_color(big, 200);
        // Logical columns 3 to 22 and rows 4 to 13; at scale 2 that is columns 6 to 45 and rows 8
        // to 27 of the large bitmap. Pixels outside must keep the 200 they were filled with.
        const ScreenRect r{3, 4, 20, 10};
        ScaleUp(a_, big, scale, r);
        for (int y = 0; y < big->h; ++y)
            for (int x = 0; x < big->w; ++x) {
                const int lx = x / scale, ly = y / scale;
                const bool inside = lx >= r.x && lx < r.x + r.w && ly >= r.y && ly < r.y + r.h;
                ASSERT_EQ(getpixel(big, x, y), inside ? getpixel(a_, lx, ly) : 200)
                    << "scale " << scale << " at " << x << "," << y;
            }
        destroy_bitmap(big);
    }
}

TEST(ScreenScaleTest, HeadlessRunsUnscaled) {
    EXPECT_EQ(ScreenScale(), 1);
    PresentScreen();  // nothing to show, nothing to do
    // A mode that cannot be set must leave the scale at 1.
    EXPECT_FALSE(SetScaledMode(320, 240, 2));
    EXPECT_EQ(ScreenScale(), 1);
}

}  // namespace
