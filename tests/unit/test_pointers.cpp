// The mouse pointer images and the switching between them (headless: no
// mouse driver, so only the choice of pointer is recorded).
#include <string>
#include <vector>

#include "model/editor_state.h"
#include "widgets/pointers.h"
#include "test_support.h"

namespace {

// Compares the pointer images with drawings written as text, and checks which pointer the
// switching calls record as current. Before a test the fixture builds the images with
// CreatePointers, and afterwards it destroys them and puts back the draw mode, since EditorState
// is global and would carry a changed mode into other tests. Images are reached through
// PointerBitmap, hot spots through PointerHotSpot and the recorded choice through CurrentPointer.
// The last test saves an enlarged sheet of the images for viewing.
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

// A pointer image as a picture: one character a pixel, '.' transparent,
// 'k' black (9), 'r' dark red (10), 'c' cream (11), 't' near black (1).
// Everything right of or below the picture is transparent.
std::vector<std::string> PictureOf(BITMAP* b, int w, int h) {
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            switch (getpixel(b, x, y)) {
                case 0: row += '.'; break;
                case 9: row += 'k'; break;
                case 10: row += 'r'; break;
                case 11: row += 'c'; break;
                case 1: row += 't'; break;
                // A colour outside the five becomes '?', which no picture contains, so a stray
                // pixel fails the comparison. Allegro's getpixel gives -1 outside a bitmap, so an
                // image smaller than its picture fails here too.
                default: row += '?'; break;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// The width comes from the first row, so a picture must have at least one row and all its rows
// must be equally long. The drawn part is compared as text, then the rest must be 0: the 11 by 11
// arrow in its 32 by 32 image leaves 1024 - 121 = 903 such pixels.
void ExpectPicture(PointerKind kind, const std::vector<std::string>& picture) {
    BITMAP* b = PointerBitmap(kind);
    // A failed ASSERT returns from this helper, which keeps the null pointer from being used
    // below; the calling test goes on.
    ASSERT_NE(b, nullptr);
    const int w = static_cast<int>(picture[0].size()), h = static_cast<int>(picture.size());
    EXPECT_EQ(PictureOf(b, w, h), picture);
    for (int y = 0; y < b->h; ++y) {
        for (int x = 0; x < b->w; ++x) {
            if (x >= w || y >= h) {
                ASSERT_EQ(getpixel(b, x, y), 0) << x << "," << y;
            }
        }
    }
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
        // Starting at -1 catches a call that writes nothing, even where the expected hot spot is
        // 0,0.
        int x = -1, y = -1;
        PointerHotSpot(c.kind, x, y);
        EXPECT_EQ(x, c.hotX);
        EXPECT_EQ(y, c.hotY);
    }
}

TEST_F(PointersTest, ArrowIsItsPicture) {
    ExpectPicture(PointerKind::Arrow, {
        "rc.........",
        "krcc.......",
        ".krrcc.....",
        ".krrrrcc...",
        "..krrrrrcc.",
        "..krrrrrrr.",
        "...krrrc...",
        "...krrkrc..",
        "....kr.krc.",
        "....kr..krc",
        ".........k.",
    });
}

// The hot spot 1,15 is the single red pixel in the last row, the tip of the pour.
TEST_F(PointersTest, BucketIsItsPicture) {
    ExpectPicture(PointerKind::Bucket, {
        "......rr......",
        ".....rcrr.....",
        "....rcrccr....",
        "...rcrccccr...",
        ".kkkrccccccr..",
        "kkrrccccccccr.",
        "kk.rcccccccccr",
        "kk..rccccccccr",
        "kk...rccccccr.",
        "kk....rccccr..",
        "kk.....rccr...",
        "kk......rr....",
        "kk............",
        "kk............",
        "kk............",
        ".r............",
    });
}

// The hot spot 2,14 is the lowest red pixel, in the fifteenth row.
TEST_F(PointersTest, DropperIsItsPicture) {
    ExpectPicture(PointerKind::Dropper, {
        ".kkk.",
        "kkkkk",
        "kkkkk",
        "kkkkk",
        "kkkkk",
        "kkkkk",
        "kkkkk",
        ".rcr.",
        ".rcr.",
        ".rcr.",
        ".rcr.",
        ".rcr.",
        ".rcr.",
        "..r..",
        "..r..",
    });
}

TEST_F(PointersTest, BusyPointerIsALetteredBox) {
    BITMAP* busy = PointerBitmap(PointerKind::Busy);
    ASSERT_NE(busy, nullptr);
    // The glyphs of "Wait" in the current font, as a mask.
    BITMAP* glyphs = create_bitmap_ex(8, 40, 32);
    clear_to_color(glyphs, 0);
    // Background -1 makes Allegro leave the pixels between the strokes alone, so the mask holds 1
    // on the letters and 0 elsewhere. Taking the shapes from the font in use avoids a fixed
    // picture of the text.
    textout_ex(glyphs, font, "Wait", 0, 0, 1, -1);
    auto glyph = [&](int x, int y) { return x >= 0 && y >= 0 && getpixel(glyphs, x, y) == 1; };

    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 40; ++x) {
            int want;
            // The box covers x 0 to 34 and y 0 to 11, 35 by 12 pixels of the 40 by 32 image.
            if (x > 34 || y > 11) want = 0;                             // transparent outside the box
            else if (x == 0 || y == 0 || x == 34 || y == 11) want = 1;  // the near-black frame
            else want = 11;                                             // cream inside
            // The order of these two tests matters: red is set last and wins where it meets the
            // shadow. A glyph pixel at 0,0 gives shadow at 3,3 and red at 2,2.
            if (glyph(x - 3, y - 3)) want = 9;                          // shadow lettering
            if (glyph(x - 2, y - 2)) want = 10;                         // red lettering on top
            ASSERT_EQ(getpixel(busy, x, y), want) << x << "," << y;
        }
    }
    // The loop would also accept a box without letters if the mask came out empty; these counts
    // demand visible lettering.
    EXPECT_GT(CountColor(busy, 10), 20);
    EXPECT_GT(CountColor(busy, 9), 5);
    destroy_bitmap(glyphs);
}

