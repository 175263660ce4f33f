// Opening and dropping games: the state left by UnloadGame and OpenGame, and
// where LoadGameByName finds a game's driver file.
#include <allegro.h>

#include <string>
#include <vector>

#include "drivers/driver_file.h"
#include "editor/open_game.h"
#include "drivers/subdirs.h"
#include "model/editor_state.h"
#include "palette/palette_view.h"
#include "model/preferences.h"
#include "test_support.h"

namespace {

// A two-layout game (1 and 2 planes) whose ROM file is <game>/gfx1.bin.
std::string Driver(const std::string& description) {
    // Both layouts read the same 32-byte ROM from its start and use it up exactly: 4 tiles of 64
    // bits for the first, 2 tiles of 128 bits for the second. A change to a total or a
    // charincrement has to keep within those 32 bytes.
    return "[General]\nDescription = " + description +
           "\n[Layout]\nGfxDecodes = 2\n"
           "[Decode1]\nwidth = 8\nheight = 8\ntotal = 4\nplanes = 1\nstart = 0\n"
           "charincrement = 64\nplaneoffsets = 0\nxoffsets = 0 1 2 3 4 5 6 7\n"
           "yoffsets = 0 8 16 24 32 40 48 56\n"
           "[Decode2]\nwidth = 8\nheight = 8\ntotal = 2\nplanes = 2\nstart = 0\n"
           "charincrement = 128\nplaneoffsets = 0 64\nxoffsets = 0 1 2 3 4 5 6 7\n"
           "yoffsets = 0 8 16 24 32 40 48 56\n"
           "[GraphicsRoms]\nRom1 = 0 32 gfx1.bin\n";
}

class OpenGameTest : public test::GameDirTest {
protected:
    // The ROM directory has to match the driver file's base name, spelling included, whichever
    // directory the driver itself is in. Copies of mygame.ini in several places therefore share
    // mygame/gfx1.bin, and each call rewrites it with the same bytes.
    static void WriteGame(const std::string& driverPath, const std::string& description,
                          const std::string& romDir = "mygame") {
        test::WriteFile(driverPath, Driver(description));
        test::WriteBytes(romDir + "/gfx1.bin", std::vector<uint8_t>(32, 0xA5));
    }

    // The full state expected when no game is open, shared by the tests of unloading and of failed
    // opens. An ASSERT here ends only this helper, so the calling test still runs on after a
    // failure.
    static void ExpectUnloaded() {
        EXPECT_FALSE(GameDriver.GameLoaded);
        EXPECT_TRUE(GameDriver.GfxBanks.empty());
        EXPECT_EQ(EditorState.ViewBank, nullptr);
        BITMAP* sprite = EditorState.EditSprite.get();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->w, 16);
        EXPECT_EQ(sprite->h, 16);
        // 17 is the index of the first default swatch and also the right colour checked below, so
        // the blank sprite is filled with the background colour.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(getpixel(sprite, x, y), 17) << x << "," << y;
        // Without a game the swatches show the two default colours, not the
        // dropped game's palette.
        EXPECT_EQ(PaletteView.count, 2);
        const RGB& first = PaletteView.colors[17];
        const RGB& second = PaletteView.colors[18];
        // Comparing the six components as one vector makes a failure print both colours whole.
        EXPECT_EQ((std::vector<int>{first.r, first.g, first.b, second.r, second.g, second.b}),
                  (std::vector<int>{20, 20, 30, 50, 30, 30}));
        EXPECT_EQ(EditorState.CurrentPalette, 0);
        EXPECT_EQ(EditorState.RightColor, 17);
        EXPECT_EQ(EditorState.LeftColor, 18);
    }
};

