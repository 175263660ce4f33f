// Change Game and Revert: the question before the game is dropped, the
// alerts of the failure table, and Revert reading the driver and ROM files
// again so that unsaved edits are gone.
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/commands.h"
#include "rom/bank_sprites.h"
#include "editor/driver_dialog.h"
#include "editor/main_screen.h"
#include "editor/open_game.h"
#include "drivers/catalogue.h"
#include "model/editor_state.h"
#include "model/game_model.h"
#include "model/preferences.h"
#include "palette/palette_view.h"
#include "test_support.h"

namespace {

// One bank of four 8x8 one-plane sprites from mygame/gfx.bin, and two
// palettes of two colours.
const char kDriver[] =
    "[General]\nDescription = My Game\n[Layout]\nGfxDecodes = 1\n"
    "[Decode1]\nwidth = 8\nheight = 8\ntotal = 4\nplanes = 1\nstart = 0\n"
    "charincrement = 64\nplaneoffsets = 0\nxoffsets = 0 1 2 3 4 5 6 7\n"
    "yoffsets = 0 8 16 24 32 40 48 56\n"
    "[GraphicsRoms]\nRom1 = 0 32 gfx.bin\n"
    "[Palette]\nPalette1 = 2 0 0 0 63 63 63\nPalette2 = 2 10 0 0 0 40 0\n";

// The multiplier is odd, so the 32 bytes all differ even after the cast wraps them: byte 0 is 5,
// byte 1 is 42, and byte 7 is 264 cut to 8. A row or sprite read from the wrong place therefore
// shows.
std::vector<uint8_t> RomBytes() {
    std::vector<uint8_t> bytes(32);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 5);
    return bytes;
}

// The bank's pixels as the ROM bytes give them: bit 7 of byte y of sprite n
// is pixel (0, y).
int RomPixel(int n, int x, int y) {
    // Each sprite takes 8 bytes, one a row. Row 3 of sprite 2 is byte 19, which is 708 cut to 196,
    // binary 11000100: pixels 0, 1 and 5 are set and the rest are clear.
    const uint8_t byte = RomBytes()[static_cast<size_t>(n * 8 + y)];
    return kColorBase + ((byte >> (7 - x)) & 1);
}

// Each test starts with My Game open from files in its own directory. The tests then change the
// game in memory, the files on disk or both, and see which of the two a command leaves in charge.
class GameCommandsTest : public test::GameDirTest {
protected:
    void SetUp() override {
        test::GameDirTest::SetUp();
        test::WriteFile("drivers/mygame.ini", kDriver);
        test::WriteBytes("mygame/gfx.bin", RomBytes());
        ASSERT_TRUE(OpenGame("drivers/mygame.ini"));
        // Cleared after the opening, so the tests can count prompts from zero.
        test::Prompts().Reset();
    }

    // Compares the whole bank with the bytes SetUp wrote, not with the file as it is now. The
    // sprites stand side by side in the bitmap, 8 pixels apart.
    static bool BankShowsTheRom() {
        const GfxBank& bank = GameDriver.GfxBanks.at(0);
        for (int n = 0; n < bank.total; ++n)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    if (getpixel(bank.bitmap.get(), n * 8 + x, y) != RomPixel(n, x, y)) return false;
        return true;
    }

    // Paints sprite 2 over, moves to the second palette and selects a
    // sprite: edits that only the game in memory knows.
    static void EditTheGame() {
        // The edit sprite serves as the brush: it is filled with the second colour and stored over
        // sprite 2. That sprite's first ROM byte is 85, with half its bits clear, so the bank is
        // sure to change.
        BITMAP* sprite = EditorState.EditSprite.get();
        clear_to_color(sprite, kColorBase + 1);
        StoreSprite(GameDriver, EditorState.CurrentBank, 2, sprite);
        // Neither value is the one an opened game starts with (-1 and 0), so a test can tell a
        // reopened game from one left alone.
        EditorState.ViewBank->selected = 3;
        EditorState.CurrentPalette = 1;
        // Without this check, an edit that never reached the bank would let the tests that expect
        // the ROM's graphics back pass for nothing.
        ASSERT_FALSE(BankShowsTheRom());
    }

