// Arrangements without a screen: the presets' codes, compose and store round
// trips on odd sizes in every orientation through the codec, cells outside
// the bank, one undo step for every tile, the 512 x 512 limit, rectangles of
// the bank view, and the number lists of the code fields.
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/undo_commands.h"
#include "main_screen_fixture.h"
#include "rom/arrangement.h"
#include "rom/decode.h"
#include "rom/layout_notation.h"
#include "undo/history.h"

namespace {

using Codes = std::vector<int32_t>;

// The size must be set before the preset is applied, because the codes depend on it: RowByRow with
// 3 columns and 2 rows gives row codes 0 and 3.
Arrangement Make(int bank, int base, int columns, int rows, ArrangePreset preset) {
    Arrangement a;
    a.bank = bank;
    a.base = base;
    a.columns = columns;
    a.rows = rows;
    ApplyArrangePreset(preset, a);
    return a;
}

// Every pixel of the bank's sprite n at the cell (c, r) of the picture.
bool CellShowsSprite(BITMAP* picture, const GfxBank& bank, int c, int r, int n) {
    // The bank's bitmap is one horizontal strip, so sprite n starts at x = n * width. getpixel
    // gives -1 outside a bitmap, so a cell off the picture would match a sprite off the strip;
    // callers must pass a cell and a sprite that both exist.
    for (int y = 0; y < bank.height; ++y)
        for (int x = 0; x < bank.width; ++x)
            if (getpixel(picture, c * bank.width + x, r * bank.height + y) !=
                getpixel(bank.bitmap.get(), n * bank.width + x, y))
                return false;
    return true;
}

// Values come out row by row, so pixel (x, y) is at index y * w + x. The compose test relies on
// that order when it patches its expected copy.
std::vector<int> Pixels(BITMAP* bmp) {
    std::vector<int> out;
    for (int y = 0; y < bmp->h; ++y)
        for (int x = 0; x < bmp->w; ++x) out.push_back(getpixel(bmp, x, y));
    return out;
}

// A cell's sprite is base + column code + row code, so each preset is pinned by its two code lists
// alone. The Konami codes interleave bits: column bits go to the even places and row bits to the
// odd ones. Column 5 (binary 101) gives 1 + 16 = 17, row 3 (binary 11) gives 2 + 8 = 10, and row 8
// gives 128. In the 5-column TwoByTwo case a row of blocks takes 3 * 4 = 12 sprites, hence row
// code 12 for the third row.
TEST(ArrangementPresets, CodesOfEachHardwareOrder) {
    struct Case {
        ArrangePreset preset;
        int columns, rows;
        Codes colcodes, rowcodes;
    } cases[] = {
        {ArrangePreset::RowByRow, 3, 2, {0, 1, 2}, {0, 3}},
        {ArrangePreset::SixteenAcross, 4, 4, {0, 1, 2, 3}, {0, 16, 32, 48}},
        {ArrangePreset::Columns, 3, 5, {0, 5, 10}, {0, 1, 2, 3, 4}},
        {ArrangePreset::TwoByTwo, 4, 4, {0, 1, 4, 5}, {0, 2, 8, 10}},
        // An odd count: three blocks across, the last one half used.
        {ArrangePreset::TwoByTwo, 5, 3, {0, 1, 4, 5, 8}, {0, 2, 12}},
        {ArrangePreset::Konami, 8, 8, {0, 1, 4, 5, 16, 17, 20, 21}, {0, 2, 8, 10, 32, 34, 40, 42}},
        {ArrangePreset::Konami, 3, 9, {0, 1, 4}, {0, 2, 8, 10, 32, 34, 40, 42, 128}},
    };
    for (const Case& k : cases) {
        Arrangement a = Make(0, 0, k.columns, k.rows, k.preset);
        EXPECT_EQ(a.colcodes, k.colcodes) << ArrangePresetName(k.preset);
        EXPECT_EQ(a.rowcodes, k.rowcodes) << ArrangePresetName(k.preset);
    }
    EXPECT_STREQ(ArrangePresetName(ArrangePreset::Konami), "Konami 8x8 blocks");
    EXPECT_EQ(DefaultColumnCodes(3), (Codes{0, 1, 2}));
    // The row count comes first and the column count second: 3 rows of 4 columns step by 4.
    // Swapped arguments would give four codes that step by 3.
    EXPECT_EQ(DefaultRowCodes(3, 4), (Codes{0, 4, 8}));
}

TEST(ArrangementModel, NameIsCutToTwentyNineCharacters) {
    Arrangement a;
    SetArrangementName(a, std::string(29, 'x'));
    EXPECT_EQ(a.name.size(), 29u);
    SetArrangementName(a, std::string(30, 'y'));
    EXPECT_EQ(a.name, std::string(29, 'y'));
    SetArrangementName(a, "  Ryu walking ");
    EXPECT_EQ(a.name, "Ryu walking");
    SetArrangementName(a, "   ");
    EXPECT_EQ(a.name, "");
}

// The limit is in pixels, not cells. With 16 x 8 sprites, 32 columns and 64 rows both make exactly
// 512 and fit, while 33 columns make 528 and 65 rows make 520.
TEST(ArrangementModel, FiveHundredTwelvePixelsEachWayAtMost) {
    GfxBank bank;
    bank.width = 16;
    bank.height = 8;
    bank.total = 100000;
    std::string why;
    EXPECT_TRUE(ArrangementFits(Make(0, 0, 32, 64, ArrangePreset::RowByRow), bank, why)) << why;
    EXPECT_FALSE(ArrangementFits(Make(0, 0, 33, 1, ArrangePreset::RowByRow), bank, why));
    EXPECT_FALSE(ArrangementFits(Make(0, 0, 1, 65, ArrangePreset::RowByRow), bank, why));
    // The code lists must match the size, so one code is removed while the column count stays 3.
    Arrangement wrongCount = Make(0, 0, 3, 3, ArrangePreset::RowByRow);
    wrongCount.colcodes.pop_back();
    EXPECT_FALSE(ArrangementFits(wrongCount, bank, why));
    EXPECT_EQ(why, "Column codes: one number per column");
    EXPECT_FALSE(ArrangementFits(Make(0, 0, 0, 3, ArrangePreset::RowByRow), bank, why));
}

// At 16 to a row, sprite 37 is row 2, column 5 and sprite 2 is row 0, column 2. The rectangle
// therefore covers columns 2 to 5 and rows 0 to 2, with its top left sprite as the base. The row
// codes step by the view's 16, not by the 4 columns chosen.
TEST(ArrangementModel, RectangleOfTheBankViewInItsOwnOrder) {
    // Corners given bottom-right first: 16 to a row, sprites 37 and 2.
    Arrangement a = ArrangementOfRectangle(1, 37, 2, 16);
    EXPECT_EQ(a.bank, 1);
    EXPECT_EQ(a.base, 2);
    EXPECT_EQ(a.columns, 4);
    EXPECT_EQ(a.rows, 3);
    EXPECT_EQ(a.colcodes, (Codes{0, 1, 2, 3}));
    EXPECT_EQ(a.rowcodes, (Codes{0, 16, 32}));
    // Bottom-left and top-right corners span the same rectangle.
    Arrangement b = ArrangementOfRectangle(1, 34, 5, 16);
    EXPECT_EQ(b.base, 2);
    EXPECT_EQ(b.columns, 4);
    EXPECT_EQ(b.rows, 3);
}

// Installs the undo hooks before each test so that stores into a bank can be counted and undone as
// steps. MakeFakeGame clears the history again, so the step counts in these tests start at zero.
class ArrangementBankTest : public test::ScreenTest {
public:
    void SetUp() override {
        test::ScreenTest::SetUp();
        InstallUndoHooks();
        ClearUndoHistory();
    }
    void TearDown() override {
        ClearUndoHistory();
        test::ScreenTest::TearDown();
    }
};

TEST_F(ArrangementBankTest, ComposeTakesEachCellsSpriteAndLeavesCellsOutsideTheBankEmpty) {
    test::MakeFakeGame({{8, 8, 40, 4}});
    const GfxBank& bank = GameDriver.GfxBanks[0];
    // base 30, 16 across: rows 30.., 46.. (outside), and a negative column code.
    Arrangement a = Make(0, 30, 3, 2, ArrangePreset::SixteenAcross);
    // Only the column codes are replaced; the row codes stay 0 and 16. The cells then name sprites
    // -1, 30, 39 in the first row and 15, 46, 55 in the second, of which a bank of 40 has just 30,
    // 39 and 15.
    a.colcodes = {-31, 0, 9};
    BitmapPtr picture = ComposeArrangement(a, bank);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->w, 24);
    EXPECT_EQ(picture->h, 16);
    EXPECT_FALSE(ArrangementCellInBank(a, bank, 0, 0));  // -1
    EXPECT_TRUE(CellShowsSprite(picture.get(), bank, 1, 0, 30));
    EXPECT_TRUE(CellShowsSprite(picture.get(), bank, 2, 0, 39));
    EXPECT_TRUE(ArrangementCellInBank(a, bank, 0, 1));  // 15
    EXPECT_TRUE(CellShowsSprite(picture.get(), bank, 0, 1, 15));
    EXPECT_FALSE(ArrangementCellInBank(a, bank, 1, 1));  // 46
    EXPECT_FALSE(ArrangementCellInBank(a, bank, 2, 1));  // 55
    // Checks cells (0, 0) and (1, 1), both outside the bank. Empty means colour number 0, which is
    // stored as kColorBase and not as 0.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(getpixel(picture.get(), x, y), kColorBase);
            EXPECT_EQ(getpixel(picture.get(), 8 + x, 8 + y), kColorBase);
        }

    // Storing back paints nothing outside the bank: the bank's pixels are
    // exactly those of the cells inside it.
    const std::vector<int> before = Pixels(bank.bitmap.get());
    // Paints all six cells, including the three without a sprite, so a store that ignored the
    // bank's limits would show up as changed pixels elsewhere.
    clear_to_color(picture.get(), kColorBase + 5);
    ASSERT_TRUE(StoreArrangement(a, picture.get()));
    std::vector<int> expected = before;
    for (int n : {30, 39, 15})
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) expected[static_cast<size_t>(y * bank.bitmap->w + n * 8 + x)] = kColorBase + 5;
    EXPECT_EQ(Pixels(bank.bitmap.get()), expected);
    EXPECT_TRUE(bank.storedInto);
}

