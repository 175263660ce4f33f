// The mouse pointer images and the switching between them (headless: no
// mouse driver, so only the choice of pointer is recorded).
#include <string>
#include <vector>

#include "model/editor_state.h"
#include "widgets/pointers.h"
#include "test_support.h"

namespace {

class PointersTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedMode_ = EditorState.DrawMode;
        CreatePointers();
    }
    void TearDown() override {
        DestroyPointers();
        EditorState.DrawMode = savedMode_;
    }
    int savedMode_ = Paint;
};

// One drawing step of a pointer image, as the image is described.
struct Step {
    enum Op { Line, Rect, Fill, Pixel } op;
    int x1, y1, x2, y2, color;
};

BITMAP* Reference(int w, int h, const std::vector<Step>& steps) {
    BITMAP* b = create_bitmap_ex(8, w, h);
    clear_to_color(b, 0);
    for (const Step& s : steps) {
        switch (s.op) {
        case Step::Line: line(b, s.x1, s.y1, s.x2, s.y2, s.color); break;
        case Step::Rect: rect(b, s.x1, s.y1, s.x2, s.y2, s.color); break;
        case Step::Fill: floodfill(b, s.x1, s.y1, s.color); break;
        case Step::Pixel: putpixel(b, s.x1, s.y1, s.color); break;
        }
    }
    return b;
}

void ExpectSameImage(BITMAP* actual, BITMAP* expected, const std::string& what) {
    ASSERT_NE(actual, nullptr) << what;
    ASSERT_EQ(actual->w, expected->w) << what;
    ASSERT_EQ(actual->h, expected->h) << what;
    for (int y = 0; y < expected->h; ++y)
        for (int x = 0; x < expected->w; ++x)
            ASSERT_EQ(getpixel(actual, x, y), getpixel(expected, x, y)) << what << " at " << x << "," << y;
}

int CountColor(BITMAP* b, int color) {
    int n = 0;
    for (int y = 0; y < b->h; ++y)
        for (int x = 0; x < b->w; ++x) n += getpixel(b, x, y) == color;
    return n;
}

TEST_F(PointersTest, SizesHotSpotsAndDepth) {
    struct Case {
        PointerKind kind;
        int w, h, hotX, hotY;
    };
    const Case cases[] = {
        {PointerKind::Arrow, 32, 32, 0, 0},   {PointerKind::Bucket, 32, 32, 1, 15},
        {PointerKind::Dropper, 32, 32, 2, 14}, {PointerKind::Busy, 40, 32, 17, 5},
        {PointerKind::Blank, 2, 2, 0, 0},
    };
    for (const Case& c : cases) {
        BITMAP* b = PointerBitmap(c.kind);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(bitmap_color_depth(b), 8);
        EXPECT_EQ(b->w, c.w);
        EXPECT_EQ(b->h, c.h);
        int x = -1, y = -1;
        PointerHotSpot(c.kind, x, y);
        EXPECT_EQ(x, c.hotX);
        EXPECT_EQ(y, c.hotY);
    }
}

TEST_F(PointersTest, ArrowFollowsItsDrawingSteps) {
    BITMAP* expected = Reference(32, 32, {
        {Step::Line, 0, 0, 4, 9, 9},   {Step::Line, 6, 7, 9, 10, 9},  {Step::Line, 0, 0, 9, 4, 11},
        {Step::Line, 7, 6, 10, 9, 11}, {Step::Rect, 2, 2, 3, 3, 10},  {Step::Rect, 3, 3, 5, 5, 10},
        {Step::Rect, 6, 4, 7, 5, 10},  {Step::Rect, 4, 6, 5, 7, 10},  {Step::Line, 8, 5, 9, 5, 10},
        {Step::Line, 5, 8, 5, 9, 10},  {Step::Line, 0, 0, 9, 9, 10},
    });
    ExpectSameImage(PointerBitmap(PointerKind::Arrow), expected, "arrow");
    destroy_bitmap(expected);

    BITMAP* arrow = PointerBitmap(PointerKind::Arrow);
    EXPECT_EQ(getpixel(arrow, 0, 0), 10);    // the last line covers the tip
    EXPECT_EQ(getpixel(arrow, 4, 9), 9);     // end of the left outline
    EXPECT_EQ(getpixel(arrow, 9, 4), 11);    // end of the upper edge
    EXPECT_EQ(getpixel(arrow, 10, 9), 11);
    EXPECT_EQ(getpixel(arrow, 9, 10), 9);
    EXPECT_EQ(getpixel(arrow, 9, 9), 10);
    EXPECT_EQ(getpixel(arrow, 11, 11), 0);
    EXPECT_EQ(getpixel(arrow, 31, 31), 0);
    // Nothing lies outside the 11 x 11 corner the steps reach.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (x > 10 || y > 10) {
                ASSERT_EQ(getpixel(arrow, x, y), 0) << x << "," << y;
            }
        }
    }
}