TEST_F(OpenGameTest, OpeningShowsBankZeroWithItsPalette) {
    WriteGame("drivers/mygame.ini", "Drivers Copy");
    ASSERT_TRUE(OpenGame("drivers/mygame.ini"));
    EXPECT_TRUE(GameDriver.GameLoaded);
    EXPECT_EQ(GameDriver.DriverPath, "drivers/mygame.ini");
    EXPECT_EQ(GameDriver.Description, "Drivers Copy");
    EXPECT_EQ(EditorState.CurrentBank, 0);
    ASSERT_EQ(GameDriver.GfxBanks.size(), 2u);
    // The view is a pointer into the GfxBanks vector, so it has to be cleared whenever the banks
    // are dropped.
    EXPECT_EQ(EditorState.ViewBank, &GameDriver.GfxBanks[0]);
    EXPECT_EQ(PaletteView.count, 2);  // 2^planes of bank 0
    EXPECT_TRUE(test::Prompts().asked.empty());
}

TEST_F(OpenGameTest, UnloadingLeavesAnEmptySixteenBySixteenSprite) {
    WriteGame("drivers/mygame.ini", "Drivers Copy");
    ASSERT_TRUE(OpenGame("drivers/mygame.ini"));
    // Both values differ from the defaults 18 and 17, so the later checks pass only if unloading
    // resets them.
    EditorState.LeftColor = 20;
    EditorState.RightColor = 19;
    UnloadGame();
    ExpectUnloaded();
    UnloadGame();  // twice is harmless
    ExpectUnloaded();
}

TEST_F(OpenGameTest, AFailedOpenLeavesNoGame) {
    WriteGame("drivers/mygame.ini", "Drivers Copy");
    // Written without WriteGame so that no noroms directory exists: the driver is found, but its
    // ROM file is not.
    test::WriteFile("drivers/noroms.ini", Driver("No Roms"));
    ASSERT_TRUE(OpenGame("drivers/mygame.ini"));
    // A palette other than 0 shows that the failed open resets it too.
    EditorState.CurrentPalette = 3;
    EXPECT_FALSE(OpenGame("drivers/noroms.ini"));
    EXPECT_EQ(test::Prompts().Errors(), (std::vector<std::string>{"gfx1.bin not found"}));
    ExpectUnloaded();
    EXPECT_FALSE(OpenGame("drivers/missing.ini"));
    ExpectUnloaded();
}

TEST_F(OpenGameTest, EveryFormOfTheNameOpensTheSameFile) {
    WriteGame("drivers/mygame.ini", "Drivers Copy");
    // The directory, the drive prefix and everything from the first dot are expected to be
    // ignored, as is case: "elsewhere/mygame.foo.bar" comes down to "mygame".
    for (const char* name : {"mygame", "mygame.ini", "drivers\\mygame.ini", "drivers/mygame.ini",
                             "c:mygame", "elsewhere/mygame.foo.bar", "MyGame"}) {
        // Without this, a name that failed to load could pass on the game left by the name before
        // it.
        UnloadGame();
        LoadGameByName(name);
        EXPECT_TRUE(GameDriver.GameLoaded) << name;
        EXPECT_EQ(GameDriver.DriverPath, "drivers/mygame.ini") << name;
    }
    EXPECT_TRUE(test::Prompts().asked.empty());
}

TEST_F(OpenGameTest, ExpdrivComesBeforeDriversAndDriversBeforeItsSubdirectories) {
    WriteGame("expdriv/mygame.ini", "Exp Copy");
    WriteGame("drivers/mygame.ini", "Drivers Copy");
    WriteGame("drivers/sub/mygame.ini", "Sub Copy");
    LoadGameByName("mygame");
    EXPECT_EQ(GameDriver.Description, "Exp Copy");
    // With the first choice gone, two copies remain, and the one directly in drivers has to win
    // over the one in drivers/sub.
    std::filesystem::remove("expdriv/mygame.ini");
    LoadGameByName("mygame");
    EXPECT_EQ(GameDriver.Description, "Drivers Copy");
}

