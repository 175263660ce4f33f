// The preferences file's life cycle on real files: creation, reading,
// strict on/off values, the font rule, newer versions and user keys.
#include <allegro.h>

#include <string>

#include "new_font.h"
#include "model/preferences.h"
#include "test_support.h"

namespace {

// Counts the key waits asked for through CountKeyWait, so a test can check for a pause without a
// keyboard. SetUp zeroes it before each test.
int g_keyWaits = 0;
void CountKeyWait() { ++g_keyWaits; }

// Gives each test known values for the shared globals: Preferences, font, the key waiter and
// Allegro's current config file. LoadPreferences is left to the tests, because most of them must
// write the file first.
class PreferencesTest : public test::TempDirTest {
protected:
    void SetUp() override {
        test::TempDirTest::SetUp();
        Preferences = PreferencesRecord();
        // Keep the original font before replacing it; TearDown has no other way to restore it.
        StandardFont = font;
        NewFont = CreateNewFont();
        // Start with the new font selected, so a test that ends on StandardFont shows that loading
        // switched it.
        font = NewFont;
        g_keyWaits = 0;
        SetConsoleKeyWaiter(CountKeyWait);
    }
    void TearDown() override {
        // Leave the preferences file behind as Allegro would at exit.
        set_config_file("elsewhere.ini");
        // The global font must stop pointing at NewFont before that font is destroyed, or it would
        // dangle.
        font = StandardFont;
        DestroyNewFont(NewFont);
        NewFont = nullptr;
        SetConsoleKeyWaiter(nullptr);
        Preferences = PreferencesRecord();
        test::TempDirTest::TearDown();
    }
    // The end of a run: store the preferences and write the file.
    std::string Shutdown() {
        SavePreferences();
        // Allegro holds config changes in memory until they are flushed, so this has to come after
        // the save and before the file is read back.
        flush_config_file();
        return test::ReadFile(kPreferencesFile);
    }
};

// No file exists here. The whole text is compared, so a new, renamed or moved key, or a changed
// default, needs a change in this test.
TEST_F(PreferencesTest, FirstRunCreatesTheKeysInOrder) {
    testing::internal::CaptureStdout();
    LoadPreferences();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(Preferences.ROMPath, kDefaultRomPath);
    EXPECT_EQ(font, NewFont);
    EXPECT_EQ(Shutdown(),
              "[System]\n"
              "Version_Major = 1\n"
              "Version_Minor = 1\n"
              "Info = This file was created from within Duzuva.\n"
              "Author = Duzuva\n"
              "ROMPath = .;..;c:/sparcade;c:/games/mame/roms\n"
              "Font = 1\n"
              "H_Res = 320\n"
              "V_Res = 240\n"
              "Driver_Subdirs = on\n"
              "Troll_Magic = on\n"
              "Scale = 0\n"
              "Patch_Formats = both\n");
    EXPECT_EQ(g_keyWaits, 0);
}

TEST_F(PreferencesTest, ReadsAnExistingFileStrictlyAndKeepsUserKeys) {
    test::WriteFile(kPreferencesFile,
                    "# my notes\n[System]\nVersion_Major = 1\nVersion_Minor = 1\nROMPath = roms;/mnt/arcade\n"
                    "H_Res = 640\nV_Res = 480\nDriver_Subdirs = yes\nTroll_Magic = On\nMine = kept\n\n"
                    "[Other]\nX = 1\n");
    LoadPreferences();
    EXPECT_EQ(Preferences.H_Res, 640);
    EXPECT_EQ(Preferences.V_Res, 480);
    EXPECT_EQ(Preferences.ROMPath, "roms;/mnt/arcade");
    // Both switches default to on, so false can only come from the text: "yes" and "On" are not
    // exactly "on" and count as off.
    EXPECT_FALSE(Preferences.Driver_Subdirs);
    EXPECT_FALSE(Preferences.Troll_Magic);
    EXPECT_EQ(font, StandardFont);  // no Font key in an existing file
    std::string text = Shutdown();
    EXPECT_NE(text.find("# my notes"), std::string::npos);
    EXPECT_NE(text.find("Mine = kept"), std::string::npos);
    EXPECT_NE(text.find("[Other]\nX = 1"), std::string::npos);
    // Saving writes the values as understood, not as spelled: "yes" comes back as "off", and the
    // missing Font key is added as 0.
    EXPECT_NE(text.find("Driver_Subdirs = off"), std::string::npos);
    EXPECT_NE(text.find("Troll_Magic = off"), std::string::npos);
    EXPECT_NE(text.find("Font = 0"), std::string::npos);
    EXPECT_NE(text.find("H_Res = 640"), std::string::npos);
}

// Only lower-case "on" switches on, though a space after it does no harm, and a missing key keeps
// the default on. Font goes by its number: 2 and 0x1 select the new font, while 0 and the
// non-number "x" select the standard one.
TEST_F(PreferencesTest, OnOffAndFontValues) {
    struct Case {
        const char* text;
        bool subdirs;
        bool newFont;
    } cases[] = {
        {"Driver_Subdirs = on\nFont = 1\n", true, true},
        {"Driver_Subdirs = off\nFont = 0\n", false, false},
        {"Driver_Subdirs = ON\nFont = 2\n", false, true},
        {"Driver_Subdirs = on \nFont = x\n", true, false},
        {"Font = 0x1\n", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Preferences = PreferencesRecord();
        test::WriteFile(kPreferencesFile, std::string("[System]\n") + c.text);
        LoadPreferences();
        EXPECT_EQ(Preferences.Driver_Subdirs, c.subdirs);
        EXPECT_EQ(font == NewFont, c.newFont);
        // Allegro writes out unsaved changes when it leaves a config file, so leave this one
        // before the next row writes its own text.
        set_config_file("elsewhere.ini");
    }
}

TEST_F(PreferencesTest, NewerVersionWarnsAndWaitsForOneKey) {
    test::WriteFile(kPreferencesFile, "[System]\nVersion_Major = 1\nVersion_Minor = 2\nH_Res = 800\n");
    testing::internal::CaptureStdout();
    LoadPreferences();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: The \"duzuva.ini\" file is newer than DUZUVA.\n"
              "       There might be problems when running DUZUVA!\n"
              "       Winging it!   Press any key to continue...\n");
    EXPECT_EQ(g_keyWaits, 1);
    // The warning does not stop the load; values from the newer file are still used.
    EXPECT_EQ(Preferences.H_Res, 800);
    std::string text = Shutdown();
    // The newer number survives the save and is not lowered to 1, so the next start would warn
    // again.
    EXPECT_NE(text.find("Version_Minor = 2"), std::string::npos);
}

// The major number outweighs the minor: 0 with 65535 is older than 1 with 1, while 2 with 0 is
// newer. A file without version keys does not warn.
TEST_F(PreferencesTest, VersionsCompareAsOneUnsignedNumber) {
    struct Case {
        const char* text;
        int waits;
    } cases[] = {
        {"Version_Major = 1\nVersion_Minor = 1\n", 0},
        {"Version_Major = 0\nVersion_Minor = 65535\n", 0},
        {"Version_Major = 2\nVersion_Minor = 0\n", 1},
        {"Version_Major = -1\n", 1},  // all bits set: larger than any version
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_keyWaits = 0;
        Preferences = PreferencesRecord();
        test::WriteFile(kPreferencesFile, std::string("[System]\n") + c.text);
        testing::internal::CaptureStdout();
        LoadPreferences();
        // The text is not needed, but the capture must be ended: GoogleTest allows only one stdout
        // capture at a time.
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(g_keyWaits, c.waits);
        set_config_file("elsewhere.ini");
    }
}

TEST_F(PreferencesTest, EmptyRomPathRemovesTheKeyAndTheDefaultComesBack) {
    LoadPreferences();
    Preferences.ROMPath.clear();
    std::string text = Shutdown();
    EXPECT_EQ(text.find("ROMPath"), std::string::npos);
    set_config_file("elsewhere.ini");

    Preferences = PreferencesRecord();
    // A value other than the default shows that loading replaces the path when the key is missing,
    // and does not just leave it alone.
    Preferences.ROMPath = "something";
    LoadPreferences();
    EXPECT_EQ(Preferences.ROMPath, kDefaultRomPath);
}

TEST_F(PreferencesTest, OverlongRomPathIsCut) {
    std::string longPath(1500, 'r');
    test::WriteFile(kPreferencesFile, "[System]\nROMPath = " + longPath + "\n");
    LoadPreferences();
    // Together the two checks fix the limit at 1023 characters and show that the front of the path
    // is kept.
    EXPECT_EQ(Preferences.ROMPath.size(), kMaxRomPath);
    EXPECT_EQ(Preferences.ROMPath, longPath.substr(0, 1023));
}

// "Scale": 0 to 8 as written; anything else fits the window to the desktop.
TEST_F(PreferencesTest, ScaleReadStrictlyAndWrittenBack) {
    const struct {
        const char* value;
        int scale;
    } cases[] = {{"0", 0}, {"1", 1}, {"3", 3}, {"8", 8}, {"9", 0}, {"-2", 0}, {"2x", 0},
                 {"two", 0}, {"", 0}, {"100", 0}, {"04", 4}};
    for (const auto& c : cases) {
        test::WriteFile(kPreferencesFile, std::string("[System]\nFont = 1\nScale = ") + c.value + "\n");
        // No row expects 5, so a load that left the field untouched would fail every row.
        Preferences.Scale = 5;
        LoadPreferences();
        EXPECT_EQ(Preferences.Scale, c.scale) << "Scale = " << c.value;
        set_config_file("elsewhere.ini");
    }
    test::WriteFile(kPreferencesFile, "[System]\nFont = 1\n");
    LoadPreferences();
    // The last row left 4 in the field, so 0 shows that a missing key resets it.
    EXPECT_EQ(Preferences.Scale, 0) << "missing key";
    Preferences.Scale = 3;
    EXPECT_NE(Shutdown().find("Scale = 3\n"), std::string::npos);
}

// Here -1 marks a refused text, apart from a valid 0. Spaces are not skipped, so " 2" is refused.
TEST(ParseScaleTest, OnlyDecimalWholeNumbersUpToEight) {
    EXPECT_EQ(ParseScale("2"), 2);
    EXPECT_EQ(ParseScale("0"), 0);
    EXPECT_EQ(ParseScale("9"), -1);
    EXPECT_EQ(ParseScale(" 2"), -1);
    EXPECT_EQ(ParseScale("2.5"), -1);
    EXPECT_EQ(ParseScale(nullptr), -1);
}

}  // namespace