TEST_F(PointersTest, BucketFollowsItsDrawingSteps) {
    BITMAP* expected = Reference(32, 32, {
        {Step::Line, 0, 5, 0, 14, 9},   {Step::Line, 1, 4, 1, 15, 9},   {Step::Line, 1, 4, 3, 4, 9},
        {Step::Line, 3, 3, 6, 0, 10},   {Step::Line, 7, 0, 13, 6, 10},  {Step::Line, 13, 7, 9, 11, 10},
        {Step::Line, 8, 11, 2, 5, 10},  {Step::Fill, 8, 6, 0, 0, 11},   {Step::Line, 3, 5, 7, 1, 10},
        {Step::Pixel, 1, 15, 0, 0, 10},
    });
    ExpectSameImage(PointerBitmap(PointerKind::Bucket), expected, "bucket");
    destroy_bitmap(expected);

    BITMAP* bucket = PointerBitmap(PointerKind::Bucket);
    EXPECT_EQ(getpixel(bucket, 1, 15), 10);  // the hot spot's red drop
    EXPECT_EQ(getpixel(bucket, 0, 14), 9);
    EXPECT_EQ(getpixel(bucket, 8, 6), 11);   // the filled pail
    EXPECT_EQ(getpixel(bucket, 10, 6), 11);
    EXPECT_EQ(getpixel(bucket, 7, 0), 10);
    EXPECT_EQ(getpixel(bucket, 5, 3), 10);   // the handle over the fill
    // The fill stays inside the pail's outline.
    EXPECT_EQ(getpixel(bucket, 20, 20), 0);
    EXPECT_EQ(getpixel(bucket, 0, 0), 0);
    EXPECT_EQ(getpixel(bucket, 14, 14), 0);
    EXPECT_LT(CountColor(bucket, 11), 60);
}

TEST_F(PointersTest, DropperFollowsItsDrawingSteps) {
    BITMAP* expected = Reference(32, 32, {
        {Step::Line, 1, 0, 3, 0, 9},   {Step::Line, 0, 1, 0, 6, 9},    {Step::Line, 4, 1, 4, 6, 9},
        {Step::Line, 0, 6, 4, 6, 9},   {Step::Fill, 2, 2, 0, 0, 9},    {Step::Line, 1, 7, 1, 12, 10},
        {Step::Line, 3, 7, 3, 12, 10}, {Step::Line, 2, 13, 2, 14, 10}, {Step::Fill, 2, 8, 0, 0, 11},
    });
    ExpectSameImage(PointerBitmap(PointerKind::Dropper), expected, "dropper");
    destroy_bitmap(expected);

    BITMAP* dropper = PointerBitmap(PointerKind::Dropper);
    EXPECT_EQ(getpixel(dropper, 2, 2), 9);   // the black bulb, filled
    EXPECT_EQ(getpixel(dropper, 1, 5), 9);
    EXPECT_EQ(getpixel(dropper, 0, 0), 0);   // its rounded corner
    for (int y = 7; y <= 12; ++y) EXPECT_EQ(getpixel(dropper, 2, y), 11) << y;  // the glass tube
    EXPECT_EQ(getpixel(dropper, 2, 14), 10);  // the tip at the hot spot
    EXPECT_EQ(getpixel(dropper, 0, 8), 0);
    EXPECT_EQ(CountColor(dropper, 11), 6);
}

