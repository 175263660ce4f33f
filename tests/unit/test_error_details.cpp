// The second lines of the loader's error boxes: broken driver files and ROM
// sets from a table, each message as the first line exactly, and under it
// the file, section, key and line, or the file and the places searched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/driver_file.h"
#include "drivers/driver_problems.h"
#include "test_support.h"

namespace {

// Load writes the text over drivers/t.ini each time, so one test can go through many broken
// drivers. The driver's name, t, is also where its ROM files are looked for: t/ or t.zip.
class ErrorDetailTest : public test::GameDirTest {
protected:
    // The error box of a load of drivers/t.ini with this text.
    test::Prompt Load(const std::string& text) {
        test::WriteFile("drivers/t.ini", text);
        // Prompts of an earlier load are dropped first, so the count below covers this load alone.
        test::Prompts().Reset();
        EXPECT_FALSE(LoadGame("drivers/t.ini"));
        EXPECT_FALSE(GameDriver.GameLoaded);
        const auto& asked = test::Prompts().asked;
        EXPECT_EQ(asked.size(), 1u);
        // A load that raised no box has already failed the count above. The blank Prompt keeps
        // back() off an empty vector and lets the caller's comparisons report as well.
        return asked.empty() ? test::Prompt{} : asked.back();
    }
};

// A driver that is whole: four 8x8 one-plane sprites, 64 bits or 8 bytes apart, fill the 32 bytes
// of gfx1.bin exactly. Each broken driver differs from it in one replaced piece, so the error can
// only come from that piece.
const char* const kGood =
    "[General]\nDescription = T\n"
    "[Layout]\nGfxDecodes = 1\n"
    "[Decode1]\nwidth = 8\nheight = 8\ntotal = 4\nplanes = 1\nstart = 0\ncharincrement = 64\n"
    "planeoffsets = 0\nxoffsets = 0 1 2 3 4 5 6 7\nyoffsets = 0 8 16 24 32 40 48 56\n"
    "[GraphicsRoms]\nRom1 = 0 32 gfx1.bin\n";

// The line of the first place `needle` stands in `text`, counted by hand.
int LineOf(const std::string& text, const std::string& needle) {
    const size_t at = text.find(needle);
    EXPECT_NE(at, std::string::npos) << needle;
    int line = 1;
    // The comparison adds 1 for each line feed before the match, so text on the first line gives
    // 1. In kGood five line feeds come before "width = 8", which gives 6.
    for (size_t i = 0; i < at; ++i) line += text[i] == '\n';
    return line;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // Only the first occurrence changes. If `from` is absent, the expectation fails and replace
    // then throws std::out_of_range, so a row that no longer fits kGood cannot pass unnoticed.
    return text.replace(at, from.size(), to);
}

struct DriverCase {
    const char* what;
    const char* from;  // replaced in kGood
    const char* to;
    const char* message;  // the first line, as ever
    const char* where;    // the second line begins "drivers/t.ini " and this
    const char* lineOf;   // the second line gives the line of this text ("" for none)
    const char* tail;     // and ends with this
};

TEST_F(ErrorDetailTest, BrokenDriversFromATable) {
    // The ROM file is there at its full 32 bytes, so no row fails for want of it. It also sets the
    // bound for the last row: bytes 0 to 31 exist, and a start of 32 is the first one past them.
    test::WriteBytes("t/gfx1.bin", std::vector<uint8_t>(32, 0x5A));
    // The rows cover text that is not a number, counts that disagree, values out of range and
    // missing keys or sections. "3x2" matters because a lenient reader would take it as 3, and
    // "09" because a leading zero means octal, which has no digit 9. The offset lists take decimal
    // only, so 0x8 is refused there.
    const DriverCase cases[] = {
        {"a width that reads as no number", "width = 8", "width = x3", "INI file corrupt", "[Decode1] width",
         "width = x3", ": x3 is not a whole number"},
        {"a width that reads as 3", "width = 8", "width = 3x2", "INI file corrupt", "[Decode1] width", "width = 3x2",
         ": 3x2 is not a whole number"},
        {"an octal start with a 9", "start = 0", "start = 09", "INI file corrupt", "[Decode1] start", "start = 09",
         ": 09 is not a whole number"},
        {"a column offset with letters", "xoffsets = 0 1 2 3", "xoffsets = 0 1 2 3x", "INI file corrupt - xoffsets",
         "[Decode1] xoffsets", "xoffsets =", ": 3x is not a whole number"},
        {"a hexadecimal row offset", "yoffsets = 0 8", "yoffsets = 0 0x8", "INI file corrupt - yoffsets",
         "[Decode1] yoffsets", "yoffsets =", ": 0x8 is not a whole number"},
        {"a plane offset with letters", "planeoffsets = 0", "planeoffsets = a", "INI file corrupt - planeoffsets",
         "[Decode1] planeoffsets", "planeoffsets =", ": a is not a whole number"},
        {"more layouts than sections", "GfxDecodes = 1", "GfxDecodes = 2", "INI file corrupt", "",
         "", ": GfxDecodes = 2, but there is no [Decode2]"},
        {"a missing key", "height = 8\n", "", "INI file corrupt", "[Decode1]", "", " has no height"},
        {"too wide", "width = 8", "width = 65", "INI file corrupt", "[Decode1] width", "width = 65",
         ": 65 is not 1 to 64"},
        {"planes beyond the groups", "planes = 1", "planes = 8", "INI file corrupt", "[Decode1] planes",
         "planes = 8", ": 8 is not 1 to 7"},
        {"plane offsets of another count", "planeoffsets = 0", "planeoffsets = 0 1",
         "INI file corrupt - planeoffsets", "[Decode1] planeoffsets", "planeoffsets =",
         ": 2 numbers for a plane count of 1"},
        {"a row short", "yoffsets = 0 8 16 24 32 40 48 56", "yoffsets = 0 8 16 24 32 40 48",
         "INI file corrupt - yoffsets", "[Decode1] yoffsets", "yoffsets =", ": 7 numbers for a height of 8"},
        {"a ROM entry of two values", "Rom1 = 0 32 gfx1.bin", "Rom1 = 0 32", "INI file corrupt - Rom1",
         "[GraphicsRoms] Rom1", "Rom1 =", ": 2 values, not an offset, a size and a file name"},
        {"no ROM entry", "Rom1 = 0 32 gfx1.bin", "", "INI file corrupt - graphicsroms", "[GraphicsRoms]", "",
         " has no Rom1"},
        {"layouts that are letters", "GfxDecodes = 1", "GfxDecodes = x3", "INI file error 'GfxDecodes'",
         "[Layout] GfxDecodes", "GfxDecodes = x3", ": x3 is not a whole number"},
        {"no layouts", "GfxDecodes = 1", "GfxDecodes = 0", "INI file error 'GfxDecodes'", "[Layout] GfxDecodes",
         "GfxDecodes = 0", ": 0 is not 1 to 4096"},
        {"no description", "Description = T\n", "", "Can't load .ini driver!", "[General]", "",
         " has no Description"},
        {"sprites past the image", "start = 0", "start = 32", "INI file corrupt", "[Decode1] start", "start = 32",
         ": the sprites begin past the ROM image's 32 bytes"},
    };
    for (const DriverCase& c : cases) {
        // The trace names the row in each failure message, including those raised inside Load.
        SCOPED_TRACE(c.what);
        const std::string text = Replaced(kGood, c.from, c.to);
        const test::Prompt p = Load(text);
        EXPECT_EQ(p.line1, "Error");
        EXPECT_EQ(p.line2, c.message);
        std::string want = std::string("drivers/t.ini") + (*c.where ? " " : "") + c.where;
        // The line is looked up in the changed text, not in kGood, because `lineOf` may hold the
        // new value and a removed key moves the lines after it.
        if (*c.lineOf) want += ", line " + std::to_string(LineOf(text, c.lineOf));
        want += c.tail;
        EXPECT_EQ(p.line3, want);
    }
}

TEST_F(ErrorDetailTest, LineNumbersCountACarriageReturnAndLineFeedAsOneBreak) {
    test::WriteBytes("t/gfx1.bin", std::vector<uint8_t>(32, 0x5A));
    const std::string lf = Replaced(kGood, "width = 8", "width = x3");
    std::string crlf, cr;
    for (char ch : lf) {
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        cr += ch == '\n' ? '\r' : ch;
    }
    // The expected line comes from the line feed text, since LineOf counts nothing else.
    const std::string want = "drivers/t.ini [Decode1] width, line " + std::to_string(LineOf(lf, "width")) +
                             ": x3 is not a whole number";
    EXPECT_EQ(Load(crlf).line3, want);
    EXPECT_EQ(Load(cr).line3, want);
}

TEST_F(ErrorDetailTest, WholeNumbersAsTheReaderTakesThem) {
    // The prefix sets the base here, so 0x1F and the octal 017 both pass, with or without a sign.
    for (const char* yes : {"0", "12", "-3", "+7", "0x1F", "0X1f", "017", "-0x10"}) EXPECT_TRUE(IsWholeInteger(yes)) << yes;
    for (const char* no : {"", "x3", "3x2", "09", "0x", "1.5", "- 3", "3 "}) EXPECT_FALSE(IsWholeInteger(no)) << no;
    for (const char* yes : {"0", "12", "-3", "+7", "017"}) EXPECT_TRUE(IsWholeDecimal(yes)) << yes;
    // The decimal form knows no prefix: 0x1F fails, while 017 passes as plain digits. A sign needs
    // digits after it, and quotes are not stripped.
    for (const char* no : {"", "0x1F", "x3", "3x2", "+", "\"8\""}) EXPECT_FALSE(IsWholeDecimal(no)) << no;
}

TEST_F(ErrorDetailTest, RomSetsSayWhichFileWhereAndHowLarge) {
    // Two files of 16 bytes fill the same 32-byte image, at offsets 0 and 16. The steps below
    // supply them one at a time, so each load gets further and stops at a different error.
    const std::string two = Replaced(kGood, "Rom1 = 0 32 gfx1.bin", "Rom1 = 0 16 gfx1.bin\nRom2 = 16 16 gfx2.bin");
    // The first file nowhere: every place searched along the ROM path.
    Preferences.ROMPath = ".;roms";
    // In each directory of the ROM path the game's folder is named before its zip.
    test::Prompt p = Load(two);
    EXPECT_EQ(p.line2, "gfx1.bin not found");
    EXPECT_EQ(p.line3, "searched ./t/, ./t.zip, roms/t/, roms/t.zip");
    // The second file missing from the game directory and its zip.
    Preferences.ROMPath = ".";
    test::WriteBytes("t/gfx1.bin", std::vector<uint8_t>(16, 1));
    // Once the first file is found, its directory is the game's, and the second file is reported
    // against that place alone.
    p = Load(two);
    EXPECT_EQ(p.line2, "File not found");
    EXPECT_EQ(p.line3, "gfx2.bin is in neither ./t/ nor ./t.zip");
    // A short file: the size found against the size the driver gives.
    test::WriteBytes("t/gfx2.bin", std::vector<uint8_t>(10, 1));
    p = Load(two);
    EXPECT_EQ(p.line2, "ROM Size load error");
    EXPECT_EQ(p.line3, "./t/gfx2.bin: 10 bytes, the driver gives 16");
}

}  // namespace