    // Change Game and Revert ask the same question. The scripted answers number its buttons: 1 is
    // Continue, 2 is Cancel.
    static void ExpectTheQuestion(const test::Prompt& p) {
        EXPECT_EQ(p.line1, "ARE YOU SURE?");
        EXPECT_EQ(p.line2, "You can't undo this!");
        EXPECT_EQ(p.line3, "(even if we had an undo)");
        EXPECT_EQ(p.button1, "&Continue");
        EXPECT_EQ(p.button2, "Cancel");
    }
};

TEST_F(GameCommandsTest, RevertBringsBackTheRomFilesGraphics) {
    EditTheGame();
    test::Prompts().alertAnswers = {1};
    EXPECT_EQ(RevertCommand(), D_REDRAW);
    // Fatal, because the next line indexes the list.
    ASSERT_EQ(test::Prompts().asked.size(), 1u);
    ExpectTheQuestion(test::Prompts().asked[0]);

    ASSERT_TRUE(GameDriver.GameLoaded);
    EXPECT_EQ(GameDriver.DriverPath, "drivers/mygame.ini");
    EXPECT_TRUE(BankShowsTheRom());
    EXPECT_EQ(EditorState.CurrentBank, 0);
    // ViewBank is a bare pointer into GfxBanks, so it has to be set anew when the banks are loaded
    // again.
    EXPECT_EQ(EditorState.ViewBank, &GameDriver.GfxBanks[0]);
    EXPECT_EQ(EditorState.ViewBank->selected, -1);
    EXPECT_EQ(EditorState.CurrentPalette, 0);
}

TEST_F(GameCommandsTest, RevertReadsWhatIsOnDiskNow) {
    // What was saved (here: written by hand) is what Revert gives back.
    test::WriteBytes("mygame/gfx.bin", std::vector<uint8_t>(32, 0xff));
    std::string driver = kDriver;
    // The 7 is the length of "My Game". The new description shows that the driver file is read
    // again, not only the ROM file.
    driver.replace(driver.find("My Game"), 7, "Saved Game");
    test::WriteFile("drivers/mygame.ini", driver);
    test::Prompts().alertAnswers = {1};
    RevertCommand();
    ASSERT_TRUE(GameDriver.GameLoaded);
    EXPECT_EQ(GameDriver.Description, "Saved Game");
    // With 0xff in every byte this pixel is set. The bytes from SetUp begin with 5, whose top bit
    // is clear, so graphics kept from before would give kColorBase here.
    EXPECT_EQ(getpixel(GameDriver.GfxBanks[0].bitmap.get(), 0, 0), kColorBase + 1);
}

TEST_F(GameCommandsTest, RevertAnsweredCancelKeepsTheEdits) {
    EditTheGame();
    test::Prompts().alertAnswers = {2};
    // D_O_K instead of D_REDRAW: a refused question changes nothing on the screen.
    EXPECT_EQ(RevertCommand(), D_O_K);
    EXPECT_TRUE(GameDriver.GameLoaded);
    EXPECT_FALSE(BankShowsTheRom());
    EXPECT_EQ(EditorState.ViewBank->selected, 3);
}

// With no game there is nothing to lose, so a notice with a single button takes the place of the
// question.
TEST_F(GameCommandsTest, RevertWithoutAGameSaysSo) {
    UnloadGame();
    EXPECT_EQ(RevertCommand(), D_O_K);
    const auto& asked = test::Prompts().asked;
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].line1, "Cannot revert graphics!");
    EXPECT_EQ(asked[0].line2, "No romdata loaded!");
    EXPECT_EQ(asked[0].line3, "Sorry.");
    EXPECT_EQ(asked[0].button1, "&Okay");
    EXPECT_EQ(asked[0].button2, "");
}

TEST_F(GameCommandsTest, RevertWhenTheRomFileIsGoneLeavesNoGame) {
    // The file goes only after SetUp has opened the game, so the failure falls in Revert's own
    // load. By then the old game has been dropped, and the editor must be left with no bank to
    // point at.
    std::filesystem::remove("mygame/gfx.bin");
    test::Prompts().alertAnswers = {1};
    EXPECT_EQ(RevertCommand(), D_REDRAW);
    EXPECT_FALSE(GameDriver.GameLoaded);
    EXPECT_EQ(EditorState.ViewBank, nullptr);
    // The question, then the loader's own error box.
    ASSERT_EQ(test::Prompts().asked.size(), 2u);
    EXPECT_EQ(test::Prompts().asked[1].line1, "Error");
}

