// The edit history: mixed sequences undone to the start and redone to the
// end, steps dropped by a new change and by the memory bound, drags as one
// step, a game change clearing it, and the commands, keys and menu items.
#include <allegro.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/commands.h"
#include "editor/edit_grid.h"
#include "editor/main_screen.h"
#include "editor/open_game.h"
#include "editor/sprite_ops.h"
#include "editor/undo_commands.h"
#include "export/picture_dialogs.h"
#include "main_screen_fixture.h"
#include "model/editor_state.h"
#include "model/preferences.h"
#include "mouse_path.h"
#include "drivers/palette_save.h"
#include "palette/palette_view.h"
#include "rom/bank_switch.h"
#include "rom/bank_sprites.h"
#include "undo/history.h"

namespace {

// Everything an edit can change, compared bit for bit.
struct Snapshot {
    std::vector<uint8_t> rom;
    int bank = 0;
    int spriteW = 0, spriteH = 0;
    std::vector<int> sprite;
    std::vector<std::vector<int>> palettes;
    std::vector<int> counts;
    bool operator==(const Snapshot&) const = default;
};

// Flattens the colours to r, g, b in turn, so two colours give six ints. The fourth member of
// PaletteColor is left out, and a difference there goes unseen by the snapshots.
std::vector<int> Components(const std::vector<PaletteColor>& colors) {
    std::vector<int> out;
    for (const PaletteColor& c : colors) out.insert(out.end(), {c.r, c.g, c.b});
    return out;
}

// Not a pure read: switching the current bank to itself writes its sprites back into GfxRomData,
// which is copied only after that. Without the switch an edit made in the bank's bitmap would be
// missing from the snapshot.
Snapshot Take() {
    // The ROM image holds every bank once the current one is stored into it.
    EXPECT_TRUE(SwitchBank(EditorState.CurrentBank, EditorState.CurrentBank));
    Snapshot s;
    s.rom = GameDriver.GfxRomData;
    s.bank = EditorState.CurrentBank;
    // With no edit sprite the size stays 0 x 0 and the pixel list empty, so such a snapshot still
    // compares with others.
    if (BITMAP* sprite = EditorState.EditSprite.get()) {
        s.spriteW = sprite->w;
        s.spriteH = sprite->h;
        for (int y = 0; y < sprite->h; ++y)
            for (int x = 0; x < sprite->w; ++x) s.sprite.push_back(getpixel(sprite, x, y));
    }
    for (int p = 0; p < kPaletteGroups; ++p) {
        s.palettes.push_back(Components(GameDriver.Palettes[p]));
        s.counts.push_back(GameDriver.PaletteCounts[p]);
    }
    return s;
}

// The fixture of the history tests: a fake game of three banks, an edit grid driven by messages as
// a dialog would drive it, and a memory screen. Drag, Back and Edit stand for the user's actions.
class UndoTest : public test::ScreenTest {
public:
    void SetUp() override {
        test::ScreenTest::SetUp();
        InstallUndoHooks();
        test::MakeFakeGame({{16, 16, 40, 4}, {8, 8, 60, 2}, {16, 16, 20, 4}});
        // The grid sits at (6, 19) and is 84 pixels square. Its dp is the address of the pointer
        // that holds the edit sprite, not the bitmap, so it stays valid when a command replaces
        // the sprite.
        grid_ = DIALOG{EditGrid, 6, 19, 84, 84, 1, 3, 0, 0, 95, 19, &EditorState.EditSprite,
                       reinterpret_cast<void*>(GridClicked), nullptr};
        object_message(&grid_, MSG_START, 0);
    }
    // Undoes in turn what the tests leave in globals: the memory bound, the clipboard, the Life
    // counter, the hooks and the keyboard callback. The grid gets MSG_END while the sprite still
    // exists, and the bitmaps go before the base class tears down.
    void TearDown() override {
        object_message(&grid_, MSG_END, 0);
        SetUndoLimit(kDefaultUndoLimit);
        FreeSpriteClipboard();
        LifeGeneration = 0;
        SetUndoHooks(UndoHooks{});
        keyboard_ucallback = nullptr;
        EditorState.EditSprite.reset();
        test::ScreenTest::TearDown();
    }
    // A left drag through the middles of the cells (x, y) of the grid.
    void Drag(const std::vector<std::pair<int, int>>& cells) {
        const BITMAP* sprite = EditorState.EditSprite.get();
        // The grid's 84 pixels less a border of 2 on each side leave 80 for the cells: 5 pixels a
        // cell for a sprite 16 wide, 10 for one 8 wide.
        const int bw = 80 / sprite->w, bh = 80 / sprite->h;
        std::vector<test::MousePath::Point> path;
        // With a 16 x 16 sprite, cell (1, 1) gives x = 6 + 2 + 5 + 2 = 15 and y = 19 + 2 + 5 + 2 =
        // 28. The last 1 is the left button, held at every point.
        for (auto [x, y] : cells) path.push_back({6 + 2 + x * bw + bw / 2, 19 + 2 + y * bh + bh / 2, 1});
        test::MousePath mouse(path);
        object_message(&grid_, MSG_CLICK, 1);
    }
    // Puts the edit sprite into sprite n of the current bank; -1 stands for no selection.
    void Back(int n) {
        EditorState.ViewBank->selected = n;
        BackCommand();
    }
    // The other direction: sprite n of the current bank becomes the edit sprite.
    void Edit(int n) {
        EditorState.ViewBank->selected = n;
        EditCommand();
    }
    DIALOG grid_{};
    test::MemoryScreen mem_;
};

struct Op {
    const char* name;
    bool isStep;  // false for what the history does not record (a bank change)
    // Gets the fixture as an argument because Drag, Back and Edit are its methods; operations on
    // globals ignore it.
    std::function<void(UndoTest&)> run;
};

TEST_F(UndoTest, MixedSequencesUndoToTheStartAndRedoToTheEnd) {
    // The palette commands' one way into the model (Accept, Add Palette).
    auto acceptPalette = [](int group, int k) {
        std::vector<PaletteColor> colors = GameDriver.Palettes[group];
        // Changes palette k of a group whose palettes have 1 << group colours: group 4, k = 1
        // touches colours 16 to 31. The XOR always alters green, so every call is a real change; a
        // second call brings the first values back and must still count as a step.
        for (int c = 0; c < (1 << group); ++c) colors[k * (1 << group) + c].g ^= 21;
        StorePaletteGroup(group, colors);
    };
    auto addPalette = [](int group) {
        std::vector<PaletteColor> colors = GameDriver.Palettes[group];
        colors.insert(colors.end(), colors.begin(), colors.begin() + (1 << group));
        StorePaletteGroup(group, colors);
    };
    // The sequences below name these by position, so a new entry belongs at the end. The names are
    // only trace labels: in the third sequence "back in bank 0" runs after two bank changes, in
    // bank 2.
    const std::vector<Op> ops = {
        {"paint drag", true, [](UndoTest& t) { EditorState.LeftColor = 20; t.Drag({{1, 1}, {2, 1}, {3, 2}, {4, 2}}); }},
        {"fill", true, [](UndoTest&) { EditorState.LeftColor = 22; ApplySpriteOp(FillLeft, EditorState.EditSprite.get(), 0, 0); }},
        {"flip", true, [](UndoTest&) { FlipHorizontalCommand(); }},
        {"rotate", true, [](UndoTest&) { Rotate90Command(); }},
        {"life", true, [](UndoTest&) { LifeStep(); }},
        {"copy", false, [](UndoTest&) { CopySprite(); }},
        {"paste", true, [](UndoTest&) { PasteSprite(); }},
        {"edit", true, [](UndoTest& t) { t.Edit(7); }},
        {"back in bank 0", true, [](UndoTest& t) { t.Back(5); }},
        {"next bank", false, [](UndoTest&) { NextBank(); }},
        {"paint in bank 1", true, [](UndoTest& t) { EditorState.LeftColor = 18; t.Drag({{0, 0}, {1, 1}, {2, 2}}); }},
        {"back in bank 1", true, [](UndoTest& t) { t.Back(9); }},
        {"palette accept", true, [=](UndoTest&) { acceptPalette(4, 1); }},
        {"add palette", true, [=](UndoTest&) { addPalette(2); }},
        {"clear", true, [](UndoTest&) { EditorState.RightColor = 40; ClearCommand(); }},
    };
    // An operation marked as a step must change something where it stands, or the count check
    // fails. So a paste comes after a copy with an edit or a clear in between, which makes the
    // clipboard differ from the sprite.
    const std::vector<std::vector<int>> sequences = {
        {0, 1, 2, 3, 4, 5, 7, 6, 8, 9, 10, 11, 12, 13, 9, 14, 11},
        {8, 9, 11, 12, 0},                    // Back, then in another bank, then edits after
        {0, 9, 10, 11, 13, 12, 9, 7, 14, 8},  // edits in three banks of two sizes
        {12, 13, 12, 7, 8, 1, 5, 14, 6},
    };
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(testing::Message() << "sequence starting with " << ops[sequence[0]].name);
        test::MakeFakeGame({{16, 16, 40, 4}, {8, 8, 60, 2}, {16, 16, 20, 4}});
        // Each sequence starts from a new game and an empty history, so the step count equals the
        // number of snapshots taken around the steps.
        ClearUndoHistory();
        std::vector<Snapshot> before, after;  // around each recorded step
        Snapshot start = Take();
        for (int i : sequence) {
            SCOPED_TRACE(ops[i].name);
            // Taken before every operation, not reused from the one before: a bank change in
            // between records no step but does change the snapshot's bank.
            Snapshot b = Take();
            const size_t steps = UndoSteps();
            ops[i].run(*this);
            ASSERT_EQ(UndoSteps(), steps + (ops[i].isStep ? 1 : 0));
            if (ops[i].isStep) {
                before.push_back(b);
                after.push_back(Take());
            }
        }
        const Snapshot end = Take();
        ASSERT_EQ(UndoSteps(), before.size());
        // Counts down with an unsigned index: the test is made before the decrement takes effect
        // in the body, so three steps visit 2, 1, 0 and the loop ends without wrapping.
        for (size_t k = before.size(); k-- > 0;) {
            ASSERT_TRUE(Undo()) << k;
            const Snapshot got = Take();
            ASSERT_EQ(got.spriteW, before[k].spriteW) << k;
            EXPECT_EQ(got.sprite, before[k].sprite) << k;
            EXPECT_EQ(got.palettes, before[k].palettes) << k;
            EXPECT_EQ(got.counts, before[k].counts) << k;
            // The bank is not compared after each undo, only the sprite, palettes, counts and ROM
            // image. The checks against start, the redo steps and end compare whole snapshots, the
            // bank included.
            ASSERT_TRUE(got.rom == before[k].rom) << "after undoing step " << k;
        }
        EXPECT_FALSE(CanUndo());
        EXPECT_TRUE(Take() == start);
        for (size_t k = 0; k < after.size(); ++k) {
            ASSERT_TRUE(Redo()) << k;
            ASSERT_TRUE(Take() == after[k]) << "after redoing step " << k;
        }
        EXPECT_FALSE(CanRedo());
        EXPECT_TRUE(Take() == end);
    }
}

