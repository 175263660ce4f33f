// The driver file reader: value kinds, validation messages, palettes and the
// state the model is left in after each failure.
#include <allegro.h>

#include <string>
#include <vector>

#include "drivers/driver_file.h"
#include "drivers/driver_keys.h"
#include "rom/bank_switch.h"
#include "test_support.h"

namespace {

// A valid two-layout driver; tests replace parts of it.
const char* kGeneral = "[General]\nDescription = Test Game\n";
const char* kLayout = "[Layout]\nGfxDecodes = 1\n";
// Four characters of 8 x 8 pixels and one plane take 64 bits each, together 32 bytes, which is the
// size the ROM line below gives. Tests that change one value usually rely on the others still
// fitting.
const char* kDecode1 =
    "[Decode1]\nwidth = 8\nheight = 8\ntotal = 4\nplanes = 1\nstart = 0\ncharincrement = 64\n"
    "planeoffsets = 0\nxoffsets = 0 1 2 3 4 5 6 7\nyoffsets = 0 8 16 24 32 40 48 56\n";
const char* kRoms = "[GraphicsRoms]\nRom1 = 0 32 gfx1.bin\n";

// Puts the sections together in a fixed order. A test replaces the one it is about and keeps
// working defaults for the rest; palettes are absent unless given.
std::string Driver(const std::string& general = kGeneral, const std::string& layout = kLayout,
                   const std::string& decodes = kDecode1, const std::string& roms = kRoms,
                   const std::string& palette = "") {
    return general + layout + decodes + roms + palette;
}

class DriverFileTest : public test::TempDirTest {
protected:
    void TearDown() override {
        // GameDriver is shared by all tests in the program, so a model left behind would leak into
        // the next one.
        ResetGame();
        test::TempDirTest::TearDown();
    }

    // Reads `text` as the driver file, as LoadGame does.
    bool Read(const std::string& text) {
        DriverKeys keys;
        // Parsed from memory, so these tests need no driver file on disk. The result lands in the
        // global GameDriver, where the tests look at it.
        keys.Parse(text);
        return ReadDriverFile(keys, GameDriver);
    }

    // The state expected after a failed read or load: no flag, lists, counts, description or
    // palettes left from the part that had already been read.
    void ExpectEmptyModel() {
        EXPECT_FALSE(GameDriver.GameLoaded);
        EXPECT_TRUE(GameDriver.GfxBanks.empty());
        EXPECT_TRUE(GameDriver.GfxBanksExtra.empty());
        EXPECT_TRUE(GameDriver.GfxRoms.empty());
        EXPECT_TRUE(GameDriver.GfxRomData.empty());
        EXPECT_EQ(GameDriver.GfxDecodes, 0);
        EXPECT_EQ(GameDriver.GfxRomCount, 0);
        EXPECT_TRUE(GameDriver.Description.empty());
        for (int p = 0; p < kPaletteGroups; ++p) {
            EXPECT_EQ(GameDriver.PaletteCounts[p], 0) << p;
            EXPECT_TRUE(GameDriver.Palettes[p].empty()) << p;
        }
    }
};

// Reading stops at the first character that is no digit, so "0x10" is 0 and "12abc" is 12. A
// leading zero does not mean octal: "010" is 10. Values beyond 32 bits stop at the nearest limit,
// as -2147483649 does at INT32_MIN.
TEST(ParseDecimal, ConvertsDecimalOnlyAndClamps) {
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"0", 0},          {"  42", 42},           {"-17", -17},
        {"+5", 5},         {"0x10", 0},            {"010", 10},
        {"12abc", 12},     {"abc", 0},             {"", 0},
        {"-", 0},          {"2147483647", 2147483647}, {"2147483648", 2147483647},
        {"99999999999999999999", 2147483647},      {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},                {"-2147479552", -2147479552},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << c.text;
}

// Rounds down for numbers that are no power of two: 12 goes to 6, 3 and 1, three halvings. Zero
// and negative numbers give 0.
TEST(Log2, CountsHalvings) {
    struct Case {
        int32_t n;
        int log;
    } cases[] = {{1, 0}, {2, 1}, {16, 4}, {12, 3}, {0, 0}, {-4, 0}, {256, 8}};
    for (const Case& c : cases) EXPECT_EQ(Log2(c.n), c.log) << c.n;
}