// Each pass builds a new game, since MakeFakeGame resets the whole driver record, orientation
// included. That is why the orientation is set after it.
TEST_F(ArrangementBankTest, EachPresetRoundTripsThroughTheCodecInEveryOrientation) {
    for (int orientation = 0; orientation <= 6; ++orientation) {
        for (int p = 0; p < kArrangePresetCount; ++p) {
            const auto preset = static_cast<ArrangePreset>(p);
            SCOPED_TRACE(std::string(ArrangePresetName(preset)) + ", orientation " + std::to_string(orientation));
            test::MakeFakeGame({{8, 8, 300, 4}});
            GameDriver.Orientation = orientation;
            // The bitmap and the ROM image were made before the orientation was set. Decoding bank
            // 0 again gives a bitmap that agrees with the new orientation.
            ASSERT_TRUE(SwitchBank(-1, 0));
            SelectBank(0);
            const GfxBank& bank = GameDriver.GfxBanks[0];
            Arrangement a = Make(0, 3, 5, 3, preset);
            BitmapPtr picture = ComposeArrangement(a, bank);
            ASSERT_TRUE(picture);
            for (int r = 0; r < a.rows; ++r)
                for (int c = 0; c < a.columns; ++c)
                    ASSERT_TRUE(CellShowsSprite(picture.get(), bank, c, r, static_cast<int>(ArrangementSprite(a, c, r))));
            // A line across every tile edge, then through the ROM image and back.
            for (int x = 0; x < picture->w; ++x) putpixel(picture.get(), x, 7 + x % 3, kColorBase + (x % 16));
            // Column 9 lies in the second column of tiles and runs through all three rows. Colour
            // 15 is the highest that 4 planes can hold, so it sets every plane's bit.
            for (int y = 0; y < picture->h; ++y) putpixel(picture.get(), 9, y, kColorBase + 15);
            const std::vector<int> drawn = Pixels(picture.get());
            ASSERT_TRUE(StoreArrangement(a, picture.get()));
            // Switching from bank 0 to itself sends the stored pixels through the ROM image.
            // Without it the comparison would only read back the bitmap that was just written.
            ASSERT_TRUE(SwitchBank(0, 0));
            BitmapPtr again = ComposeArrangement(a, GameDriver.GfxBanks[0]);
            ASSERT_TRUE(again);
            EXPECT_EQ(Pixels(again.get()), drawn);
            ClearUndoHistory();
        }
    }
}