TEST_F(OpenGameTest, SubdirectoriesAreSearchedEvenWithTheSettingOff) {
    // b_sub is created before a_sub, yet the copy in a_sub is the one expected, so the result must
    // not follow the order of creation.
    WriteGame("drivers/b_sub/mygame.ini", "B Copy");
    WriteGame("drivers/a_sub/mygame.ini", "A Copy");
    WriteGame("drivers/a_sub/other.ini", "Other");
    Preferences.Driver_Subdirs = false;
    LoadGameByName("mygame");
    EXPECT_TRUE(GameDriver.GameLoaded);
    EXPECT_EQ(GameDriver.DriverPath, "drivers/a_sub/mygame.ini");
    EXPECT_FALSE(Preferences.Driver_Subdirs);
    EXPECT_EQ(SubdirCount, 0);
    EXPECT_TRUE(SubdirNames.empty());

    // The list the catalogue built (and its entries index) stays as it is.
    Preferences.Driver_Subdirs = true;
    BuildSubdirList();
    // A copy, not a reference, so that a change made by the search would show in the comparison.
    const std::vector<std::string> listed = SubdirNames;
    ASSERT_EQ(listed.size(), 2u);
    LoadGameByName("mygame");
    EXPECT_TRUE(Preferences.Driver_Subdirs);
    EXPECT_EQ(SubdirNames, listed);
    EXPECT_EQ(SubdirCount, 2);
    // The list is global and would otherwise outlast this test.
    FreeSubdirList();
}

TEST_F(OpenGameTest, TheDriverFileNameMayBeInCapitals) {
    // The ROM directory is in capitals as well, because the game name keeps the spelling of the
    // file found, not that of the name asked for.
    WriteGame("drivers/MYGAME.INI", "Capitals", "MYGAME");
    LoadGameByName("mygame");
    EXPECT_TRUE(GameDriver.GameLoaded);
    EXPECT_EQ(GameDriver.DriverPath, "drivers/MYGAME.INI");
    EXPECT_EQ(GameDriver.GameName, "MYGAME");
}

TEST_F(OpenGameTest, AnUnknownNameLoadsNothingAndSaysSoAndAnEmptyOneNothingAtAll) {
    WriteGame("drivers/mygame.ini", "Drivers Copy");
    // "drivers/" and ".ini" have no base name left once directory and extension are gone, and "my"
    // is only the beginning of an existing name, which must not count as a match.
    for (const char* name : {"nothere", "drivers/", ".ini", "my"}) {
        // Clears the previous name's prompt, so the count of one below belongs to this name alone.
        test::Prompts().Reset();
        LoadGameByName(name);
        EXPECT_FALSE(GameDriver.GameLoaded) << name;
        ASSERT_EQ(test::Prompts().asked.size(), 1u) << name;
        const test::Prompt& p = test::Prompts().asked[0];
        EXPECT_EQ(p.line1, "No driver file was found for");
        EXPECT_EQ(p.line2, "\"" + std::string(name) + "\"");
        EXPECT_EQ(p.line3, "in the driver directories.");
    }
    test::Prompts().Reset();

    // An empty name does nothing at all: a loaded game stays.
    ASSERT_TRUE(OpenGame("drivers/mygame.ini"));
    LoadGameByName("");
    EXPECT_TRUE(GameDriver.GameLoaded);
    EXPECT_TRUE(test::Prompts().asked.empty());
}

TEST_F(OpenGameTest, ABrokenDriverShowsTheLoadersErrorAndLeavesNoGame) {
    // The file exists but has no layout or ROM sections, so the search succeeds and the error has
    // to come from loading, not from the prompt for an unknown name.
    test::WriteFile("drivers/mygame.ini", "[General]\nDescription = None\n");
    LoadGameByName("mygame");
    EXPECT_EQ(test::Prompts().Errors(), (std::vector<std::string>{"Can't load .ini driver!"}));
    ExpectUnloaded();
}

}  // namespace
