// The sprite transforms against their mappings on small hand-made sprites,
// Life, the clipboard, ApplySpriteOp's pointwise members and the Sprite menu.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "editor/commands.h"
#include "rom/bank_sprites.h"
#include "editor/edit_grid.h"
#include "editor/main_screen.h"
#include "editor/sprite_ops.h"
#include "editor/sprite_transforms.h"
#include "main_screen_fixture.h"
#include "model/editor_state.h"
#include "palette/palette_view.h"
#include "test_support.h"

namespace {

// Lies outside 17 to 52, the range of the digits and letters, so a background pixel cannot be
// mistaken for part of the sprite.
constexpr int kBackground = 99;  // RightColor in these tests, '#' in pictures

// A sprite drawn as rows separated by '/': '0'..'9' are colours 17..26,
// 'a'..'z' 27..52, '#' the background, '_' colour 0.
int ValueOf(char c) {
    if (c >= '0' && c <= '9') return 17 + (c - '0');
    if (c >= 'a' && c <= 'z') return 27 + (c - 'a');
    if (c == '_') return 0;
    // Any other character ends up here as well, so a mistyped picture turns into background
    // without a message.
    return kBackground;
}

char CharOf(int v) {
    if (v >= 17 && v <= 26) return static_cast<char>('0' + v - 17);
    if (v >= 27 && v <= 52) return static_cast<char>('a' + v - 27);
    if (v == 0) return '_';
    if (v == kBackground) return '#';
    // No picture contains '?', so a colour outside the set makes the comparison fail and shows
    // where it is.
    return '?';
}

std::vector<std::string> Rows(const std::string& picture) {
    // Starts with one row, because a '/' separates rows and does not end them: "012/345" is two
    // rows.
    std::vector<std::string> rows(1);
    for (char c : picture) {
        if (c == '/')
            rows.emplace_back();
        else
            rows.back() += c;
    }
    return rows;
}

BitmapPtr Make(const std::string& picture) {
    const auto rows = Rows(picture);
    // The width is taken from the first row, so the rows of a picture must be equally long.
    BitmapPtr bmp(create_bitmap_ex(8, static_cast<int>(rows[0].size()), static_cast<int>(rows.size())));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            putpixel(bmp.get(), static_cast<int>(x), static_cast<int>(y), ValueOf(rows[y][x]));
    return bmp;
}

std::string Picture(BITMAP* bmp) {
    std::string out;
    for (int y = 0; y < bmp->h; ++y) {
        if (y) out += '/';
        for (int x = 0; x < bmp->w; ++x) out += CharOf(getpixel(bmp, x, y));
    }
    return out;
}

using Transform = std::function<void(BITMAP*)>;

const Transform kFlipH = FlipSpriteHorizontal;
const Transform kFlipV = FlipSpriteVertical;
// The transforms that need a fill colour are wrapped, so that each one has the same signature and
// fits into the table below.
const Transform kRot90 = [](BITMAP* b) { RotateSprite90(b, kBackground); };
const Transform kRollL = [](BITMAP* b) { RollSpriteLeft(b, kBackground); };
const Transform kRollR = [](BITMAP* b) { RollSpriteRight(b, kBackground); };
const Transform kRollU = [](BITMAP* b) { RollSpriteUp(b, kBackground); };
const Transform kRollD = [](BITMAP* b) { RollSpriteDown(b, kBackground); };
const Transform kClear = [](BITMAP* b) { ClearSprite(b, kBackground); };

struct Case {
    const char* name;
    Transform transform;
    // How often the transform is applied in a row. This lets the table state that two flips, four
    // quarter turns or w rolls give back the start.
    int times;
    const char* before;
    const char* after;
};

TEST(SpriteTransforms, FollowTheirMappings) {
    // A quarter turn moves (x, y) to (w - 1 - y, x) and keeps the sprite's size. In the wide 3 x 2
    // case colour 0 goes to (2, 0) and 3 to (1, 0), giving "#30"; colours 2 and 5 would need a
    // third row and are lost. In the tall 2 x 3 case the last row would land at x = -1, and the
    // free row becomes background.
    const Case cases[] = {
        {"clear", kClear, 1, "012/345", "###/###"},
        {"flip horizontal", kFlipH, 1, "012/345", "210/543"},
        {"flip horizontal keeps colour 0", kFlipH, 1, "_12/3_5", "21_/5_3"},
        {"flip horizontal twice", kFlipH, 2, "0123/4567/89ab", "0123/4567/89ab"},
        {"flip vertical", kFlipV, 1, "012/345/678", "678/345/012"},
        {"flip vertical twice", kFlipV, 2, "01/23/45/67", "01/23/45/67"},
        {"flip of one pixel", kFlipH, 1, "7", "7"},
        {"rotate 90 clockwise", kRot90, 1, "012/345/678", "630/741/852"},
        {"rotate 90 four times", kRot90, 4, "0123/4567/89ab/cdef", "0123/4567/89ab/cdef"},
        {"rotate 90 wide sprite", kRot90, 1, "012/345", "#30/#41"},
        {"rotate 90 tall sprite", kRot90, 1, "01/23/45", "20/31/##"},
        {"roll left", kRollL, 1, "012/345", "120/453"},
        {"roll right", kRollR, 1, "012/345", "201/534"},
        {"roll up", kRollU, 1, "012/345/678", "345/678/012"},
        {"roll down", kRollD, 1, "012/345/678", "678/012/345"},
        {"w rolls left", kRollL, 4, "0123/4567", "0123/4567"},
        {"h rolls down", kRollD, 3, "01/23/45", "01/23/45"},
        {"roll left of a column", kRollL, 1, "0/1/2", "0/1/2"},
        {"roll right of a column", kRollR, 1, "0/1/2", "0/1/2"},
        {"roll up of a column", kRollU, 1, "0/1/2", "1/2/0"},
        {"roll down of a row", kRollD, 1, "012", "012"},
        {"roll keeps colour 0", kRollL, 1, "_12", "12_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapPtr bmp = Make(c.before);
        for (int i = 0; i < c.times; ++i) c.transform(bmp.get());
        EXPECT_EQ(Picture(bmp.get()), c.after);
    }
}

TEST(SpriteTransforms, OppositeRollsCancel) {
    const std::string start = "0123/4567/89ab";
    // A roll carries the pixels pushed out on one side back in on the other, so nothing is lost
    // and the opposite roll restores the picture exactly.
    for (auto [there, back] : {std::pair{kRollL, kRollR}, std::pair{kRollU, kRollD}}) {
        BitmapPtr bmp = Make(start);
        there(bmp.get());
        back(bmp.get());
        EXPECT_EQ(Picture(bmp.get()), start);
    }
}

TEST(SpriteTransforms, Rotate45OfOneColourLeavesATurnedSquareAndBackgroundCorners) {
    BitmapPtr bmp(create_bitmap_ex(8, 16, 16));
    clear_to_color(bmp.get(), 20);
    RotateSprite45(bmp.get(), kBackground);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int v = getpixel(bmp.get(), x, y);
            // No blended colours may appear, since these values are palette indices and a mean of
            // two would be an unrelated colour.
            ASSERT_TRUE(v == 20 || v == kBackground) << x << "," << y << ": " << v;
            // The turned square reaches 8 * sqrt(2) from the centre along the
            // axes: well inside that it is all colour, the corners lie outside.
            const double d = std::abs(x - 7.5) + std::abs(y - 7.5);
            // The limits 9.5 and 13 leave a margin on both sides of the edge at about 11.3, so
            // rounding of the pixels in between does not matter.
            if (d < 9.5) {
                EXPECT_EQ(v, 20) << x << "," << y;
            }
            if (d > 13) {
                EXPECT_EQ(v, kBackground) << x << "," << y;
            }
        }
    // At a corner d is 7.5 + 7.5 = 15, clearly outside the turned square.
    EXPECT_EQ(getpixel(bmp.get(), 0, 0), kBackground);
    EXPECT_EQ(getpixel(bmp.get(), 15, 0), kBackground);
    EXPECT_EQ(getpixel(bmp.get(), 0, 15), kBackground);
    EXPECT_EQ(getpixel(bmp.get(), 15, 15), kBackground);

    // Colour 0 is not drawn: only the background remains.
    clear_to_color(bmp.get(), 0);
    RotateSprite45(bmp.get(), kBackground);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(getpixel(bmp.get(), x, y), kBackground);
}

// A 16 x 16 field of colour 17 with the live cells given.
BitmapPtr Field(const std::vector<std::pair<int, int>>& live, int value = 18) {
    BitmapPtr bmp(create_bitmap_ex(8, 16, 16));
    // 17 is the first palette colour and counts as a dead cell; anything above it is alive.
    clear_to_color(bmp.get(), 17);
    for (auto [x, y] : live) putpixel(bmp.get(), x, y, value);
    return bmp;
}

std::vector<std::pair<int, int>> Live(BITMAP* bmp) {
    std::vector<std::pair<int, int>> out;
    // Cells come out row by row, so the expected lists must be sorted by y and then by x.
    for (int y = 0; y < bmp->h; ++y)
        for (int x = 0; x < bmp->w; ++x)
            if (getpixel(bmp, x, y) > 17) out.emplace_back(x, y);
    return out;
}

using Cells = std::vector<std::pair<int, int>>;

TEST(SpriteLife, BlinkerTurnsAndTurnsBack) {
    BitmapPtr bmp = Field({{7, 8}, {8, 8}, {9, 8}});
    // The second argument is the number of colours. With 2 of them the highest value is 17 + 2 - 1
    // = 18.
    ASSERT_TRUE(StepSpriteLife(bmp.get(), 2));
    EXPECT_EQ(Live(bmp.get()), (Cells{{8, 7}, {8, 8}, {8, 9}}));
    // The middle cell survived and the two others are new, yet they look the same, because 18 is
    // already the last colour.
    for (auto [x, y] : Live(bmp.get())) EXPECT_EQ(getpixel(bmp.get(), x, y), 18);
    ASSERT_TRUE(StepSpriteLife(bmp.get(), 2));
    EXPECT_EQ(Live(bmp.get()), (Cells{{7, 8}, {8, 8}, {9, 8}}));
}

TEST(SpriteLife, BlockClimbsToTheLastPaletteColour) {
    const Cells block = {{4, 4}, {5, 4}, {4, 5}, {5, 5}};
    BitmapPtr bmp = Field(block);
    for (int step = 1; step <= 20; ++step) {
        ASSERT_TRUE(StepSpriteLife(bmp.get(), 16));
        EXPECT_EQ(Live(bmp.get()), block);
        // A surviving cell goes up one colour each step and stops at 17 + 16 - 1 = 32, which it
        // reaches in step 14. The remaining steps show that it stays there.
        for (auto [x, y] : block) ASSERT_EQ(getpixel(bmp.get(), x, y), std::min(18 + step, 32)) << step;
    }
    BitmapPtr two = Field(block);
    for (int step = 0; step < 5; ++step) ASSERT_TRUE(StepSpriteLife(two.get(), 2));
    for (auto [x, y] : block) EXPECT_EQ(getpixel(two.get(), x, y), 18);
}

TEST(SpriteLife, CellsMeetAcrossTheEdges) {
    // A blinker cut by the left and right edges, and one cut by the top and
    // bottom edges: each turns about its middle cell on the edge.
    BitmapPtr across = Field({{15, 5}, {0, 5}, {1, 5}});
    ASSERT_TRUE(StepSpriteLife(across.get(), 2));
    EXPECT_EQ(Live(across.get()), (Cells{{0, 4}, {0, 5}, {0, 6}}));
    BitmapPtr down = Field({{5, 15}, {5, 0}, {5, 1}});
    ASSERT_TRUE(StepSpriteLife(down.get(), 2));
    EXPECT_EQ(Live(down.get()), (Cells{{4, 0}, {5, 0}, {6, 0}}));
    // Three cells in the corners are neighbours of the fourth corner.
    BitmapPtr corners = Field({{15, 0}, {0, 15}, {15, 15}});
    ASSERT_TRUE(StepSpriteLife(corners.get(), 2));
    EXPECT_EQ(getpixel(corners.get(), 0, 0), 18) << "born from three cells across both edges";
}

class SpriteOpsTest : public test::ScreenTest {
protected:
    void TearDown() override {
        // The clipboard, the counter and the edit sprite are globals that outlive a test, so they
        // are cleared before the screen is taken down.
        FreeSpriteClipboard();
        LifeGeneration = 0;
        EditorState.EditSprite.reset();
        test::ScreenTest::TearDown();
    }
};

TEST_F(SpriteOpsTest, LifeStepOnAnEmptySpriteStillCounts) {
    ResetEditSprite(16, 16);
    LifeGeneration = 41;
    EXPECT_EQ(LifeStep(), D_REDRAW);
    // The counter counts steps taken, not changes to the sprite.
    EXPECT_EQ(LifeGeneration, 42);
    EXPECT_EQ(Live(EditorState.EditSprite.get()), Cells{});
    EditorState.EditSprite.reset();
    EXPECT_EQ(LifeStep(), D_O_K);
    EXPECT_EQ(LifeGeneration, 42) << "no sprite, no step";
}

TEST_F(SpriteOpsTest, LifeUsesThePaletteViewsColourCount) {
    test::MakeFakeGame({{16, 16, 4, 4}});
    ASSERT_EQ(PaletteView.count, 16);
    clear_to_color(EditorState.EditSprite.get(), 17);
    // One below the last of 16 colours, so the first step reaches 32 and the second must stay
    // there. With another colour count the result would differ.
    for (auto [x, y] : Cells{{1, 1}, {2, 1}, {1, 2}, {2, 2}}) putpixel(EditorState.EditSprite.get(), x, y, 31);
    LifeStep();
    LifeStep();
    EXPECT_EQ(getpixel(EditorState.EditSprite.get(), 1, 1), 32);
}

TEST_F(SpriteOpsTest, PasteClipsToBothSizes) {
    ResetEditSprite(16, 16);
    // The command asks for a redraw even when there is nothing to paste.
    EXPECT_EQ(PasteSpriteCommand(), D_REDRAW);
    EXPECT_EQ(getpixel(EditorState.EditSprite.get(), 3, 3), 17) << "paste before any copy does nothing";

    BITMAP* big = EditorState.EditSprite.get();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) putpixel(big, x, y, 18 + (x + 2 * y) % 30);
    // Copying changes nothing on the screen, so no redraw is asked for.
    EXPECT_EQ(CopySpriteCommand(), D_O_K);
    ASSERT_NE(SpriteClipboard, nullptr);
    EXPECT_EQ(SpriteClipboard->w, 16);