TEST_F(UndoTest, ADragIsOneStepAndNothingChangedIsNone) {
    const Snapshot start = Take();
    EditorState.LeftColor = 25;
    Drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}});
    EXPECT_EQ(UndoSteps(), 1u);
    EXPECT_EQ(getpixel(EditorState.EditSprite.get(), 4, 1), 25);
    // Picks, a paint in the colour already there and a flip of a sprite of
    // one colour change nothing and record nothing.
    ApplySpriteOp(PickLeft, EditorState.EditSprite.get(), 9, 9);
    // The pick just before took the colour at (9, 9), so this plot writes the value the pixel
    // already has.
    ApplySpriteOp(PlotLeft, EditorState.EditSprite.get(), 9, 9);
    Back(-1);
    EXPECT_EQ(UndoSteps(), 1u);
    ASSERT_TRUE(Undo());
    EXPECT_TRUE(Take() == start);
    EXPECT_FALSE(Undo());
}

TEST_F(UndoTest, ANewChangeAfterUndoDropsTheRedoSteps) {
    EditorState.RightColor = 20;
    ClearCommand();
    // The clear has just left a sprite of one colour, which the turn does not alter. The three
    // commands therefore make two steps; both are undone below, and the plot is then the only
    // step.
    Rotate45Command();
    EditorState.RightColor = 30;
    ClearCommand();
    ASSERT_TRUE(Undo());
    ASSERT_TRUE(Undo());
    EXPECT_EQ(RedoSteps(), 2u);
    ApplySpriteOp(PlotLeft, EditorState.EditSprite.get(), 2, 2);
    EXPECT_EQ(RedoSteps(), 0u);
    EXPECT_FALSE(Redo());
    EXPECT_EQ(UndoSteps(), 1u);
}

