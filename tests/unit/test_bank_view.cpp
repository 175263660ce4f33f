/*
 * Checks the bank view by sending its dialog object messages and comparing the pixels it leaves in
 * a memory screen, or the selected, hovered and scroll values it leaves in the current bank. A
 * test usually makes a fake game, puts up the memory screen, draws, and then clicks, scrolls or
 * idles with a scripted mouse. Expected pixels come from the formula that painted the fake
 * sprites, or from a second bitmap drawn with the same helpers. Cell positions depend on the
 * bank's perRow and firstShown, so the tests draw before they ask for them.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include "widgets/drawing.h"
#include "model/editor_state.h"
#include "editor/main_screen.h"
#include "main_screen_fixture.h"
#include "test_support.h"

namespace {

using test::FakeBank;
using test::ScriptedMouse;

class BankViewTest : public test::ScreenTest {
protected:
    // The view covers 260 x 100 at (0, 140) with background colour 3. Inside a border of 2 pixels
    // that leaves 256 x 96 for sprites, x 2 to 257 and y 142 to 237. The object gets the address
    // of ViewBank, not its value, so it follows each newly made game.
    DIALOG view_ = {BankView, 0, 140, 260, 100, 1, 3, 0, 0, 0, 0,
                    &EditorState.ViewBank, reinterpret_cast<void*>(BankViewClicked), nullptr};
    GfxBank& Bank() { return *EditorState.ViewBank; }
    void Draw() { object_message(&view_, MSG_DRAW, 0); }
    // Screen position of the cell of sprite n as drawn now.
    void CellOf(int n, int& x, int& y) {
        // With 16 pixel sprites, 16 per row and firstShown 0, sprite 35 is in column 3 of row 2,
        // at x = 2 + 48 = 50 and y = 142 + 32 = 174. A sprite before firstShown has no cell, so n
        // must not be smaller.
        const int k = n - Bank().firstShown;
        x = view_.x + 2 + (k % Bank().perRow) * Bank().width;
        y = view_.y + 2 + (k / Bank().perRow) * Bank().height;
    }
};

// The expected grid for square sprites of one size. Side 16 fits 256 / 16 = 16 across and 96 / 16
// = 6 down; side 4 would fit 64 across, but a row holds 32 at most.
struct Geometry {
    int side;
    int perRow;
    int rowsShown;
};

class BankViewGeometry : public BankViewTest, public ::testing::WithParamInterface<Geometry> {};

TEST_P(BankViewGeometry, CellsFollowTheSpriteSize) {
    const Geometry g = GetParam();
    // 2000 sprites are more than the largest grid shows (32 x 24 = 768), so every cell is filled.
    const FakeBank fake{g.side, g.side, 2000, 4};
    test::MakeFakeGame({fake});
    test::MemoryScreen mem;
    Draw();
    EXPECT_EQ(Bank().perRow, g.perRow);
    EXPECT_EQ(Bank().rowsShown, g.rowsShown);
    // Every cell shows its sprite, pixel for pixel, at 2 + c*w, 2 + r*h.
    for (int r = 0; r < g.rowsShown; ++r)
        for (int c = 0; c < g.perRow; ++c) {
            const int n = r * g.perRow + c;
            const int x0 = 2 + c * g.side, y0 = 140 + 2 + r * g.side;
            for (int y = 0; y < g.side; ++y)
                for (int x = 0; x < g.side; ++x)
                    ASSERT_EQ(getpixel(mem.bmp(), x0 + x, y0 + y), test::FakePixel(fake, n, x, y))
                        << "sprite " << n << " pixel " << x << "," << y;
        }
    // Right of the last column and below the last row: background.
    const int right = 2 + g.perRow * g.side, bottom = 140 + 2 + g.rowsShown * g.side;
    // With side 4 the columns end at 2 + 32 x 4 = 130, and x 130 to 257 must be background. The
    // other sizes fill the width up to 258, which leaves this loop nothing to check.
    for (int y = 142; y < 238; ++y)
        for (int x = right; x < 258; ++x) ASSERT_EQ(getpixel(mem.bmp(), x, y), 3);
    for (int y = bottom; y < 238; ++y)
        for (int x = 2; x < 258; ++x) ASSERT_EQ(getpixel(mem.bmp(), x, y), 3);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BankViewGeometry,
                         ::testing::Values(Geometry{8, 32, 12}, Geometry{16, 16, 6},
                                           Geometry{32, 32 / 4, 3}, Geometry{4, 32, 24}));

TEST_F(BankViewTest, RowForwardStopsWhenTheLastRowIsAtTheTop) {
    struct Case {
        int total;
        std::vector<int> stops;
    };
    // 100 sprites make seven rows of 16, the last starting at 96; 96 make exactly six, the last
    // starting at 80. Six rows fit the view at once, yet scrolling still goes on until the last
    // one is at the top.
    for (const Case& k : {Case{100, {16, 32, 48, 64, 80, 96}}, Case{96, {16, 32, 48, 64, 80}}}) {
        SCOPED_TRACE(k.total);
        test::MakeFakeGame({{16, 16, k.total, 4}});
        test::MemoryScreen mem;
        Draw();
        EXPECT_EQ(Bank().firstShown, 0);
        for (int stop : k.stops) {
            EXPECT_EQ(RowForward(), D_REDRAW);
            EXPECT_EQ(Bank().firstShown, stop);
        }
        // The result tells whether anything moved: D_O_K at either end, with firstShown unchanged,
        // and D_REDRAW otherwise.
        EXPECT_EQ(RowForward(), D_O_K);
        EXPECT_EQ(Bank().firstShown, k.stops.back());
        EXPECT_EQ(RowBack(), D_REDRAW);
        EXPECT_EQ(Bank().firstShown, k.stops.back() - 16);
        EXPECT_EQ(FirstRow(), D_REDRAW);
        EXPECT_EQ(Bank().firstShown, 0);
        EXPECT_EQ(FirstRow(), D_O_K);
        EXPECT_EQ(RowBack(), D_O_K);
        EXPECT_EQ(Bank().firstShown, 0);
    }
}

TEST_F(BankViewTest, LastRowAtTheTopLeavesTheRestBackground) {
    const FakeBank fake{16, 16, 100, 4};
    test::MakeFakeGame({fake});
    test::MemoryScreen mem;
    Draw();
    // The condition does the scrolling, so the body is empty.
    while (RowForward() == D_REDRAW) {
    }
    ASSERT_EQ(Bank().firstShown, 96);
    Draw();
    // Sprites 96 to 99 fill four cells, so the background of the top row (y below 158) starts at x
    // = 2 + 4 x 16 = 66, and that of the rows below at x = 2.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(getpixel(mem.bmp(), 2 + c * 16 + 1, 142 + 1), test::FakePixel(fake, 96 + c, 1, 1));
    // Sprites 100 to 111 would stand in the rest of the top row; rows below
    // are not drawn at all.
    for (int y = 142; y < 238; ++y)
        for (int x = (y < 158 ? 2 + 4 * 16 : 2); x < 258; ++x)
            ASSERT_EQ(getpixel(mem.bmp(), x, y), 3) << x << "," << y;
}

// The fixture has only reset the state here, so there is no bank to scroll.
TEST_F(BankViewTest, ScrollingWithoutAGameDoesNothing) {
    EXPECT_EQ(RowForward(), D_O_K);
    EXPECT_EQ(RowBack(), D_O_K);
    EXPECT_EQ(FirstRow(), D_O_K);
}

TEST_F(BankViewTest, SelectedAndHoveredFramesLieOnePixelOutsideTheirCells) {
    test::MakeFakeGame({{16, 16, 100, 4}});
    test::MemoryScreen mem;
    // Set directly, so the frames are tested without the mouse. Sprite 17 is at (18, 158) and
    // sprite 35 at (50, 174); their frames do not overlap, so neither hides pixels of the other.
    Bank().selected = 17;
    Bank().hovered = 35;
    Draw();
    int sx, sy, hx, hy;
    CellOf(17, sx, sy);
    CellOf(35, hx, hy);
    BITMAP* s = mem.bmp();
    // From -1 to 16 each side is 18 pixels long, corners included.
    for (int i = -1; i <= 16; ++i) {
        EXPECT_EQ(getpixel(s, sx + i, sy - 1), 12);
        EXPECT_EQ(getpixel(s, sx + i, sy + 16), 12);
        EXPECT_EQ(getpixel(s, sx - 1, sy + i), 12);
        EXPECT_EQ(getpixel(s, sx + 16, sy + i), 12);
    }
    // The dotted frame, drawn the way DrawDottedRect draws it.
    BITMAP* expected = create_bitmap_ex(8, 320, 240);
    blit(s, expected, 0, 0, 0, 0, 320, 240);
    // Drawing the frame again on a copy of the screen changes nothing only if the view drew the
    // same dots in the same places. The corner check below makes sure that a frame is there at
    // all.
    DrawDottedRect(expected, hx - 1, hy - 1, hx + 16, hy + 16, 13);
    EXPECT_TRUE(test::SameRegion(s, expected, 0, 0, 320, 240));
    EXPECT_EQ(getpixel(s, hx - 1, hy - 1), 13);
    destroy_bitmap(expected);
}

TEST_F(BankViewTest, WithoutABankItSaysSo) {
    test::MemoryScreen mem;
    Draw();
    BITMAP* expected = create_bitmap_ex(8, 260, 100);
    clear_to_color(expected, 3);
    // The text is centred on (130, 50), the middle of the 260 x 100 view; background -1 leaves the
    // fill visible behind it.
    textout_centre_ex(expected, font, "GFX Bank Not Loaded", 130, 50, 1, -1);
    DrawWidgetFrame(expected, 260, 100, false, false);
    // A sub-bitmap shares the screen's pixels and moves the view's corner to (0, 0), where the
    // expected picture has it. It has to be destroyed before the memory screen goes.
    BITMAP* drawn = create_sub_bitmap(mem.bmp(), 0, 140, 260, 100);
    EXPECT_TRUE(test::SameRegion(drawn, expected, 0, 0, 260, 100));
    destroy_bitmap(drawn);
    destroy_bitmap(expected);
}

TEST_F(BankViewTest, MouseOverTheViewHighlightsItsFrame) {
    test::MakeFakeGame({{16, 16, 100, 4}});
    test::MemoryScreen mem;
    object_message(&view_, MSG_START, 0);
    object_message(&view_, MSG_GOTMOUSE, 0);  // draws by itself
    BITMAP* expected = create_bitmap_ex(8, 260, 100);
    blit(mem.bmp(), expected, 0, 140, 0, 0, 260, 100);
    // The copy keeps what the view drew and gets the frame once more, so a difference can only
    // come from the frame.
    DrawWidgetFrame(expected, 260, 100, true, true);
    BITMAP* drawn = create_sub_bitmap(mem.bmp(), 0, 140, 260, 100);
    EXPECT_TRUE(test::SameRegion(drawn, expected, 0, 0, 260, 100));
    // The sub-bitmap shows the new drawing at once, as it has no pixels of its own; only the
    // expected copy must be taken again.
    object_message(&view_, MSG_LOSTMOUSE, 0);
    blit(mem.bmp(), expected, 0, 140, 0, 0, 260, 100);
    DrawWidgetFrame(expected, 260, 100, false, false);
    EXPECT_TRUE(test::SameRegion(drawn, expected, 0, 0, 260, 100));
    destroy_bitmap(drawn);
    destroy_bitmap(expected);
}

TEST_F(BankViewTest, AClickSelectsTheSpriteUnderTheMouse) {
    test::MakeFakeGame({{16, 16, 100, 4}});
    test::MemoryScreen mem;
    ScriptedMouse mouse;
    Draw();
    int x, y;
    CellOf(21, x, y);
    // The rightmost pixel of the cell's top line still belongs to sprite 21.
    mouse.At(x + 15, y, 1);
    EXPECT_EQ(object_message(&view_, MSG_CLICK, 1), D_O_K);
    EXPECT_EQ(Bank().selected, 21);
    // After scrolling, the same place holds another sprite.
    RowForward();
    // No Draw in between: the click must go by the new firstShown, so the same point gives 21 + 16
    // = 37.
    EXPECT_EQ(object_message(&view_, MSG_CLICK, 1), D_O_K);
    EXPECT_EQ(Bank().selected, 37);
}

TEST_F(BankViewTest, ClicksBesideTheSpritesSelectNothing) {
    // 12 pixel sprites: 21 per row end at x = 254 and 8 rows at y = 98, so
    // the strips right and below are empty; 30 sprites end in the second row.
    test::MakeFakeGame({{12, 12, 30, 2}});
    test::MemoryScreen mem;
    ScriptedMouse mouse;
    Draw();
    ASSERT_EQ(Bank().perRow, 21);
    struct Where {
        int x, y;
    };
    // In order: two points in the strip right of x = 254, two in the border, one in the third row,
    // and one in column 9 of the second row, where sprite 21 + 9 = 30 would be, the first past the
    // end.
    for (Where w : {Where{255, 143}, Where{257, 150}, Where{0, 145}, Where{1, 141},
                    Where{100, 140 + 2 + 2 * 12 + 3}, Where{2 + 9 * 12, 140 + 2 + 12 + 1}}) {
        SCOPED_TRACE(testing::Message() << w.x << "," << w.y);
        // Cleared each time so that an earlier selection cannot pass for this click's result.
        Bank().selected = -1;
        mouse.At(w.x, w.y, 1);
        EXPECT_EQ(object_message(&view_, MSG_CLICK, 1), D_O_K);
        EXPECT_EQ(Bank().selected, -1);
    }
    // The last pixel of the last sprite: column 8 of row 1 is 21 + 8 = 29.
    mouse.At(2 + 8 * 12 + 11, 140 + 2 + 12 + 11, 1);
    object_message(&view_, MSG_CLICK, 1);
    EXPECT_EQ(Bank().selected, 29);
}

// The buttons of the first click must match those of the double click. The left one alone then
// copies the sprite into the editor, and a pair with the right button copies the editor's sprite
// into the bank. Mixed buttons copy nothing, but the first click's selection stays.
TEST_F(BankViewTest, DoubleClicksFetchOrStoreOnlyWithTheSameButtons) {
    struct Case {
        int first, second;
        int result;
        bool fetched, stored;
    };
    const Case cases[] = {
        {1, 1, D_REDRAW, true, false},
        {2, 2, D_REDRAW, false, true},
        {3, 3, D_REDRAW, false, true},
        {1, 2, D_O_K, false, false},
        {2, 1, D_O_K, false, false},
        {1, 3, D_O_K, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.first << " then " << k.second);
        const FakeBank fake{16, 16, 100, 4};
        test::MakeFakeGame({fake});
        test::MemoryScreen mem;
        ScriptedMouse mouse;
        Draw();
        // One flat colour marks the edited sprite, so the direction of a copy shows in a single
        // pixel.
        clear_to_color(EditorState.EditSprite.get(), 30);
        int x, y;
        CellOf(5, x, y);
        mouse.At(x + 3, y + 3, k.first);
        EXPECT_EQ(object_message(&view_, MSG_CLICK, k.first), D_O_K);
        // The message itself carries 0, so the second buttons reach the view only through the
        // scripted mouse.
        mouse.At(x + 3, y + 3, k.second);
        EXPECT_EQ(object_message(&view_, MSG_DCLICK, 0), k.result);
        EXPECT_EQ(Bank().selected, 5);
        // Pixel (3, 4) is off the frame and the diagonals, so it holds the fill of sprite 5: (5 +
        // 10 / 4) % 16 = 7 above kColorBase, which is not 30.
        EXPECT_EQ(getpixel(EditorState.EditSprite.get(), 3, 4),
                  k.fetched ? test::FakePixel(fake, 5, 3, 4) : 30);
        EXPECT_EQ(test::BankPixel(0, 5, 3, 4), k.stored ? 30 : test::FakePixel(fake, 5, 3, 4));
    }
}

TEST_F(BankViewTest, IdleTracksTheSpriteUnderTheMouseWhileHighlighted) {
    test::MakeFakeGame({{16, 16, 100, 4}});
    test::MemoryScreen mem;
    ScriptedMouse mouse;
    object_message(&view_, MSG_START, 0);
    Draw();
    // No sprite is stored as the bank's total plus an offset, not as -1 as for the selection.
    const int none = 100 + kNoSpriteOffset;
    int x, y;
    CellOf(40, x, y);
    mouse.At(x + 2, y + 2);
    object_message(&view_, MSG_IDLE, 0);
    EXPECT_EQ(Bank().hovered, none) << "not highlighted";
    object_message(&view_, MSG_GOTMOUSE, 0);
    object_message(&view_, MSG_IDLE, 0);
    EXPECT_EQ(Bank().hovered, 40);
    // Focus keeps the highlight, but a mouse outside the cells hovers nothing.
    object_message(&view_, MSG_LOSTMOUSE, 0);
    object_message(&view_, MSG_GOTFOCUS, 0);
    // The first column right of the cells (2 + 256), the first line below them (142 + 96), and two
    // points above the view.
    for (auto [mx, my] : {std::pair{258, 150}, std::pair{30, 238}, std::pair{30, 130},
                          std::pair{30, 60}}) {
        // Starts from a real sprite number, so the idle message itself must write the value for
        // none.
        Bank().hovered = 0;
        mouse.At(mx, my);
        object_message(&view_, MSG_IDLE, 0);
        EXPECT_EQ(Bank().hovered, none) << mx << "," << my;
    }
    mouse.At(x + 2, y + 2);
    object_message(&view_, MSG_IDLE, 0);
    EXPECT_EQ(Bank().hovered, 40);
    // The mouse is still over sprite 40, but with neither mouse nor focus reported the highlight
    // ends, and the hovering with it.
    object_message(&view_, MSG_LOSTFOCUS, 0);
    object_message(&view_, MSG_IDLE, 0);
    EXPECT_EQ(Bank().hovered, none);
}

TEST_F(BankViewTest, SpritesTooWideToShowLeaveAnEmptyFrame) {
    // 257 is one more than the 256 pixels inside the border. Width 0 must not reach a division by
    // the sprite width, in drawing or in clicking.
    for (int width : {0, 257}) {
        SCOPED_TRACE(width);
        test::MakeFakeGame({{width, 16, 4, 1}});
        GfxBank& bank = Bank();
        // MakeFakeGame creates no bitmap for width 0. With one in place for both widths, the view
        // stays empty because of the width, not for lack of a bitmap.
        bank.bitmap.reset(create_bitmap_ex(8, 4, 4));
        test::MemoryScreen mem;
        ScriptedMouse mouse;
        Draw();
        for (int y = 142; y < 238; ++y)
            for (int x = 2; x < 258; ++x) ASSERT_EQ(getpixel(mem.bmp(), x, y), 3);
        mouse.At(20, 160, 1);
        EXPECT_EQ(object_message(&view_, MSG_CLICK, 1), D_O_K);
        EXPECT_EQ(bank.selected, -1);
    }
}

TEST_F(BankViewTest, KeysWhileFocusedRedrawTheView) {
    test::MakeFakeGame({{16, 16, 100, 4}});
    test::MemoryScreen mem;
    // Nothing was drawn before, so the sprite pixel found next can only come from this message.
    // D_O_K, not D_USED_CHAR, leaves the key to the rest of the dialog.
    EXPECT_EQ(object_message(&view_, MSG_CHAR, 'a'), D_O_K);
    EXPECT_EQ(getpixel(mem.bmp(), 3, 143), test::FakePixel({16, 16, 100, 4}, 0, 1, 1));
    EXPECT_EQ(object_message(&view_, MSG_WANTFOCUS, 0), D_WANTFOCUS);
}

}  // namespace
