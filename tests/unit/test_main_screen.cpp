/*
 * Drives the main screen without a window or a user: messages go straight to dialog objects, and
 * button, key and menu commands are called through the pointers stored in the dialog and menu
 * tables. The outcome is read from shared globals such as EditorState, GameDriver and PaletteView,
 * from the recorded prompts, and from pixels of a screen held in memory. Order matters in many
 * cases: a fake game comes before its banks are used, the bank view is drawn before its rows are
 * stepped, and MSG_START goes out before a whole dialog is drawn.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editor/open_game.h"
#include "rom/bank_sprites.h"
#include "widgets/callback_button.h"
#include "widgets/drawing.h"
#include "editor/edit_grid.h"
#include "model/editor_state.h"
#include "editor/main_screen.h"
#include "widgets/pointers.h"
#include "help/exit_command.h"
#include "main_screen_fixture.h"
#include "palette/palette_swatches.h"
#include "palette/palette_view.h"
#include "model/preferences.h"
#include "test_support.h"
#include "widgets/idle.h"
#include "widgets/widgets.h"

namespace {

using test::FakeBank;

// Adds nothing to the shared fixture; TEST_F takes the suite name from the class, so this gives
// these tests a name of their own.
class MainScreenTest : public test::ScreenTest {};

using Proc = int (*)(int, DIALOG*, int);

// The expected handler and rectangle of one dialog object.
struct Placement {
    Proc proc;
    int x, y, w, h;
    const char* label;  // buttons only
};

TEST_F(MainScreenTest, DialogHoldsItsObjectsInOrderAndPlace) {
    // The position in this table is part of what is tested, because the kMain constants used
    // throughout address objects by index. A row too many does not compile, and a missing one is
    // filled with a null handler that fails the comparison.
    const Placement expected[kMainObjectCount] = {
        {ClearScreen, 0, 0, 0, 0, nullptr},      {d_menu_proc, 0, 0, 0, 0, nullptr},
        {EditGrid, 6, 19, 84, 84, nullptr},       {CallbackButton, 6, 105, 41, 16, "Edit"},
        {CallbackButton, 48, 107, 42, 16, "Back"}, {ColorIndicator, 93, 65, 20, 44, nullptr},
        {PaletteSwatches, 115, 55, 64, 64, nullptr}, {CallbackButton, 179, 55, 20, 15, "+"},
        {CallbackButton, 179, 104, 20, 15, "-"},  {CallbackButton, 210, 125, 30, 15, "<<"},
        {CallbackButton, 290, 125, 30, 15, ">>"}, {BankView, 0, 140, 260, 100, nullptr},
        {CallbackButton, 260, 140, 15, 15, "^"},  {CallbackButton, 260, 225, 15, 15, "v"},
        {d_keyboard_proc, 0, 0, 0, 0, nullptr},   {d_keyboard_proc, 0, 0, 0, 0, nullptr},
        {d_keyboard_proc, 0, 0, 0, 0, nullptr},   {d_keyboard_proc, 0, 0, 0, 0, nullptr},
        {d_keyboard_proc, 0, 0, 0, 0, nullptr},   {d_keyboard_proc, 0, 0, 0, 0, nullptr},
        {d_keyboard_proc, 0, 0, 0, 0, nullptr},   {MainKeys, 0, 0, 0, 0, nullptr},
        {StatusPanel, 0, 0, 0, 0, nullptr},       {StartupLoader, 0, 0, 0, 0, nullptr},
        {YieldProc, 0, 0, 0, 0, nullptr},         {BankScrollBar, 260, 155, 4, 70, nullptr},
    };
    DIALOG* d = MainDialog();
    for (int i = 0; i < kMainObjectCount; ++i) {
        // Adds the object's index to each failure message, since the checks below look alike for
        // all objects.
        SCOPED_TRACE(i);
        const Placement& p = expected[i];
        EXPECT_EQ(d[i].proc, p.proc);
        EXPECT_EQ(d[i].x, p.x);
        EXPECT_EQ(d[i].y, p.y);
        if (i != kMainMenu) {  // the menu object sizes itself when the dialog starts
            EXPECT_EQ(d[i].w, p.w);
            EXPECT_EQ(d[i].h, p.h);
        }
        // Keyboard objects and the helpers from kMainKeys on are exempt from the colour check. The
        // scroll bar comes after those helpers in the array but is drawn, so it is taken back in.
        const bool invisible = p.proc == d_keyboard_proc || (i >= kMainKeys && i != kMainScrollBar);
        if (!invisible) {
            EXPECT_EQ(d[i].fg, 1);
            EXPECT_EQ(d[i].bg, 3);
        }
        if (p.label) {
            // For buttons dp is the caption and dp2 the callback that Press() casts and runs.
            EXPECT_STREQ(static_cast<const char*>(d[i].dp), p.label);
            EXPECT_TRUE(d[i].flags & D_EXIT);
            EXPECT_NE(d[i].dp2, nullptr);
        }
    }
    // Allegro finds the end of a dialog by a null handler, and DrawWholeDialog() stops at it too.
    EXPECT_EQ(d[kMainObjectCount].proc, nullptr);
    // The corner of the preview box. The sprite itself begins one pixel further in, at (96, 20).
    EXPECT_EQ(d[kMainEditGrid].d1, 95);
    EXPECT_EQ(d[kMainEditGrid].d2, 19);
    EXPECT_EQ(d[kMainMenu].dp, MainMenuBar());
}

// Runs the callback of button `i` as a press would.
int Press(int i) {
    DIALOG* d = MainDialog();
    // dp2 is an untyped pointer, so the cast must match the type the button stores. The callback
    // receives its own object, and its result is the dialog code that asks for a redraw.
    return reinterpret_cast<ButtonCallback>(d[i].dp2)(&d[i]);
}

// Keyboard objects keep their command in dp, not in dp2 as the buttons do, and it takes no
// arguments.
int KeyAction(int i) {
    return reinterpret_cast<int (*)()>(MainDialog()[i].dp)();
}

TEST_F(MainScreenTest, KeyObjectsRunTheirCommands) {
    const char keys[] = {'.', 'f', ',', '<', '>', '[', ']'};
    // The seven objects stand in a row from kMainFirstKey, so an index in this string is the
    // offset used below: 1 is 'f' and 4 is '>'.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(MainDialog()[kMainFirstKey + i].key, keys[i]);

    // Flood fill, eyedrop, paint: each key changes the mode, so the previous mode differs at each
    // step and shows that it is recorded.
    EXPECT_EQ(KeyAction(kMainFirstKey + 1), D_O_K);
    EXPECT_EQ(EditorState.DrawMode, FloodFill);
    EXPECT_EQ(KeyAction(kMainFirstKey + 2), D_O_K);
    EXPECT_EQ(EditorState.DrawMode, Eyedrop);
    EXPECT_EQ(EditorState.PreviousDrawMode, FloodFill);
    EXPECT_EQ(KeyAction(kMainFirstKey + 0), D_O_K);
    EXPECT_EQ(EditorState.DrawMode, Paint);
    EXPECT_EQ(EditorState.PreviousDrawMode, Eyedrop);

    // Two banks give the bank keys somewhere to go. Both pairs step forward first because the bank
    // and the palette start at 0.
    test::MakeFakeGame({{16, 16, 10, 2}, {16, 16, 10, 2}});
    EXPECT_EQ(KeyAction(kMainFirstKey + 4), D_REDRAW);  // '>'
    EXPECT_EQ(EditorState.CurrentPalette, 1);
    EXPECT_EQ(KeyAction(kMainFirstKey + 3), D_REDRAW);  // '<'
    EXPECT_EQ(EditorState.CurrentPalette, 0);
    EXPECT_EQ(KeyAction(kMainFirstKey + 6), D_REDRAW);  // ']'
    EXPECT_EQ(EditorState.CurrentBank, 1);
    EXPECT_EQ(KeyAction(kMainFirstKey + 5), D_REDRAW);  // '['
    EXPECT_EQ(EditorState.CurrentBank, 0);
}

// Allegro's d_keyboard_proc also answers to the scan codes in d1 and d2. An object that leaves one
// of them at 0 would match a key event whose scan code is 0 and run its command. The event 0xe9 is
// such a one, as its high byte is empty.
TEST_F(MainScreenTest, KeyObjectsIgnoreCharactersWithoutAScanCode) {
    test::MakeFakeGame({{16, 16, 10, 2}, {16, 16, 10, 2}});
    // Flood fill is neither of the modes '.' and ',' choose, and the fake game has a second bank
    // and palette, so a command that ran would leave a trace.
    SetDrawMode(FloodFill);
    // A composed character reaches the dialog with scan code 0.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(object_message(&MainDialog()[kMainFirstKey + i], MSG_XCHAR, 0xe9), D_O_K) << i;
    EXPECT_EQ(EditorState.DrawMode, FloodFill);
    EXPECT_EQ(EditorState.CurrentBank, 0);
    EXPECT_EQ(EditorState.CurrentPalette, 0);
}

TEST_F(MainScreenTest, ChoosingTheModeInForceKeepsThePreviousMode) {
    SetDrawMode(Eyedrop);
    // Choosing the same mode again must not copy it into the previous mode; Paint, in force before
    // the first call, stays recorded.
    SetDrawMode(Eyedrop);
    EXPECT_EQ(EditorState.DrawMode, Eyedrop);
    EXPECT_EQ(EditorState.PreviousDrawMode, Paint);
    EXPECT_NE(CurrentPointer(), PointerKind::Busy);
}

TEST_F(MainScreenTest, ButtonsRunTheirCommands) {
    test::MakeFakeGame({{16, 16, 40, 2}, {16, 16, 40, 4}});
    test::MemoryScreen mem;
    // Drawing works out how many sprites fit in a row, which the row steps rely on. The view is
    // 260 wide, and inside its frame of 2 pixels a side there is room for 256/16 = 16.
    object_message(&MainDialog()[kMainBankView], MSG_DRAW, 0);
    EXPECT_EQ(Press(kMainRowForward), D_REDRAW);
    EXPECT_EQ(EditorState.ViewBank->firstShown, 16);
    EXPECT_EQ(Press(kMainRowBack), D_REDRAW);
    EXPECT_EQ(EditorState.ViewBank->firstShown, 0);
    EXPECT_EQ(Press(kMainNextPalette), D_REDRAW);
    EXPECT_EQ(EditorState.CurrentPalette, 1);
    EXPECT_EQ(Press(kMainPreviousPalette), D_REDRAW);
    EXPECT_EQ(Press(kMainNextBank), D_REDRAW);
    EXPECT_EQ(EditorState.CurrentBank, 1);
    EXPECT_EQ(Press(kMainPreviousBank), D_REDRAW);
    EXPECT_EQ(EditorState.CurrentBank, 0);
    // Selected only now, because each change of bank clears the selection to -1.
    EditorState.ViewBank->selected = 3;
    EXPECT_EQ(Press(kMainEditButton), D_REDRAW);
    // The button has copied sprite 3 of the bank into the edit sprite.
    EXPECT_EQ(getpixel(EditorState.EditSprite.get(), 5, 6), test::BankPixel(0, 3, 5, 6));
    EXPECT_EQ(Press(kMainBackButton), D_REDRAW);
}

// Stops at the null text that ends an Allegro menu. Separators have a text too, so they stay in
// the list and its positions match the menu's indexes.
std::vector<std::string> Texts(const MENU* menu) {
    std::vector<std::string> out;
    for (; menu->text; ++menu) out.emplace_back(menu->text);
    return out;
}

TEST_F(MainScreenTest, MenuBarHoldsEveryMenuAndItem) {
    const MENU* bar = MainMenuBar();
    using V = std::vector<std::string>;
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(Texts(bar), (V{"&File", "&Edit", "&Mode", "&Sprite", "&Help"}));
    EXPECT_EQ(Texts(bar[0].child),
              (V{"&Change Game", "", "&Save Graphics", "&Revert ", "", "&Generate Patch",
                 "&Apply Patch", "", "Sav&e C Source", "", "E&xit"}));
    EXPECT_EQ(Texts(bar[1].child),
              (V{"&Copy sprite", "&Paste sprite", "", "&Save Bank PCX", "&Load From PCX", "",
                 "&Add Palette", "&Edit Palette", "", "Pre&ferences", "", "&Undo", "&Redo", "",
                 "&Go to...", "&Layout Explorer..."}));
    EXPECT_EQ(Texts(bar[2].child), (V{"&p Paint", "&f Flood Fill", "&e Eyedrop"}));
    EXPECT_EQ(Texts(bar[3].child),
              (V{"&k Clear", "", "&x Flip Horiz", "&y Flip Vert", "&z Rotate 90", "&w Rotate 45",
                 "", "&u Roll Left", "&i Roll Down", "&o Roll Up", "&p Roll Right", "",
                 "&c Conway's Life", "", "&Arrange..."}));
    EXPECT_EQ(Texts(bar[4].child), (V{"&Readme", "&What's New", "&About..."}));
    // Entries of the bar only open a submenu and so carry no command of their own. Inside a
    // submenu each entry needs one, except the separators.
    for (int i = 0; bar[i].text; ++i) {
        EXPECT_EQ(bar[i].proc, nullptr);
        for (const MENU* m = bar[i].child; m->text; ++m) {
            if (!*m->text) {
                EXPECT_EQ(m->proc, nullptr) << "separator in " << bar[i].text;
                EXPECT_EQ(m->child, nullptr);
            } else {
                EXPECT_NE(m->proc, nullptr) << m->text;
            }
        }
    }
    // Separators count as entries, which puts the exit item at index 10.
    EXPECT_EQ(bar[0].child[10].proc, ExitCommand);
}

TEST_F(MainScreenTest, ModeMenuSetsTheDrawingMode) {
    // Called from the last item to the first, so that each call really changes the mode; starting
    // with Paint would change nothing.
    const MENU* mode = MainMenuBar()[2].child;
    EXPECT_EQ(mode[2].proc(), D_O_K);
    EXPECT_EQ(EditorState.DrawMode, Eyedrop);
    EXPECT_EQ(mode[1].proc(), D_O_K);
    EXPECT_EQ(EditorState.DrawMode, FloodFill);
    EXPECT_EQ(EditorState.PreviousDrawMode, Eyedrop);
    EXPECT_EQ(mode[0].proc(), D_O_K);
    EXPECT_EQ(EditorState.DrawMode, Paint);
}

// With no game there is nothing to ask about, so the item answers D_CLOSE at once.
TEST_F(MainScreenTest, ExitItemClosesWithoutAGame) {
    EXPECT_EQ(MainMenuBar()[0].child[10].proc(), D_CLOSE);
    EXPECT_TRUE(test::Prompts().asked.empty());
}

TEST_F(MainScreenTest, SelectBankKeepsOrReplacesTheEditSprite) {
    // Banks 0 and 1 share a sprite size, bank 2 differs in both dimensions, and bank 3 differs
    // from bank 2 in height alone.
    test::MakeFakeGame({{16, 16, 10, 4}, {16, 16, 10, 4}, {8, 8, 10, 2}, {8, 16, 10, 2}});
    BITMAP* sprite = EditorState.EditSprite.get();
    ASSERT_NE(sprite, nullptr);
    // A mark that shows later whether the bitmap kept its contents.
    putpixel(sprite, 3, 3, 25);
    GfxBank& bank1 = GameDriver.GfxBanks[1];
    // Leftover view values, so that the reset done by SelectBank() can be seen. The row figures go
    // to 0 until the next draw fills them in.
    bank1.firstShown = 32;
    bank1.selected = 4;
    bank1.perRow = 16;
    SelectBank(1);
    EXPECT_EQ(EditorState.CurrentBank, 1);
    EXPECT_EQ(EditorState.ViewBank, &bank1);
    EXPECT_EQ(bank1.firstShown, 0);
    EXPECT_EQ(bank1.perRow, 0);
    EXPECT_EQ(bank1.rowsShown, 0);
    EXPECT_EQ(bank1.selected, -1);
    EXPECT_FALSE(IsSprite(bank1, bank1.hovered));
    // With the same sprite size the very same bitmap stays, edits included.
    EXPECT_EQ(EditorState.EditSprite.get(), sprite);
    EXPECT_EQ(getpixel(sprite, 3, 3), 25);

    for (int index : {2, 3}) {
        SelectBank(index);
        BITMAP* fresh = EditorState.EditSprite.get();
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->w, GameDriver.GfxBanks[index].width);
        EXPECT_EQ(fresh->h, GameDriver.GfxBanks[index].height);
        // Another size brings a new bitmap filled with 17, the first colour of the view.
        for (int y = 0; y < fresh->h; ++y)
            for (int x = 0; x < fresh->w; ++x) ASSERT_EQ(getpixel(fresh, x, y), 17);
    }
    // Below the first bank, one past the last of four, and far outside: the index is ignored and
    // bank 3 stays current.
    for (int index : {-1, 4, 100}) {
        SelectBank(index);
        EXPECT_EQ(EditorState.CurrentBank, 3);
    }
}

TEST_F(MainScreenTest, SelectBankWithoutBanksDoesNothing) {
    SelectBank(0);
    EXPECT_EQ(EditorState.ViewBank, nullptr);
    EXPECT_EQ(EditorState.EditSprite, nullptr);
}

TEST_F(MainScreenTest, BankStepsStopAtBothEnds) {
    // With no banks the two steps give different codes, and callers see both: D_O_K going forward,
    // D_REDRAW going back.
    EXPECT_EQ(NextBank(), D_O_K);
    EXPECT_EQ(PreviousBank(), D_REDRAW);
    test::MakeFakeGame({{16, 16, 10, 4}, {16, 16, 10, 4}});
    EXPECT_EQ(PreviousBank(), D_O_K);
    EXPECT_EQ(EditorState.CurrentBank, 0);
    EditorState.ViewBank->selected = 2;
    EXPECT_EQ(NextBank(), D_REDRAW);
    EXPECT_EQ(EditorState.CurrentBank, 1);
    EXPECT_NE(CurrentPointer(), PointerKind::Busy);
    // Serves as a trace: selecting the last bank again would clear it to -1.
    EditorState.ViewBank->selected = 2;
    EXPECT_EQ(NextBank(), D_O_K);
    EXPECT_EQ(EditorState.CurrentBank, 1);
    EXPECT_EQ(EditorState.ViewBank->selected, 2) << "nothing changes on the last bank";
}

TEST_F(MainScreenTest, BankStepResetsThePaletteOnlyForAnotherPlaneCount) {
    test::MakeFakeGame({{16, 16, 10, 4}, {16, 16, 10, 4}, {8, 8, 10, 2}});
    // Moves off palette 0 first, since a reset to 0 could not be told from no change otherwise.
    EXPECT_EQ(NextPalette(), D_REDRAW);
    ASSERT_EQ(EditorState.CurrentPalette, 1);
    NextBank();
    EXPECT_EQ(EditorState.CurrentPalette, 1) << "same plane count keeps the palette";
    // The count follows the planes: four planes give 2^4 = 16 colours, and the two planes of the
    // third bank give 4.
    EXPECT_EQ(PaletteView.count, 16);
    NextBank();
    EXPECT_EQ(EditorState.CurrentPalette, 0);
    EXPECT_EQ(PaletteView.count, 4);
    // The reset also loads the colours: palette 0 of the third bank is entry 2 of this list, and
    // it goes to colour 17, after those of the interface.
    const PaletteColor& first = GameDriver.Palettes[2][0];
    EXPECT_EQ(PaletteView.colors[17].r, first.r);
    EXPECT_EQ(PaletteView.colors[17].g, first.g);
}

TEST_F(MainScreenTest, StoredSpritesSurviveATripToAnotherBank) {
    const FakeBank fake{16, 16, 10, 4};
    const FakeBank other{8, 8, 20, 2};
    test::MakeFakeGame({fake, other});
    // 22 lies among the colours 17 to 32 that a four-plane bank can show, so it can come back
    // unchanged from the packed form.
    clear_to_color(EditorState.EditSprite.get(), 22);
    EditorState.ViewBank->selected = 4;
    // Stores the edit sprite as sprite 4; from here on the edit exists in the bank itself.
    BackCommand();
    EXPECT_EQ(NextBank(), D_REDRAW);
    EXPECT_EQ(test::BankPixel(1, 7, 3, 2), test::FakePixel(other, 7, 3, 2));
    EXPECT_EQ(EditorState.EditSprite->w, 8) << "another sprite size: a fresh sprite";
    EXPECT_EQ(getpixel(EditorState.EditSprite.get(), 0, 0), 17);
    EXPECT_EQ(PreviousBank(), D_REDRAW);
    // Back in the first bank the stored sprite is there and its neighbour, sprite 3, still has its
    // original pixels. Only the selection is gone.
    EXPECT_EQ(test::BankPixel(0, 4, 6, 9), 22);
    EXPECT_EQ(test::BankPixel(0, 3, 6, 9), test::FakePixel(fake, 3, 6, 9));
    EXPECT_EQ(EditorState.ViewBank->selected, -1);
}

// When the bank cannot be encoded, the step does not happen: the bank stays
// current with the stored sprite and its selection, and the user is told.
TEST_F(MainScreenTest, ABankStepWhoseStoreFailsKeepsTheBankAndItsEdits) {
    const FakeBank fake{16, 16, 10, 4};
    test::MakeFakeGame({fake, {8, 8, 20, 2}});
    clear_to_color(EditorState.EditSprite.get(), 22);
    EditorState.ViewBank->selected = 4;
    BackCommand();
    // The store marks the bank as changed, which is why leaving it has to encode it.
    EXPECT_TRUE(GameDriver.GfxBanks[0].storedInto);
    GameDriver.GfxBanksExtra[0].planes = 9;  // a layout the codec refuses
    // Clears the record so that the check below sees the messages of this step alone.
    test::Prompts().Reset();
    EXPECT_EQ(NextBank(), D_REDRAW);
    // Messages count banks from 1, so index 0 is reported as Bank 1.
    EXPECT_EQ(test::Prompts().Errors(), std::vector<std::string>{"Bank 1 not stored: plane count out of range"});
    EXPECT_EQ(EditorState.CurrentBank, 0);
    EXPECT_EQ(EditorState.ViewBank, &GameDriver.GfxBanks[0]);
    // A completed step would have cleared this to -1.
    EXPECT_EQ(EditorState.ViewBank->selected, 4);
    EXPECT_EQ(test::BankPixel(0, 4, 6, 9), 22);
    EXPECT_NE(CurrentPointer(), PointerKind::Busy);
}

TEST_F(MainScreenTest, FetchAndStoreCopyOneSprite) {
    const FakeBank fake{8, 8, 6, 2};
    test::MakeFakeGame({fake});
    BITMAP* sprite = EditorState.EditSprite.get();
    FetchSprite(GameDriver, 0, 4, sprite);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(getpixel(sprite, x, y), test::FakePixel(fake, 4, x, y));
    // The index before the first sprite and the one after the last of six. Both fill the bitmap
    // with colour 3, the background, so no earlier sprite stays visible.
    for (int outside : {-1, 6}) {
        FetchSprite(GameDriver, 0, outside, sprite);
        EXPECT_EQ(getpixel(sprite, 0, 0), 3);
        EXPECT_EQ(getpixel(sprite, 7, 7), 3);
    }
    clear_to_color(sprite, 19);
    StoreSprite(GameDriver, 0, 2, sprite);
    // First and last pixel show that the whole sprite was written. The two checks after them look
    // at the pixels next to it, the end of sprite 1 and the start of sprite 3, which must be
    // untouched.
    EXPECT_EQ(test::BankPixel(0, 2, 0, 0), 19);
    EXPECT_EQ(test::BankPixel(0, 2, 7, 7), 19);
    EXPECT_EQ(test::BankPixel(0, 1, 7, 7), test::FakePixel(fake, 1, 7, 7));
    EXPECT_EQ(test::BankPixel(0, 3, 0, 0), test::FakePixel(fake, 3, 0, 0));
    // A colour not stored so far, so the loop at the end would find it if an index out of range or
    // a null bitmap had led to a write.
    clear_to_color(sprite, 20);
    StoreSprite(GameDriver, 0, 6, sprite);
    StoreSprite(GameDriver, 0, -1, sprite);
    FetchSprite(GameDriver, 0, 0, nullptr);
    StoreSprite(GameDriver, 0, 0, nullptr);
    FetchSprite(GameDriver, 1, 0, sprite);  // no such bank
    for (int n = 0; n < 6; ++n) EXPECT_NE(test::BankPixel(0, n, 0, 0), 20);
}

TEST_F(MainScreenTest, EditAndBack) {
    // Without a game neither command has anything to work on, and no redraw is asked for.
    EXPECT_EQ(EditCommand(), D_O_K);
    EXPECT_EQ(BackCommand(), D_O_K);
    const FakeBank fake{16, 16, 10, 4};
    test::MakeFakeGame({fake});
    BITMAP* sprite = EditorState.EditSprite.get();
    clear_to_color(sprite, 21);
    // Nothing selected: nothing changes, but the screen is redrawn.
    EXPECT_EQ(BackCommand(), D_REDRAW);
    EXPECT_EQ(EditCommand(), D_REDRAW);
    EXPECT_EQ(getpixel(sprite, 5, 5), 21);
    for (int n = 0; n < 10; ++n) EXPECT_EQ(test::BankPixel(0, n, 5, 4), test::FakePixel(fake, n, 5, 4));
    EditorState.ViewBank->selected = 7;
    // Back copies from the edit sprite into the bank, Edit copies the other way. The selection
    // moves from 7 to 6 in between, so the second check cannot pass on what the first one stored.
    EXPECT_EQ(BackCommand(), D_REDRAW);
    EXPECT_EQ(test::BankPixel(0, 7, 5, 4), 21);
    EditorState.ViewBank->selected = 6;
    EXPECT_EQ(EditCommand(), D_REDRAW);
    EXPECT_EQ(getpixel(sprite, 5, 4), test::FakePixel(fake, 6, 5, 4));
}

// Tests the key handler on its own, without the dialog around it. Key() passes a code as Allegro
// packs it, with the scan code in the high byte and the character in the low one: KEY_ESC << 8 |
// 27 is Escape with both.
class MainKeysTest : public test::ScreenTest {
protected:
    DIALOG keys_ = {MainKeys, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
    int Key(int code) { return object_message(&keys_, MSG_XCHAR, code); }
};

// The handler owns the edit sprite's lifetime: MSG_START makes a 16 x 16 one in colour 17, and
// MSG_END releases it. Code that runs outside this span must expect a null sprite.
TEST_F(MainKeysTest, EditSpriteLivesWithTheDialog) {
    object_message(&keys_, MSG_START, 0);
    BITMAP* sprite = EditorState.EditSprite.get();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->w, 16);
    EXPECT_EQ(sprite->h, 16);
    EXPECT_EQ(getpixel(sprite, 0, 0), 17);
    EXPECT_EQ(getpixel(sprite, 15, 15), 17);
    object_message(&keys_, MSG_END, 0);
    EXPECT_EQ(EditorState.EditSprite, nullptr);
}

// Allegro closes a dialog on Escape when no object claims the key, so the handler reports it as
// used. The bare character without a scan code counts as well.
TEST_F(MainKeysTest, EscapeIsSwallowed) {
    EXPECT_EQ(Key(KEY_ESC << 8 | 27), D_USED_CHAR);
    EXPECT_EQ(Key(27), D_USED_CHAR);
}

TEST_F(MainKeysTest, PageKeysScrollTheBankView) {
    test::MakeFakeGame({{16, 16, 100, 4}});
    test::MemoryScreen mem;
    // Needed first, for the number of sprites in a row.
    object_message(&MainDialog()[kMainBankView], MSG_DRAW, 0);
    // Page Up moves forward through the bank and Page Down back, one row of 16 sprites at a time,
    // so two presses reach 32.
    EXPECT_EQ(Key(KEY_PGUP << 8), D_REDRAW);
    EXPECT_EQ(Key(KEY_PGUP << 8), D_REDRAW);
    EXPECT_EQ(EditorState.ViewBank->firstShown, 32);
    EXPECT_EQ(Key(KEY_PGDN << 8), D_REDRAW);
    EXPECT_EQ(EditorState.ViewBank->firstShown, 16);
    EXPECT_EQ(Key(KEY_HOME << 8), D_REDRAW);
    EXPECT_EQ(EditorState.ViewBank->firstShown, 0);
    // At the start there is nothing left to scroll, and the answer changes from D_REDRAW to D_O_K.
    EXPECT_EQ(Key(KEY_HOME << 8), D_O_K);
    EXPECT_EQ(Key(KEY_PGDN << 8), D_O_K);
}

TEST_F(MainKeysTest, F5AndF6TellTheEditorsAreMissing) {
    EXPECT_EQ(Key(KEY_F5 << 8), D_O_K);
    EXPECT_EQ(Key(KEY_F6 << 8), D_O_K);
    // Prompts are recorded by the test support and not shown, so their lines and buttons can be
    // read back in the order they were asked.
    const auto& asked = test::Prompts().asked;
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].line1, "Sorry, The map editor");
    EXPECT_EQ(asked[0].line2, "is not yet supported.");
    EXPECT_EQ(asked[0].line3, "");
    EXPECT_EQ(asked[0].button1, "&Ok");
    EXPECT_EQ(asked[0].button2, "");
    EXPECT_EQ(asked[1].line1, "Sorry, The text editor");
    EXPECT_EQ(asked[1].line2, "is not yet supported.");
    EXPECT_EQ(asked[1].button1, "&Ok");
}

TEST_F(MainKeysTest, OtherKeysAreLeftAlone) {
    // The last code is F5 together with a character. The handler compares the code as a whole, so
    // this is not the F5 key; as F5 also answers D_O_K, only the empty list of prompts tells the
    // two apart.
    for (int code : {KEY_F11 << 8, KEY_F12 << 8, KEY_P << 8 | 'p', KEY_P << 8 | 'P',
                     KEY_P << 8 | 16, KEY_A << 8 | 'a', KEY_F5 << 8 | 'x'})
        EXPECT_EQ(Key(code), D_O_K) << std::hex << code;
    EXPECT_TRUE(test::Prompts().asked.empty());
}

// With no game loaded both commands end in an error prompt, and its first line tells which of them
// ran. They ask for a redraw even so.
TEST_F(MainKeysTest, F9AndF10AreThePictureCommands) {
    EXPECT_EQ(Key(KEY_F9 << 8), D_REDRAW);
    EXPECT_EQ(Key(KEY_F10 << 8), D_REDRAW);
    ASSERT_EQ(test::Prompts().asked.size(), 2u);
    EXPECT_EQ(test::Prompts().asked[0].line1, "Cannot save pcx!");
    EXPECT_EQ(test::Prompts().asked[1].line1, "Cannot oade pcx!");
}

TEST_F(MainScreenTest, StartupLoaderRunsOnceOnTheFirstIdle) {
    DIALOG loader = {StartupLoader, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
    // Loading waits for the first idle message: MSG_START leaves the flag alone, and the idle
    // message clears it even when no game is named.
    StartupPending = true;
    EXPECT_EQ(object_message(&loader, MSG_START, 0), D_O_K);
    EXPECT_TRUE(StartupPending);
    EXPECT_EQ(object_message(&loader, MSG_IDLE, 0), D_O_K);  // no game named
    EXPECT_FALSE(StartupPending);
    EXPECT_NE(CurrentPointer(), PointerKind::Busy);
    EXPECT_EQ(object_message(&loader, MSG_IDLE, 0), D_O_K);
}

TEST_F(MainScreenTest, StartupLoaderOpensTheNamedGameAndRedraws) {
    test::WriteTinyGame();
    // Preferences are global, so they are copied here and put back at the end, and the game is
    // unloaded, to keep later tests from seeing either.
    const PreferencesRecord saved = Preferences;
    Preferences.ROMPath = ".";
    DIALOG loader = {StartupLoader, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
    std::snprintf(StartupGame, sizeof StartupGame, "%s", "tiny");
    StartupPending = true;
    // A mode other than the usual one, so that the bucket pointer proves the mode's own pointer
    // came back after loading.
    EditorState.DrawMode = FloodFill;
    EXPECT_EQ(object_message(&loader, MSG_IDLE, 0), D_REDRAW);
    EXPECT_TRUE(GameDriver.GameLoaded);
    EXPECT_EQ(GameDriver.Description, "Tiny");
    EXPECT_EQ(CurrentPointer(), PointerKind::Bucket) << "the mode's pointer after the busy one";
    EXPECT_EQ(object_message(&loader, MSG_IDLE, 0), D_O_K) << "only once";
    EXPECT_TRUE(test::Prompts().asked.empty());
    UnloadGame();
    EditorState.EditSprite.reset();
    Preferences = saved;
}

TEST_F(MainScreenTest, EditGridShowsTheSpriteInBlocksWithGridLines) {
    // The cell is the position times 32 divided by 80, rounded down: 4 gives 1.6 and so 1, 5 gives
    // 2. Blocks are therefore 3 and 2 pixels wide in turn, and the last position, 79, still lands
    // in cell 31.
    const int expectedMap[] = {0, 0, 0, 1, 1, 2, 2, 2, 3, 3};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(GridCellOf(i, 80, 32), expectedMap[i]) << i;
    EXPECT_EQ(GridCellOf(79, 80, 32), 31);

    // The grid is 84 wide with a 2-pixel frame, which leaves 80: 80/16 = 5 across and 80/8 = 10
    // down.
    ResetEditSprite(16, 8);
    BITMAP* sprite = EditorState.EditSprite.get();
    // Neighbouring pixels get different colours, so a picture shifted by one in either direction
    // is caught.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) putpixel(sprite, x, y, 17 + (x + y) % 16);
    // The same rectangle, colours and preview corner as the grid in the main dialog.
    DIALOG grid = {EditGrid, 6, 19, 84, 84, 1, 3, 0, 0, 95, 19, nullptr, nullptr, nullptr};
    test::MemoryScreen mem;
    object_message(&grid, MSG_START, 0);
    object_message(&grid, MSG_DRAW, 0);
    BITMAP* s = mem.bmp();
    // Blocks 5 wide and 10 high; a line over the first column and row of each.
    for (int x = 0; x < 16; ++x) {
        // Read three pixels down, clear of the line across the first row, which would have the
        // same colour.
        EXPECT_EQ(getpixel(s, 6 + 2 + 5 * x, 19 + 2 + 3), 1);
        for (int y = 0; y < 8; ++y)
            ASSERT_EQ(getpixel(s, 6 + 2 + 5 * x + 1, 19 + 2 + 10 * y + 1), 17 + (x + y) % 16);
    }
    for (int y = 0; y < 8; ++y) EXPECT_EQ(getpixel(s, 6 + 2 + 3, 19 + 2 + 10 * y), 1);
    // The preview: the sprite at (96, 20) inside a one-pixel box.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(getpixel(s, 96 + x, 20 + y), 17 + (x + y) % 16);
    EXPECT_EQ(object_message(&grid, MSG_WANTFOCUS, 0), D_WANTFOCUS);

    EditorState.EditSprite.reset();
    // Wipes the earlier picture, so that the pixel checked later at (100, 25), inside the old
    // preview, shows whether a preview was drawn again.
    clear_to_color(s, 0);
    object_message(&grid, MSG_DRAW, 0);
    // The expected picture is built from the same pieces: background, centred text, then the frame
    // on top.
    BITMAP* expected = create_bitmap_ex(8, 84, 84);
    clear_to_color(expected, 3);
    textout_centre_ex(expected, font, "No Gfx!", 42, 42, 1, -1);
    DrawWidgetFrame(expected, 84, 84, false, false);
    // A sub-bitmap shares the screen's memory and copies nothing, so it has to be destroyed while
    // the screen still exists.
    BITMAP* drawn = create_sub_bitmap(s, 6, 19, 84, 84);
    EXPECT_TRUE(test::SameRegion(drawn, expected, 0, 0, 84, 84));
    EXPECT_EQ(getpixel(s, 100, 25), 0) << "no preview without a sprite";
    destroy_bitmap(drawn);
    destroy_bitmap(expected);
    object_message(&grid, MSG_END, 0);
}

// Fills screen colours 1 to 16 with an interface scheme and 17 up with the
// view, so the picture can be looked at.
void InspectionPalette(PALETTE pal) {
    const int scheme[17][3] = {{0, 0, 0},    {4, 4, 4},    {24, 24, 24}, {44, 44, 44},
                               {58, 58, 58}, {26, 26, 26}, {30, 42, 34}, {52, 52, 52},
                               {34, 34, 34}, {0, 0, 0},    {40, 0, 0},   {60, 58, 48},
                               {63, 63, 0},  {63, 63, 63}, {40, 0, 0},   {0, 40, 0},
                               {0, 0, 40}};
    // Blackens all 256 entries first, as the steps below do not set each one. Allegro's colour
    // parts run from 0 to 63, hence the small numbers in the scheme.
    for (int i = 0; i < 256; ++i) pal[i] = RGB{0, 0, 0, 0};
    for (int i = 0; i < 17; ++i)
        pal[i] = RGB{static_cast<unsigned char>(scheme[i][0]),
                     static_cast<unsigned char>(scheme[i][1]),
                     static_cast<unsigned char>(scheme[i][2]), 0};
    SetWidgetColors(pal);
    for (int i = 0; i < PaletteView.count; ++i) pal[17 + i] = PaletteView.colors[17 + i];
}

// d_clear_proc clips to SCREEN_W x SCREEN_H, which is 0 x 0 without a
// graphics driver: headless, the test clears the screen in its place.
void DrawWholeDialog(DIALOG* d) {
    // Objects are drawn in the order of the array, so the screen is cleared first and later
    // objects lie over earlier ones.
    for (int i = 0; d[i].proc; ++i) {
        if (d[i].proc == ClearScreen)
            clear_to_color(gui_get_screen(), d[i].bg);
        else
            object_message(&d[i], MSG_DRAW, 0);
    }
}

void SaveScreen(BITMAP* bmp, const char* name) {
    const char* dir = std::getenv("DUZUVA_TEST_OUTPUT");
    // Pictures are written only when the variable names a directory; in a normal run the tests
    // leave no files behind.
    if (!dir || !*dir) return;
    PALETTE pal;
    InspectionPalette(pal);
    std::string path = std::string(dir) + "/" + name + ".pcx";
    save_pcx(path.c_str(), bmp, pal);
}

TEST_F(MainScreenTest, EmptyScreenSaysNoGameIsLoaded) {
    DIALOG* d = MainDialog();
    InstallWidgetKit();
    test::MemoryScreen mem;
    // Reaches each object of the dialog, among them the key handler that creates the edit sprite
    // checked below.
    dialog_message(d, MSG_START, 0, nullptr);
    DrawWholeDialog(d);
    SaveScreen(mem.bmp(), "main_screen_empty");
    // The fresh 16 x 16 edit sprite of colour 17 fills the grid's blocks.
    EXPECT_EQ(getpixel(mem.bmp(), 6 + 2 + 3, 19 + 2 + 3), 17);
    // Offset 78 lies in the last block, which covers 75 to 79, so the first and last blocks are
    // both seen.
    EXPECT_EQ(getpixel(mem.bmp(), 6 + 2 + 78, 19 + 2 + 78), 17);
    // The bottom right pixel of the 16 x 16 preview, at (111, 35).
    EXPECT_EQ(getpixel(mem.bmp(), 95 + 1 + 15, 19 + 1 + 15), 17);
    dialog_message(d, MSG_END, 0, nullptr);
}

TEST_F(MainScreenTest, SecondBankOfSmallSprites) {
    test::MakeFakeGame({{16, 16, 150, 4}, {8, 8, 300, 2}, {32, 32, 20, 4}}, "Fake Test Game");
    DIALOG* d = MainDialog();
    InstallWidgetKit();
    test::MemoryScreen mem;
    dialog_message(d, MSG_START, 0, nullptr);
    ASSERT_EQ(NextBank(), D_REDRAW);
    NextPalette();
    // The row step below needs the sprites per row of the new bank, and changing banks has set
    // that to 0, so a draw must come in between.
    DrawWholeDialog(d);
    RowForward();
    GfxBank& bank = *EditorState.ViewBank;
    // Both lie beyond the 32 sprites scrolled away, so the marks fall inside the visible part of
    // the picture.
    bank.selected = 40;
    bank.hovered = 77;
    FetchSprite(GameDriver, EditorState.CurrentBank, 40, EditorState.EditSprite.get());
    DrawWholeDialog(d);
    SaveScreen(mem.bmp(), "main_screen_small");
    // Sprites 8 wide fit 256/8 = 32 times in the view, and one step forward therefore starts at
    // sprite 32.
    EXPECT_EQ(bank.perRow, 32);
    EXPECT_EQ(bank.firstShown, 32);
    dialog_message(d, MSG_END, 0, nullptr);
}

TEST_F(MainScreenTest, WholeScreenDrawsInTheTopLeftCorner) {
    test::MakeFakeGame({{16, 16, 150, 4}, {8, 8, 300, 2}, {32, 32, 20, 4}},
                       "A Fake Game With A Long Name");
    DIALOG* d = MainDialog();
    InstallWidgetKit();  // the menu bar's look
    // Four times the area the dialog uses, so that anything drawn outside its own 320 x 240 shows
    // up.
    test::MemoryScreen mem(640, 480);
    dialog_message(d, MSG_START, 0, nullptr);
    // Fetched after MSG_START, since that message sets up the edit sprite.
    FetchSprite(GameDriver, EditorState.CurrentBank, 9, EditorState.EditSprite.get());
    EditorState.ViewBank->selected = 9;
    EditorState.ViewBank->hovered = 22;
    EditorState.LeftColor = 20;
    EditorState.RightColor = 29;
    DrawWholeDialog(d);
    SaveScreen(mem.bmp(), "main_screen");
    // The layout keeps to 320 x 240; the rest is background.
    for (int y = 0; y < 480; y += 3)
        for (int x = (y < 240 ? 320 : 0); x < 640; x += 3) ASSERT_EQ(getpixel(mem.bmp(), x, y), 3);
    // The bank view's first sprite, the edit grid's first block and the
    // preview of sprite 9.
    const FakeBank fake{16, 16, 150, 4};
    // The view begins at (0, 140) and its frame takes 2 pixels, so pixel (5, 6) of sprite 0 is at
    // (7, 148).
    EXPECT_EQ(getpixel(mem.bmp(), 2 + 5, 142 + 6), test::FakePixel(fake, 0, 5, 6));
    // Each sprite pixel is a block of 5 by 5. Adding 2 hits the middle of the block for pixel (3,
    // 4), away from the grid line along its edge.
    EXPECT_EQ(getpixel(mem.bmp(), 6 + 2 + 5 * 3 + 2, 19 + 2 + 5 * 4 + 2), test::FakePixel(fake, 9, 3, 4));
    EXPECT_EQ(getpixel(mem.bmp(), 95 + 1 + 7, 19 + 1 + 2), test::FakePixel(fake, 9, 7, 2));
    // Colour indicator: right colour around, left colour in the middle.
    EXPECT_EQ(getpixel(mem.bmp(), 93 + 3, 65 + 3), 29);
    EXPECT_EQ(getpixel(mem.bmp(), 93 + 10, 65 + 22), 20);
    dialog_message(d, MSG_END, 0, nullptr);
    EXPECT_EQ(EditorState.EditSprite, nullptr);
}

}  // namespace