// Runs 30 steps, cuts the bound to a third of the bytes they use, then undoes what is left to see
// which state it ends in.
TEST_F(UndoTest, MemoryBoundDropsTheOldestWholeSteps) {
    // Each step here changes the edit sprite and a bank sprite at once.
    auto step = [&](int i) {
        // Open until the lambda returns, so the plot and the Back inside it join into one step.
        // The colour set between them is used by the plot of the next call.
        UndoStep s;
        ApplySpriteOp(PlotLeft, EditorState.EditSprite.get(), i % 16, i / 16 % 16);
        EditorState.LeftColor = 18 + i % 14;
        Back(i % 40);
    };
    // states[i] is the state after i steps; states[0] is the state before the first.
    std::vector<Snapshot> states = {Take()};
    for (int i = 0; i < 30; ++i) {
        step(i);
        states.push_back(Take());
    }
    const size_t full = UndoBytes();
    ASSERT_EQ(UndoSteps(), 30u);
    SetUndoLimit(full / 3);
    EXPECT_LE(UndoBytes(), full / 3);
    // A third of the bytes of 30 similar steps is about 10 steps; the limits allow 6 to 11, since
    // the steps need not be equal in size.
    const size_t kept = UndoSteps();
    EXPECT_GT(kept, 5u);
    EXPECT_LT(kept, 12u);
    for (size_t k = 0; k < kept; ++k) ASSERT_TRUE(Undo());
    EXPECT_FALSE(CanUndo());
    // If 10 steps were kept, undoing them must end at states[20]: the first 20 steps are past
    // recall and their changes stay.
    EXPECT_TRUE(Take() == states[30 - kept]) << "whole steps are kept and dropped";
    // A step bigger than the bound stays, alone.
    SetUndoLimit(1);
    // The kept steps were all undone above and wait as redo steps; this new change drops them,
    // leaving one step.
    step(99);
    EXPECT_EQ(UndoSteps(), 1u);
    EXPECT_EQ(RedoSteps(), 0u);
}

