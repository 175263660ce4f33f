/*
 * Sends Allegro dialog messages to the status panel and the colour indicator and checks the pixels
 * they leave on a MemoryScreen. The panel's DIALOG points at the bank view's DIALOG, which in turn
 * points at EditorState.ViewBank, so a test changes hovered or selected in the bank and the next
 * message shows the result. Expected pixels are drawn afresh with the same Allegro font calls, or
 * with DrawBevelBox on a copy of the screen. Tests of idle redrawing send MSG_START before the
 * first MSG_IDLE.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "widgets/drawing.h"
#include "model/editor_state.h"
#include "editor/main_screen.h"
#include "main_screen_fixture.h"
#include "palette/palette_view.h"
#include "test_support.h"

namespace {

class StatusPanelTest : public test::ScreenTest {
protected:
    // The view covers x 0 to 259 and y 140 to 239. Text of the panel has to start at x 260 or
    // later on those rows, or it would run into the view.
    DIALOG view_ = {BankView, 0, 140, 260, 100, 1, 3, 0, 0, 0, 0,
                    &EditorState.ViewBank, reinterpret_cast<void*>(BankViewClicked), nullptr};
    // The address of view_ goes into dp, which is how the panel reaches the bank view. The zero
    // position and size do not matter to the expectations below, which are all in screen
    // coordinates.
    DIALOG panel_ = {StatusPanel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, &view_, nullptr, nullptr};
    GfxBank& Bank() { return *EditorState.ViewBank; }

    // True when `text` stands on the screen as the panel writes it: colour 1
    // on colour 3, centred on x (or from x when not centred) with its top at y.
    static bool ShowsText(BITMAP* screenBmp, const std::string& text, int x, int y,
                          bool centred = true) {
        // Only the rectangle of the text itself is compared, so leftovers beside it go unnoticed
        // here. With a font 8 pixels wide, "--/--" centred on 265 is 40 wide and is compared from
        // x 245 to 284.
        const int w = text_length(font, text.c_str()), h = text_height(font);
        const int left = centred ? x - w / 2 : x;
        BITMAP* expected = create_bitmap_ex(8, screenBmp->w, screenBmp->h);
        clear_to_color(expected, 0);
        if (centred)
            textout_centre_ex(expected, font, text.c_str(), x, y, 1, 3);
        else
            textout_ex(expected, font, text.c_str(), x, y, 1, 3);
        const bool same = test::SameRegion(screenBmp, expected, left, y, w, h);
        destroy_bitmap(expected);
        return same;
    }
};

// Each text is checked twice, first as the string its function returns and then as pixels, so a
// wrong string and a wrong position fail on different lines.
TEST_F(StatusPanelTest, WithoutAGameEverythingIsDashes) {
    EXPECT_EQ(BankCounterText(), "--/--");
    EXPECT_EQ(PaletteNumberText(), "--");
    EXPECT_EQ(PaletteTotalText(), "--");
    EXPECT_EQ(SpriteNumberText(), "0x---");
    EXPECT_EQ(LastSpriteText(), "0x---");
    EXPECT_EQ(GameNameText(), "No game loaded.");
    test::MemoryScreen mem;
    object_message(&panel_, MSG_DRAW, 0);
    EXPECT_TRUE(ShowsText(mem.bmp(), "--/--", 265, 129));
    EXPECT_TRUE(ShowsText(mem.bmp(), "--", 189, 74));
    EXPECT_TRUE(ShowsText(mem.bmp(), "--", 189, 94));
    EXPECT_TRUE(ShowsText(mem.bmp(), "0x---", 292, 175));
    EXPECT_TRUE(ShowsText(mem.bmp(), "0x---", 292, 195));
    EXPECT_TRUE(ShowsText(mem.bmp(), "No game loaded.", 4, 129, false));
}

TEST_F(StatusPanelTest, NumbersOfTheCurrentBankPaletteAndSprite) {
    test::MakeFakeGame({{16, 16, 100, 4}, {8, 8, 0x1234, 2}, {16, 16, 5, 4}});
    // One step from the first of three banks gives "02/03", and two palette steps give "3". Both
    // numbers count from 1 on the screen.
    NextBank();
    NextPalette();
    NextPalette();
    test::MemoryScreen mem;
    object_message(&panel_, MSG_DRAW, 0);
    EXPECT_TRUE(ShowsText(mem.bmp(), "02/03", 265, 129));
    EXPECT_TRUE(ShowsText(mem.bmp(), "3", 189, 74));
    EXPECT_TRUE(ShowsText(mem.bmp(), "3", 189, 94));  // three palettes of 2 planes
    EXPECT_TRUE(ShowsText(mem.bmp(), " 0x??? ", 292, 175));
    // Sprite numbers count from 0, so a bank of 0x1234 sprites ends at 0x1233.
    EXPECT_TRUE(ShowsText(mem.bmp(), "0x1233", 292, 195));
    EXPECT_TRUE(ShowsText(mem.bmp(), "Fake Test Game", 4, 129, false));
    // These are the one pixel high rules between a current number and its total: y 187 lies
    // between the sprite texts at 175 and 195, y 87 between the palette texts at 74 and 94.
    for (int x = 271; x <= 312; ++x) EXPECT_EQ(getpixel(mem.bmp(), x, 187), 1);
    for (int x = 181; x <= 196; ++x) EXPECT_EQ(getpixel(mem.bmp(), x, 87), 1);
    // The sunken boxes, as the shared bevel routine draws them.
    BITMAP* expected = create_bitmap_ex(8, 320, 240);
    // The copy already holds what the panel drew. Drawing the three boxes over it must change no
    // pixel, which proves that they were there in the same place and shape.
    blit(mem.bmp(), expected, 0, 0, 0, 0, 320, 240);
    DrawBevelBox(expected, 240, 125, 50, 15, false);
    DrawBevelBox(expected, 179, 70, 20, 34, false);
    DrawBevelBox(expected, 0, 125, 205, 15, false);
    EXPECT_TRUE(test::SameRegion(mem.bmp(), expected, 0, 0, 320, 240));
    destroy_bitmap(expected);
}

TEST_F(StatusPanelTest, SpriteNumberFollowsHoverThenSelection) {
    test::MakeFakeGame({{16, 16, 100, 4}});
    struct Case {
        int hovered, selected;
        const char* text;
    };
    // The hovered value for "no sprite" depends on the size of the bank, here 100, while an empty
    // selection is -1.
    const int none = 100 + kNoSpriteOffset;
    // Hover wins over selection and is shown in brackets: with 0x2a hovered and 7 selected the
    // text is "[0x02a]". Selection 0 is a real sprite and must not be taken for none. Hovered 100
    // is one past the last sprite, 99, so the text falls back to the selected 5.
    for (const Case& k : {Case{0x2a, -1, "[0x02a]"}, Case{0x2a, 7, "[0x02a]"},
                          Case{none, -1, " 0x??? "}, Case{none, 0x63, " 0x063 "},
                          Case{none, 0, " 0x000 "}, Case{100, 5, " 0x005 "}}) {
        Bank().hovered = k.hovered;
        Bank().selected = k.selected;
        EXPECT_EQ(SpriteNumberText(), k.text);
        test::MemoryScreen mem;
        object_message(&panel_, MSG_DRAW, 0);
        EXPECT_TRUE(ShowsText(mem.bmp(), k.text, 292, 175)) << k.text;
    }
    EXPECT_EQ(LastSpriteText(), "0x063");
}

TEST_F(StatusPanelTest, ABankWithoutSpritesHasNoLastSpriteNumber) {
    // With a total of 0 there is no last index to show. Taking one off the total would give -1, so
    // the dashes stand in for it.
    test::MakeFakeGame({{8, 8, 0, 1}});
    EXPECT_EQ(SpriteNumberText(), " 0x??? ");
    EXPECT_EQ(LastSpriteText(), "0x---");
    test::MemoryScreen mem;
    object_message(&panel_, MSG_DRAW, 0);
    EXPECT_TRUE(ShowsText(mem.bmp(), "0x---", 292, 195));
}

TEST_F(StatusPanelTest, AllSpriteTextsHaveTheSameWidth) {
    // Brackets and spaces take one character each, so a change between hover, selection and none
    // keeps the width, and the new text covers the old one without clearing first. The literals
    // are the forms the other tests expect.
    for (const char* text : {"[0x02a]", " 0x??? ", " 0x005 "}) EXPECT_EQ(std::string(text).size(), 7u);
    test::MakeFakeGame({{16, 16, 100, 4}});
    EXPECT_EQ(SpriteNumberText().size(), 7u);
}

// From sprite 0x1000 on the texts grow by a digit: a shorter one drawn after
// a longer one must still cover it, and none may write over the bank view.
TEST_F(StatusPanelTest, FourDigitSpriteNumbersLeaveNothingBehind) {
    test::MakeFakeGame({{8, 8, 0x1234, 2}});
    test::MemoryScreen mem;
    const int th = text_height(font);
    // The view is drawn before its frame is saved, and the panel only afterwards, so the saved
    // strip at x 258 and 259 shows the frame untouched by any text.
    object_message(&panel_, MSG_START, 0);
    object_message(&view_, MSG_DRAW, 0);
    BITMAP* frame = create_bitmap_ex(8, 2, th);
    blit(mem.bmp(), frame, 258, 175, 0, 0, 2, th);

    // With a font 8 pixels wide, "[0x1000]" is 64 wide and centred on 292, so it starts at x 260,
    // right beside the last column of the view.
    Bank().hovered = 0x1000;
    object_message(&panel_, MSG_DRAW, 0);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < 2; ++x)
            ASSERT_EQ(getpixel(mem.bmp(), 258 + x, 175 + y), getpixel(frame, x, y))
                << "the bank view's frame at " << 258 + x << "," << 175 + y;

    for (const int selected : {-1, 0x2a, 0x1001}) {
        SCOPED_TRACE(selected);
        // Every round first puts the eight character text on the screen, so that each case has
        // something longer, or equally long, to cover. The selection 0x2b differs from all three
        // cases, so both values change between the two idle messages.
        Bank().hovered = 0x1000;
        Bank().selected = 0x2b;
        object_message(&panel_, MSG_IDLE, 0);
        // NoSprite gives the hovered value that means none for this bank. It lets the selection
        // decide the text: -1 and 0x2a give seven characters, 0x1001 gives eight.
        Bank().hovered = NoSprite(Bank());
        Bank().selected = selected;
        object_message(&panel_, MSG_IDLE, 0);
        // Right of the scroll bar the row holds the text on colour 3, nothing else.
        const std::string text = SpriteNumberText();
        BITMAP* row = create_bitmap_ex(8, 320, th);
        clear_to_color(row, 3);
        textout_centre_ex(row, font, text.c_str(), 292, 0, 1, 3);
        for (int y = 0; y < th; ++y)
            for (int x = 264; x < 320; ++x)
                ASSERT_EQ(getpixel(mem.bmp(), x, 175 + y), getpixel(row, x, y))
                    << text << " at " << x << "," << 175 + y;
        destroy_bitmap(row);
    }
    destroy_bitmap(frame);
}

// Up to 22 characters pass unchanged. From 23 on the first 20 are kept and three dots added, so
// the cut form of d23 is itself 23 characters long.
TEST_F(StatusPanelTest, LongDescriptionsAreCut) {
    const std::string d22 = "abcdefghijklmnopqrstuv";
    const std::string d23 = d22 + "w";
    EXPECT_EQ(GameDescriptionText(d22), d22);
    EXPECT_EQ(GameDescriptionText(d23), "abcdefghijklmnopqrst...");
    EXPECT_EQ(GameDescriptionText("Short"), "Short");
    test::MakeFakeGame({{16, 16, 10, 4}}, d23);
    test::MemoryScreen mem;
    DrawGameDescription(4, 129);
    EXPECT_TRUE(ShowsText(mem.bmp(), "abcdefghijklmnopqrst...", 4, 129, false));
    // The description is changed without loading a game again, so the panel has to read it at the
    // time of drawing.
    GameDriver.Description = d22;
    object_message(&panel_, MSG_DRAW, 0);
    EXPECT_TRUE(ShowsText(mem.bmp(), d22, 4, 129, false));
}

TEST_F(StatusPanelTest, IdleRedrawsOnlyWhenHoverOrSelectionChanged) {
    test::MakeFakeGame({{16, 16, 100, 4}});
    test::MemoryScreen mem;
    object_message(&panel_, MSG_START, 0);
    object_message(&panel_, MSG_IDLE, 0);  // the first idle catches up
    EXPECT_TRUE(ShowsText(mem.bmp(), " 0x??? ", 292, 175));

    // Wiping the screen behind the panel's back makes a redraw visible: the two pixels lie in the
    // bank counter and in the bank view, and stay 0 only if neither is drawn.
    clear_to_color(mem.bmp(), 0);
    object_message(&panel_, MSG_IDLE, 0);
    EXPECT_EQ(getpixel(mem.bmp(), 265, 132), 0) << "nothing changed, nothing drawn";
    EXPECT_EQ(getpixel(mem.bmp(), 3, 143), 0);

    Bank().selected = 3;
    object_message(&panel_, MSG_IDLE, 0);
    EXPECT_TRUE(ShowsText(mem.bmp(), " 0x003 ", 292, 175));
    // The bank view is drawn with it, selection frame included.
    EXPECT_EQ(getpixel(mem.bmp(), 2 + 3 * 16 - 1, 150), 12);

    clear_to_color(mem.bmp(), 0);
    Bank().hovered = 4;
    object_message(&panel_, MSG_IDLE, 0);
    EXPECT_TRUE(ShowsText(mem.bmp(), "[0x004]", 292, 175));
    // Sprite 4 starts at x 66, which puts its frame at 65. Colour 13 marks the hovered sprite, and
    // finding it after the wipe shows that a change of hover alone redraws the view too.
    EXPECT_EQ(getpixel(mem.bmp(), 2 + 4 * 16 - 1, 143), 13);
}

TEST_F(StatusPanelTest, IdleWithoutAGameDrawsNothing) {
    test::MemoryScreen mem;
    object_message(&panel_, MSG_START, 0);
    object_message(&panel_, MSG_IDLE, 0);
    // The new screen is all 0, so any drawing of another colour shows. Every fourth pixel in both
    // directions is enough to hit a box or the view.
    for (int y = 0; y < 240; y += 4)
        for (int x = 0; x < 320; x += 4) ASSERT_EQ(getpixel(mem.bmp(), x, y), 0);
}

// The colour indicator shares the panel's way of catching up on idle.
TEST_F(StatusPanelTest, ColorIndicatorShowsBothColoursAndCatchesUp) {
    // The two data pointers lead to the colours themselves, so the indicator sees a new value
    // without being told.
    DIALOG indicator = {ColorIndicator, 93, 65, 20, 44, 1, 3, 0, 0, 0, 0,
                        &EditorState.LeftColor, &EditorState.RightColor, nullptr};
    test::MemoryScreen mem;
    EditorState.LeftColor = 20;
    EditorState.RightColor = 25;
    object_message(&indicator, MSG_START, 0);
    object_message(&indicator, MSG_DRAW, 0);
    BITMAP* s = mem.bmp();
    EXPECT_EQ(getpixel(s, 93 + 2, 65 + 2), 25);
    EXPECT_EQ(getpixel(s, 93 + 17, 65 + 40), 25);
    // The inner box is 7 by 15 at (6, 14). Leaving out its one pixel bevel gives x 7 to 11 and y
    // 15 to 27, all in the left colour, while the area around it has the right one.
    for (int y = 14 + 1; y < 28; ++y)
        for (int x = 6 + 1; x < 12; ++x) ASSERT_EQ(getpixel(s, 93 + x, 65 + y), 20) << x << "," << y;
    BITMAP* expected = create_bitmap_ex(8, 20, 44);
    blit(s, expected, 93, 65, 0, 0, 20, 44);
    DrawBevelBox(expected, 0, 0, 20, 44, false);
    DrawBevelBox(expected, 6, 14, 7, 15, true);
    // SameRegion takes one set of coordinates for both bitmaps, so the indicator's part of the
    // screen needs a bitmap of its own that starts at (0, 0).
    BITMAP* drawn = create_sub_bitmap(s, 93, 65, 20, 44);
    EXPECT_TRUE(test::SameRegion(drawn, expected, 0, 0, 20, 44));

    // MSG_DRAW has already shown these colours, so the idle message that follows has nothing to
    // catch up on.
    clear_to_color(s, 0);
    object_message(&indicator, MSG_IDLE, 0);
    EXPECT_EQ(getpixel(s, 93 + 2, 65 + 2), 0) << "same colours: no redraw";
    EditorState.RightColor = 30;
    object_message(&indicator, MSG_IDLE, 0);
    EXPECT_EQ(getpixel(s, 93 + 2, 65 + 2), 30);
    // This pixel is in the inner box. Only the right colour changed, yet the left one must be back
    // as well, because the whole indicator is redrawn.
    EXPECT_EQ(getpixel(s, 93 + 9, 65 + 20), 20);
    // The sub-bitmap shares its pixels with the memory screen, so it has to go before mem does at
    // the end of the test.
    destroy_bitmap(drawn);
    destroy_bitmap(expected);
}

}  // namespace