TEST_F(GameCommandsTest, ChangeGameAnsweredCancelKeepsTheGame) {
    test::Prompts().alertAnswers = {2};
    EXPECT_EQ(ChangeGameCommand(), D_O_K);
    EXPECT_TRUE(GameDriver.GameLoaded);
    ASSERT_EQ(test::Prompts().asked.size(), 1u);
    ExpectTheQuestion(test::Prompts().asked[0]);
}

TEST_F(GameCommandsTest, ChangeGameKeepsTheGameWhenTheDialogCannotOpen) {
    // Without driver directories the dialog cannot open: nothing is chosen,
    // so the game stays as it was.
    EditTheGame();
    // The fixture makes no other driver directory, so moving this one away leaves the dialog
    // nothing to list. The question comes first all the same, and a Continue must not drop the
    // game before another is chosen.
    std::filesystem::rename("drivers", "elsewhere");
    test::Prompts().alertAnswers = {1};
    EXPECT_EQ(ChangeGameCommand(), D_REDRAW);
    EXPECT_TRUE(GameDriver.GameLoaded);
    EXPECT_EQ(EditorState.ViewBank, &GameDriver.GfxBanks[0]);
    EXPECT_FALSE(BankShowsTheRom());
    const auto& asked = test::Prompts().asked;
    ASSERT_EQ(asked.size(), 2u);
    ExpectTheQuestion(asked[0]);
    EXPECT_EQ(asked[1].line2, "DRIVERS directory not found!");
}

// Runs the driver dialog as a user would: the list starts, the letter is
// typed, then OK (or Esc) ends it.
struct ScriptedDriverDialog {
    // The runner is handed over as a plain function pointer, so its script and its findings have
    // to be static. A letter of 0 types nothing.
    static inline int letter = 0;
    static inline bool ok = true;
    static inline std::vector<std::string> shown;
    static int Run(DIALOG* dialog, int focus) {
        EXPECT_EQ(focus, kDriverList);
        DIALOG& list = dialog[kDriverList];
        shown.clear();
        // A list that answers D_CLOSE could not start, so nothing is read or typed. MSG_END is
        // still sent below, as a dialog does on its way out.
        if (DriverListProc(MSG_START, &list, 0) != D_CLOSE) {
            // The getter returns null past the last entry, which ends the loop.
            for (int i = 0; DriverListGetter(i, nullptr); ++i) shown.push_back(DriverListGetter(i, nullptr));
            if (letter) DriverListProc(MSG_CHAR, &list, letter);
            // The choice is made before MSG_END, while the list still has its entries.
            if (ok) ChooseDriver(&dialog[kDriverOk]);
        }
        DriverListProc(MSG_END, &list, 0);
        // -1 is what Allegro's own dialog loop returns when Esc closes it.
        return ok ? kDriverOk : -1;
    }
};

// Adds two games to choose from and puts the scripted dialog in place of the real one, which would
// wait for a user.
class ChangeGameTest : public GameCommandsTest {
protected:
    void SetUp() override {
        GameCommandsTest::SetUp();
        SetDriverDialogRunner(ScriptedDriverDialog::Run);
        std::string other = kDriver;
        other.replace(other.find("My Game"), 7, "Other Game");
        test::WriteFile("drivers/other.ini", other);
        test::WriteBytes("other/gfx.bin", std::vector<uint8_t>(32, 0));
        // A description is enough for this driver to be listed, but it has no layout or ROM
        // section, so opening it fails. It lies in expdriv, which shows that the list covers both
        // directories.
        test::WriteFile("expdriv/broken.ini", "[General]\nDescription = Broken\n");
    }
    void TearDown() override {
        // The runner outlives the fixture, so the script is taken out again for the tests that
        // follow.
        SetDriverDialogRunner(nullptr);
        GameCommandsTest::TearDown();
    }
    // Change Game, confirmed, choosing the game `letter` selects: the game
    // fails to open. The questions asked.
    static const std::vector<test::Prompt>& ChooseAGameThatFails(int letter) {
        ScriptedDriverDialog::letter = letter;
        ScriptedDriverDialog::ok = true;
        test::Prompts().alertAnswers = {1};
        EXPECT_EQ(ChangeGameCommand(), D_REDRAW);
        EXPECT_FALSE(GameDriver.GameLoaded);
        // The reference is to the live record. Entry 0 is the question, 1 the loader's error box
        // and 2 the alert of the command itself.
        return test::Prompts().asked;
    }
    test::MemoryScreen screen_;
};