TEST_F(UndoTest, DefaultBoundKeepsAThousandStepsOfASmallSprite) {
    for (int i = 0; i < 1200; ++i) {
        // One pass covers the 256 pixels of the sprite, and the colour alternates by pass: pixel
        // (0, 0) gets 18 at i = 0 and 19 at i = 256. With one colour the later passes would change
        // nothing and record no steps.
        EditorState.LeftColor = 18 + i / 256 % 2;
        ApplySpriteOp(PlotLeft, EditorState.EditSprite.get(), i % 16, i / 16 % 16);
    }
    EXPECT_GE(UndoSteps(), 1000u);
    EXPECT_LE(UndoBytes(), kDefaultUndoLimit);
}

TEST_F(UndoTest, UndoInAnotherBankGoesToThatBankFirst) {
    Edit(2);
    Back(6);  // sprite 6 of bank 0 becomes a copy of sprite 2
    ASSERT_EQ(NextBank(), D_REDRAW);
    ASSERT_EQ(NextBank(), D_REDRAW);
    ASSERT_EQ(EditorState.CurrentBank, 2);
    EXPECT_EQ(UndoCommand(), D_REDRAW);
    EXPECT_EQ(EditorState.CurrentBank, 0);
    EXPECT_EQ(EditorState.ViewBank->selected, 6);
    // Must match the first bank given to MakeFakeGame in SetUp, as FakePixel works out the
    // original pixels from it.
    const test::FakeBank fake{16, 16, 40, 4};
    EXPECT_EQ(test::BankPixel(0, 6, 5, 3), test::FakePixel(fake, 6, 5, 3));
    // Shows that sprites 6 and 2 differ at the pixel tested; otherwise the checks on undo and redo
    // would pass without any change.
    EXPECT_NE(test::FakePixel(fake, 6, 5, 3), test::FakePixel(fake, 2, 5, 3));
    EXPECT_EQ(RedoCommand(), D_REDRAW);
    EXPECT_EQ(test::BankPixel(0, 6, 5, 3), test::FakePixel(fake, 2, 5, 3));
}