TEST_F(DriverFileTest, NumberListsSplitAtSpacesOnly) {
    DriverKeys keys;
    // Runs of spaces count as one separator. In "0\t8" the tab stays inside a single token, whose
    // value is the 0 before it. The hexadecimal tokens read as 0 because list numbers are decimal.
    keys.Parse("[S]\na =   1  2   3  \nb = 0\t8\nc = None\nd = 0x0 0x8\n"
               "e = 1234567890123456789 7\nf =\n");
    int32_t values[8] = {};
    int count = -1;
    EXPECT_TRUE(ParseNumberList(keys, "S", "a", values, 8, count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[2], 3);
    EXPECT_TRUE(ParseNumberList(keys, "S", "b", values, 8, count));
    EXPECT_EQ(count, 1);  // a tab does not separate
    EXPECT_EQ(values[0], 0);
    // A value of None and a missing key both return false with a count of 0, so a caller cannot
    // tell them apart.
    EXPECT_FALSE(ParseNumberList(keys, "S", "c", values, 8, count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(ParseNumberList(keys, "S", "missing", values, 8, count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(ParseNumberList(keys, "S", "d", values, 8, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1], 0);
    EXPECT_TRUE(ParseNumberList(keys, "S", "e", values, 8, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(values[0], INT32_MAX);
    EXPECT_EQ(values[1], 7);
    // More numbers than the caller's array: the count tells, nothing overflows.
    EXPECT_TRUE(ParseNumberList(keys, "S", "a", values, 2, count));
    // The count goes past the 2 places offered, so a caller has to compare it with its own limit
    // before it uses the array.
    EXPECT_EQ(count, 3);
}

TEST_F(DriverFileTest, ReadsAValidDriver) {
    ASSERT_TRUE(Read(Driver()));
    EXPECT_EQ(GameDriver.Description, "Test Game");
    EXPECT_EQ(GameDriver.GfxDecodes, 1);
    ASSERT_EQ(GameDriver.GfxBanks.size(), 1u);
    EXPECT_EQ(GameDriver.GfxBanks[0].width, 8);
    EXPECT_EQ(GameDriver.GfxBanks[0].height, 8);
    EXPECT_EQ(GameDriver.GfxBanks[0].total, 4);
    EXPECT_EQ(GameDriver.GfxBanks[0].firstShown, 0);
    const GfxDecode& l = GameDriver.GfxBanksExtra[0];
    EXPECT_EQ(l.planes, 1);
    EXPECT_EQ(l.charincrement, 64);
    EXPECT_EQ(l.xoffsets[7], 7);
    EXPECT_EQ(l.yoffsets[7], 56);
    ASSERT_EQ(GameDriver.GfxRomCount, 1);
    EXPECT_EQ(GameDriver.GfxRoms[0].name, "gfx1.bin");
    EXPECT_EQ(GameDriver.GfxRoms[0].size, 32);
    EXPECT_EQ(GameDriver.GfxRoms[0].alternate, 0);
    // Success must also be silent: no error box may have been shown.
    EXPECT_TRUE(test::Prompts().Errors().empty());
}

// One row per failure message and per refused limit: the driver text and the
// message its error box must show.
struct FailureCase {
    const char* name;
    std::string driver;
    std::string message;
};

// Each row departs from the valid driver so as to reach one check. The message texts are compared
// in full, so a changed wording has to be changed here too.
std::vector<FailureCase> FailureCases() {
    // Changes the first place where the text occurs in Decode1. If the text is not there, find
    // gives npos and replace throws, so a row cannot quietly test the unchanged driver.
    auto decode = [](const std::string& replace, const std::string& with) {
        std::string d = kDecode1;
        d.replace(d.find(replace), replace.size(), with);
        return d;
    };
    // The palette rows show how the messages are made. 8 colours report "8, 3" since Log2(8) is 3
    // and no layout has 3 planes. 2 colours need 1 + 2 x 3 = 7 numbers, and "argc = 6" tells that
    // one is missing. 3 colours come with the right 10 numbers and with Log2(3) = 1, a depth that
    // exists, so being no power of two is what refuses them.
    return {
        {"no description", Driver("[General]\n"), "Can't load .ini driver!"},
        {"description None", Driver("[General]\nDescription = None\n"), "Can't load .ini driver!"},
        {"no GfxDecodes", Driver(kGeneral, "[Layout]\n"), "INI file error 'GfxDecodes'"},
        {"GfxDecodes 0", Driver(kGeneral, "[Layout]\nGfxDecodes = 0\n"), "INI file error 'GfxDecodes'"},
        {"GfxDecodes empty", Driver(kGeneral, "[Layout]\nGfxDecodes =\n"), "INI file error 'GfxDecodes'"},
        {"GfxDecodes negative", Driver(kGeneral, "[Layout]\nGfxDecodes = -2\n"),
         "INI file error 'GfxDecodes'"},
        {"GfxDecodes huge", Driver(kGeneral, "[Layout]\nGfxDecodes = 2000000000\n"),
         "INI file error 'GfxDecodes'"},
        {"missing width", Driver(kGeneral, kLayout, decode("width = 8\n", "")), "INI file corrupt"},
        {"width -1", Driver(kGeneral, kLayout, decode("width = 8", "width = -1")), "INI file corrupt"},
        {"missing charincrement", Driver(kGeneral, kLayout, decode("charincrement = 64\n", "")),
         "INI file corrupt"},
        {"second section missing", Driver(kGeneral, "[Layout]\nGfxDecodes = 2\n"), "INI file corrupt"},
        {"width above 64", Driver(kGeneral, kLayout, decode("width = 8", "width = 65")), "INI file corrupt"},
        {"height above 64", Driver(kGeneral, kLayout, decode("height = 8", "height = 100")),
         "INI file corrupt"},
        {"width 0", Driver(kGeneral, kLayout, decode("width = 8", "width = 0")), "INI file corrupt"},
        {"planes 8", Driver(kGeneral, kLayout, decode("planes = 1", "planes = 8")), "INI file corrupt"},
        {"planes 0", Driver(kGeneral, kLayout, decode("planes = 1", "planes = 0")), "INI file corrupt"},
        {"planes -3", Driver(kGeneral, kLayout, decode("planes = 1", "planes = -3")), "INI file corrupt"},
        {"total -5", Driver(kGeneral, kLayout, decode("total = 4", "total = -5")), "INI file corrupt"},
        {"planeoffsets short", Driver(kGeneral, kLayout, decode("planes = 1", "planes = 2")),
         "INI file corrupt - planeoffsets"},
        {"planeoffsets comment", Driver(kGeneral, kLayout, decode("planeoffsets = 0", "planeoffsets = # 0")),
         "INI file corrupt - planeoffsets"},
        {"xoffsets short", Driver(kGeneral, kLayout, decode("0 1 2 3 4 5 6 7", "0 1 2 3 4 5 6")),
         "INI file corrupt - xoffsets"},
        {"xoffsets tab", Driver(kGeneral, kLayout, decode("0 1 2 3 4 5 6 7", "0 1 2 3 4 5 6\t7")),
         "INI file corrupt - xoffsets"},
        {"yoffsets None", Driver(kGeneral, kLayout, decode("0 8 16 24 32 40 48 56", "None")),
         "INI file corrupt - yoffsets"},
        {"no roms", Driver(kGeneral, kLayout, kDecode1, "[GraphicsRoms]\n"), "INI file corrupt - graphicsroms"},
        {"rom1 None", Driver(kGeneral, kLayout, kDecode1, "[GraphicsRoms]\nRom1 = None\nRom2 = 0 1 a\n"),
         "INI file corrupt - graphicsroms"},
        {"rom two tokens", Driver(kGeneral, kLayout, kDecode1, "[GraphicsRoms]\nRom1 = 0 32\n"),
         "INI file corrupt - Rom1"},
        {"rom four tokens",
         Driver(kGeneral, kLayout, kDecode1, "[GraphicsRoms]\nRom1 = 0 16 a.bin\nRom2 = 16 16 b.bin x\n"),
         "INI file corrupt - Rom2"},
        {"rom name climbs", Driver(kGeneral, kLayout, kDecode1, "[GraphicsRoms]\nRom1 = 0 32 ../x.bin\n"),
         "INI file corrupt - Rom1"},
        {"rom name backslash",
         Driver(kGeneral, kLayout, kDecode1, "[GraphicsRoms]\nRom1 = 0 32 ..\\x.bin\n"),
         "INI file corrupt - Rom1"},
        {"rom name quoted with a space",
         Driver(kGeneral, kLayout, kDecode1, "[GraphicsRoms]\nRom1 = 0 32 \"a b\"\n"),
         "INI file corrupt - Rom1"},
        {"rom name dots", Driver(kGeneral, kLayout, kDecode1, "[GraphicsRoms]\nRom1 = 0 32 ..\n"),
         "INI file corrupt - Rom1"},
        {"palette of missing depth",
         Driver(kGeneral, kLayout, kDecode1, kRoms, "[Palette]\nPalette1 = 8 " + std::string(24 * 2, ' ') + "\n"),
         "Palettes Corrupt, Cols = 8, 3"},
        {"palette argc", Driver(kGeneral, kLayout, kDecode1, kRoms, "[Palette]\nPalette1 = 2 1 2 3 4 5\n"),
         "Palettes Corrupt, argc = 6"},
        {"palette not a power of two",
         Driver(kGeneral, kLayout, kDecode1, kRoms, "[Palette]\nPalette1 = 3 1 2 3 4 5 6 7 8 9\n"),
         "Palettes Corrupt, Cols = 3, 1"},
        {"palette count 0", Driver(kGeneral, kLayout, kDecode1, kRoms, "[Palette]\nPalette1 = 0\n"),
         "Palettes Corrupt, Cols = 0, 0"},
        {"palette negative count", Driver(kGeneral, kLayout, kDecode1, kRoms, "[Palette]\nPalette1 = -2\n"),
         "Palettes Corrupt, Cols = -2, 0"},
    };
}

TEST_F(DriverFileTest, EveryFailureShowsItsMessageAndLeavesTheModelEmpty) {
    for (const FailureCase& c : FailureCases()) {
        SCOPED_TRACE(c.name);
        // The error boxes are recorded across the loop. Without the reset the count of one below
        // would fail from the second row on.
        test::Prompts().Reset();
        EXPECT_FALSE(Read(c.driver));
        ASSERT_EQ(test::Prompts().Errors().size(), 1u);
        EXPECT_EQ(test::Prompts().Errors()[0], c.message);
        // Many rows fail late, after the description and layouts were read, so this also shows
        // that the parts already filled in are taken back.
        ExpectEmptyModel();
    }
}

TEST_F(DriverFileTest, PaletteOfMoreThan200NumbersIsRefused) {
    // 4 planes: 16 colours need 49 numbers; 67 colours' worth of numbers
    // would overflow any fixed list, so the count is reported instead.
    std::string decode = kDecode1;
    // The counts 10 and 16 are the lengths of the replaced texts "planes = 1" and "planeoffsets =
    // 0". They have to change with them.
    decode.replace(decode.find("planes = 1"), 10, "planes = 4");
    decode.replace(decode.find("planeoffsets = 0"), 16, "planeoffsets = 0 1 2 3");
    std::string numbers = "16";
    // The 16 in front and 240 more make 241 numbers, the figure the message must report. The
    // layout was raised to 4 planes so that a palette of 16 colours has a depth to belong to.
    for (int i = 0; i < 240; ++i) numbers += " 1";
    EXPECT_FALSE(Read(Driver(kGeneral, kLayout, decode, kRoms, "[Palette]\nPalette1 = " + numbers + "\n")));
    ASSERT_EQ(test::Prompts().Errors().size(), 1u);
    EXPECT_EQ(test::Prompts().Errors()[0], "Palettes Corrupt, argc = 241");
    ExpectEmptyModel();
}

TEST_F(DriverFileTest, ValueKindsFollowTheirRules) {
    // The description is cut to 29 characters. Single values follow C notation, so 0x3 gives three
    // layouts.
    std::string text =
        "[General]\nDescription = A description that is far longer than it may be\n"
        "[Layout]\nGfxDecodes = 0x3\nOrientation = 2\n";
    for (int i = 1; i <= 3; ++i) {
        // Single values and lists follow different rules. "start = 010" is octal and gives 8,
        // "charincrement = 0x10" gives 16, and lists hold decimal numbers with an optional sign.
        // In planeoffsets the # ends the value, which leaves the two numbers that 2 planes need.
        text += "[Decode" + std::to_string(i) +
                "]\nwidth = 2\nheight = 1\ntotal = 1\nplanes = 2\nstart = 010\ncharincrement = 0x10\n"
                "planeoffsets = 0 3 # 9\nxoffsets = 0 +8\nyoffsets = -16\n";
    }
    // The second size is -2147483648 + 4096. Without its sign bit it is 4096, and the sign is kept
    // apart as alternate = -1. Rom3 is None and ends the list, so Rom4 is not read although it
    // stands earlier in the text.
    text += "[GraphicsRoms]\nRom1 = 0 4096 gfx1.bin\nRom2 = 1 -2147479552 gfx2.bin\nRom4 = 9 9 x\n"
            "Rom3 = None\n";
    ASSERT_TRUE(Read(text));
    EXPECT_EQ(GameDriver.Description, "A description that is far lon");
    EXPECT_EQ(GameDriver.Description.size(), 29u);
    EXPECT_EQ(GameDriver.GfxDecodes, 3);
    EXPECT_EQ(GameDriver.Orientation, 2);
    // The third of three equal layouts, which shows that the sections after the first are read by
    // the same rules.
    const GfxDecode& l = GameDriver.GfxBanksExtra[2];
    EXPECT_EQ(l.start, 8);            // octal literal
    EXPECT_EQ(l.charincrement, 16);   // hexadecimal literal
    EXPECT_EQ(l.planeoffsets[0], 0);
    EXPECT_EQ(l.planeoffsets[1], 3);  // '#' ended the list before 9
    EXPECT_EQ(l.xoffsets[0], 0);
    EXPECT_EQ(l.xoffsets[1], 8);      // a sign is allowed
    EXPECT_EQ(l.yoffsets[0], -16);
    ASSERT_EQ(GameDriver.GfxRomCount, 2);
    EXPECT_EQ(GameDriver.GfxRoms[0].size, 4096);
    EXPECT_EQ(GameDriver.GfxRoms[0].alternate, 0);
    EXPECT_EQ(GameDriver.GfxRoms[1].offset, 1);
    EXPECT_EQ(GameDriver.GfxRoms[1].size, 4096);
    EXPECT_EQ(GameDriver.GfxRoms[1].alternate, -1);
}

// A 16 x 8 layout under a quarter turn shows as an 8 x 16 sprite: the reader
// exchanges the bank's width and height, and the decoder then finds the
// layout's 16 x 8 again. One set bit, ROM-order pixel (13, 2), lands where
// each orientation shows it.
TEST_F(DriverFileTest, QuarterTurnsExchangeWidthAndHeight) {
    struct Case {
        int orientation;
        int shownWidth, shownHeight;
        int x, y;  // where ROM-order pixel (13, 2) is shown
    };
    // Without a turn the pixel stays at (13, 2). For 5 the row becomes the mirrored column, 7 - 2
    // = 5, and the column becomes the row, 13. For 6 the row becomes the column, 2, and the column
    // becomes the mirrored row, 15 - 13 = 2.
    const Case cases[] = {{0, 16, 8, 13, 2}, {5, 8, 16, 5, 13}, {6, 8, 16, 2, 2}};
    std::string xoffsets, yoffsets;
    for (int x = 0; x < 16; ++x) xoffsets += " " + std::to_string(x);
    // A row is 16 bits long, so the rows start at 0, 16, 32 up to 112. The whole sprite takes 128
    // bits, the 16 bytes of ROM given below.
    for (int y = 0; y < 8; ++y) yoffsets += " " + std::to_string(16 * y);
    const std::string decode = "[Decode1]\nwidth = 16\nheight = 8\ntotal = 1\nplanes = 1\nstart = 0\n"
                               "charincrement = 128\nplaneoffsets = 0\nxoffsets =" + xoffsets +
                               "\nyoffsets =" + yoffsets + "\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const std::string layout = "[Layout]\nGfxDecodes = 1\nOrientation = " + std::to_string(c.orientation) + "\n";
        ASSERT_TRUE(Read(Driver(kGeneral, layout, decode, "[GraphicsRoms]\nRom1 = 0 16 gfx1.bin\n")));
        GfxBank& bank = GameDriver.GfxBanks[0];
        EXPECT_EQ(bank.width, c.shownWidth);
        EXPECT_EQ(bank.height, c.shownHeight);
        // The ROM bytes are put in place directly, so no ROM file is needed.
        GameDriver.GfxRomData.assign(16, 0);
        // The highest bit of a byte is its leftmost pixel. Pixel (13, 2) is bit 2 x 16 + 13 = 45,
        // which is in byte 5 at place 5, so the byte becomes 0x80 >> 5 = 0x04.
        GameDriver.GfxRomData[(2 * 16 + 13) / 8] = 0x80 >> ((2 * 16 + 13) % 8);
        // The bitmap has to exist before the bank is decoded. Its size comes from the exchanged
        // width and height.
        bank.bitmap = NewBankBitmap(bank);
        ASSERT_TRUE(bank.bitmap);
        ASSERT_TRUE(DecodeBank(GameDriver, 0));
        ASSERT_EQ(bank.bitmap->w, c.shownWidth);
        ASSERT_EQ(bank.bitmap->h, c.shownHeight);
        // Checks the whole sprite, so a pixel that appears in a second place fails as well as one
        // that is missing.
        for (int y = 0; y < c.shownHeight; ++y)
            for (int x = 0; x < c.shownWidth; ++x)
                ASSERT_EQ(getpixel(bank.bitmap.get(), x, y), kColorBase + (x == c.x && y == c.y)) << x << "," << y;
        // bank refers to an element of GameDriver.GfxBanks and is not to be used past this point.
        ResetGame();
    }
}

// Quotes are ordinary characters of a token, so a closing quote at the end of
// a value neither joins tokens nor runs past the value.
TEST_F(DriverFileTest, TokenListsTakeQuotesAsOrdinaryCharacters) {
    std::string decode = kDecode1;
    decode.replace(decode.find("planes = 1"), 10, "planes = 2");
    // The quote sits at the very end of the value, where a reader that looked for a partner would
    // run on past it.
    decode.replace(decode.find("planeoffsets = 0"), 16, "planeoffsets = 4 8\"");
    // "8\"" is one token, and no whole number.
    EXPECT_FALSE(Read(Driver(kGeneral, kLayout, decode, "[GraphicsRoms]\nRom1 = 0 16 gfx1.bin\n")));
    ASSERT_EQ(test::Prompts().Errors().size(), 1u);
    EXPECT_EQ(test::Prompts().Errors()[0], "INI file corrupt - planeoffsets");
    // Clears the expected error, so the message printed if the next read fails belongs to that
    // read.
    test::Prompts().Reset();
    // 19 is the length of the replaced text with its quote. Taking the quote away leaves two whole
    // numbers for the two planes.
    decode.replace(decode.find("planeoffsets = 4 8\""), 19, "planeoffsets = 4 8");
    ASSERT_TRUE(Read(Driver(kGeneral, kLayout, decode,
                            "[GraphicsRoms]\nRom1 = 0 16 \"gfx1.bin\"\n")))
        << (test::Prompts().Errors().empty() ? "" : test::Prompts().Errors()[0]);
    EXPECT_EQ(GameDriver.GfxBanksExtra[0].planeoffsets[0], 4);
    EXPECT_EQ(GameDriver.GfxBanksExtra[0].planeoffsets[1], 8);
    ASSERT_EQ(GameDriver.GfxRomCount, 1);
    // The quotes stay part of the ROM name and would be part of the file name looked for.
    EXPECT_EQ(GameDriver.GfxRoms[0].name, "\"gfx1.bin\"");
}

TEST_F(DriverFileTest, PaletteListEndsAtAValueNone) {
    std::string decode = kDecode1;
    // Palette3 is well formed and would raise the count to 2. Palette2 = None ends the list before
    // it.
    ASSERT_TRUE(Read(Driver(kGeneral, kLayout, decode, kRoms,
                            "[Palette]\nPalette1 = 2 1 2 3 4 5 6\nPalette2 = None\n"
                            "Palette3 = 2 9 9 9 9 9 9\n")));
    EXPECT_EQ(GameDriver.PaletteCounts[1], 1);
    // Two colours for a depth of one plane. The size is asserted before the elements are used.
    ASSERT_EQ(GameDriver.Palettes[1].size(), 2u);
    EXPECT_EQ(GameDriver.Palettes[1][0].r, 1);
    EXPECT_EQ(GameDriver.Palettes[1][1].b, 6);
}

TEST_F(DriverFileTest, RomListStopsAtTheFirstGapAndCutsNames) {
    // Rom3 is missing, so the list ends after Rom2 and the count is 2. The first name is longer
    // than the 19 characters kept.
    ASSERT_TRUE(Read(Driver(kGeneral, kLayout, kDecode1,
                            "[GraphicsRoms]\nRom1 = 0 16 a_very_long_rom_file_name.bin\n"
                            "Rom2 = 16 16 b.bin\nRom4 = 32 16 d.bin\n")));
    ASSERT_EQ(GameDriver.GfxRomCount, 2);
    EXPECT_EQ(GameDriver.GfxRoms[0].name, "a_very_long_rom_fil");
    EXPECT_EQ(GameDriver.GfxRoms[1].name, "b.bin");
}

TEST_F(DriverFileTest, SectionAndKeyNamesIgnoreLetterCase) {
    // The smallest possible layout, one pixel of one plane, with section and key names in mixed
    // case.
    ASSERT_TRUE(Read("[GENERAL]\ndescription = Cased\n[layout]\ngfxdecodes = 1\n"
                     "[decode1]\nWIDTH = 1\nHeight = 1\nTotal = 1\nPlanes = 1\nStart = 0\nCharIncrement = 8\n"
                     "PlaneOffsets = 0\nXOffsets = 0\nYOffsets = 0\n[graphicsroms]\nrom1 = 0 1 a.bin\n"));
    EXPECT_EQ(GameDriver.Description, "Cased");
}

TEST_F(DriverFileTest, PaletteGroupsFollowTheLayouts) {
    std::string decodes;
    for (int i = 1; i <= 2; ++i)
        decodes += "[Decode" + std::to_string(i) +
                   "]\nwidth = 1\nheight = 1\ntotal = 1\nplanes = 2\nstart = 0\ncharincrement = 8\n"
                   "planeoffsets = 0 1\nxoffsets = 0\nyoffsets = 0\n";
    // Both layouts have 2 planes, yet one default palette is made for that depth and not one per
    // layout.
    ASSERT_TRUE(Read(Driver(kGeneral, "[Layout]\nGfxDecodes = 2\n", decodes)));
    // The group number is the number of planes, so the palette belongs in group 2 and the other
    // groups stay empty.
    for (int p = 0; p < kPaletteGroups; ++p) EXPECT_EQ(GameDriver.PaletteCounts[p], p == 2 ? 1 : 0) << p;
    // 2 planes give 4 colours. The default ones are black, then full red, green and blue, with 63
    // as the highest component.
    ASSERT_EQ(GameDriver.Palettes[2].size(), 4u);
    const int expected[4][3] = {{0, 0, 0}, {63, 0, 0}, {0, 63, 0}, {0, 0, 63}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(GameDriver.Palettes[2][c].r, expected[c][0]);
        EXPECT_EQ(GameDriver.Palettes[2][c].g, expected[c][1]);
        EXPECT_EQ(GameDriver.Palettes[2][c].b, expected[c][2]);
    }
}

TEST_F(DriverFileTest, FirstPaletteReplacesTheDefaultAndLaterOnesAppend) {
    // Layouts of 4 planes and of 1 plane make groups 4 and 1 exist, so palettes of 16 and of 2
    // colours are both accepted.
    std::string decodes =
        "[Decode1]\nwidth = 1\nheight = 1\ntotal = 1\nplanes = 4\nstart = 0\ncharincrement = 8\n"
        "planeoffsets = 0 1 2 3\nxoffsets = 0\nyoffsets = 0\n"
        "[Decode2]\nwidth = 1\nheight = 1\ntotal = 1\nplanes = 1\nstart = 0\ncharincrement = 8\n"
        "planeoffsets = 0\nxoffsets = 0\nyoffsets = 0\n";
    // Writes a count of 16 and 48 components. Red starts at base, which tells the palettes apart;
    // green is the colour's number; blue starts at 300 and so does not fit in a byte.
    auto palette16 = [](int base) {
        std::string s = "16 ";
        for (int c = 0; c < 16; ++c)
            s += std::to_string(base + c) + " " + std::to_string(c) + " " + std::to_string(300 + c) + "  ";
        return s;
    };
    // Palette4 is missing, so Palette5 lies behind a gap and is not read.
    std::string palettes = "[Palette]\nPalette1 = " + palette16(10) + "\nPalette2 = 2 1 2 3 4 5 6\n" +
                           "Palette3 = " + palette16(40) + "\nPalette5 = 2 9 9 9 9 9 9\n";
    ASSERT_TRUE(Read(Driver(kGeneral, "[Layout]\nGfxDecodes = 2\n", decodes, kRoms, palettes)));
    // Palette1 replaces the default of group 4 and Palette3 is added behind it, which makes 2
    // palettes and 32 colours.
    EXPECT_EQ(GameDriver.PaletteCounts[4], 2);
    EXPECT_EQ(GameDriver.PaletteCounts[1], 1);  // Palette2 replaced its default; Palette5 is past a gap
    ASSERT_EQ(GameDriver.Palettes[4].size(), 32u);
    EXPECT_EQ(GameDriver.Palettes[4][0].r, 10);
    EXPECT_EQ(GameDriver.Palettes[4][15].g, 15);
    // Entry 15 has blue 315, and 315 & 0xFF is 59.
    EXPECT_EQ(GameDriver.Palettes[4][15].b, (300 + 15) & 0xFF);  // low 8 bits, unchecked
    // Colour 16 is the first of the second palette, so it has the red that Palette3 starts with.
    EXPECT_EQ(GameDriver.Palettes[4][16].r, 40);
    ASSERT_EQ(GameDriver.Palettes[1].size(), 2u);
    EXPECT_EQ(GameDriver.Palettes[1][1].r, 4);
    EXPECT_EQ(GameDriver.Palettes[1][1].b, 6);
}

// LoadGame with real ROM files.
class LoadGameTest : public DriverFileTest {};

TEST_F(LoadGameTest, LoadsAndDecodesBankZero) {
    // 32 bytes are the four characters of 8 bytes that the default driver describes.
    std::vector<uint8_t> rom(32, 0);
    rom[0] = 0x80;
    // ROM files are looked for in a directory with the game's name below RomDir, here ./test.
    test::WriteBytes("test/gfx1.bin", rom);
    test::WriteFile("drivers/test.ini", Driver());
    ASSERT_TRUE(LoadGame("drivers/test.ini"));
    EXPECT_TRUE(GameDriver.GameLoaded);
    EXPECT_EQ(GameDriver.GameName, "test");
    EXPECT_EQ(GameDriver.DriverPath, "drivers/test.ini");
    EXPECT_EQ(GameDriver.RomDir, ".");
    ASSERT_TRUE(GameDriver.GfxBanks[0].bitmap);
    // The four characters stand side by side: 4 x 8 pixels wide and 8 high.
    EXPECT_EQ(GameDriver.GfxBanks[0].bitmap->w, 32);
    EXPECT_EQ(GameDriver.GfxBanks[0].bitmap->h, 8);
    // The top bit of the first byte is pixel (0, 0). A set bit of one plane shows as 18 and a
    // clear one as 17, the first colour number.
    EXPECT_EQ(getpixel(GameDriver.GfxBanks[0].bitmap.get(), 0, 0), 18);
    EXPECT_EQ(getpixel(GameDriver.GfxBanks[0].bitmap.get(), 1, 0), 17);
}

TEST_F(LoadGameTest, BackslashPathsOpenTheSameDriver) {
    test::WriteBytes("test/gfx1.bin", std::vector<uint8_t>(32, 0));
    test::WriteFile("drivers/test.ini", Driver());
    ASSERT_TRUE(LoadGame("drivers\\test.ini"));
    EXPECT_EQ(GameDriver.GameName, "test");
    // DriverPath keeps the spelling the caller gave, even though the file was opened under its
    // slash form.
    EXPECT_EQ(GameDriver.DriverPath, "drivers\\test.ini");
}

TEST_F(LoadGameTest, GameNameIsTheFileNameUpToItsFirstDot) {
    // The directory has the shortened name: the game's name is cut to 19 characters before the
    // ROMs are looked for, and the part ".v2" is not in it.
    test::WriteBytes("longgamename_abcdef/gfx1.bin", std::vector<uint8_t>(32, 0));
    test::WriteFile("drivers/longgamename_abcdefghij.v2.ini", Driver());
    ASSERT_TRUE(LoadGame("./drivers/longgamename_abcdefghij.v2.ini"));
    EXPECT_EQ(GameDriver.GameName, "longgamename_abcdef");  // 19 characters
    // A drive letter ends the directory part as well.
    test::WriteBytes("test/gfx1.bin", std::vector<uint8_t>(32, 0));
    // On this system the colon is an ordinary character, so this creates a file of that name in
    // the working directory.
    test::WriteFile("c:test.ini", Driver());
    ASSERT_TRUE(LoadGame("c:test.ini"));
    EXPECT_EQ(GameDriver.GameName, "test");
}

// DriverPath holds 255 characters; a longer path would be cut to the name of
// another file, which Revert and palette saving would then use.
TEST_F(LoadGameTest, APathLongerThanDriverPathHoldsIsRefused) {
    // The driver's file name starts with more than 19 letters g and is cut to 19, which is the
    // directory the ROM has to be in.
    const std::string game(19, 'g');
    test::WriteBytes(game + "/gfx1.bin", std::vector<uint8_t>(32, 0));
    std::string dir = "drivers/" + std::string(200, 'd') + "/";
    // With a directory part of 8 + 200 + 1 = 209 characters and 4 for ".ini", 255 - 209 - 4 = 42
    // letters reach the limit exactly.
    std::string fits = dir + std::string(kMaxDriverPath - dir.size() - 4, 'g') + ".ini";
    ASSERT_EQ(fits.size(), kMaxDriverPath);
    test::WriteFile(fits, Driver());
    ASSERT_TRUE(LoadGame(fits));
    EXPECT_EQ(GameDriver.DriverPath, fits);

    // One letter more than above, 256 characters in all. The file is written and valid, so its
    // length is the one reason left to refuse it.
    std::string longer = dir + std::string(kMaxDriverPath - dir.size() - 3, 'g') + ".ini";
    test::WriteFile(longer, Driver());
    EXPECT_FALSE(LoadGame(longer));
    ASSERT_EQ(test::Prompts().Errors().size(), 1u);
    EXPECT_EQ(test::Prompts().Errors()[0], "Can't load .ini driver!");
    ExpectEmptyModel();
    // The earlier load had set DriverPath. After the refusal it must not go on naming that file.
    EXPECT_TRUE(GameDriver.DriverPath.empty());
}

TEST_F(LoadGameTest, MissingDriverFileFails) {
    EXPECT_FALSE(LoadGame("drivers/nothing.ini"));
    ASSERT_EQ(test::Prompts().Errors().size(), 1u);
    EXPECT_EQ(test::Prompts().Errors()[0], "Can't load .ini driver!");
    ExpectEmptyModel();
}

TEST_F(LoadGameTest, FailedRomLoadLeavesTheModelEmptyAndANewLoadStartsClean) {
    test::WriteFile("drivers/test.ini", Driver());
    // The driver is valid but its ROM file is missing, so the failure comes after banks and
    // layouts have been filled in.
    EXPECT_FALSE(LoadGame("drivers/test.ini"));
    ASSERT_EQ(test::Prompts().Errors().size(), 1u);
    EXPECT_EQ(test::Prompts().Errors()[0], "gfx1.bin not found");
    ExpectEmptyModel();

    // With all bits set, any pixel of the bank shows 18, so the place checked below does not
    // matter.
    test::WriteBytes("test/gfx1.bin", std::vector<uint8_t>(32, 0xFF));
    ASSERT_TRUE(LoadGame("drivers/test.ini"));
    EXPECT_EQ(getpixel(GameDriver.GfxBanks[0].bitmap.get(), 3, 3), 18);
    // Reloading gives the same model.
    ASSERT_TRUE(LoadGame("drivers/test.ini"));
    EXPECT_EQ(GameDriver.GfxDecodes, 1);
    // A second load must replace the data and not add to it, which would give 64 bytes.
    EXPECT_EQ(GameDriver.GfxRomData.size(), 32u);
}

TEST_F(LoadGameTest, ReadingADriverKeepsThePreferencesCurrent) {
    test::WriteFile("duzuva.ini", "[System]\nH_Res = 640\n");
    // Allegro has one current configuration file. The program's preferences are read from it, so
    // reading a driver must not leave another one in its place.
    set_config_file("duzuva.ini");
    test::WriteBytes("test/gfx1.bin", std::vector<uint8_t>(32, 0));
    // The driver holds the same section and key with another value. If it had become current, the
    // read below would give 999.
    test::WriteFile("drivers/test.ini", Driver() + "[System]\nH_Res = 999\n");
    ASSERT_TRUE(LoadGame("drivers/test.ini"));
    EXPECT_EQ(get_config_int("System", "H_Res", 0), 640);
    // A load that fails has to leave the preferences current as well.
    EXPECT_FALSE(LoadGame("drivers/none.ini"));
    EXPECT_EQ(get_config_int("System", "H_Res", 0), 640);
    // Points Allegro away from duzuva.ini, so tests that run later do not read the preferences
    // made here.
    set_config_file("unused.ini");
}

}  // namespace