    // A smaller sprite takes the clipboard's top-left part whole.
    ResetEditSprite(8, 8);
    PasteSprite();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(getpixel(EditorState.EditSprite.get(), x, y), 18 + (x + 2 * y) % 30);

    // A larger one changes only its top-left 16 x 16, and the clipboard stays.
    ResetEditSprite(32, 24);
    PasteSprite();
    BITMAP* large = EditorState.EditSprite.get();
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(getpixel(large, x, y), x < 16 && y < 16 ? 18 + (x + 2 * y) % 30 : 17) << x << "," << y;
    ASSERT_NE(SpriteClipboard, nullptr);
}

TEST_F(SpriteOpsTest, ClipboardSurvivesAGameChange) {
    test::MakeFakeGame({{8, 8, 4, 2}});
    FetchSprite(GameDriver, EditorState.CurrentBank, 2, EditorState.EditSprite.get());
    CopySprite();
    // Replaces the first game and its bitmaps. The paste can only work if the clipboard holds its
    // own pixels and does not refer to the old bank.
    test::MakeFakeGame({{8, 8, 4, 2}, {16, 16, 4, 4}});
    ResetEditSprite(8, 8);
    PasteSprite();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(getpixel(EditorState.EditSprite.get(), x, y), test::FakePixel({8, 8, 4, 2}, 2, x, y));
}