TEST_F(ChangeGameTest, TheChosenGameOpensOnItsFirstBank) {
    EditTheGame();
    ScriptedDriverDialog::letter = 'o';
    ScriptedDriverDialog::ok = true;
    test::Prompts().alertAnswers = {1};
    EXPECT_EQ(ChangeGameCommand(), D_REDRAW);
    // The list is in order of description, with the entry from expdriv sorted in among the others.
    EXPECT_EQ(ScriptedDriverDialog::shown, (std::vector<std::string>{"Broken", "My Game", "Other Game"}));
    ASSERT_TRUE(GameDriver.GameLoaded);
    EXPECT_EQ(GameDriver.Description, "Other Game");
    EXPECT_EQ(GameDriver.DriverPath, "drivers/other.ini");
    EXPECT_EQ(EditorState.CurrentBank, 0);
    EXPECT_EQ(EditorState.ViewBank, &GameDriver.GfxBanks[0]);
    EXPECT_EQ(EditorState.CurrentPalette, 0);
    EXPECT_EQ(ChosenDriverPath, "drivers/other.ini");
    EXPECT_EQ(test::Prompts().asked.size(), 1u);  // the question only
    EXPECT_TRUE(DriverCatalogue.empty());         // released with the dialog
}

TEST_F(ChangeGameTest, CancellingTheDialogKeepsTheGameAsItWas) {
    EditTheGame();
    BITMAP* sprite = EditorState.EditSprite.get();
    ScriptedDriverDialog::letter = 'o';
    ScriptedDriverDialog::ok = false;
    test::Prompts().alertAnswers = {1};
    EXPECT_EQ(ChangeGameCommand(), D_REDRAW);
    ASSERT_TRUE(GameDriver.GameLoaded);
    EXPECT_EQ(GameDriver.Description, "My Game");
    EXPECT_EQ(EditorState.ViewBank, &GameDriver.GfxBanks[0]);
    EXPECT_EQ(EditorState.ViewBank->selected, 3);
    EXPECT_EQ(EditorState.CurrentPalette, 1);
    // The same bitmap as before, not merely an equal one: the game was never closed and opened
    // again behind the dialog.
    EXPECT_EQ(EditorState.EditSprite.get(), sprite);
    EXPECT_FALSE(BankShowsTheRom());  // the edit not saved is still there
    // The letter did move the selection to Other Game, but without OK no path is recorded as
    // chosen.
    EXPECT_EQ(ChosenDriverPath, "");
}

// The closing alert depends on which stage failed. Here the driver was read and a ROM file was
// missing, so the alert speaks of the ROM files, while a driver that cannot be read gets "Error
// loading driver:".
TEST_F(ChangeGameTest, ADriverThatReadsFineIsNotBlamedForItsRomFiles) {
    // Other Game's driver is whole, but its ROM file has gone.
    std::filesystem::remove("other/gfx.bin");
    const auto& asked = ChooseAGameThatFails('o');
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1].line2, "gfx.bin not found");
    EXPECT_EQ(asked[2].line1, "Error loading the ROM files of:");
    EXPECT_EQ(asked[2].line2, "drivers/other.ini");
    EXPECT_EQ(asked[2].line3, "Sorry.");
}

TEST_F(ChangeGameTest, ADriverThatFailsShowsTheLoaderThenNamesThePath) {
    const auto& asked = ChooseAGameThatFails('b');
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1].line1, "Error");
    EXPECT_EQ(asked[2].line1, "Error loading driver:");
    EXPECT_EQ(asked[2].line2, "expdriv/broken.ini");
    EXPECT_EQ(asked[2].line3, "Sorry.");
    EXPECT_EQ(asked[2].button1, "&Okay");
    EXPECT_EQ(asked[2].button2, "");
}

TEST_F(GameCommandsTest, ChangeGameWithoutAGameAsksNothing) {
    UnloadGame();
    // This fixture has no scripted dialog. With the directory gone the command ends in an error
    // box instead of waiting for input, and that box is the only prompt, since no question comes
    // before it.
    std::filesystem::rename("drivers", "elsewhere");
    EXPECT_EQ(ChangeGameCommand(), D_REDRAW);
    ASSERT_EQ(test::Prompts().asked.size(), 1u);
    EXPECT_EQ(test::Prompts().asked[0].line1, "ERROR:");
}

}  // namespace
