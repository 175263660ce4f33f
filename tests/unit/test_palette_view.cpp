/*
 * Checks the palette view, drawn as a 4 by 4 grid of swatches, and how the two drawing colours
 * follow the bank in use. Tests build a fake game whose bank descriptions end in a plane count,
 * call the palette functions or send Allegro messages to a DIALOG, then read the outcome from the
 * globals EditorState and PaletteView, from a memory screen or from Allegro's hardware palette.
 * Entry k of the view is colour 17 + k in all three places. The second group switches banks with
 * GoToBank and edits through ApplySpriteOp to see that colours stay within what the bank can
 * store.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include "widgets/drawing.h"
#include "model/editor_state.h"
#include "main_screen_fixture.h"
#include "palette/palette_swatches.h"
#include "palette/palette_view.h"
#include "editor/main_screen.h"
#include "editor/sprite_ops.h"
#include "test_support.h"

namespace {

using test::ScriptedMouse;

class PaletteViewTest : public test::ScreenTest {
protected:
    // The view travels in dp and the click callback in dp2, which is an untyped pointer and so
    // needs the cast. The widget's corner at 115, 55 is the origin of the pixel offsets used in
    // the tests below.
    DIALOG swatches_ = {PaletteSwatches, 115, 55, 64, 64, 1, 3, 0, 0, 0, 0,
                        &PaletteView, reinterpret_cast<void*>(MainSwatchClicked), nullptr};
    // Colour drawn in the middle of cell (column, row) of the 64 x 64 widget.
    static int CellColor(BITMAP* s, int column, int row) {
        // Column c spans edges[c] to edges[c + 1] - 1, and rows do the same. Column 1 gives (17 +
        // 32) / 2 = 24, so its middle is read at x = 139, well clear of the neighbouring cells.
        const int edges[5] = {2, 17, 32, 47, 62};
        return getpixel(s, 115 + (edges[column] + edges[column + 1]) / 2,
                        55 + (edges[row] + edges[row + 1]) / 2);
    }
    // The filler byte of RGB is left out of the comparison because it carries no colour.
    static bool SameColor(const RGB& a, const RGB& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b;
    }
};

TEST_F(PaletteViewTest, WithoutAGameTheViewHasTwoDefaultColours) {
    // These three start values differ from the expected ones, so the checks below pass only if the
    // reset really writes the fields.
    EditorState.LeftColor = 30;
    EditorState.RightColor = 31;
    EditorState.CurrentPalette = 4;
    ResetPaletteView();
    EXPECT_EQ(PaletteView.count, 2);
    EXPECT_EQ(PaletteView.base, 17);
    EXPECT_TRUE(SameColor(PaletteView.colors[17], RGB{20, 20, 30, 0}));
    EXPECT_TRUE(SameColor(PaletteView.colors[18], RGB{50, 30, 30, 0}));
    EXPECT_EQ(EditorState.RightColor, 17);
    EXPECT_EQ(EditorState.LeftColor, 18);
    EXPECT_EQ(EditorState.CurrentPalette, 0);
    // With no game there is nothing to step to: both calls ask for no redraw, and PaletteForBank
    // keeps the two default colours.
    EXPECT_EQ(NextPalette(), D_O_K);
    EXPECT_EQ(PreviousPalette(), D_O_K);
    PaletteForBank();
    EXPECT_EQ(PaletteView.count, 2);
}

TEST_F(PaletteViewTest, ShowPaletteTakesThePaletteOfTheBanksPlaneCount) {
    test::MakeFakeGame({{16, 16, 10, 4}, {8, 8, 10, 2}, {8, 8, 10, 1}});
    EXPECT_EQ(PaletteView.count, 16);
    ShowPalette(1);
    EXPECT_EQ(EditorState.CurrentPalette, 1);
    // Palettes of one plane count lie end to end, so palette n starts at n * 2^planes: palette 1
    // of 4 planes at 16, and palette 2 of 2 planes at 8 further down.
    for (int k = 0; k < 16; ++k) EXPECT_TRUE(SameColor(PaletteView.colors[17 + k], GameDriver.Palettes[4][16 + k])) << k;
    SelectBank(1);
    ShowPalette(2);
    EXPECT_EQ(PaletteView.count, 4);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(SameColor(PaletteView.colors[17 + k], GameDriver.Palettes[2][8 + k]));
    SelectBank(2);
    ShowPalette(0);
    EXPECT_EQ(PaletteView.count, 2);
    EXPECT_TRUE(SameColor(PaletteView.colors[18], GameDriver.Palettes[1][1]));
}

TEST_F(PaletteViewTest, APaletteTheGameLacksShowsBlack) {
    test::MakeFakeGame({{16, 16, 10, 4}});
    // Two numbers above the range and one below it. All 16 entries must turn black, so no colour
    // of the palette shown before is left behind.
    for (int n : {2, 50, -1}) {
        ShowPalette(n);
        for (int k = 0; k < 16; ++k) EXPECT_TRUE(SameColor(PaletteView.colors[17 + k], RGB{0, 0, 0, 0}));
    }
}

TEST_F(PaletteViewTest, SteppingStopsAtBothEnds) {
    test::MakeFakeGame({{8, 8, 10, 2}});  // three palettes of four colours
    EXPECT_EQ(PreviousPalette(), D_O_K);
    EXPECT_EQ(EditorState.CurrentPalette, 0);
    // A step that moves returns D_REDRAW and also loads the new palette into the view. At an end
    // it returns D_O_K and the number stays put.
    EXPECT_EQ(NextPalette(), D_REDRAW);
    EXPECT_EQ(NextPalette(), D_REDRAW);
    EXPECT_EQ(EditorState.CurrentPalette, 2);
    EXPECT_TRUE(SameColor(PaletteView.colors[17], GameDriver.Palettes[2][8]));
    EXPECT_EQ(NextPalette(), D_O_K);
    EXPECT_EQ(EditorState.CurrentPalette, 2);
    EXPECT_EQ(PreviousPalette(), D_REDRAW);
    EXPECT_EQ(EditorState.CurrentPalette, 1);
    EXPECT_TRUE(SameColor(PaletteView.colors[17], GameDriver.Palettes[2][4]));
}

TEST_F(PaletteViewTest, UploadChangesTheHardwarePaletteOnlyWhenAColourDiffers) {
    test::MakeFakeGame({{16, 16, 10, 4}});
    ShowPalette(1);
    // The result is not checked here because it depends on what the hardware palette held before
    // the test. This call only brings both sides into step.
    UploadPaletteView();
    EXPECT_FALSE(UploadPaletteView()) << "the same colours again";
    for (int k = 0; k < 16; ++k) {
        RGB now;
        get_color(17 + k, &now);
        EXPECT_TRUE(SameColor(now, PaletteView.colors[17 + k]));
    }
    ShowPalette(0);
    EXPECT_TRUE(UploadPaletteView());
    EXPECT_FALSE(UploadPaletteView());
    // Drawing the swatches uploads the view too.
    ShowPalette(1);
    test::MemoryScreen mem;
    object_message(&swatches_, MSG_DRAW, 0);
    EXPECT_FALSE(UploadPaletteView());
}

// Each entry of the view on its own, the first and the last included: a
// change in any one of them reaches the hardware palette, and only entries
// of the view are written.
TEST_F(PaletteViewTest, UploadTakesEveryEntryOfTheViewFromFirstToLast) {
    for (int planes : {1, 2, 4}) {
        test::MakeFakeGame({{8, 8, 4, planes}});
        ShowPalette(0);
        UploadPaletteView();
        const int count = 1 << planes;
        // A marker colour in the slot right after the view, colour 33 for 4 planes. An upload that
        // ran one entry too far would overwrite it.
        RGB outside = {1, 2, 3, 0};
        set_color(17 + count, &outside);
        for (int k = 0; k < count; ++k) {
            SCOPED_TRACE(testing::Message() << planes << " planes, entry " << k);
            // Adding 5 modulo 64 changes the value whatever it was and keeps it in the 0 to 63
            // range of Allegro palettes: 62 becomes 3.
            PaletteView.colors[17 + k].b = static_cast<unsigned char>((PaletteView.colors[17 + k].b + 5) % 64);
            EXPECT_TRUE(UploadPaletteView());
            RGB now;
            get_color(17 + k, &now);
            EXPECT_TRUE(SameColor(now, PaletteView.colors[17 + k]));
            EXPECT_FALSE(UploadPaletteView());
        }
        RGB after;
        get_color(17 + count, &after);
        EXPECT_TRUE(SameColor(after, outside)) << "the entry after the view";
    }
}

// One case of the swatch grid: a plane count and the view entry each cell shows. Each inner brace
// is a column read from top to bottom, so with 4 planes entries[1][2] is 6, drawn as colour 23.
struct Layout {
    int planes;
    int entries[4][4];  // [column][row]
};

// WithParamInterface is used instead of TestWithParam because the fixture already has
// testing::Test as a base, and a second one would be ambiguous.
class SwatchLayout : public PaletteViewTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(SwatchLayout, CellsShowTheirEntries) {
    const Layout l = GetParam();
    test::MakeFakeGame({{8, 8, 10, l.planes}});
    test::MemoryScreen mem;
    object_message(&swatches_, MSG_DRAW, 0);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            // The same table checks the cell lookup and the drawn pixels, so the two cannot drift
            // apart. SwatchEntry takes the number of colours, not of planes.
            EXPECT_EQ(SwatchEntry(1 << l.planes, c, r), l.entries[c][r]);
            EXPECT_EQ(CellColor(mem.bmp(), c, r), 17 + l.entries[c][r]) << c << "," << r;
        }
}

// Two colours split the grid into a top and a bottom half, four make full rows, eight use two
// columns for each group of four, and sixteen run down the columns. Counts of 32 and 1 have no
// layout, so each cell falls back to entry 0.
INSTANTIATE_TEST_SUITE_P(
    Counts, SwatchLayout,
    ::testing::Values(
        Layout{1, {{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}}},
        Layout{2, {{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}}},
        Layout{3, {{0, 1, 2, 3}, {0, 1, 2, 3}, {4, 5, 6, 7}, {4, 5, 6, 7}}},
        Layout{4, {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 14, 15}}},
        Layout{5, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        Layout{0, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}));

TEST_F(PaletteViewTest, SwatchCellsCoverTheInnerArea) {
    test::MakeFakeGame({{16, 16, 10, 4}});
    test::MemoryScreen mem;
    object_message(&swatches_, MSG_DRAW, 0);
    // Cells span 2..16, 17..31, 32..46, 47..61 both ways, inside the frame.
    const int starts[4] = {2, 17, 32, 47}, ends[4] = {16, 31, 46, 61};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            const int color = 17 + c * 4 + r;
            EXPECT_EQ(getpixel(mem.bmp(), 115 + starts[c], 55 + starts[r]), color);
            EXPECT_EQ(getpixel(mem.bmp(), 115 + ends[c], 55 + ends[r]), color);
        }
    // The frame is drawn again over a copy of the widget. If the cells had painted over any part
    // of it, the copy would now differ from the screen.
    BITMAP* expected = create_bitmap_ex(8, 64, 64);
    blit(mem.bmp(), expected, 115, 55, 0, 0, 64, 64);
    DrawWidgetFrame(expected, 64, 64, false, false);
    BITMAP* drawn = create_sub_bitmap(mem.bmp(), 115, 55, 64, 64);
    EXPECT_TRUE(test::SameRegion(drawn, expected, 0, 0, 64, 64));
    destroy_bitmap(drawn);
    destroy_bitmap(expected);
}

TEST_F(PaletteViewTest, ClicksSetTheButtonColours) {
    test::MakeFakeGame({{16, 16, 10, 1}});  // two colours: top half 17, bottom 18
    ScriptedMouse mouse;
    // The cases run in order and the colours carry over, so each row lists both. In the last one
    // both buttons are down (3): only the right colour changes, to 17, and the left keeps the 18
    // of the case before.
    struct Case {
        int x, y, buttons;
        int left, right;
    };
    for (const Case& k : {Case{115 + 40, 55 + 10, 1, 17, 17}, Case{115 + 40, 55 + 50, 2, 17, 18},
                          Case{115 + 5, 55 + 30, 1, 17, 18}, Case{115 + 60, 55 + 40, 1, 18, 18},
                          Case{115 + 60, 55 + 4, 3, 18, 17}}) {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
        mouse.At(k.x, k.y, k.buttons);
        EXPECT_EQ(object_message(&swatches_, MSG_CLICK, k.buttons), D_O_K);
        EXPECT_EQ(EditorState.LeftColor, k.left);
        EXPECT_EQ(EditorState.RightColor, k.right);
    }
}

TEST_F(PaletteViewTest, ClicksOnTheTopAndLeftEdgesPickNothing) {
    test::MakeFakeGame({{16, 16, 10, 4}});
    ScriptedMouse mouse;
    EditorState.LeftColor = 40;
    // An offset of 3 on either axis is enough to make a click count for nothing, while 4 on both,
    // tried after the loop, picks entry 0. Left colour 40 lies outside the view's 17 to 32, so any
    // pick would show.
    for (auto [x, y] : {std::pair{115 + 3, 55 + 30}, std::pair{115 + 30, 55 + 3},
                        std::pair{115, 55}}) {
        mouse.At(x, y, 1);
        object_message(&swatches_, MSG_CLICK, 1);
        EXPECT_EQ(EditorState.LeftColor, 40);
    }
    mouse.At(115 + 4, 55 + 4, 1);
    object_message(&swatches_, MSG_CLICK, 1);
    EXPECT_EQ(EditorState.LeftColor, 17);
}

TEST_F(PaletteViewTest, WithoutAViewTheSwatchesAreDarkAndDead) {
    test::MakeFakeGame({{16, 16, 10, 4}});
    FreePaletteView();
    EXPECT_FALSE(PaletteViewLive());
    test::MemoryScreen mem;
    ScriptedMouse mouse;
    object_message(&swatches_, MSG_DRAW, 0);
    EXPECT_EQ(CellColor(mem.bmp(), 1, 1), 2);
    EditorState.LeftColor = 40;
    mouse.At(115 + 30, 55 + 30, 1);
    object_message(&swatches_, MSG_CLICK, 1);
    EXPECT_EQ(EditorState.LeftColor, 40);
    // The reset brings the view back for the loaded game, with its 16 colours and not the two
    // defaults.
    ResetPaletteView();
    EXPECT_TRUE(PaletteViewLive());
    EXPECT_EQ(PaletteView.count, 16);
}

TEST_F(PaletteViewTest, MouseOverTheSwatchesChangesTheirFrame) {
    test::MakeFakeGame({{16, 16, 10, 4}});
    test::MemoryScreen mem;
    EXPECT_EQ(object_message(&swatches_, MSG_WANTFOCUS, 0), D_WANTFOCUS);
    object_message(&swatches_, MSG_START, 0);
    // No MSG_DRAW is sent, so the widget has to paint itself with the changed frame in answer to
    // these messages.
    object_message(&swatches_, MSG_GOTMOUSE, 0);
    BITMAP* expected = create_bitmap_ex(8, 64, 64);
    blit(mem.bmp(), expected, 115, 55, 0, 0, 64, 64);
    DrawWidgetFrame(expected, 64, 64, true, true);
    BITMAP* drawn = create_sub_bitmap(mem.bmp(), 115, 55, 64, 64);
    EXPECT_TRUE(test::SameRegion(drawn, expected, 0, 0, 64, 64));
    EXPECT_EQ(CellColor(mem.bmp(), 3, 3), 32);
    destroy_bitmap(drawn);
    destroy_bitmap(expected);
}

}  // namespace

// Going to a bank of fewer colours brings a chosen colour above them back to
// the bank's last colour, the indicator showing it, and painting, filling
// and picking never give a colour the bank cannot store.
namespace {

class BankColoursTest : public test::ScreenTest {};

TEST_F(BankColoursTest, ColoursFollowThePlaneCountOfEachBankGoneTo) {
    // Banks of 4, 2, 1 and 3 planes.
    test::MakeFakeGame({{8, 8, 4, 4}, {8, 8, 4, 2}, {8, 8, 4, 1}, {8, 8, 4, 3}});
    // Steps build on each other: a colour brought down in one bank stays down in the next. In the
    // last step the 7 chosen before becomes 1, while 0 already fits.
    struct Step {
        int bank;
        int left, right;      // colour numbers chosen before the switch (-1: keep)
        int wantLeft, wantRight;
    };
    const Step steps[] = {
        {1, 10, 3, 3, 3},    // 16 colours to 4: 10 becomes 3, 3 stays
        {2, -1, -1, 1, 1},   // to 2 colours: both the last one
        {3, -1, -1, 1, 1},   // more colours again: nothing to bring back
        {0, 7, 0, 7, 0},     // to 16: 7 and 0 stay
        {2, -1, -1, 1, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.bank);
        if (s.left >= 0) EditorState.LeftColor = kColorBase + s.left;
        if (s.right >= 0) EditorState.RightColor = kColorBase + s.right;
        ASSERT_TRUE(GoToBank(s.bank));
        EXPECT_EQ(EditorState.LeftColor, kColorBase + s.wantLeft);
        EXPECT_EQ(EditorState.RightColor, kColorBase + s.wantRight);
    }
}

TEST_F(BankColoursTest, TheIndicatorShowsTheColourBroughtBack) {
    test::MakeFakeGame({{8, 8, 4, 4}, {8, 8, 4, 1}});
    test::MemoryScreen mem;
    DIALOG indicator = {ColorIndicator, 93, 65, 20, 44, 1, 3, 0, 0, 0, 0,
                        &EditorState.LeftColor, &EditorState.RightColor, nullptr};
    EditorState.LeftColor = kColorBase + 12;
    object_message(&indicator, MSG_DRAW, 0);
    EXPECT_EQ(getpixel(mem.bmp(), 93 + 10, 65 + 22), kColorBase + 12);
    ASSERT_TRUE(GoToBank(1));
    // Only an idle message follows the switch, so the indicator must notice the changed colour by
    // itself. Colour 12 has become 1, the last of two.
    object_message(&indicator, MSG_IDLE, 0);
    EXPECT_EQ(getpixel(mem.bmp(), 93 + 10, 65 + 22), kColorBase + 1);
}

TEST_F(BankColoursTest, PaintAndPickKeepToTheBankColours) {
    // A 4-colour bank whose edit sprite still holds colour 9 (from a bank of
    // the same sprite size and more colours), and a left colour set beyond
    // the bank by other means.
    test::MakeFakeGame({{8, 8, 4, 2}});
    BITMAP* sprite = EditorState.EditSprite.get();
    putpixel(sprite, 2, 2, kColorBase + 9);
    ApplySpriteOp(PickLeft, sprite, 2, 2);
    EXPECT_EQ(EditorState.LeftColor, kColorBase + 3);
    EditorState.LeftColor = kColorBase + 9;
    ApplySpriteOp(PlotLeft, sprite, 3, 3);
    EXPECT_EQ(getpixel(sprite, 3, 3), kColorBase + 3);
    // This value lies below the bank's colours, so it is raised to the first one, where a value
    // above them is lowered to the last.
    EditorState.RightColor = 5;  // an interface colour
    ApplySpriteOp(Clear, sprite, 0, 0);
    EXPECT_EQ(getpixel(sprite, 0, 0), kColorBase);
}

}  // namespace