// A header line with more after its first word is read as that word, and
// the preferences under it survive a save: the file is mended as it is read.
TEST_F(PreferencesTest, HeaderLinesWithMoreTextKeepTheirSectionAcrossASave) {
    // Text after the first word goes, but a carriage return ending the line stays, as does a lone
    // trailing tab. In "[Sy stem]" the word ends at the space, so the closing bracket is lost and
    // the section is not the preferences' own.
    struct Case {
        const char* header;
        const char* mended;
        bool isSystem;  // the header names the section of the preferences
    } cases[] = {
        {"[System]\vx", "[System]", true},
        {"[System] x", "[System]", true},
        {"[System]=y", "[System]", true},
        {"[System] # note\r", "[System]\r", true},
        {"[Sy stem]", "[Sy", false},
        {"x = 1\r[Sy stem]", "x = 1\r[Sy", false},  // a carriage return ends a line too
        {" [System]", " [System]", true},
        {"[System]\t", "[System]\t", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        test::WriteFile(kPreferencesFile, std::string(c.header) + "\nROMPath = roms\nH_Res = 640\n");
        Preferences = PreferencesRecord();
        LoadPreferences();
        const std::string read = Preferences.ROMPath;
        EXPECT_EQ(read, c.isSystem ? "roms" : kDefaultRomPath);
        // Read before Shutdown, so the mended header must come from loading and not from the save.
        std::string text = test::ReadFile(kPreferencesFile);
        EXPECT_EQ(text.substr(0, text.find('\n')), c.mended);
        Shutdown();
        set_config_file("elsewhere.ini");

        Preferences = PreferencesRecord();
        // Starting again from defaults, this load finds 640 only if the save left the keys under a
        // header that still reads as the same section; the other rows get the default 320.
        LoadPreferences();
        EXPECT_EQ(Preferences.ROMPath, read);
        EXPECT_EQ(Preferences.H_Res, c.isSystem ? 640 : 320);
        set_config_file("elsewhere.ini");
    }
}