TEST_F(ArrangementBankTest, OneUndoStepRestoresEveryTile) {
    test::MakeFakeGame({{16, 16, 64, 4}});
    GfxBank& bank = GameDriver.GfxBanks[0];
    const std::vector<int> before = Pixels(bank.bitmap.get());
    // The tiles are sprites 1 to 4, 17 to 20, 33 to 36 and 49 to 52, all within the 64. The
    // rectangle from 5 to 60 touches all 16 of them, so a single step has to cover scattered
    // sprites.
    Arrangement a = Make(0, 1, 4, 4, ArrangePreset::SixteenAcross);
    BitmapPtr picture = ComposeArrangement(a, bank);
    ASSERT_TRUE(picture);
    rectfill(picture.get(), 5, 5, 60, 60, kColorBase + 9);
    ASSERT_TRUE(StoreArrangement(a, picture.get()));
    const std::vector<int> after = Pixels(bank.bitmap.get());
    EXPECT_NE(after, before);
    EXPECT_EQ(UndoSteps(), 1u);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Pixels(GameDriver.GfxBanks[0].bitmap.get()), before);
    // One undo must both restore the pixels and leave nothing more to undo; a step for each tile
    // would fail here.
    EXPECT_FALSE(CanUndo());
    ASSERT_TRUE(Redo());
    EXPECT_EQ(Pixels(GameDriver.GfxBanks[0].bitmap.get()), after);
}