TEST_F(PointersTest, BlankPointerIsAllTransparent) {
    // The blank image is 2 by 2, so four transparent pixels are all of it.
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
        // Going through the busy pointer first means the expected kind can't be left over from the
        // previous case.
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
    // TearDown destroys the images again after this, so DestroyPointers must accept a second call.
    // The recorded choice has to work with no bitmaps at all.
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
    // SetUp has already created the set, so this is the second call. The arrow fetched afterwards
    // must still be a live image with its red corner.
    CreatePointers();
    BITMAP* arrow = PointerBitmap(PointerKind::Arrow);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(getpixel(arrow, 0, 0), 10);
}

// All five pointers side by side, four times enlarged, in the interface
// colours, for a person to look at.
TEST_F(PointersTest, SavesAPictureForInspection) {
    PALETTE pal;
    // Copying the entries lets the colours below be changed without touching the shared
    // desktop_palette. Allegro's palette components run from 0 to 63.
    for (int i = 0; i < PAL_SIZE; ++i) pal[i] = desktop_palette[i];
    pal[0] = {20, 40, 50, 0};  // transparent shown as blue-grey
    pal[1] = {8, 8, 8, 0};
    pal[9] = {0, 0, 0, 0};
    pal[10] = {56, 16, 16, 0};
    pal[11] = {56, 56, 48, 0};
    set_palette(pal);
    // A cell is 44 pixels wide before enlarging, 4 more than the widest pointer, so neighbours
    // don't touch. The sheet is 880 by 128.
    BITMAP* sheet = create_bitmap_ex(8, 5 * 44 * 4, 32 * 4);
    clear_to_color(sheet, 0);
    int x = 0;
    for (PointerKind k : {PointerKind::Arrow, PointerKind::Bucket, PointerKind::Dropper,
                          PointerKind::Busy, PointerKind::Blank}) {
        BITMAP* b = PointerBitmap(k);
        // stretch_blit copies colour 0 as well, so transparent parts show in the blue-grey set
        // above.
        stretch_blit(b, sheet, 0, 0, b->w, b->h, x, 0, b->w * 4, b->h * 4);
        x += 44 * 4;
    }
    test::SaveForInspection(sheet, "pointers");
    PALETTE check;
    get_palette(check);
    // Saving the sheet must leave the chosen palette in force.
    EXPECT_EQ(check[10].r, 56);
    destroy_bitmap(sheet);
}

}  // namespace
