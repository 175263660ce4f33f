/*
 * Checks how palettes in memory are written to a driver file's [Palette] section and what happens
 * to the rest of that file. A test sets up a fake game with known palettes, writes a driver file
 * to match, runs a command that adds, stores, undoes or saves palettes, and compares the file's
 * text. Keys are numbered from 1 through the groups in order of plane count, so a change in one
 * group can renumber the palettes of a later one. Failed writes, file permissions and the current
 * configuration are covered too.
 */
#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/undo_commands.h"
#include "main_screen_fixture.h"
#include "model/editor_state.h"
#include "drivers/palette_save.h"
#include "palette/palette_view.h"
#include "test_support.h"
#include "undo/history.h"

namespace {

// Takes red, green and blue in turn from a flat list. The end is tested once per colour, so the
// number of levels must be a multiple of three.
std::vector<PaletteColor> Colors(std::initializer_list<int> levels) {
    std::vector<PaletteColor> out;
    auto it = levels.begin();
    while (it != levels.end()) {
        PaletteColor c{};
        c.r = static_cast<unsigned char>(*it++);
        c.g = static_cast<unsigned char>(*it++);
        c.b = static_cast<unsigned char>(*it++);
        out.push_back(c);
    }
    return out;
}

// The driver sections of a game of 8x8 layouts of the given plane counts
// over a 1024-byte image, so that the reader reads the files saved into.
std::string Layouts(std::vector<int> planes = {2, 4}) {
    std::string text = "[Layout]\nGfxDecodes = " + std::to_string(planes.size()) + "\n";
    // The section names count from 1, so layout 0 becomes Decode1. Ten characters of 64 bits take
    // 80 bytes and fit easily into the 1024-byte image.
    for (size_t i = 0; i < planes.size(); ++i) {
        text += "[Decode" + std::to_string(i + 1) + "]\nwidth = 8\nheight = 8\ntotal = 10\nplanes = " +
                std::to_string(planes[i]) + "\nstart = 0\ncharincrement = 64\nplaneoffsets =";
        // One offset per plane, to agree with the plane count above. They are all 0, since the
        // palette tests don't look at the pixels.
        for (int p = 0; p < planes[i]; ++p) text += " 0";
        text += "\nxoffsets = 0 1 2 3 4 5 6 7\nyoffsets = 0 8 16 24 32 40 48 56\n";
    }
    return text + "[GraphicsRoms]\nRom1 = 0 1024 a.bin\n";
}

// Has no [Palette] section, so a save into this text has to create one.
const std::string kGeneral = "[General]\nDescription = x\n" + Layouts();

class PaletteSaveTest : public test::ScreenTest {
protected:
    // A game with a 4-colour bank and a 16-colour bank whose only palettes
    // are the ones given.
    void MakeGame(std::vector<PaletteColor> four, std::vector<PaletteColor> sixteen) {
        test::MakeFakeGame({{8, 8, 10, 2}, {8, 8, 10, 4}});
        // Drops the palettes of the fake game, which would otherwise take up keys and shift the
        // numbers the tests expect.
        for (int p = 0; p < kPaletteGroups; ++p) {
            GameDriver.Palettes[p].clear();
            GameDriver.PaletteCounts[p] = 0;
        }
        // The counts are worked out before the vectors are moved from. Eight colours make two
        // 4-colour palettes, and an empty list makes none.
        GameDriver.PaletteCounts[2] = static_cast<int32_t>(four.size() / 4);
        GameDriver.Palettes[2] = std::move(four);
        GameDriver.PaletteCounts[4] = static_cast<int32_t>(sixteen.size() / 16);
        GameDriver.Palettes[4] = std::move(sixteen);
        GameDriver.DriverPath = "drivers/test.ini";
        // Reloads the view, which may still show colours of the game before.
        ResetPaletteView();
    }
};

TEST(PaletteValueText, CountThenComponentsWithTwoBlanksAfterEveryBlue) {
    const auto two = Colors({0, 0, 0, 63, 62, 61});
    EXPECT_EQ(PaletteValueText(two.data(), 2), "2 0 0 0  63 62 61  ");
    std::vector<PaletteColor> sixteen(DefaultPalette, DefaultPalette + 16);
    std::string expected = "16 ";
    for (const PaletteColor& c : sixteen)
        expected += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "  ";
    EXPECT_EQ(PaletteValueText(sixteen.data(), 16), expected);
    // Spells out the start by hand, as a check that doesn't depend on the loop above.
    EXPECT_EQ(PaletteValueText(sixteen.data(), 16).substr(0, 23), "16 0 0 0  63 0 0  0 63 ");
}

TEST_F(PaletteSaveTest, AddPaletteRenumbersTheKeysAndKeepsTheRestOfTheFile) {
    const auto four = Colors({0, 0, 0, 10, 10, 10, 20, 20, 20, 63, 63, 63,
                              1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    std::vector<PaletteColor> sixteen(DefaultPalette, DefaultPalette + 16);
    MakeGame(four, sixteen);
    const std::string sixteenText = PaletteValueText(sixteen.data(), 16);
    test::WriteFile("drivers/test.ini",
                    "# Palette test driver\n"
                    "[General]\n"
                    "Description = Palette Test\n" + Layouts() +
                    "\n"
                    "[Palette]\n"
                    "# the game's own colours\n"
                    "Palette1 = 4 0 0 0  10 10 10  20 20 20  63 63 63\n"
                    "Palette2 = 4 1 2 3  4 5 6  7 8 9  10 11 12\n"
                    "Palette3 = " + sixteenText + "\n"
                    "Palette9 = 2 1 1 1  2 2 2\n"
                    "\n"
                    "[Other]\n"
                    "Key = value\n");
    // Shows the second palette, so the new one must be a copy of 1 2 3 to 10 11 12, not of the
    // first.
    ShowPalette(1);
    EXPECT_EQ(AddPalette(), D_REDRAW);
    EXPECT_TRUE(test::Prompts().asked.empty());
    EXPECT_EQ(GameDriver.PaletteCounts[2], 3);
    // The index counts from 0, so 2 is the third palette, the one just added.
    EXPECT_EQ(EditorState.CurrentPalette, 2);
    EXPECT_EQ(PaletteView.colors[17].r, 1);
    EXPECT_EQ(PaletteView.colors[20].b, 12);
    // The new 4-colour palette takes key 3 and pushes the 16-colour one to key 4. Existing keys
    // are rewritten where they stand; Palette4 is new and goes after the section's last key,
    // before the blank line. Palette9 lies beyond a gap in the numbers and stays as it was.
    EXPECT_EQ(test::ReadFile("drivers/test.ini"),
              "# Palette test driver\n"
              "[General]\n"
              "Description = Palette Test\n" + Layouts() +
              "\n"
              "[Palette]\n"
              "# the game's own colours\n"
              "Palette1 = 4 0 0 0  10 10 10  20 20 20  63 63 63  \n"
              "Palette2 = 4 1 2 3  4 5 6  7 8 9  10 11 12  \n"
              "Palette3 = 4 1 2 3  4 5 6  7 8 9  10 11 12  \n"
              "Palette9 = 2 1 1 1  2 2 2\n"
              "Palette4 = " + sixteenText + "\n"
              "\n"
              "[Other]\n"
              "Key = value\n");
}

TEST_F(PaletteSaveTest, ANewPaletteCopiesTheStoredPaletteNotTheView) {
    MakeGame(Colors({1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}), std::vector<PaletteColor>(16));
    test::WriteFile("drivers/test.ini", kGeneral);
    PaletteView.colors[17].r = 50;  // an edit not accepted
    EXPECT_EQ(AddPalette(), D_REDRAW);
    ASSERT_EQ(GameDriver.Palettes[2].size(), 8u);
    // Index 4 is the first colour of the new palette. It has the stored level 1, not the 50 put
    // into the view, and the view is reloaded with it.
    EXPECT_EQ(GameDriver.Palettes[2][4].r, 1);
    EXPECT_EQ(PaletteView.colors[17].r, 1);
    EXPECT_NE(test::ReadFile("drivers/test.ini").find("[Palette]\nPalette1 = 4 1 1 1  2 2 2  3 3 3  4 4 4  \n"
                                                      "Palette2 = 4 1 1 1  2 2 2  3 3 3  4 4 4  \n"
                                                      "Palette3 = 16 0 0 0  "),
              std::string::npos);
}

TEST_F(PaletteSaveTest, PaletteCommandsWithoutAGameDoNothing) {
    test::WriteFile("drivers/test.ini", "[General]\n");
    // Without a game the command asks for no redraw, shows no error and leaves the file alone.
    EXPECT_EQ(AddPalette(), D_O_K);
    EXPECT_FALSE(SavePalettes());
    EXPECT_TRUE(test::Prompts().asked.empty());
    EXPECT_EQ(test::ReadFile("drivers/test.ini"), "[General]\n");
}

TEST_F(PaletteSaveTest, ADriverPathWithBackslashesIsWritten) {
    MakeGame(Colors({1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}), {});
    GameDriver.DriverPath = "drivers\\sub\\test.ini";
    test::WriteFile("drivers/sub/test.ini", kGeneral);
    EXPECT_TRUE(SavePalettes());
    // A missing section is added at the end of the file after a blank line. The group of 16
    // colours is empty and gets no key.
    EXPECT_EQ(test::ReadFile("drivers/sub/test.ini"),
              kGeneral + "\n[Palette]\nPalette1 = 4 1 1 1  2 2 2  3 3 3  4 4 4  \n");
}

TEST_F(PaletteSaveTest, AnUnwritableDriverFileIsReportedAndThePalettesStayInMemory) {
    struct Case {
        const char* name;
        bool readOnly;
    };
    for (const Case& k : {Case{"read-only", true}, Case{"vanished", false}}) {
        SCOPED_TRACE(k.name);
        // Prompts pile up over the loop, and each case expects exactly one error.
        test::Prompts().Reset();
        MakeGame(Colors({1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}), {});
        const std::string before = kGeneral;
        if (k.readOnly) {
            test::WriteFile("drivers/test.ini", before);
            chmod("drivers/test.ini", 0444);
        } else {
            std::filesystem::remove("drivers/test.ini");
        }
        // The command still succeeds in memory: the palette is added and selected although the
        // file can't be written. The error names the file without its directory.
        EXPECT_EQ(AddPalette(), D_REDRAW);
        EXPECT_EQ(GameDriver.PaletteCounts[2], 2);
        EXPECT_EQ(EditorState.CurrentPalette, 1);
        ASSERT_EQ(test::Prompts().Errors().size(), 1u);
        EXPECT_EQ(test::Prompts().Errors()[0], "Palettes not saved: can't write test.ini");
        if (k.readOnly) {
            EXPECT_EQ(test::ReadFile("drivers/test.ini"), before);
            // Clears away the test's own file, so that whatever is then found in the directory was
            // left by the save.
            chmod("drivers/test.ini", 0644);
            std::filesystem::remove("drivers/test.ini");
        } else {
            EXPECT_FALSE(std::filesystem::exists("drivers/test.ini"));
        }
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator("drivers")) left.push_back(e.path().string());
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(left.empty()) << left.front();
    }
}

TEST_F(PaletteSaveTest, TheDriverFileKeepsItsPermissionsAndThePreferencesStayCurrent) {
    MakeGame(Colors({1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}), {});
    test::WriteFile("drivers/test.ini", kGeneral);
    // An unusual mode, so a save that replaced the file by one with default permissions would be
    // noticed.
    chmod("drivers/test.ini", 0640);
    test::WriteFile("prefs.ini", "[System]\nH_Res = 320\n");
    set_config_file("prefs.ini");
    EXPECT_TRUE(SavePalettes());
    struct stat st {};
    ASSERT_EQ(stat("drivers/test.ini", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Saving works on another file, yet the preferences must be the current configuration
    // afterwards. The palette key must not be found through them either.
    EXPECT_EQ(get_config_int("System", "H_Res", 0), 320);
    EXPECT_EQ(get_config_string("Palette", "Palette1", nullptr), nullptr);
    set_config_file("other.ini");
}

TEST_F(PaletteSaveTest, PalettesTheReaderCannotTakeBackAreNotWritten) {
    // A 128-colour value would hold 385 numbers, more than a driver file's
    // value may; the game would no longer load.
    test::MakeFakeGame({{8, 8, 10, 7}, {8, 8, 10, 6}});
    for (int p = 0; p < kPaletteGroups; ++p)
        if (p != 6 && p != 7) {
            // Leaves only the groups of 64 and 128 colours, the largest that fits and the one that
            // doesn't. A 64-colour value holds 1 + 3 * 64 = 193 numbers.
            GameDriver.Palettes[p].clear();
            GameDriver.PaletteCounts[p] = 0;
        }
    GameDriver.DriverPath = "big.ini";
    test::WriteFile("big.ini", "[General]\nDescription = x\n" + Layouts({7, 6}));
    EXPECT_TRUE(PaletteFitsDriverFile(6));
    EXPECT_FALSE(PaletteFitsDriverFile(7));
    // The call fails because of the 128-colour group, but the palettes of 64 colours are still
    // written, as the file shows below.
    EXPECT_FALSE(StorePaletteGroup(7, GameDriver.Palettes[7]));
    ASSERT_EQ(test::Prompts().Errors().size(), 1u);
    EXPECT_EQ(test::Prompts().Errors()[0], "Palettes of 128 colours can't be saved");
    push_config_state();
    set_config_file("big.ini");
    EXPECT_EQ(std::string(get_config_string("Palette", "Palette2", "")).substr(0, 3), "64 ");
    EXPECT_EQ(get_config_string("Palette", "Palette3", nullptr), nullptr);
    pop_config_state();
}


TEST_F(PaletteSaveTest, UndoAndRedoOfPaletteChangesRewriteTheDriverFile) {
    // The hooks must be in place before the first change. The history is cleared once the game is
    // set up, so the steps counted later are the ones made here.
    InstallUndoHooks();
    MakeGame(Colors({1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}), {});
    ClearUndoHistory();
    test::WriteFile("drivers/test.ini", kGeneral);
    const std::string one = kGeneral + "\n[Palette]\nPalette1 = 4 1 1 1  2 2 2  3 3 3  4 4 4  \n";
    EXPECT_EQ(AddPalette(), D_REDRAW);
    EXPECT_EQ(test::ReadFile("drivers/test.ini"),
              one + "Palette2 = 4 1 1 1  2 2 2  3 3 3  4 4 4  \n");
    // Undoing has to remove the Palette2 key as well as the palette in memory, or the reader would
    // find it at the next load.
    ASSERT_TRUE(Undo());
    EXPECT_EQ(GameDriver.PaletteCounts[2], 1);
    EXPECT_EQ(EditorState.CurrentPalette, 0);
    EXPECT_EQ(test::ReadFile("drivers/test.ini"), one) << "the palette undone must not load again";
    ASSERT_TRUE(Redo());
    EXPECT_EQ(GameDriver.PaletteCounts[2], 2);
    EXPECT_EQ(test::ReadFile("drivers/test.ini"),
              one + "Palette2 = 4 1 1 1  2 2 2  3 3 3  4 4 4  \n");

    // A changed palette is one step, and undoing it puts the colours back.
    std::vector<PaletteColor> changed = GameDriver.Palettes[2];
    // Index 5 is entry 1 of the second palette, so the change shows in the second colour of
    // Palette2.
    changed[5].g = 40;
    EXPECT_TRUE(StorePaletteGroup(2, changed));
    // The added palette, put back by the redo, is the first step and the changed colour the
    // second.
    EXPECT_EQ(UndoSteps(), 2u);
    EXPECT_EQ(test::ReadFile("drivers/test.ini"),
              one + "Palette2 = 4 1 1 1  2 40 2  3 3 3  4 4 4  \n");
    ASSERT_TRUE(Undo());
    EXPECT_EQ(GameDriver.Palettes[2][5].g, 2);
    EXPECT_EQ(test::ReadFile("drivers/test.ini"),
              one + "Palette2 = 4 1 1 1  2 2 2  3 3 3  4 4 4  \n");
    EXPECT_TRUE(test::Prompts().asked.empty());
    // The history is shared, so it is emptied before another test uses it.
    ClearUndoHistory();
}

TEST_F(PaletteSaveTest, KeysAfterAGapAreLeftAsTheyAre) {
    MakeGame(Colors({1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}), {});
    test::WriteFile("drivers/test.ini", kGeneral + "[Palette]\nPalette1 = 4 0 0 0  0 0 0  0 0 0  0 0 0\n"
                                        "Palette3 = 2 9 9 9  8 8 8\n");
    // With Palette2 missing, Palette3 doesn't continue the numbering. It is neither removed as
    // left over nor renumbered, unlike a key that directly follows the last palette, which an undo
    // takes out.
    EXPECT_TRUE(SavePalettes());
    EXPECT_EQ(test::ReadFile("drivers/test.ini"), kGeneral + "[Palette]\nPalette1 = 4 1 1 1  2 2 2  3 3 3  4 4 4  \n"
                                                  "Palette3 = 2 9 9 9  8 8 8\n");
}

}  // namespace
