// The light driver key reader against Allegro's own configuration routines:
// a table of tricky files and a seeded random mix of the same ingredients,
// every lookup compared with get_config_string, get_config_int and
// get_config_argv. Then the reader's own limits: prefix, huge and unreadable
// files.
#include <allegro.h>

#include <random>
#include <string>
#include <vector>

#include "drivers/driver_keys.h"
#include "test_support.h"

using namespace std::string_literals;

namespace {

struct Lookup {
    const char* section;
    const char* key;
};

// Each test file is asked for all twelve pairs, so a file that sets one key also checks the
// lookups it leaves unset. The second pair is the first in other letter case.
const Lookup kLookups[] = {
    {"General", "Description"}, {"general", "DESCRIPTION"}, {"Decode1", "start"},
    {"Decode1", "planes"},      {"Decode2", "start"},       {"Palette", "Palette1"},
    {"Palette", "Palette2"},    {"GraphicsRoms", "Rom1"},   {"Layout", "GfxDecodes"},
    {"General", "D"},           {"General", "x"},           {"General", "E"},
};

// Bytes outside 32 to 126 become \x and two hex digits, so NUL and high bytes show in a failure
// message: 0xe9 gives \xe9. The loop variable is unsigned because a signed char would widen to a
// negative int and print as ffffffe9.
std::string Printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

class DriverKeysTest : public test::TempDirTest {
protected:
    // Compares every lookup of kLookups between the reader and Allegro for a
    // file holding `bytes`.
    void ExpectAgreement(const std::string& bytes, const std::string& label) {
        test::WriteFile("x.ini", bytes);
        DriverKeys keys;
        ASSERT_TRUE(keys.Load("x.ini"));
        push_config_state();
        set_config_file("x.ini");
        for (const Lookup& l : kLookups) {
            // No test file holds this default text or the number -77, so either one as a result
            // means the default was used and cannot be mistaken for a value in the file.
            std::string allegro = get_config_string(l.section, l.key, "<absent>");
            EXPECT_EQ(Printable(keys.String(l.section, l.key, "<absent>")), Printable(allegro))
                << label << " [" << l.section << "] " << l.key << " in " << Printable(bytes);
            EXPECT_EQ(keys.Int(l.section, l.key, -77), get_config_int(l.section, l.key, -77))
                << label << " [" << l.section << "] " << l.key << " in " << Printable(bytes);
            int argc = 0;
            // Allegro keeps the token array in a buffer that its next get_config_argv call
            // overwrites, so the tokens are compared before the next lookup. A missing key gives
            // NULL and argc 0, and the loop below then has nothing to read.
            char** argv = get_config_argv(l.section, l.key, &argc);
            std::vector<std::string_view> tokens = keys.Tokens(l.section, l.key);
            // If Allegro returns more tokens than the reader keeps, the expected count is capped
            // at kMaxListTokens. This must be an ASSERT: the loop indexes argv by the reader's
            // count, and a surplus token would read past Allegro's array.
            ASSERT_EQ(static_cast<int>(tokens.size()), std::min(argc, kMaxListTokens))
                << label << " [" << l.section << "] " << l.key << " in " << Printable(bytes);
            for (size_t i = 0; i < tokens.size(); ++i)
                EXPECT_EQ(Printable(std::string(tokens[i])), Printable(argv[i])) << label << " " << i;
        }
        pop_config_state();
    }
};

using test::TextFormat;

// Allegro converts configuration text to the current text format, so a non-ASCII character in the
// same file can come back as different bytes under each of these.
const int kFormats[] = {U_ASCII, U_UTF8};

TEST_F(DriverKeysTest, AgreesWithAllegroOnTrickyFiles) {
    struct Case {
        const char* label;
        std::string bytes;
    };
    const std::string s = "[General]\n";
    // The cases carry no expected result; Allegro's answer is the expectation. Literals with an
    // inner NUL have the s suffix, since a conversion from const char* would stop at the first
    // NUL. A literal is split after a hex escape when a hex digit follows, as the escape would
    // otherwise swallow it. 0xe9 has the bit pattern of a three-byte UTF-8 lead, hence the cases
    // where it takes the next two characters. 4294967298 is 2^32 + 2, which a 32-bit wrap would
    // turn into 2 and a clamp into 2147483647.
    const std::vector<Case> cases = {
        {"plain", s + "Description = My Game\n[Decode1]\nstart = 0\nplanes = 4\n"},
        {"case of names", "[gEnErAl]\ndescription = a\n[DECODE1]\nSTART = 1\n"},
        {"no spaces", "[General]\nDescription=a=b\n"},
        {"many equals", s + "Description == = a = b\n"},
        {"tab instead of equals", s + "Description\ta b \t\n"},
        {"key ends at #", s + "Description#x = a\n"},
        {"# inside value", s + "Description = a # b\n"},
        {"comment lines", "# [General]\n#Description = x\n[General]\n  # Description = y\nD = z\n"},
        {"indented", "   [General]   \n\t Description\t=\ta\n"},
        {"section with a space", "[General x]\nDescription = a\n"},
        {"section with junk after", "[General]junk\nDescription = a\n"},
        {"section then value", "[General] = x\nDescription = a\n"},
        {"section then comment", "[General]\t#x\nD = 1\n"},
        {"empty section name", "[]\nDescription = a\n[General]\nD = 1\n"},
        {"key before any section", "Description = g\n[General]\n"},
        {"first of two wins", s + "Description = a\n[Other]\n[General]\nDescription = b\n"},
        {"empty value is absent", s + "Description =\nDescription = b\nD\nx =   \n"},
        {"CR line ends", "[General]\rDescription = a\r\rx=1"},
        {"LF CR line ends", "[General]\n\rDescription = a\n\r"},
        {"CRLF line ends", "[General]\r\nDescription = a\r\nx = 2\r\n"},
        {"no final line end", s + "Description = last"},
        {"NUL ends the line", s + "Description = ab\0cd\nD = e\0\nx\0 = 1\n"s},
        {"NUL in a key", s + "Des\0cription = v\nDes = w\n"s},
        {"UTF-8 text", s + "Description = Pok\xc3\xa9mon\n"},
        {"Latin-1 byte takes the next two", s + "Description = Pok\xe9mon Go\n"},
        {"Latin-1 byte at line end", s + "D = P\xe9\nDescription = q\nE = 1\n"},
        {"Latin-1 byte before CRLF", s + "D = P\xe9\r\nDescription = q\n"},
        {"two-byte lead at line end", s + "D = P\xc3\nDescription = q\n"},
        {"lead byte at file end", s + "D = a\xe9"},
        {"stray continuation bytes", s + "Description = \x80\x81x\nD = a\x81z\n"},
        {"overlong encodings", s + "D = a\xc1\x81z\nE = a\xc0\x80z\nx = a\xc0\x8a" "Description = q\n"},
        {"unicode spaces", s + "Description\xe2\x80\x80=\xe2\x80\x8a" "a\xe3\x80\x80\nD =\xe1\x9a\x80x\xe2\x80\xaf\n"},
        {"no-break space is text", s + "D =\xc2\xa0x\xc2\xa0\nE =\xc2\x85x\n"},
        {"five- and six-byte forms", s + "D = a\xf8\x88\x80\x80\x80" "b\nE = a\xfc\x84\x80\x80\x80\x80" "b\n"},
        {"integers", "[Decode1]\nplanes = 0x10\nstart = 010\n[Decode2]\nstart = -3\n[Layout]\nGfxDecodes = 3abc\n"},
        {"integer overflow", "[Decode1]\nplanes = 4294967298\nstart = 99999999999999999999\n"},
        {"integer text", "[Decode1]\nplanes = abc\n[Layout]\nGfxDecodes = +7\n"},
        {"long zero run", "[Decode1]\nplanes = 0000000000000000000000000000000000000000000000000000000000000000000001\n"},
        {"token lists", "[GraphicsRoms]\nRom1 = 0\t4096\vgfx1.bin  extra\n[Palette]\nPalette1 = a#b c # d e\nPalette2 = #a\n"},
        {"sixteen tokens", "[GraphicsRoms]\nRom1 = 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\n"},
        {"packfile-like start", "slh.\n[General]\nD = x\n"},
        {"empty file", ""},
        {"only line ends", "\n\r\n\r\r\n"},
        {"binary", "\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0\x10\x10\0\0\0\0\0\0@"s + "\n[General]\nD = 1\n"},
        {"high byte after a NUL", s + "D = a\0b\nE = P\xe9mon\n"s},
        {"character 0 ends the conversion", s + "D = a\xe9\nE = \xc0\x80z\nDescription = q\n"},
        {"beyond 255", s + "D = a\xe3\x80\x80" "b\nE = \xf0\x9f\x98\x80!\n"},
    };
    for (int format : kFormats) {
        TextFormat f(format);
        for (const Case& c : cases)
            ExpectAgreement(c.bytes, std::string(c.label) + (format == U_UTF8 ? " (UTF-8)" : ""));
    }
}

// Random files built from the ingredients above; the seed is fixed so a
// failure repeats.
TEST_F(DriverKeysTest, AgreesWithAllegroOnRandomFiles) {
    const std::vector<std::string> headers = {"[General]", "[general]", " [Decode1] ", "[Decode2]",
                                              "[Palette]", "[GraphicsRoms]", "[Gen eral]", "[]",
                                              "[Layout]x", "#[General]"};
    const std::vector<std::string> keys = {"Description", "description", "start", "planes",
                                           "Palette1", "Palette2", "Rom1", "GfxDecodes", "D",
                                           "x", "E", "#start", " start", "St\xc3\xa1rt"};
    // The empty separator runs the key into the value: start and 12 become start12, a different
    // key.
    const std::vector<std::string> seps = {" = ", "=", "\t", " == ", "", " ", "=\t "};
    // The NUL piece is built with its length, since a string made from "\0" alone would be empty.
    const std::vector<std::string> pieces = {
        "a", "Game", " ", "\t", "#", "0x10", "010", "-5", "12", "\xc3\xa9", "\xe9", "\xc3",
        std::string("\0", 1), "\xc0\x80", "\x80", "\xe3\x80\x80", "\xe2\x80\x8a", "\xc2\xa0",
        "None", "=", "[x]", "gfx1.bin"};
    const std::vector<std::string> ends = {"\n", "\r\n", "\r", "\n\r", "\n\n"};
    std::mt19937 rng(20240601);
    auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
    for (int file = 0; file < 800; ++file) {
        TextFormat format(kFormats[file % 2]);
        std::string bytes;
        int lines = 1 + static_cast<int>(rng() % 12);
        for (int i = 0; i < lines; ++i) {
            // About one line in four is a section header. The others join a key, a separator and 0
            // to 4 pieces, so empty values turn up too.
            if (rng() % 4 == 0) {
                bytes += pick(headers);
            } else {
                bytes += pick(keys) + pick(seps);
                int n = static_cast<int>(rng() % 5);
                for (int k = 0; k < n; ++k) bytes += pick(pieces);
            }
            // Every line but the last gets a line end; the last gets one about half the time,
            // which covers files that stop in mid-line.
            if (i + 1 < lines || rng() % 2) bytes += pick(ends);
        }
        ExpectAgreement(bytes, "random file " + std::to_string(file) +
                                   (file % 2 ? " (UTF-8)" : ""));
        // An ASSERT in ExpectAgreement leaves only that helper, so the loop has to stop itself
        // after the first failing file.
        if (HasFailure()) break;
    }
}

TEST_F(DriverKeysTest, ReadsOnlyABoundedPrefixAndDropsTheCutLine) {
    std::string text = "[General]\nDescription = Big\n[Decode1]\nstart = 0\nplanes = 4\n";
    text += "[Palette]\nPalette1 = ";
    text += std::string(200, '7');
    text += "\n[Decode2]\nstart = 5\n";
    test::WriteFile("big.ini", text);
    DriverKeys keys;
    // The limit falls inside the Palette1 line: that line and all after it are gone.
    size_t limit = text.find("Palette1") + 20;
    // "Palette1 = " is 11 characters, so a limit 20 past its start keeps nine of the 200 sevens.
    // Were the cut line kept, Palette1 would read as 777777777, a plausible but wrong value.
    ASSERT_TRUE(keys.Load("big.ini", limit));
    EXPECT_TRUE(keys.Truncated());
    EXPECT_EQ(keys.String("General", "Description", "None"), "Big");
    EXPECT_EQ(keys.Int("Decode1", "planes", 0), 4);
    EXPECT_FALSE(keys.Find("Palette", "Palette1"));
    EXPECT_FALSE(keys.Find("Decode2", "start"));

    // A limit equal to the file size cuts nothing. Loading again into the same object must also
    // reset the truncated state and replace the old entries.
    ASSERT_TRUE(keys.Load("big.ini", text.size()));
    EXPECT_FALSE(keys.Truncated());
    EXPECT_TRUE(keys.Find("Decode2", "start"));
}

TEST_F(DriverKeysTest, HugeFilesAreReadOnlyUpToTheLimit) {
    // 8 MiB of one line without an end, then a real key: nothing is found and
    // no more than the limit is read.
    {
        std::string huge(8u << 20, 'x');
        huge += "\n[General]\nDescription = Hidden\n";
        test::WriteFile("huge.ini", "[General]\nDescription = " + huge);
    }
    DriverKeys keys;
    ASSERT_TRUE(keys.Load("huge.ini"));
    EXPECT_TRUE(keys.Truncated());
    EXPECT_FALSE(keys.Find("General", "Description"));
}

TEST_F(DriverKeysTest, ManySectionsStayFast) {
    // Tens of thousands of sections use the index rather than a scan per
    // lookup; the results are those of the first occurrence.
    std::string text = "[General]\nDescription = Many\n";
    // These sections come to about 800 KB, which the default limit has to admit: a lower one would
    // drop the tail, and the count below would fall short of 30000.
    for (int i = 1; i <= 30000; ++i)
        text += "[Decode" + std::to_string(i) + "]\nstart = " + std::to_string(i) + "\n";
    // A repeat of section 7 in other letter case; the last check must still give 7, not 99.
    text += "[decode7]\nstart = 99\n";
    test::WriteFile("many.ini", text);
    DriverKeys keys;
    ASSERT_TRUE(keys.Load("many.ini"));
    int found = 0;
    // The range runs one past the last section, so the lookup of Decode30001 must fail for the
    // count to be 30000.
    for (int i = 1; i <= 30001; ++i)
        if (keys.Find("Decode" + std::to_string(i), "start")) ++found;
    EXPECT_EQ(found, 30000);
    EXPECT_EQ(keys.Int("DECODE7", "START", 0), 7);
}

TEST_F(DriverKeysTest, MissingFilesAndDirectoriesHoldNoKeys) {
    DriverKeys keys;
    test::WriteFile("a.ini", "[General]\nDescription = A\n");
    ASSERT_TRUE(keys.Load("a.ini"));
    // The failed load has to drop what a.ini left in the object, so that old keys cannot pass for
    // those of a missing file.
    EXPECT_FALSE(keys.Load("missing.ini"));
    EXPECT_EQ(keys.EntryCount(), 0u);
    std::filesystem::create_directory("dir.ini");
    // The result is ignored because opening a directory for reading succeeds on some systems and
    // fails on others; what must hold is that no entry appears.
    keys.Load("dir.ini");
    EXPECT_EQ(keys.EntryCount(), 0u);
    EXPECT_EQ(keys.String("General", "Description", "None"), "None");
}

}  // namespace
