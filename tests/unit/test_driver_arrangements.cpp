// Arrangements kept in driver files: saved and read back with every other
// line and comment kept, rewritten under the same name, refused without
// change when they would not read back, found by name or number; and the
// driver reader, the catalogue and the listings read files with [ArrangeN]
// sections exactly as without them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <sys/stat.h>

#include "drivers/catalogue.h"
#include "drivers/driver_arrangements.h"
#include "drivers/driver_file.h"
#include "drivers/driver_keys.h"
#include "drivers/listings.h"
#include "test_support.h"

namespace {

using test::ReadFile;
using test::WriteFile;

// Two layouts, hence two banks, which is the bank count of 2 the tests pass along. The text ends
// with a line end, so a section appended to it starts on a line of its own.
const std::string kDriver =
    "# a hand-written driver\n"
    "[General]\nDescription = Arranged Game\n"
    "[Layout]\nGfxDecodes = 2\n"
    "[Decode1]\nwidth = 8\nheight = 8\ntotal = 8\nplanes = 1\nstart = 0\ncharincrement = 64\n"
    "planeoffsets = 0\nxoffsets = 0 1 2 3 4 5 6 7\nyoffsets = 0 8 16 24 32 40 48 56\n"
    "[Decode2]\nwidth = 8\nheight = 8\ntotal = 8\nplanes = 1\nstart = 64\ncharincrement = 64\n"
    "planeoffsets = 0\nxoffsets = 0 1 2 3 4 5 6 7\nyoffsets = 0 8 16 24 32 40 48 56\n"
    "[GraphicsRoms]\nRom1 = 0 128 arr.bin\n"
    "[Palette]\nPalette1 = 0 0 0 63 63 63\n";

// The size is set before the preset because there is one code per column and per row. For 3
// columns and 2 rows the preset gives colcodes 0 1 2 and rowcodes 0 16. The bank counts from 0
// here but from 1 in the file, where this one reads "bank = 2".
Arrangement Fighter() {
    Arrangement a;
    a.bank = 1;
    a.base = 3;
    a.columns = 3;
    a.rows = 2;
    ApplyArrangePreset(ArrangePreset::SixteenAcross, a);
    SetArrangementName(a, "Ryu standing");
    return a;
}

// EXPECT and not ASSERT, so one run reports all the fields that differ.
void ExpectSame(const Arrangement& a, const Arrangement& b) {
    EXPECT_EQ(a.bank, b.bank);
    EXPECT_EQ(a.base, b.base);
    EXPECT_EQ(a.columns, b.columns);
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.colcodes, b.colcodes);
    EXPECT_EQ(a.rowcodes, b.rowcodes);
    EXPECT_EQ(a.name, b.name);
}

class DriverArrangementTest : public test::TempDirTest {};

TEST_F(DriverArrangementTest, SavedArrangementsReadBackAndEveryOtherLineStays) {
    // This section leaves out both code lists and holds a comment and an unknown key. Reading must
    // fill in the codes, and saving must not lose the other two.
    const std::string extra = "\n[Arrange1]\n# kept by hand\nname = Logo\nbank = 1\nbase = 0\ncolumns = 2\n"
                              "rows = 1\nnote = mine\n";
    WriteFile("g.ini", kDriver + extra);
    int number = 0;
    std::string error;
    // The 2 is the number of banks the game has. On success number receives the section used, here
    // 2, since Arrange1 is taken.
    ASSERT_TRUE(SaveArrangementToDriver("g.ini", Fighter(), 2, number, error)) << error;
    EXPECT_EQ(number, 2);
    const std::string text = ReadFile("g.ini");
    // The old text must be an unchanged beginning of the new file, so a new section may only be
    // added at the end.
    EXPECT_EQ(text.substr(0, kDriver.size() + extra.size()), kDriver + extra);
    EXPECT_NE(text.find("[Arrange2]\nname = Ryu standing\nbank = 2\nbase = 3\ncolumns = 3\nrows = 2\n"
                        "colcodes = 0 1 2\nrowcodes = 0 16\n"),
              std::string::npos)
        << text;

    std::vector<StoredArrangement> list = ReadArrangements("g.ini", 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].number, 1);
    EXPECT_EQ(list[0].problem, "");
    EXPECT_EQ(list[0].arrangement.colcodes, (std::vector<int32_t>{0, 1}));  // the defaults
    ExpectSame(list[1].arrangement, Fighter());

    // The same name again (another letter case): its section is rewritten,
    // the comment and the unknown key of the other one stay.
    Arrangement moved = Fighter();
    moved.base = 40;
    // "LOGO" matches the stored "Logo", so Arrange1 is rewritten and no third section appears.
    moved.name = "LOGO";
    ASSERT_TRUE(SaveArrangementToDriver("g.ini", moved, 2, number, error)) << error;
    EXPECT_EQ(number, 1);
    const std::string again = ReadFile("g.ini");
    // Keys that exist keep their place and get new values; colcodes and rowcodes, which the
    // section lacked, follow its last line. The comment and "note = mine" stay where they were.
    EXPECT_NE(again.find("[Arrange1]\n# kept by hand\nname = LOGO\nbank = 2\nbase = 40\ncolumns = 3\n"
                         "rows = 2\nnote = mine\ncolcodes = 0 1 2\nrowcodes = 0 16\n"),
              std::string::npos)
        << again;
    list = ReadArrangements("g.ini", 2);
    ASSERT_EQ(list.size(), 2u);
    ExpectSame(list[0].arrangement, moved);
    ExpectSame(list[1].arrangement, Fighter());
}