TEST_F(SpriteOpsTest, PointwiseMembersUseTheButtonColours) {
    BitmapPtr bmp = Make("000/011/011");
    EditorState.LeftColor = 30;
    EditorState.RightColor = 40;
    // In the pictures below 30 is 'd' (27 + 3) and 40 is 'n' (27 + 13).
    ApplySpriteOp(PlotLeft, bmp.get(), 0, 0);
    ApplySpriteOp(PlotRight, bmp.get(), 2, 0);
    EXPECT_EQ(getpixel(bmp.get(), 0, 0), 30);
    EXPECT_EQ(getpixel(bmp.get(), 2, 0), 40);
    // Fills the 2 x 2 block of colour 18. The pixel at (2, 0) touches it but had already been
    // plotted as 40.
    ApplySpriteOp(FillRight, bmp.get(), 1, 1);
    EXPECT_EQ(Picture(bmp.get()), Picture(Make("d0n/0nn/0nn").get()));
    ApplySpriteOp(FillLeft, bmp.get(), 0, 1);  // four-connected: (1, 0) stays
    EXPECT_EQ(Picture(bmp.get()), Picture(Make("d0n/dnn/dnn").get()));
    // Picks the colour that the right button drew, and the next pick does the reverse, so the two
    // button colours end up swapped.
    ApplySpriteOp(PickLeft, bmp.get(), 2, 2);
    EXPECT_EQ(EditorState.LeftColor, 40);
    ApplySpriteOp(PickRight, bmp.get(), 0, 2);
    EXPECT_EQ(EditorState.RightColor, 30);
    // Outside the sprite nothing happens.
    const std::string before = Picture(bmp.get());
    // The sprite is 3 x 3, so these are the first positions beyond each of its four sides.
    for (SpriteOp op : {PlotLeft, PlotRight, FillLeft, FillRight, PickLeft, PickRight})
        for (auto [x, y] : Cells{{-1, 0}, {0, -1}, {3, 0}, {0, 3}}) ApplySpriteOp(op, bmp.get(), x, y);
    EXPECT_EQ(Picture(bmp.get()), before);
    EXPECT_EQ(EditorState.LeftColor, 40);
    EXPECT_EQ(EditorState.RightColor, 30);
    // Relies on the order of the enum, in which Clear to RollRight is one unbroken run. A null
    // sprite must simply be passed over.
    for (int op = Clear; op <= RollRight; ++op) ApplySpriteOp(static_cast<SpriteOp>(op), nullptr, 0, 0);
}