TEST_F(UndoTest, AddedPaletteGoesAndComesBack) {
    const int before = GameDriver.PaletteCounts[4];
    std::vector<PaletteColor> colors = GameDriver.Palettes[4];
    colors.insert(colors.end(), 16, PaletteColor{1, 2, 3, 0});
    StorePaletteGroup(4, colors);
    ASSERT_EQ(UndoSteps(), 1u);
    // Views the palette just added. With 3 palettes before, the new one has index 3; undo leaves 0
    // to 2 and must move the view to 2, and redo brings it back to 3.
    EditorState.CurrentPalette = before;
    ASSERT_TRUE(Undo());
    EXPECT_EQ(GameDriver.PaletteCounts[4], before);
    EXPECT_EQ(GameDriver.Palettes[4].size(), static_cast<size_t>(before) * 16);
    EXPECT_EQ(EditorState.CurrentPalette, before - 1) << "the view moved to a palette that exists";
    ASSERT_TRUE(Redo());
    EXPECT_EQ(GameDriver.PaletteCounts[4], before + 1);
    EXPECT_EQ(EditorState.CurrentPalette, before) << "the palette that came back is shown";
    EXPECT_EQ(GameDriver.Palettes[4].back().b, 3);
}

// A step whose changes depend on each other: a sprite named twice (changed
// and changed back, beside a change to another sprite) is one change, kept
// from the first naming, and a group grown by two palettes loses the last
// one first. Undo brings everything back as before the step; redo as after.
TEST_F(UndoTest, AStepThatNamesAThingTwiceOrGrowsAGroupByTwoUndoesWhole) {
    auto storeSprite = [](int n, int color) {
        BITMAP* sprite = create_bitmap_ex(8, 16, 16);
        clear_to_color(sprite, color);
        StoreSprite(GameDriver, EditorState.CurrentBank, n, sprite);
        destroy_bitmap(sprite);
    };
    const std::vector<Op> cases = {
        {"a sprite changed and changed back", true,
         [=](UndoTest&) {
             UndoStep step;
             BITMAP* original = create_bitmap_ex(8, 16, 16);
             // Fetched before the first store, while the bank still has the original pixels to put
             // back.
             FetchSprite(GameDriver, EditorState.CurrentBank, 5, original);
             storeSprite(5, 30);
             StoreSprite(GameDriver, EditorState.CurrentBank, 5, original);
             storeSprite(6, 31);
             destroy_bitmap(original);
         }},
        {"a sprite changed twice", true,
         [=](UndoTest&) {
             UndoStep step;
             storeSprite(5, 30);
             storeSprite(5, 32);
         }},
        {"a group grown by two palettes", true,
         [](UndoTest&) {
             std::vector<PaletteColor> colors = GameDriver.Palettes[4];
             colors.insert(colors.end(), 16, PaletteColor{1, 2, 3, 0});
             colors.insert(colors.end(), 16, PaletteColor{4, 5, 6, 0});
             StorePaletteGroup(4, colors);
         }},
    };
    for (const Op& c : cases) {
        SCOPED_TRACE(c.name);
        test::MakeFakeGame({{16, 16, 40, 4}, {8, 8, 60, 2}, {16, 16, 20, 4}});
        ClearUndoHistory();
        const Snapshot start = Take();
        c.run(*this);
        ASSERT_EQ(UndoSteps(), 1u);
        const Snapshot end = Take();
        // Guards against an empty case. In the first one sprite 5 ends as it began, so only sprite
        // 6 makes the two snapshots differ.
        ASSERT_FALSE(end == start);
        ASSERT_TRUE(Undo());
        const Snapshot undone = Take();
        EXPECT_EQ(undone.counts, start.counts);
        EXPECT_EQ(undone.palettes, start.palettes);
        EXPECT_TRUE(undone.rom == start.rom) << "the bank's sprites differ";
        EXPECT_TRUE(undone == start);
        ASSERT_TRUE(Redo());
        EXPECT_TRUE(Take() == end);
    }
}