TEST_F(DriverArrangementTest, CarriageReturnLineEndsStay) {
    std::string crlf;
    // Turns each line feed of the driver into a carriage return and line feed pair and copies the
    // other characters as they are.
    for (char c : kDriver) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WriteFile("g.ini", crlf);
    int number = 0;
    std::string error;
    ASSERT_TRUE(SaveArrangementToDriver("g.ini", Fighter(), 2, number, error)) << error;
    const std::string text = ReadFile("g.ini");
    EXPECT_EQ(text.substr(0, crlf.size()), crlf);
    // The search starts behind a possible blank line of two bytes. The first line feed from there
    // on must be the second half of a pair, so the new lines follow the file's style. If neither
    // search found anything, npos would be compared with npos + 1, which is 0, and the check would
    // still fail.
    EXPECT_EQ(text.find('\n', crlf.size() + 2), text.find("\r\n", crlf.size() + 1) + 1);
    // at() throws on an empty list, where plain indexing would read past its end.
    ExpectSame(ReadArrangements("g.ini", 2).at(0).arrangement, Fighter());
}

TEST_F(DriverArrangementTest, RefusalsLeaveTheFileAsItWas) {
    WriteFile("g.ini", kDriver);
    int number = 0;
    std::string error;
    Arrangement unnamed = Fighter();
    unnamed.name.clear();
    EXPECT_FALSE(SaveArrangementToDriver("g.ini", unnamed, 2, number, error));
    // A bank the game does not have would not read back.
    Arrangement beyond = Fighter();
    // Banks count from 0, so a game with 2 banks has 0 and 1, and 2 is the first one beyond them.
    beyond.bank = 2;
    EXPECT_FALSE(SaveArrangementToDriver("g.ini", beyond, 2, number, error));
    EXPECT_NE(error.find("would not read back"), std::string::npos) << error;
    // One check covers both refusals above, as neither may have changed a byte.
    EXPECT_EQ(ReadFile("g.ini"), kDriver);
    EXPECT_FALSE(SaveArrangementToDriver("missing.ini", Fighter(), 2, number, error));
    chmod("g.ini", 0444);
    // A user such as root can write in spite of the file mode. The refusal can then not be
    // provoked, and this part is passed over.
    if (access("g.ini", W_OK) != 0) {
        EXPECT_FALSE(SaveArrangementToDriver("g.ini", Fighter(), 2, number, error));
        EXPECT_EQ(error, "Cannot write g.ini");
        EXPECT_EQ(ReadFile("g.ini"), kDriver);
    }
    chmod("g.ini", 0644);
}