TEST_F(SpriteOpsTest, SpriteMenuItemsTransformTheEditSpriteAndRedraw) {
    // The menu and the items below are addressed by position, so a change to the order of the menu
    // has to be followed here.
    const MENU* menu = MainMenuBar()[3].child;
    struct Item {
        int index;
        Transform expected;
    };
    const Item items[] = {
        {0, kClear},  {2, kFlipH}, {3, kFlipV}, {4, kRot90},
        {5, [](BITMAP* b) { RotateSprite45(b, kBackground); }},
        {7, kRollL},  {8, kRollD}, {9, kRollU}, {10, kRollR},
        {12, [](BITMAP* b) { StepSpriteLife(b, 2); }},
    };
    // The menu commands take no colour, so their background comes from the right button's colour.
    EditorState.RightColor = kBackground;
    for (const Item& item : items) {
        SCOPED_TRACE(menu[item.index].text);
        ResetEditSprite(5, 5);
        // The picture has no symmetry, so a menu item wired to the wrong flip or roll gives a
        // different result.
        BitmapPtr expected = Make("01200/34500/67800/00000/00012");
        blit(expected.get(), EditorState.EditSprite.get(), 0, 0, 0, 0, 5, 5);
        // The transform is called directly on a copy and then compared with what the menu item
        // makes of the same picture.
        item.expected(expected.get());
        EXPECT_EQ(menu[item.index].proc(), D_REDRAW);
        EXPECT_EQ(Picture(EditorState.EditSprite.get()), Picture(expected.get()));
    }
    // Of the items run above, just the Life step counts a generation, and it ran once.
    EXPECT_EQ(LifeGeneration, 1);
}

