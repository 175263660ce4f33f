// The driver writer: sections and keys found where the reader finds them,
// every other line kept, and nothing written unless the new text reads back
// as meant. Then the texts on which a writer with rules of its own went
// wrong, each given a layout and read back.
#include <allegro.h>

#include <functional>
#include <string>
#include <vector>

#include "drivers/driver_file.h"
#include "drivers/driver_layout_append.h"
#include "drivers/driver_writer.h"
#include "drivers/palette_save.h"
#include "test_support.h"

namespace {

std::string Edited(const std::string& text, const std::function<void(DriverFileEdit&)>& change) {
    DriverFileEdit edit;
    edit.Parse("x.ini", text);
    change(edit);
    return edit.Text();
}

struct EditCase {
    const char* label;
    std::string text;
    std::function<void(DriverFileEdit&)> change;
    std::string meant;
};

TEST(DriverFileEditTest, ChangesOnlyTheLinesOfTheKeysItSets) {
    const std::vector<EditCase> cases = {
        {"the line the reader reads", "[A]\nk = 1\n# note\n[a]\nK = 2\n", [](auto& e) { e.SetKey("a", "k", "3"); },
         "[A]\nk = 3\n# note\n[a]\n"},
        {"a key without =", "[A]\nk 1\nj = 2\n", [](auto& e) { e.SetKey("A", "k", "5"); }, "[A]\nk = 5\nj = 2\n"},
        {"a new key after the section's last", "[A]\nk = 1\n\n# tail\n[B]\n",
         [](auto& e) { e.SetKey("A", "n", "2"); }, "[A]\nk = 1\nn = 2\n\n# tail\n[B]\n"},
        {"a new section at the end", "[A]\nk = 1", [](auto& e) { e.SetKey("B", "n", "2"); },
         "[A]\nk = 1\n\n[B]\nn = 2\n"},
        {"CR LF kept", "[A]\r\nk = 1\r\n[B]\r\n", [](auto& e) { e.SetKey("A", "n", "2"); },
         "[A]\r\nk = 1\r\nn = 2\r\n[B]\r\n"},
        {"a lone CR ends a line", "[A]\rk = 1\rj = 2\r", [](auto& e) { e.SetKey("A", "j", "3"); },
         "[A]\rk = 1\rj = 3\r"},
        {"a NUL after a count", std::string("[A]\nk = 2\0junk\nj = 1\n", 21), [](auto& e) { e.SetKey("A", "k", "3"); },
         "[A]\nk = 3\nj = 1\n"},
        {"a form feed before a header", "\f[A]\nk = 1\n", [](auto& e) { e.SetKey("A", "k", "2"); },
         "\f[A]\nk = 2\n"},
        {"a section replaced, its comments kept", "[S]\n# c\na = 1\nb = 2\n[T]\n",
         [](auto& e) { e.SetSection("S", {{"b", "3"}, {"c", "4"}}); }, "[S]\n# c\nb = 3\nc = 4\n[T]\n"},
        {"a key removed everywhere", "[S]\na = 1\n[s]\na = 2\nb = 3\n", [](auto& e) { e.RemoveKey("S", "a"); },
         "[S]\n[s]\nb = 3\n"},
        {"a section removed whole", "[S]\na = 1\n# of S\n[T]\nb = 2\n", [](auto& e) { e.RemoveSection("S"); },
         "[T]\nb = 2\n"},
        {"removed, then set again", "[S]\na = 1\n[T]\n",
         [](auto& e) {
             e.RemoveSection("S");
             e.SetKey("S", "b", "2");
         },
         "[T]\n\n[S]\nb = 2\n"},
    };
    for (const EditCase& c : cases) EXPECT_EQ(Edited(c.text, c.change), c.meant) << c.label;
}

class DriverFileCommitTest : public test::TempDirTest {};

TEST_F(DriverFileCommitTest, WritesOnlyWhatTheCheckAccepts) {
    const std::string text = "[A]\nk = 1\n";
    test::WriteFile("x.ini", text);
    DriverFileEdit edit;
    std::string error;
    ASSERT_TRUE(edit.Load("x.ini", error));
    edit.SetKey("A", "k", "2");
    bool refused = false;
    auto wants = [](const char* v) {
        return [v](const DriverKeys& after, std::string& reason) {
            if (after.String("A", "k", "") == v) return true;
            reason = "k is " + after.String("A", "k", "absent");
            return false;
        };
    };
    EXPECT_FALSE(edit.Commit("the change", wants("3"), error, &refused));
    EXPECT_TRUE(refused);
    EXPECT_EQ(error, "x.ini would not read back with the change: k is 2");
    EXPECT_EQ(test::ReadFile("x.ini"), text);
    ASSERT_TRUE(edit.Commit("the change", wants("2"), error)) << error;
    EXPECT_EQ(test::ReadFile("x.ini"), "[A]\nk = 2\n");
}

TEST_F(DriverFileCommitTest, RefusesAValueThatWouldBreakItsLine) {
    DriverFileEdit edit;
    edit.Parse("x.ini", "[A]\n");
    edit.SetKey("A", "k", "1\n[B]");
    std::string error;
    EXPECT_FALSE(edit.Commit("the change", nullptr, error));
    EXPECT_EQ(error, "x.ini would not read back with the change: a name or value holds a line end");
}

TEST_F(DriverFileCommitTest, RefusesAFileLongerThanTheReaderReadsAndANewTextThatWouldBe) {
    std::string big = "[A]\nk = 1\n# " + std::string(kDriverReadLimit, 'x') + "\n";
    test::WriteFile("big.ini", big);
    DriverFileEdit edit;
    std::string error;
    ASSERT_TRUE(edit.Load("big.ini", error));
    edit.SetKey("A", "k", "2");
    EXPECT_FALSE(edit.Commit("the change", nullptr, error));
    EXPECT_EQ(error, "big.ini would not read back with the change: it is longer than the 1 MiB the reader reads");
    EXPECT_EQ(test::ReadFile("big.ini"), big);

    // Close to the limit: the added key would pass it.
    std::string close = "[A]\nk = 1\n# " + std::string(kDriverReadLimit - 14, 'x') + "\n";
    ASSERT_EQ(close.size(), kDriverReadLimit - 1);
    DriverFileEdit near;
    near.Parse("near.ini", close);
    near.SetKey("A", "j", "2");
    EXPECT_EQ(near.Refusal(nullptr), "it would pass the 1 MiB the reader reads");
}

// ------------------------------------------------------------- the table

std::string Layout1() {
    return "[Decode1]\nwidth = 8\nheight = 8\ntotal = 4\nplanes = 1\nstart = 0\ncharincrement = 64\n"
           "planeoffsets = 0\nxoffsets = 0 1 2 3 4 5 6 7\nyoffsets = 0 8 16 24 32 40 48 56\n";
}

std::string Base() {
    return "[General]\nDescription = Mine\n[Layout]\nGfxDecodes = 1\n" + Layout1() +
           "[GraphicsRoms]\nRom1 = 0 1024 a.bin\n[Palette]\nPalette1 = 2 1 2 3  4 5 6  \n";
}

// 2x2 sprites of 2 planes from byte 512: width, height, total, planes,
// start, increment, then the offsets.
DriverLayout TwoPlanes() { return DriverLayout{2, 2, 8, 2, 512, 16, {0, 1}, {0, 2}, {0, 8}}; }

struct TableCase {
    const char* label;
    std::string text;
};

// The texts on which the old appender's own rules differed from the reader's.
std::vector<TableCase> Table() {
    std::string base = Base();
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = base;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    return {
        {"plain", base},
        {"a high byte in a comment", "# caf\xe9\n" + base},
        {"a UTF-8 comment", "# caf\xc3\xa9\n" + base},
        {"a lone CR", replaced("[Layout]\n", "[Layout]\r")},
        {"CR LF", [&] {
             std::string t;
             for (char c : base) t += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return t;
         }()},
        {"[Layout]1", replaced("[Layout]\n", "[Layout]1\n[Layout]\n")},
        {"GfxDecodes 3", replaced("GfxDecodes = 1", "GfxDecodes 1")},
        {"a form feed before a header", replaced("[Layout]", "\f[Layout]")},
        {"a vertical tab as a blank", replaced("GfxDecodes = 1", "GfxDecodes\v=\v1")},
        {"a NUL after a count", replaced("GfxDecodes = 1", std::string("GfxDecodes = 1\0 9", 17))},
        {"a header without its ]", replaced("[Palette]", "[Palette")},
        {"no line end at the end", base.substr(0, base.size() - 1)},
        {"a stale [Decode2]", base + "[Decode2]\nwidth = 3\n"},
        {"close to 1 MiB", "# " + std::string(kDriverReadLimit - base.size() - 200, 'x') + "\n" + base},
    };
}

// Each text of the table in both text formats, read by the reader: `run`
// gets the label, the text and the model when it reads (null when not).
void ForEachText(const std::function<void(const std::string&, const std::string&, GameDriverRecord*)>& run) {
    for (int format : {U_ASCII, U_UTF8}) {
        test::TextFormat f(format);
        for (const TableCase& c : Table()) {
            const std::string label = std::string(c.label) + (format == U_UTF8 ? " (UTF-8)" : "");
            DriverKeys before;
            before.Parse(c.text);
            GameDriverRecord game;
            std::string reason;
            const bool reads = ReadBackModel(before, game, reason);
            // In UTF-8 a high byte can swallow the line end after it, and
            // such a text does not read; in single bytes every one does.
            if (!reads) {
                EXPECT_EQ(format, U_UTF8) << label << ": " << reason;
            }
            run(label, c.text, reads ? &game : nullptr);
        }
    }
}

// Each text given a layout: it reads back with one more layout and all else
// the same, or it is refused with a reason and nothing changes.
TEST(DriverLayoutTableTest, EveryTextReadsBackWithTheNewLayoutOrIsRefused) {
    ForEachText([](const std::string& label, const std::string& text, GameDriverRecord* old) {
        std::string out, reason;
        int number = 0;
        const bool added = AppendLayoutToDriverText(text, TwoPlanes(), out, number, &reason);
        if (!old) {
            EXPECT_FALSE(added) << label;
            return;
        }
        ASSERT_TRUE(added) << label << ": " << reason;
        DriverKeys after;
        after.Parse(out);
        GameDriverRecord read;
        ASSERT_TRUE(ReadBackModel(after, read, reason)) << label << ": " << reason;
        ASSERT_EQ(read.GfxDecodes, old->GfxDecodes + 1) << label;
        EXPECT_TRUE(read.GfxBanksExtra.back() == DecodeOf(TwoPlanes())) << label;
        EXPECT_TRUE(read.GfxRoms == old->GfxRoms) << label;
        EXPECT_EQ(read.PaletteCounts[1], old->PaletteCounts[1]) << label;
        EXPECT_EQ(read.Palettes[1][1].g, old->Palettes[1][1].g) << label;
    });
}

// A palette save over the same texts: every one reads back with exactly the
// palettes saved, a changed colour and an added palette, and all else as
// it was.
TEST(DriverLayoutTableTest, APaletteSaveOverEveryTextReadsBackAsSaved) {
    ForEachText([](const std::string& label, const std::string& text, GameDriverRecord* game) {
        if (!game) return;
        game->Palettes[1][1].b = 44;
        game->Palettes[1].push_back(PaletteColor{9, 8, 7, 0});
        game->Palettes[1].push_back(PaletteColor{6, 5, 4, 0});
        game->PaletteCounts[1] = 2;
        DriverFileEdit edit;
        edit.Parse("x.ini", text);
        const DriverFileEdit::Check check = SetPaletteKeys(edit, game->Palettes, game->PaletteCounts);
        ASSERT_EQ(edit.Refusal(check), "") << label;
        const std::string saved = edit.Text();
        DriverKeys after;
        after.Parse(saved);
        GameDriverRecord read;
        std::string reason;
        ASSERT_TRUE(ReadBackModel(after, read, reason)) << label << ": " << reason;
        EXPECT_EQ(ModelDifference(*game, read), "") << label;
    });
}

// A save that would not read back as meant writes nothing and says why.
TEST_F(DriverFileCommitTest, APaletteSaveThatWouldReadOtherwiseIsRefused) {
    // A palette group the file's layouts do not have cannot be read back.
    test::WriteFile("g.ini", Base());
    GameDriverRecord game;
    DriverKeys keys;
    const std::string base = Base();
    keys.Parse(base);
    std::string reason;
    ASSERT_TRUE(ReadBackModel(keys, game, reason)) << reason;
    game.Palettes[2].assign(4, PaletteColor{1, 1, 1, 0});
    game.PaletteCounts[2] = 1;
    test::Prompts().Reset();
    EXPECT_FALSE(WritePalettes("g.ini", game.Palettes, game.PaletteCounts));
    ASSERT_EQ(test::Prompts().Errors().size(), 1u);
    EXPECT_EQ(test::Prompts().Errors()[0], "g.ini would not read back with the new palettes: Palettes Corrupt, Cols = 4, 2");
    EXPECT_EQ(test::ReadFile("g.ini"), Base());
}

}  // namespace