// RecordMarks has no parameter for a destination, so it appends to this global. Clear it before
// each store that is checked.
std::vector<std::pair<int, int>> g_marked;
void RecordMarks(GfxBank&, int first, int count) { g_marked.push_back({first, count}); }

TEST_F(ArrangementBankTest, OnlyTheArrangementsSpritesAreMarkedInRuns) {
    test::MakeFakeGame({{8, 8, 40, 4}});
    // Sprites 30 31 32 / 38 39 (40 is outside the bank), 31 named twice.
    Arrangement a = Make(0, 30, 3, 2, ArrangePreset::RowByRow);
    // Row codes 0 and 8 leave sprites 33 to 37 out, which splits the marks into two runs.
    a.rowcodes = {0, 8};
    Arrangement twice = a;
    // The cells now name 30 31 31 and 38 39 39. A repeated sprite must count once, giving two runs
    // of 2.
    twice.colcodes = {0, 1, 1};
    for (const Arrangement* k : {&a, &twice}) {
        BitmapPtr picture = ComposeArrangement(*k, GameDriver.GfxBanks[0]);
        g_marked.clear();
        SetSpritesChangedHook(RecordMarks);
        // The picture goes back just as it was composed, so the marks and storedInto do not depend
        // on any pixel having changed.
        EXPECT_TRUE(StoreArrangement(*k, picture.get()));
        // The hook is removed at once, so later stores do not add to the list.
        SetSpritesChangedHook(nullptr);
        if (k == &a)
            EXPECT_EQ(g_marked, (std::vector<std::pair<int, int>>{{30, 3}, {38, 2}}));
        else
            EXPECT_EQ(g_marked, (std::vector<std::pair<int, int>>{{30, 2}, {38, 2}}));
    }
    EXPECT_TRUE(GameDriver.GfxBanks[0].storedInto);
}