TEST_F(DriverArrangementTest, BadSectionsComeWithTheirProblemAndNamesOrNumbersFindThem) {
    // The sections are numbered 1, 3, 4, 5 and 7, and five entries are expected: a gap in the
    // numbers does not end the list, and a bad section is listed with its problem and not dropped.
    WriteFile("g.ini", kDriver +
                           "[Arrange1]\nname = Wide\nbank = 1\nbase = 0\ncolumns = 513\nrows = 1\n"
                           "[Arrange3]\nname = Codes\nbank = 1\nbase = 2\ncolumns = 4\nrows = 1\n"
                           "colcodes = STEP2(0,1) STEP2(16,1)\n"
                           "[Arrange4]\nname = Short\nbank = 1\nbase = 0\ncolumns = 2\nrows = 1\ncolcodes = 0\n"
                           "[Arrange5]\nname = Nowhere\nbank = 3\nbase = 0\ncolumns = 1\nrows = 1\n"
                           "[Arrange7]\nname = 12\nbank = 2\nbase = 0\ncolumns = 1\nrows = 1\n");
    const std::vector<StoredArrangement> list = ReadArrangements("g.ini", 2);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].problem, "columns and rows must be 1 to 512");
    EXPECT_EQ(list[1].problem, "");
    // STEP2 stands for two numbers: STEP2(0,1) gives 0 and 1, STEP2(16,1) gives 16 and 17.
    // Together they fill the four columns.
    EXPECT_EQ(list[1].arrangement.colcodes, (std::vector<int32_t>{0, 1, 16, 17}));
    EXPECT_EQ(list[2].problem, "colcodes: one number per column");
    EXPECT_EQ(list[3].problem, "bank 3 of 2");
    ASSERT_TRUE(FindArrangement(list, "codes"));
    // Names are found without regard to letter case. The assertion comes first because a name that
    // is not found gives a null pointer.
    EXPECT_EQ(FindArrangement(list, "codes")->number, 3);
    EXPECT_EQ(FindArrangement(list, "3")->arrangement.name, "Codes");
    // Section 7 has the name "12". It can be reached by its number 7, while "12" asks for section
    // 12, which does not exist.
    EXPECT_EQ(FindArrangement(list, "7")->arrangement.name, "12");
    EXPECT_EQ(FindArrangement(list, "12"), nullptr);  // digits are a number
    EXPECT_EQ(FindArrangement(list, "2"), nullptr);
    EXPECT_EQ(FindArrangement(list, "Nobody"), nullptr);
}

// What the loader, the catalogue and the listings make of the game.
std::string Readings() {
    std::ostringstream out;
    DriverKeys keys;
    // An EXPECT, because the ASSERT forms return without a value and cannot be used in a function
    // that returns a string.
    EXPECT_TRUE(keys.Load("drivers/g.ini"));
    const CatalogueEntry entry = ReadCatalogueEntry("drivers/g.ini", kTagDrivers, keys);
    out << entry.name << '|' << entry.description << '|' << entry.banks << '|' << entry.palettes << '|'
        << entry.depthFlags << '\n';
    GameDriverRecord game;
    // A refused driver also gives a reading, "unreadable", so the broken cases can be compared
    // before and after just like the good one.
    if (ReadDriverFile(keys, game)) {
        out << game.Description << '|' << game.Orientation << '|' << game.GfxDecodes << '|' << game.GfxRomCount << '\n';
        for (const GfxBank& b : game.GfxBanks) out << b.width << 'x' << b.height << 'x' << b.total << ' ';
        for (const GfxRom& r : game.GfxRoms) out << r.name << '@' << r.offset << '+' << r.size << ' ';
        for (int p = 0; p < kPaletteGroups; ++p) out << game.PaletteCounts[p] << ' ';
    } else {
        out << "unreadable";
    }
    ReleaseModel(game);
    ListGamesFull(out);
    ListGameRoms(out);
    ListGamesHtml(out);
    // Dropped before returning, so the next call does not build its listings on a catalogue kept
    // from this one.
    FreeCatalogue();
    return out.str();
}

TEST_F(DriverArrangementTest, ReaderCatalogueAndListingsReadTheFileAsWithoutTheSections) {
    // Besides a good driver there is one with no layout, one whose width of 99 is above the limit
    // of 64, and one that ends in the middle of a line. Saving an arrangement has to work in all
    // four.
    const std::string cases[] = {
        kDriver,
        "[General]\nDescription = Only a name\n",
        "[General]\nDescription = Broken layout\n[Layout]\nGfxDecodes = 1\n[Decode1]\nwidth = 99\n",
        // The last section without a line end.
        kDriver + "[Extra]\nkey = value",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        WriteFile("drivers/g.ini", text);
        const std::string before = Readings();
        int number = 0;
        std::string error;
        Arrangement a = Fighter();
        // One bank is passed below, so 0 is the one valid bank.
        a.bank = 0;
        ASSERT_TRUE(SaveArrangementToDriver("drivers/g.ini", a, 1, number, error)) << error;
        a.name = "Second";
        // 512 columns is the upper limit and gives the longest list of codes. The new name makes
        // this a second section and not a rewrite of the first.
        a.columns = 512;
        a.colcodes = DefaultColumnCodes(512);
        ASSERT_TRUE(SaveArrangementToDriver("drivers/g.ini", a, 1, number, error)) << error;
        EXPECT_EQ(Readings(), before);
        // Shows that both sections really were in the file when the readings were compared.
        EXPECT_EQ(ReadArrangements("drivers/g.ini", 1).size(), 2u);
    }
}

}  // namespace
