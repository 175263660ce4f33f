// The edit grid: cell maps, grid lines, drawing through the maps, the click
// loop with a scripted mouse, the drawing modes and the grid's keys.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editor/edit_grid.h"
#include "editor/sprite_ops.h"
#include "main_screen_fixture.h"
#include "mouse_path.h"
#include "model/editor_state.h"
#include "widgets/drawing.h"
#include "widgets/pointers.h"
#include "test_support.h"

namespace {

// Set off from the screen's corner, so that mixing up screen and widget coordinates shows in the
// tests.
constexpr int kGridX = 6, kGridY = 19;

class EditGridTest : public test::ScreenTest {
protected:
    void SetUp() override {
        test::ScreenTest::SetUp();
        // Colour 1 draws the grid lines and 3 is the background; 95 and 19 place the preview. The
        // dialog holds the address of the sprite's owner rather than the bitmap, so a sprite
        // replaced by ResetEditSprite is seen without touching the dialog.
        grid_ = DIALOG{EditGrid, kGridX, kGridY, 84, 84, 1, 3, 0, 0, 95, 19,
                       &EditorState.EditSprite, reinterpret_cast<void*>(GridClicked), nullptr};
        object_message(&grid_, MSG_START, 0);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the grid gets its end message while the sprite and the base
        // fixture's screen still exist.
        object_message(&grid_, MSG_END, 0);
        EditorState.EditSprite.reset();
        test::ScreenTest::TearDown();
    }
    void Draw() { object_message(&grid_, MSG_DRAW, 0); }
    // The screen position of the middle of the block of sprite pixel (x, y)
    // for blocks bw by bh.
    static test::MousePath::Point Cell(int x, int y, int bw, int bh, int b) {
        // The 2 skips the frame. Pixel (2, 3) in blocks of 5 by 5 gives 6 + 2 + 10 + 2 = 20 across
        // and 19 + 2 + 15 + 2 = 38 down; b is the button mask, 1 for left and 2 for right.
        return {kGridX + 2 + x * bw + bw / 2, kGridY + 2 + y * bh + bh / 2, b};
    }
    void Click(std::vector<test::MousePath::Point> path) {
        // The scripted mouse has to exist for the whole message, since the grid follows the mouse
        // inside it. The message itself carries the buttons of the first step.
        test::MousePath mouse(path);
        object_message(&grid_, MSG_CLICK, path.empty() ? 0 : path[0].b);
    }
    int Key(int code) { return object_message(&grid_, MSG_CHAR, code); }
    BITMAP* Sprite() { return EditorState.EditSprite.get(); }
    test::MemoryScreen mem_;
    DIALOG grid_{};
};

TEST_F(EditGridTest, CellMapsFollowTheSpriteSize) {
    struct MapCase {
        int w, h;
        std::vector<int> columnsStart;  // the first entries of the column map
        std::vector<int> rowsStart;
    };
    // The 84 pixels less a frame of 2 on each side leave 80 inner ones, and inner pixel i shows
    // sprite column i * w / 80, rounded down. For 32 columns a block is 2.5 pixels, so widths
    // alternate: i = 2 gives 0, i = 3 gives 1, i = 5 gives 2 and i = 8 gives 3.
    const MapCase cases[] = {
        {16, 16, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2}, {0, 0, 0, 0, 0, 1}},
        {8, 8, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {32, 32, {0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 4}, {0, 0, 0, 1, 1, 2, 2, 2, 3, 3}},
        {16, 8, {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        ResetEditSprite(c.w, c.h);
        Draw();
        const EditGridState* state = GridState(&grid_);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->mappedWidth, c.w);
        EXPECT_EQ(state->mappedHeight, c.h);
        ASSERT_EQ(state->columnMap.size(), 84u);
        for (size_t i = 0; i < c.columnsStart.size(); ++i) EXPECT_EQ(state->columnMap[i], c.columnsStart[i]) << i;
        for (size_t j = 0; j < c.rowsStart.size(); ++j) EXPECT_EQ(state->rowMap[j], c.rowsStart[j]) << j;
        // 79 is the last inner pixel and must reach the last column or row, although the map has
        // 84 entries.
        EXPECT_EQ(state->columnMap[79], c.w - 1);
        EXPECT_EQ(state->rowMap[79], c.h - 1);
        // Every sprite column shows in at least one inner column.
        for (int x = 0; x < c.w; ++x)
            EXPECT_NE(std::find(state->columnMap.begin(), state->columnMap.begin() + 80, x),
                      state->columnMap.begin() + 80);
    }
}

TEST_F(EditGridTest, MapsAreRebuiltOnlyWhenTheSizeChanges) {
    ResetEditSprite(16, 16);
    Draw();
    EditGridState* state = GridState(&grid_);
    state->columnMap[5] = 9;  // a mark that a rebuild would wipe out
    Draw();
    EXPECT_EQ(state->columnMap[5], 9);
    ResetEditSprite(16, 16);  // a new bitmap of the same size
    Draw();
    EXPECT_EQ(state->columnMap[5], 9);
    // Blocks are now 10 pixels wide, so entry 5 goes to 0. With the old width a rebuild would have
    // given 1, so this shows both that the mark is gone and that the new width is used.
    ResetEditSprite(8, 16);
    Draw();
    EXPECT_EQ(state->columnMap[5], 0);
    EXPECT_EQ(state->columnMap[10], 1);
}

TEST_F(EditGridTest, GridLinesCoverTheFirstPixelOfEachBlock) {
    ResetEditSprite(16, 16);
    clear_to_color(Sprite(), 20);
    Draw();
    BITMAP* s = mem_.bmp();
    // 16 pixels over 80 make blocks of 5, so lines fall on 0, 5, 10 and so on. The fixed offset of
    // 2 lies inside the first block, away from the lines that run the other way.
    for (int i = 0; i < 80; ++i) {
        const bool line = i % 5 == 0;
        // Along a row in the middle of the first block row, and down a column.
        EXPECT_EQ(getpixel(s, kGridX + 2 + i, kGridY + 2 + 2), line ? 1 : 20) << i;
        EXPECT_EQ(getpixel(s, kGridX + 2 + 2, kGridY + 2 + i), line ? 1 : 20) << i;
    }
    // A key code has the scan code in its high byte and the character in its low byte; a zero
    // character is how Alt combinations arrive. No Draw follows, so the key has to redraw the grid
    // itself.
    EXPECT_EQ(Key(KEY_G << 8), D_USED_CHAR);  // Alt+G: off
    for (int i = 0; i < 80; ++i) ASSERT_EQ(getpixel(s, kGridX + 2 + i, kGridY + 2 + 2), 20) << i;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(getpixel(Sprite(), x, y), 20) << "lines never touch the sprite";
    EXPECT_EQ(Key(KEY_G << 8), D_USED_CHAR);  // and on again
    EXPECT_EQ(getpixel(s, kGridX + 2 + 5, kGridY + 2 + 2), 1);
}

TEST_F(EditGridTest, DrawShowsEveryPixelThroughTheMapsAndThePreview) {
    ResetEditSprite(32, 32);
    // Colours run from 17 to 66 and so can't be mistaken for a grid line, which is colour 1. The
    // different weights of x and y make swapped axes show.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) putpixel(Sprite(), x, y, 17 + (x * 3 + y) % 50);
    Draw();
    const EditGridState* state = GridState(&grid_);
    BITMAP* s = mem_.bmp();
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            // A line belongs wherever the map moves on to a new sprite pixel, and at the very
            // first column and row. Taking it from the maps copes with the uneven blocks of a
            // 32-pixel sprite.
            const bool line = (x == 0 || state->columnMap[x] != state->columnMap[x - 1]) ||
                              (y == 0 || state->rowMap[y] != state->rowMap[y - 1]);
            const int want = line ? 1 : 17 + (state->columnMap[x] * 3 + state->rowMap[y]) % 50;
            ASSERT_EQ(getpixel(s, kGridX + 2 + x, kGridY + 2 + y), want) << x << "," << y;
        }
    // The preview shows the sprite at its own size and without lines, one pixel inside the bevel
    // that starts at (95, 19).
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(getpixel(s, 96 + x, 20 + y), 17 + (x * 3 + y) % 50);
    // The preview's sunken bevel: dark top edge, light bottom edge.
    EXPECT_EQ(getpixel(s, 95, 19), 5);
    EXPECT_EQ(getpixel(s, 96 + 32, 20 + 32), 4);
}

TEST_F(EditGridTest, FrameShowsTheHighlight) {
    ResetEditSprite(16, 16);
    BitmapPtr plain(create_bitmap_ex(8, 84, 84)), lit(create_bitmap_ex(8, 84, 84));
    clear_to_color(plain.get(), 3);
    clear_to_color(lit.get(), 3);
    DrawWidgetFrame(plain.get(), 84, 84, false, false);
    DrawWidgetFrame(lit.get(), 84, 84, true, true);
    BitmapPtr shown(create_bitmap_ex(8, 84, 84));
    // Compares just the two outermost rows and columns on each side, so the grid's contents don't
    // matter and the colour 3 behind the two model frames isn't looked at.
    auto frameIs = [&](BITMAP* want) {
        blit(mem_.bmp(), shown.get(), kGridX, kGridY, 0, 0, 84, 84);
        for (int i = 0; i < 84; ++i)
            for (int k : {0, 1, 82, 83})
                if (getpixel(shown.get(), i, k) != getpixel(want, i, k) ||
                    getpixel(shown.get(), k, i) != getpixel(want, k, i))
                    return false;
        return true;
    };
    Draw();
    EXPECT_TRUE(frameIs(plain.get()));
    object_message(&grid_, MSG_GOTMOUSE, 0);  // redraws by itself
    EXPECT_TRUE(frameIs(lit.get()));
    object_message(&grid_, MSG_LOSTMOUSE, 0);
    EXPECT_TRUE(frameIs(plain.get()));
    // Focus is noted but appears with the next draw, unlike the mouse messages, which redraw at
    // once. By now the mouse has left, so the highlight that follows comes from the focus alone.
    object_message(&grid_, MSG_GOTFOCUS, 0);  // no redraw for the focus
    EXPECT_TRUE(frameIs(plain.get()));
    Draw();
    EXPECT_TRUE(frameIs(lit.get()));
    EXPECT_EQ(object_message(&grid_, MSG_WANTFOCUS, 0), D_WANTFOCUS);
}

TEST_F(EditGridTest, LeftDragPaintsEachCellItCrossesWithTheFirstButton) {
    ResetEditSprite(16, 16);
    EditorState.LeftColor = 30;
    EditorState.RightColor = 40;
    // Along row 3 from column 2 to 6, holding the cell at 4 for a while and
    // pressing the right button as well half-way: still the left colour.
    Click({Cell(2, 3, 5, 5, 1), Cell(3, 3, 5, 5, 1), Cell(4, 3, 5, 5, 1), Cell(4, 3, 5, 5, 1),
           Cell(5, 3, 5, 5, 3), Cell(6, 3, 5, 5, 3)});
    // The last two steps have both buttons down, mask 3, and must not switch to colour 40. The
    // rest of the row keeps 17, the colour of a fresh sprite.
    for (int x = 0; x < 16; ++x) EXPECT_EQ(getpixel(Sprite(), x, 3), x >= 2 && x <= 6 ? 30 : 17) << x;
    EXPECT_EQ(getpixel(Sprite(), 4, 2), 17);
    EXPECT_EQ(getpixel(mem_.bmp(), kGridX + 2 + 6 * 5 + 2, kGridY + 2 + 3 * 5 + 2), 30) << "redrawn";
}

TEST_F(EditGridTest, ClickReleasedBeforeTheLoopLooksStillPaints) {
    ResetEditSprite(16, 8);
    EditorState.LeftColor = 33;
    // The script already reports the button as up, so the grid has to act on the button passed
    // with the message before it tests for a release. Blocks are 5 wide and 10 high here, as the
    // sprite is 16 by 8.
    test::MousePath mouse({Cell(1, 6, 5, 10, 0)});
    object_message(&grid_, MSG_CLICK, 1);
    EXPECT_EQ(getpixel(Sprite(), 1, 6), 33) << "a click in the lower half reaches rows 4 to 7";
}

TEST_F(EditGridTest, PositionsOnTheFrameCountAsTheNearestCell) {
    ResetEditSprite(16, 16);
    EditorState.LeftColor = 33;
    // Offset 0 lies 2 pixels before the first inner pixel and offset 83 lies 2 past the last, so
    // they are held to inner pixels 0 and 79, which are sprite pixels 0 and 15.
    Click({{kGridX, kGridY, 1}, {kGridX + 83, kGridY + 83, 1}});
    EXPECT_EQ(getpixel(Sprite(), 0, 0), 33);
    EXPECT_EQ(getpixel(Sprite(), 15, 15), 33);
}

TEST_F(EditGridTest, RightButtonFillsWithTheRightColour) {
    ResetEditSprite(8, 8);
    // Columns 0 to 3 form a wall of another colour. The fill starts at (6, 6) and is checked along
    // row 4, so it must have spread, yet stopped at column 4.
    rectfill(Sprite(), 0, 0, 3, 7, 20);
    EditorState.RightColor = 44;
    SetDrawMode(FloodFill);
    Click({Cell(6, 6, 10, 10, 2)});
    for (int x = 0; x < 8; ++x) EXPECT_EQ(getpixel(Sprite(), x, 4), x < 4 ? 20 : 44) << x;
}

TEST_F(EditGridTest, PickReturnsToThePreviousModeAndGoesOnPainting) {
    ResetEditSprite(16, 16);
    putpixel(Sprite(), 2, 2, 25);
    SetDrawMode(FloodFill);
    SetDrawMode(Paint);
    SetDrawMode(Eyedrop);
    SetDrawMode(Eyedrop);  // twice: the mode to return to stays Paint
    EXPECT_EQ(CurrentPointer(), PointerKind::Dropper);
    // The first step picks 25 into the right colour, because the right button is down, and puts
    // the mode back to Paint. The same drag then paints the two remaining cells.
    Click({Cell(2, 2, 5, 5, 2), Cell(3, 2, 5, 5, 2), Cell(4, 2, 5, 5, 2)});
    EXPECT_EQ(EditorState.RightColor, 25);
    EXPECT_EQ(EditorState.DrawMode, Paint);
    EXPECT_EQ(CurrentPointer(), PointerKind::Arrow);
    EXPECT_EQ(getpixel(Sprite(), 3, 2), 25) << "the drag goes on painting with the colour picked";
    EXPECT_EQ(getpixel(Sprite(), 4, 2), 25);

    SetDrawMode(FloodFill);
    SetDrawMode(Eyedrop);
    // The left button picks into the left colour this time, and the mode to return to is the one
    // set just before the dropper.
    Click({Cell(9, 9, 5, 5, 1)});
    EXPECT_EQ(EditorState.LeftColor, 17);
    EXPECT_EQ(EditorState.DrawMode, FloodFill);
    EXPECT_EQ(CurrentPointer(), PointerKind::Bucket);
}

TEST_F(EditGridTest, AltLettersAndArrowsTransformPlainLettersDoNot) {
    ResetEditSprite(4, 4);
    EditorState.RightColor = 60;
    // The 16 pixels hold 17 to 32, all different, so a single corner tells which transform ran; 60
    // lies outside that range.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) putpixel(Sprite(), x, y, 17 + x + 4 * y);
    auto pixel = [&](int x, int y) { return getpixel(Sprite(), x, y); };
    // With a character in the low byte, the key isn't an Alt combination and is passed on unused.
    EXPECT_EQ(Key(KEY_X << 8 | 'x'), D_O_K);
    EXPECT_EQ(Key(KEY_X << 8 | 'X'), D_O_K);
    EXPECT_EQ(Key(KEY_X << 8 | 24), D_O_K);  // Ctrl+X
    EXPECT_EQ(Key('x'), D_O_K);
    EXPECT_EQ(pixel(0, 0), 17) << "no flip";
    // The flip brings old pixel (3, 0), value 17 + 3 = 20, to the corner. The second press undoes
    // it, so the vertical flip starts from the original and brings up (0, 3), 17 + 12 = 29.
    EXPECT_EQ(Key(KEY_X << 8), D_USED_CHAR);
    EXPECT_EQ(pixel(0, 0), 20);
    EXPECT_EQ(Key(KEY_X << 8), D_USED_CHAR);
    EXPECT_EQ(Key(KEY_Y << 8), D_USED_CHAR);
    EXPECT_EQ(pixel(0, 0), 29);
    EXPECT_EQ(Key(KEY_Y << 8), D_USED_CHAR);
    EXPECT_EQ(Key(KEY_Z << 8), D_USED_CHAR);
    EXPECT_EQ(pixel(3, 0), 17) << "a clockwise quarter turn";
    // Three more quarter turns complete the circle and restore the original for the arrow keys.
    for (int i = 0; i < 3; ++i) Key(KEY_Z << 8);
    // Shifting left brings pixel (1, 0), 18, to the corner, and later shifting up brings (0, 1),
    // 21. The opposite arrows must end at 17 again, which works only if the pixels pushed out come
    // back in on the other side.
    EXPECT_EQ(Key(KEY_LEFT << 8), D_USED_CHAR);
    EXPECT_EQ(pixel(0, 0), 18);
    EXPECT_EQ(Key(KEY_RIGHT << 8), D_USED_CHAR);
    EXPECT_EQ(Key(KEY_UP << 8), D_USED_CHAR);
    EXPECT_EQ(pixel(0, 0), 21);
    EXPECT_EQ(Key(KEY_DOWN << 8), D_USED_CHAR);
    EXPECT_EQ(pixel(0, 0), 17);
    EXPECT_EQ(Key(KEY_W << 8), D_USED_CHAR);
    EXPECT_EQ(pixel(0, 0), 60) << "Rotate 45 leaves the corners in the right colour";
    EXPECT_EQ(Key(KEY_K << 8), D_USED_CHAR);
    EXPECT_EQ(pixel(2, 2), 60);
    // Other keys go on to the main screen; the grid redraws after every key.
    clear_to_color(mem_.bmp(), 0);
    for (int code : {KEY_F << 8 | 'f', KEY_G << 8 | 'g', int{'.'}, KEY_P << 8, KEY_A << 8, KEY_F12 << 8})
        EXPECT_EQ(Key(code), D_O_K) << std::hex << code;
    EXPECT_EQ(getpixel(mem_.bmp(), kGridX + 10, kGridY + 10), 60);
}

TEST_F(EditGridTest, NoSpriteShowsNoGfxAndClicksDoNothing) {
    EditorState.EditSprite.reset();
    Draw();
    BitmapPtr expected(create_bitmap_ex(8, 84, 84));
    clear_to_color(expected.get(), 3);
    // The expected picture is built in the grid's own colours, 1 for the text and 3 behind it; -1
    // leaves the text background unpainted.
    textout_centre_ex(expected.get(), font, "No Gfx!", 42, 42, 1, -1);
    DrawWidgetFrame(expected.get(), 84, 84, false, false);
    BitmapPtr drawn(create_bitmap_ex(8, 84, 84));
    blit(mem_.bmp(), drawn.get(), kGridX, kGridY, 0, 0, 84, 84);
    EXPECT_TRUE(test::SameRegion(drawn.get(), expected.get(), 0, 0, 84, 84));
    Click({Cell(1, 1, 5, 5, 1)});
    // Alt+X counts as used even without a sprite, so it isn't handed on, and neither it nor the
    // click may create a sprite.
    EXPECT_EQ(Key(KEY_X << 8), D_USED_CHAR);
    EXPECT_EQ(EditorState.EditSprite, nullptr);
}

}  // namespace