TEST_F(UndoTest, OpeningAnotherGameAndApplyingPatchesStartAFreshHistory) {
    // One ROM file holds the image as it is before the edits.
    GfxRom rom;
    rom.size = static_cast<int32_t>(GameDriver.GfxRomData.size());
    rom.name = "all.bin";
    GameDriver.GfxRoms = {rom};
    GameDriver.GfxRomCount = 1;
    GameDriver.RomDir = ".";
    std::filesystem::create_directories("fake");
    test::WriteBytes("fake/all.bin", GameDriver.GfxRomData);
    EditorState.RightColor = 20;
    ClearCommand();
    Back(1);
    EXPECT_TRUE(CanUndo());
    // The stored sprite is in no file: applying asks, then reads the files.
    ApplyPatchCommand();
    // No answer was queued, so the responder picked the first button and the command went ahead.
    ASSERT_FALSE(test::Prompts().asked.empty());
    EXPECT_EQ(test::Prompts().asked[0].line1, "Some edits are not saved:");
    EXPECT_FALSE(CanUndo()) << "applying patches";
    // Differs from the 20 used above, so the clear is a change even if the edit sprite still has
    // that colour.
    EditorState.RightColor = 21;
    ClearCommand();
    Back(1);
    // Leaves one step to undo and one to redo, so unloading the game is seen to empty both sides.
    ASSERT_TRUE(Undo());
    EXPECT_TRUE(CanRedo());
    UnloadGame();
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(CanRedo());
    EXPECT_EQ(UndoBytes(), 0u);
}