TEST_F(SpriteOpsTest, CounterIsPrintedAtTheTopRight) {
    test::MemoryScreen mem;
    LifeGeneration = 1234;
    ShowLifeGeneration();
    BitmapPtr expected(create_bitmap_ex(8, 320, 240));
    clear_to_color(expected.get(), 0);
    // Seven digits padded with zeros, then a space. At 8 pixels a character the text would end at
    // 261 + 64 = 325, so its last 5 columns fall off the 320-pixel screen.
    textout_ex(expected.get(), font, "0001234 ", 261, 4, 1, 3);
    EXPECT_TRUE(test::SameRegion(mem.bmp(), expected.get(), 240, 0, 80, 20));
    EXPECT_EQ(getpixel(mem.bmp(), 261, 4), 3) << "the background of the text";
}

TEST_F(SpriteOpsTest, F11ResetsAndF12StepsWithTheCounterShown) {
    test::MemoryScreen mem;
    DIALOG grid = {EditGrid, 6, 19, 84, 84, 1, 3, 0, 0, 95, 19, nullptr, nullptr, nullptr};
    // The key handler is given the grid through dp, which lets it redraw the grid after a step.
    DIALOG keys = {MainKeys, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, &grid, nullptr, nullptr};
    object_message(&keys, MSG_START, 0);
    object_message(&grid, MSG_START, 0);
    LifeGeneration = 77;
    BitmapPtr expected(create_bitmap_ex(8, 320, 240));
    // Draws the expected text on an empty bitmap and compares the 59 columns from 261 to the right
    // edge, 320.
    auto counter = [&](const char* text) {
        clear_to_color(expected.get(), 0);
        textout_ex(expected.get(), font, text, 261, 4, 1, 3);
        return test::SameRegion(mem.bmp(), expected.get(), 261, 0, 59, 12);
    };
    // Allegro passes the scan code in the high byte of the character, hence the shift by 8.
    EXPECT_EQ(object_message(&keys, MSG_XCHAR, KEY_F11 << 8), D_O_K);
    EXPECT_EQ(LifeGeneration, 0);
    EXPECT_TRUE(counter("0000000 "));
    // A blinker in the sprite: F12 steps it and the grid shows the result.
    for (int x = 7; x <= 9; ++x) putpixel(EditorState.EditSprite.get(), x, 8, 18);
    EXPECT_EQ(object_message(&keys, MSG_XCHAR, KEY_F12 << 8), D_O_K);
    EXPECT_EQ(LifeGeneration, 1);
    EXPECT_TRUE(counter("0000001 "));
    // The cells are 5 pixels wide and start 2 pixels inside the grid. The middle of cell (8, 7) is
    // at x = 6 + 2 + 40 + 2 = 50 and y = 19 + 2 + 35 + 2 = 58. It was born in this step, while (7,
    // 8) on the next line has died.
    EXPECT_EQ(getpixel(mem.bmp(), 6 + 2 + 8 * 5 + 2, 19 + 2 + 7 * 5 + 2), 18) << "the grid was redrawn";
    EXPECT_EQ(getpixel(mem.bmp(), 6 + 2 + 7 * 5 + 2, 19 + 2 + 8 * 5 + 2), 17);
    object_message(&grid, MSG_END, 0);
    object_message(&keys, MSG_END, 0);
}

}  // namespace

namespace {

TEST(SpriteMenus, EditMenuCopiesAndPastes) {
    // The two commands are compared by address and not run; what they do is tested above.
    const MENU* edit = MainMenuBar()[1].child;
    EXPECT_EQ(edit[0].proc, CopySpriteCommand);
    EXPECT_EQ(edit[1].proc, PasteSpriteCommand);
}

}  // namespace