TEST_F(ArrangementBankTest, AStoreThatChangesNothingIsNoStep) {
    test::MakeFakeGame({{16, 16, 64, 4}});
    Arrangement a = Make(0, 0, 2, 2, ArrangePreset::RowByRow);
    BitmapPtr picture = ComposeArrangement(a, GameDriver.GfxBanks[0]);
    ASSERT_TRUE(StoreArrangement(a, picture.get()));
    EXPECT_EQ(UndoSteps(), 0u);
}

TEST_F(ArrangementBankTest, RefusedWithoutTheBanksBitmapOrForAPictureOfAnotherSize) {
    test::MakeFakeGame({{8, 8, 16, 2}, {8, 8, 16, 2}});
    Arrangement a = Make(0, 0, 2, 2, ArrangePreset::RowByRow);
    BitmapPtr picture = ComposeArrangement(a, GameDriver.GfxBanks[0]);
    ASSERT_TRUE(picture);
    const std::vector<int> before = Pixels(GameDriver.GfxBanks[0].bitmap.get());
    // The arrangement needs 16 x 16 and this picture is 16 x 8. Its fill colour would reveal a
    // store that wrote some tiles before refusing.
    BitmapPtr wrong(create_bitmap_ex(8, 16, 8));
    clear_to_color(wrong.get(), kColorBase + 3);
    EXPECT_FALSE(StoreArrangement(a, wrong.get()));
    EXPECT_EQ(Pixels(GameDriver.GfxBanks[0].bitmap.get()), before);
    EXPECT_FALSE(GameDriver.GfxBanks[0].storedInto);
    a.bank = 1;
    // The picture has the right size for bank 1 too, as both banks are alike, so the missing
    // bitmap is what causes the refusal.
    GameDriver.GfxBanks[1].bitmap.reset();  // not the current bank
    EXPECT_FALSE(StoreArrangement(a, picture.get()));
    EXPECT_FALSE(ComposeArrangement(a, GameDriver.GfxBanks[1]));
    // With two banks, index 2 is the first one past the end.
    a.bank = 2;
    EXPECT_FALSE(StoreArrangement(a, picture.get()));
}

TEST(ArrangementCodes, ListsOfTheCodeFields) {
    struct Case {
        const char* text;
        bool ok;
        Codes codes;
    } cases[] = {
        {"0 1 4 5 16 17 20 21", true, {0, 1, 4, 5, 16, 17, 20, 21}},
        {"0, 16, 32", true, {0, 16, 32}},
        {"{ STEP4(0,16) }", true, {0, 16, 32, 48}},
        {"STEP2(0,1), STEP2(4,1) 2*8 0x11", true, {0, 1, 4, 5, 16, 17}},
        {"0 , -1", true, {0, -1}},
        {"0 -1", true, {-1}},  // arithmetic goes on across a blank
        {"(1+2)*3 010", true, {9, 8}},
        {"", true, {}},
        {"  ", true, {}},
        {"1 2 x", false, {}},
        {"RGN_FRAC(1,2)", false, {}},
        {"{ 1 2", false, {}},
        {"1 2 }", false, {}},
        {"4294967296", false, {}},
        {"1/0", false, {}},
    };
    for (const Case& k : cases) {
        // The 99 shows whether the list was touched: a failed read must leave it as it was, while
        // a successful one replaces it, even with an empty list for blank text.
        Codes out{99};
        EXPECT_EQ(ReadNumberList(k.text, 512, out), k.ok) << k.text;
        EXPECT_EQ(out, k.ok ? k.codes : Codes{99}) << k.text;
    }
    Codes out;
    // The second argument is the most numbers allowed, counted after STEP forms are expanded: 32 +
    // 32 = 64 just fits, and one more number makes the read fail.
    EXPECT_TRUE(ReadNumberList("STEP32(0,1) STEP32(32,1)", 64, out));
    EXPECT_FALSE(ReadNumberList("STEP32(0,1) STEP32(32,1) 64", 64, out));
}

}  // namespace