TEST_F(UndoTest, MenuItemsGreyOutAndKeysUndoAndRedo) {
    const MENU* edit = MainMenuBar()[1].child;
    // References into the live menu: the flags read below follow each command without a new
    // lookup. The positions 10 to 12 depend on the order of the Edit menu.
    const MENU& undo = edit[11];
    const MENU& redo = edit[12];
    ASSERT_STREQ(undo.text, "&Undo");
    ASSERT_STREQ(redo.text, "&Redo");
    EXPECT_STREQ(edit[10].text, "");
    EXPECT_TRUE(undo.flags & D_DISABLED);
    EXPECT_TRUE(redo.flags & D_DISABLED);
    EditorState.RightColor = 20;
    ClearCommand();
    EXPECT_FALSE(undo.flags & D_DISABLED);
    EXPECT_TRUE(redo.flags & D_DISABLED);

    DIALOG keys = {MainKeys, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, &grid_, nullptr, nullptr};
    // Allegro packs a key as scancode << 8 | character, and Ctrl with a letter gives its place in
    // the alphabet: 26 for Z, 25 for Y.
    EXPECT_EQ(object_message(&keys, MSG_XCHAR, KEY_Z << 8 | 26), D_REDRAW);  // Ctrl+Z
    EXPECT_TRUE(undo.flags & D_DISABLED);
    EXPECT_FALSE(redo.flags & D_DISABLED);
    EXPECT_EQ(object_message(&keys, MSG_XCHAR, KEY_Z << 8 | 26), D_O_K) << "nothing left to undo";
    EXPECT_EQ(object_message(&keys, MSG_XCHAR, KEY_Y << 8 | 25), D_REDRAW);  // Ctrl+Y
    EXPECT_EQ(object_message(&keys, MSG_XCHAR, KEY_Z << 8 | 26), D_REDRAW);
    const int shifts = key_shifts;
    // Ctrl+Shift+Z arrives with the same key value as Ctrl+Z, so only key_shifts tells redo from
    // undo. It is a global of Allegro and is put back afterwards.
    key_shifts = KB_SHIFT_FLAG | KB_CTRL_FLAG;
    EXPECT_EQ(object_message(&keys, MSG_XCHAR, KEY_Z << 8 | 26), D_REDRAW);  // Ctrl+Shift+Z
    key_shifts = shifts;
    EXPECT_FALSE(CanRedo());
    // As the key goes down, Ctrl+Shift+Z becomes Ctrl+Y; Ctrl+Z stays.
    ASSERT_NE(keyboard_ucallback, nullptr);
    int scancode = KEY_Z;
    key_shifts = KB_SHIFT_FLAG | KB_CTRL_FLAG;
    // The callback returns the new character and changes the scancode through the pointer; both
    // must turn into those of Y.
    EXPECT_EQ(keyboard_ucallback(26, &scancode), 25);
    EXPECT_EQ(scancode, KEY_Y);
    key_shifts = KB_CTRL_FLAG;
    scancode = KEY_Z;
    EXPECT_EQ(keyboard_ucallback(26, &scancode), 26);
    EXPECT_EQ(scancode, KEY_Z);
    key_shifts = shifts;
    EXPECT_EQ(edit[11].proc(), D_REDRAW);
    EXPECT_EQ(edit[12].proc(), D_REDRAW);
    // Alt+Z in the grid still turns the sprite; Ctrl+Z is not a grid key.
    EXPECT_EQ(object_message(&grid_, MSG_CHAR, KEY_Z << 8 | 26), D_O_K);
}

}  // namespace

namespace {

TEST_F(UndoTest, ASpriteTakenFromAPictureIsOneStep) {
    BitmapPtr picture(create_bitmap_ex(8, 40, 30));
    clear_to_color(picture.get(), 21);
    const Snapshot start = Take();
    // The 16 x 16 area from (3, 4) ends at (18, 19), well inside the 40 x 30 picture, so every
    // pixel taken is 21.
    TakeSpriteFromPicture(picture.get(), 3, 4);
    EXPECT_EQ(getpixel(EditorState.EditSprite.get(), 5, 5), 21);
    EXPECT_EQ(UndoSteps(), 1u);
    ASSERT_TRUE(Undo());
    EXPECT_TRUE(Take() == start);
}

}  // namespace