TEST_F(PointersTest, BusyPointerIsALetteredBox) {
    BITMAP* busy = PointerBitmap(PointerKind::Busy);
    ASSERT_NE(busy, nullptr);
    // The glyphs of "Wait" in the current font, as a mask.
    BITMAP* glyphs = create_bitmap_ex(8, 40, 32);
    clear_to_color(glyphs, 0);
    textout_ex(glyphs, font, "Wait", 0, 0, 1, -1);
    auto glyph = [&](int x, int y) { return x >= 0 && y >= 0 && getpixel(glyphs, x, y) == 1; };

    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 40; ++x) {
            int want;
            if (x > 34 || y > 11) want = 0;                             // transparent outside the box
            else if (x == 0 || y == 0 || x == 34 || y == 11) want = 1;  // the near-black frame
            else want = 11;                                             // cream inside
            if (glyph(x - 3, y - 3)) want = 9;                          // shadow lettering
            if (glyph(x - 2, y - 2)) want = 10;                         // red lettering on top
            ASSERT_EQ(getpixel(busy, x, y), want) << x << "," << y;
        }
    }
    EXPECT_GT(CountColor(busy, 10), 20);
    EXPECT_GT(CountColor(busy, 9), 5);
    destroy_bitmap(glyphs);
}

TEST_F(PointersTest, BlankPointerIsAllTransparent) {
    EXPECT_EQ(CountColor(PointerBitmap(PointerKind::Blank), 0), 4);
}

TEST_F(PointersTest, ModePointerFollowsDrawMode) {
    const struct {
        int mode;
        PointerKind kind;
        int hotX, hotY;
    } cases[] = {
        {Paint, PointerKind::Arrow, 0, 0},
        {FloodFill, PointerKind::Bucket, 1, 15},
        {Eyedrop, PointerKind::Dropper, 2, 14},
    };
    for (const auto& c : cases) {
        EditorState.DrawMode = c.mode;
        ShowBusyPointer();
        EXPECT_EQ(CurrentPointer(), PointerKind::Busy);
        ShowModePointer();
        EXPECT_EQ(CurrentPointer(), c.kind) << c.mode;
        int x = -1, y = -1;
        PointerHotSpot(CurrentPointer(), x, y);
        EXPECT_EQ(x, c.hotX);
        EXPECT_EQ(y, c.hotY);

        HidePointer();
        EXPECT_EQ(CurrentPointer(), PointerKind::Blank);
        ShowModePointer();
        EXPECT_EQ(CurrentPointer(), c.kind) << "after hiding, mode " << c.mode;
    }
}

TEST_F(PointersTest, SwitchingWorksWithoutPointerImages) {
    DestroyPointers();
    EXPECT_EQ(PointerBitmap(PointerKind::Arrow), nullptr);
    EditorState.DrawMode = Eyedrop;
    ShowBusyPointer();
    EXPECT_EQ(CurrentPointer(), PointerKind::Busy);
    HidePointer();
    ShowModePointer();
    EXPECT_EQ(CurrentPointer(), PointerKind::Dropper);
}

TEST_F(PointersTest, CreatingTwiceKeepsOneSetOfImages) {
    CreatePointers();
    BITMAP* arrow = PointerBitmap(PointerKind::Arrow);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(getpixel(arrow, 0, 0), 10);
}

// All five pointers side by side, four times enlarged, in the interface
// colours, for a person to look at.
TEST_F(PointersTest, SavesAPictureForInspection) {
    PALETTE pal;
    for (int i = 0; i < PAL_SIZE; ++i) pal[i] = desktop_palette[i];
    pal[0] = {20, 40, 50, 0};  // transparent shown as blue-grey
    pal[1] = {8, 8, 8, 0};
    pal[9] = {0, 0, 0, 0};
    pal[10] = {56, 16, 16, 0};
    pal[11] = {56, 56, 48, 0};
    set_palette(pal);
    BITMAP* sheet = create_bitmap_ex(8, 5 * 44 * 4, 32 * 4);
    clear_to_color(sheet, 0);
    int x = 0;
    for (PointerKind k : {PointerKind::Arrow, PointerKind::Bucket, PointerKind::Dropper,
                          PointerKind::Busy, PointerKind::Blank}) {
        BITMAP* b = PointerBitmap(k);
        stretch_blit(b, sheet, 0, 0, b->w, b->h, x, 0, b->w * 4, b->h * 4);
        x += 44 * 4;
    }
    test::SaveForInspection(sheet, "pointers");
    PALETTE check;
    get_palette(check);
    EXPECT_EQ(check[10].r, 56);
    destroy_bitmap(sheet);
}

}  // namespace