namespace {

TEST_F(UndoTest, RevertStartsAFreshHistoryAndSavingKeepsIt) {
    test::WriteTinyGame();
    const PreferencesRecord saved = Preferences;
    // The tiny game's files were written below the current temporary directory, so that is where
    // the ROMs are looked for.
    Preferences.ROMPath = ".";
    ASSERT_TRUE(OpenGame("drivers/tiny.ini"));
    EditorState.RightColor = 18;
    ClearCommand();
    Back(2);
    EXPECT_EQ(UndoSteps(), 2u);
    SaveGraphicsCommand();
    EXPECT_EQ(UndoSteps(), 2u) << "saving keeps the history";
    test::Prompts().alertAnswers = {1};  // "&Continue"
    EXPECT_EQ(RevertCommand(), D_REDRAW);
    EXPECT_TRUE(GameDriver.GameLoaded);
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(CanRedo());
    UnloadGame();
    Preferences = saved;
}

}  // namespace

// A history records the game and editing state it was given: changes to a
// record of its own come back there, and neither the editor's history nor
// its game sees them. A record without a history records nothing.
TEST(EditHistoryTest, AHistoryWorksOnTheRecordsItWasGiven) {
    GameDriverRecord game;
    GfxBank bank;
    bank.width = 8;
    bank.height = 8;
    bank.total = 4;
    // Made after the sizes are set, since the bitmap is built from the bank's width, height and
    // total.
    bank.bitmap = NewBankBitmap(bank);
    ASSERT_TRUE(bank.bitmap);
    game.GfxBanks.push_back(std::move(bank));
    game.GfxBanksExtra.resize(1);
    game.GfxDecodes = 1;
    // Group 1 has two colours to a palette, so these two make the one palette counted below.
    game.Palettes[1] = {PaletteColor{1, 2, 3, 0}, PaletteColor{4, 5, 6, 0}};
    game.PaletteCounts[1] = 1;
    EditorStateRecord editor;
    editor.EditSprite.reset(create_bitmap_ex(8, 8, 8));
    clear_to_color(editor.EditSprite.get(), 20);
    // The editor's history is global; emptied here, it must still have 0 steps at the end.
    ClearUndoHistory();

    EditHistory history(game, editor);
    BITMAP* pixels = game.GfxBanks[0].bitmap.get();
    {
        // The sprite and the palette are named before they are changed, so that their old values
        // can be kept. The edit sprite is not named, yet its change is undone too. The step is
        // recorded when the block ends.
        UndoStep step(&history);
        step.BankSprite(0, 2);
        step.Palette(1, 0);
        // Sprites lie side by side, 8 pixels wide: sprite 2 covers x = 16 to 23, and the checks
        // below read two opposite corners of it.
        rectfill(pixels, 16, 0, 23, 7, 25);
        game.Palettes[1][1].g = 60;
        clear_to_color(editor.EditSprite.get(), 21);
    }
    EXPECT_EQ(history.Steps(), 1u);
    EXPECT_EQ(UndoSteps(), 0u);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(getpixel(pixels, 16, 0), kColorBase);
    EXPECT_EQ(getpixel(pixels, 23, 7), kColorBase);
    EXPECT_EQ(game.Palettes[1][1].g, 5);
    EXPECT_EQ(getpixel(editor.EditSprite.get(), 0, 0), 20);
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(getpixel(pixels, 16, 0), 25);
    EXPECT_EQ(game.Palettes[1][1].g, 60);
    EXPECT_EQ(getpixel(editor.EditSprite.get(), 0, 0), 21);

    // A history built on a record is not found through that record, so the StoreSprite below
    // changes the pixels, sprite 1 starting at x = 8, but adds a step to neither history.
    EXPECT_EQ(HistoryOf(game), nullptr);
    EXPECT_EQ(HistoryOf(GameDriver), &EditorHistory());
    BITMAP* sprite = create_bitmap_ex(8, 8, 8);
    clear_to_color(sprite, 30);
    StoreSprite(game, 0, 1, sprite);
    destroy_bitmap(sprite);
    EXPECT_EQ(getpixel(pixels, 8, 0), 30);
    EXPECT_EQ(UndoSteps(), 0u);
    EXPECT_EQ(history.Steps(), 1u);
}
