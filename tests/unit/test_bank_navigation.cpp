// Getting around a bank: the scroll commands, the scroll bar's thumb, Go to
// by sprite number or ROM file and offset, and where a sprite's first byte
// lives.
#include <allegro.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "drivers/driver_file.h"
#include "editor/bank_scroll.h"
#include "editor/open_game.h"
#include "rom/backup_differences.h"
#include "editor/go_to.h"
#include "editor/main_screen.h"
#include "main_screen_fixture.h"
#include "model/editor_state.h"
#include "model/interface_colors.h"
#include "model/text.h"
#include "rom/rom_places.h"
#include "test_support.h"

namespace {

class BankNavigationTest : public test::ScreenTest {
protected:
    // One bank of w x h sprites, no bitmap: the view commands only count.
    void OneBank(int w, int h, int total) {
        GameDriver.GameLoaded = true;
        GameDriver.GfxDecodes = 1;
        GameDriver.GfxBanks.resize(1);
        GameDriver.GfxBanksExtra.resize(1);
        GfxBank& b = GameDriver.GfxBanks[0];
        b = GfxBank{};
        b.width = w;
        b.height = h;
        b.total = total;
        b.selected = -1;
        EditorState.CurrentBank = 0;
        EditorState.ViewBank = &b;
    }
    GfxBank& Bank() { return GameDriver.GfxBanks[0]; }
};

enum class Act { RowForward, RowBack, PageForward, PageBack, First, Last, WheelUp, WheelDown, FastUp, FastDown };

int RunAct(Act a) {
    switch (a) {
        case Act::RowForward: return RowForward();
        case Act::RowBack: return RowBack();
        case Act::PageForward: return PageForward();
        case Act::PageBack: return PageBack();
        case Act::First: return FirstRow();
        case Act::Last: return LastRow();
        case Act::WheelUp: return WheelRows(1, false);
        case Act::WheelDown: return WheelRows(-1, false);
        case Act::FastUp: return WheelRows(1, true);
        case Act::FastDown: return WheelRows(-1, true);
    }
    return D_O_K;
}

struct ScrollCase {
    const char* name;
    int w, h, total;
    int from;  // firstShown before
    Act act;
    int to;    // firstShown after
};

TEST_F(BankNavigationTest, ScrollCommandsFromATable) {
    // 8x8 sprites: 32 to a row, 12 rows in view; 131072 sprites are 4096
    // rows, the last page starting at row 4084.
    const ScrollCase cases[] = {
        {"page forward from the top", 8, 8, 131072, 0, Act::PageForward, 12 * 32},
        {"page back to the top", 8, 8, 131072, 12 * 32, Act::PageBack, 0},
        {"page back stops at the top", 8, 8, 131072, 5 * 32, Act::PageBack, 0},
        {"page forward stops at the last row", 8, 8, 131072, 4090 * 32, Act::PageForward, 4095 * 32},
        {"end shows the last page", 8, 8, 131072, 0, Act::Last, 4084 * 32},
        {"end from the last row comes back to the last page", 8, 8, 131072, 4095 * 32, Act::Last, 4084 * 32},
        {"home from the end", 8, 8, 131072, 4084 * 32, Act::First, 0},
        {"wheel away from the user goes back a row", 8, 8, 131072, 10 * 32, Act::WheelUp, 9 * 32},
        {"wheel toward the user goes forward a row", 8, 8, 131072, 10 * 32, Act::WheelDown, 11 * 32},
        {"shift wheel: three rows back", 8, 8, 131072, 10 * 32, Act::FastUp, 7 * 32},
        {"shift wheel: three rows forward", 8, 8, 131072, 10 * 32, Act::FastDown, 13 * 32},
        {"shift wheel stops at the top", 8, 8, 131072, 32, Act::FastUp, 0},
        {"one-row keys as before", 16, 16, 100, 80, Act::RowForward, 96},
        {"one-row keys stop at the last row", 16, 16, 100, 96, Act::RowForward, 96},
        {"end of a bank that fits stays at the top", 16, 16, 90, 0, Act::Last, 0},
        {"end of 100 sprites: row 0 shows them all but row 6", 16, 16, 100, 0, Act::Last, 16},
        {"a partial last row counts as a row", 16, 16, 97, 0, Act::Last, 16},
        {"page forward in a bank that fits", 16, 16, 90, 0, Act::PageForward, 80},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        OneBank(c.w, c.h, c.total);
        EnsureViewGeometry(Bank());
        Bank().firstShown = c.from;
        const int result = RunAct(c.act);
        EXPECT_EQ(Bank().firstShown, c.to);
        EXPECT_EQ(result, c.to != c.from ? D_REDRAW : D_O_K);
        EXPECT_EQ(Bank().firstShown % Bank().perRow, 0);
    }
}

TEST_F(BankNavigationTest, CommandsWorkBeforeTheViewIsDrawn) {
    OneBank(16, 16, 1000);
    ASSERT_EQ(Bank().perRow, 0);
    EXPECT_EQ(LastRow(), D_REDRAW);
    EXPECT_EQ(Bank().perRow, 16);
    EXPECT_EQ(Bank().rowsShown, 6);
    // 63 rows, the last page from row 57.
    EXPECT_EQ(Bank().firstShown, 57 * 16);
}

TEST_F(BankNavigationTest, NothingMovesWithoutAGame) {
    for (Act a : {Act::PageForward, Act::PageBack, Act::Last, Act::WheelDown}) EXPECT_EQ(RunAct(a), D_O_K);
    OneBank(0, 8, 10);  // a bank the view cannot show
    EXPECT_EQ(PageForward(), D_O_K);
    EXPECT_EQ(Bank().firstShown, 0);
}

TEST_F(BankNavigationTest, ShiftedPageKeysMoveByThePage) {
    OneBank(8, 8, 131072);
    DIALOG keys = {MainKeys, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
    const int shifts = key_shifts;
    key_shifts = KB_SHIFT_FLAG;
    EXPECT_EQ(object_message(&keys, MSG_XCHAR, KEY_PGUP << 8), D_REDRAW);
    EXPECT_EQ(Bank().firstShown, 12 * 32);
    EXPECT_EQ(object_message(&keys, MSG_XCHAR, KEY_PGDN << 8), D_REDRAW);
    EXPECT_EQ(Bank().firstShown, 0);
    key_shifts = 0;
    EXPECT_EQ(object_message(&keys, MSG_XCHAR, KEY_PGUP << 8), D_REDRAW);
    EXPECT_EQ(Bank().firstShown, 32);
    EXPECT_EQ(object_message(&keys, MSG_XCHAR, KEY_END << 8), D_REDRAW);
    EXPECT_EQ(Bank().firstShown, 4084 * 32);
    key_shifts = shifts;
}

TEST_F(BankNavigationTest, ThumbStandsForTheRowsInView) {
    // A bank that fits fills the track.
    EXPECT_EQ(ScrollThumb(68, 5, 6, 0).length, 68);
    // Half the rows in view: half the track, at either end.
    EXPECT_EQ(ScrollThumb(68, 12, 6, 0).length, 34);
    EXPECT_EQ(ScrollThumb(68, 12, 6, 0).top, 0);
    EXPECT_EQ(ScrollThumb(68, 12, 6, 6).top, 34);
    // Past the last page (the one-row keys go there) the thumb stays at the end.
    EXPECT_EQ(ScrollThumb(68, 12, 6, 11).top, 34);
    // 4096 rows: the thumb keeps its least length and still reaches the end.
    const ThumbPlace big = ScrollThumb(68, 4096, 12, 4084);
    EXPECT_EQ(big.length, kMinThumb);
    EXPECT_EQ(big.top + big.length, 68);
    // Dragging the thumb back gives the row it shows, at both ends and between.
    for (int row : {0, 1, 2000, 4083, 4084}) {
        SCOPED_TRACE(row);
        const ThumbPlace t = ScrollThumb(68, 4096, 12, row);
        const int back = RowForThumb(68, t.length, t.top, 4084);
        // A pixel of the thumb covers about 66 rows.
        EXPECT_LE(std::abs(back - row), 4084 / 62 + 1);
    }
    EXPECT_EQ(RowForThumb(68, 6, 0, 4084), 0);
    EXPECT_EQ(RowForThumb(68, 6, 62, 4084), 4084);
    EXPECT_EQ(RowForThumb(68, 6, 500, 4084), 4084);
    EXPECT_EQ(RowForThumb(68, 6, -5, 4084), 0);
}

TEST_F(BankNavigationTest, DraggingTheScrollBarMovesTheView) {
    test::MakeFakeGame({{8, 8, 4096, 2}});
    test::MemoryScreen mem;
    test::ScriptedMouse mouse;
    DIALOG* d = MainDialog();
    object_message(&d[kMainBankView], MSG_DRAW, 0);
    DIALOG& bar = d[kMainScrollBar];
    // 128 rows, 12 in view: the thumb is 6 pixels long at the top.
    object_message(&bar, MSG_DRAW, 0);
    EXPECT_EQ(getpixel(mem.bmp(), bar.x + 1, bar.y + 3), kKitFace);
    EXPECT_EQ(getpixel(mem.bmp(), bar.x + 1, bar.y + 30), kKitDark);
    // A click below the thumb moves a page; the held button is already up.
    mouse.At(bar.x + 1, bar.y + 40, 0);
    object_message(&bar, MSG_CLICK, 0);
    EXPECT_EQ(EditorState.ViewBank->firstShown, 12 * 32);
    mouse.At(bar.x + 1, bar.y + 2, 0);
    object_message(&bar, MSG_CLICK, 0);
    EXPECT_EQ(EditorState.ViewBank->firstShown, 0);
    // The bar follows a move made elsewhere on its next idle message.
    EXPECT_EQ(LastRow(), D_REDRAW);
    object_message(&bar, MSG_IDLE, 0);
    EXPECT_EQ(getpixel(mem.bmp(), bar.x + 1, bar.y + bar.h - 4), kKitFace);
    EXPECT_EQ(getpixel(mem.bmp(), bar.x + 1, bar.y + 3), kKitDark);
}

TEST_F(BankNavigationTest, WheelOverTheBankViewScrollsIt) {
    test::MakeFakeGame({{8, 8, 4096, 2}});
    test::MemoryScreen mem;
    DIALOG* d = MainDialog();
    object_message(&d[kMainBankView], MSG_DRAW, 0);
    EditorState.ViewBank->firstShown = 10 * 32;
    object_message(&d[kMainBankView], MSG_WHEEL, -2);
    EXPECT_EQ(EditorState.ViewBank->firstShown, 12 * 32);
    const int shifts = key_shifts;
    key_shifts = KB_SHIFT_FLAG;
    object_message(&d[kMainBankView], MSG_WHEEL, 1);
    key_shifts = shifts;
    EXPECT_EQ(EditorState.ViewBank->firstShown, 9 * 32);
}

// ---- Go to and ROM places --------------------------------------------------

// A game of three ROM entries: a plain file of 0x1000 bytes at 0, and two
// alternate-byte files of 0x800 bytes from 0x1000 (even and odd bytes).
// Bank 1: 8x8 one-plane sprites of 8 bytes over all 0x2000 bytes; bank 2:
// 16x16 sprites of 4 planes, 128 bytes each, from 0x1000.
class GoToTest : public BankNavigationTest {
protected:
    void SetUp() override {
        BankNavigationTest::SetUp();
        GameDriver.GameLoaded = true;
        GameDriver.GfxRoms = {Rom("plain.bin", 0, 0x1000, false), Rom("even.bin", 0x1000, 0x800, true),
                              Rom("odd.bin", 0x1001, 0x800, true)};
        GameDriver.GfxRomCount = 3;
        GameDriver.GfxRomData.assign(0x2000, 0);
        AddBank(test::PackedLayout({8, 8, 1024, 1}, 0), 8, 8, 1024);
        AddBank(test::PackedLayout({16, 16, 32, 4}, 0x1000), 16, 16, 32);
        EditorState.CurrentBank = 0;
        EditorState.ViewBank = &GameDriver.GfxBanks[0];
    }
    static GfxRom Rom(const char* name, int offset, int size, bool alternate) {
        GfxRom r;
        r.name = name;
        r.offset = offset;
        r.size = size;
        r.alternate = alternate ? -1 : 0;
        return r;
    }
    void AddBank(const GfxDecode& layout, int w, int h, int total) {
        GfxBank b;
        b.width = w;
        b.height = h;
        b.total = total;
        b.selected = -1;
        GameDriver.GfxBanks.push_back(std::move(b));
        GameDriver.GfxBanksExtra.push_back(layout);
        GameDriver.GfxDecodes = static_cast<int32_t>(GameDriver.GfxBanks.size());
    }
};

struct GoToCase {
    const char* text;
    int current;
    int bank;    // -1: refused
    int sprite;  // or the start of the refusal's first line
    const char* refusal = "";
};

TEST_F(GoToTest, TextsFromATable) {
    const GoToCase cases[] = {
        {"0", 0, 0, 0},
        {"0x3FF", 0, 0, 1023},       // the last sprite
        {" 513 ", 0, 0, 513},        // decimal, blanks round it
        {"0x1f", 0, 0, 31},
        {"1024", 0, -1, 0, "Sprite 0x400 is past the end:"},
        {"0x10000000000", 0, -1, 0, "Sprite 0x10000000000 is past"},
        {"plain.bin 0x10", 0, 0, 2},                // byte 0x10: 8-byte sprites
        {"plain.bin 0xFFF", 0, 0, 0x1FF},
        {"plain.bin", 0, 0, 0},                      // a name alone: its first byte
        {"even.bin 0x4", 0, 0, (0x1000 + 8) / 8},    // byte 4 of the even file is image 0x1008
        {"odd.bin 0x4", 0, 0, (0x1001 + 8) / 8},     // and of the odd file image 0x1009
        {"ODD.BIN 4", 0, 0, (0x1001 + 8) / 8},       // the letter case of a name
        {"odd.bin 0x7FF", 0, 0, (0x1001 + 2 * 0x7FF) / 8},
        {"even.bin 0x40", 1, 1, 0x80 / 128},          // the current bank first
        {"odd.bin 0x7FF", 1, 1, (0x1 + 2 * 0x7FF) / 128},
        {"plain.bin 0x10", 1, 0, 2},                 // bank 2 does not hold it: bank 1 does
        {"plain.bin 0x1000", 0, -1, 0, "plain.bin has 0x1000 bytes;"},
        {"odd.bin 0x800", 0, -1, 0, "odd.bin has 0x800 bytes;"},
        {"nosuch.bin 0", 0, -1, 0, "No ROM file of this game"},
        {"x3", 0, -1, 0, "No ROM file of this game"},
        {"plain.bin 3x2", 0, -1, 0, "Give a sprite number"},
        {"plain.bin 0x", 0, -1, 0, "Give a sprite number"},
        {"", 0, -1, 0, "Give a sprite number"},
        {"-1", 0, -1, 0, "No ROM file of this game"},
    };
    for (const GoToCase& c : cases) {
        SCOPED_TRACE(c.text);
        const GoToTarget t = ParseGoTo(GameDriver, c.current, c.text);
        EXPECT_EQ(t.bank, c.bank);
        if (c.bank >= 0)
            EXPECT_EQ(t.sprite, c.sprite);
        else
            EXPECT_EQ(t.line1.rfind(c.refusal, 0), 0u) << t.line1;
    }
}

TEST_F(GoToTest, AByteALaterEntryCoversBelongsToThatEntry) {
    // A fourth entry loaded over the plain file's second half.
    GameDriver.GfxRoms.push_back(Rom("over.bin", 0x800, 0x800, false));
    EXPECT_EQ(ParseGoTo(GameDriver, 0, "over.bin 0x10").sprite, (0x800 + 0x10) / 8);
    EXPECT_EQ(ParseGoTo(GameDriver, 0, "plain.bin 0x810").bank, -1);
    EXPECT_EQ(ParseGoTo(GameDriver, 0, "plain.bin 0x7F8").sprite, 0x7F8 / 8);
}

TEST_F(GoToTest, GoingToASpriteSelectsItAndBringsItIntoView) {
    EXPECT_TRUE(GoToText("0x3FF"));
    GfxBank& b = GameDriver.GfxBanks[0];
    EXPECT_EQ(b.selected, 1023);
    // 32 rows of 32: the last page starts at row 20.
    EXPECT_EQ(b.firstShown, 20 * 32);
    // A sprite already in view does not move the view.
    EXPECT_TRUE(GoToText("0x300"));
    EXPECT_EQ(b.firstShown, 20 * 32);
    EXPECT_TRUE(GoToText("40"));
    EXPECT_EQ(b.firstShown, 32);
    EXPECT_EQ(b.selected, 40);
    // A refusal says why and changes nothing.
    test::Prompts().Reset();
    EXPECT_FALSE(GoToText("0x400"));
    ASSERT_EQ(test::Prompts().asked.size(), 1u);
    EXPECT_EQ(test::Prompts().asked[0].line1, "Sprite 0x400 is past the end:");
    EXPECT_EQ(test::Prompts().asked[0].line2, "the last sprite is 0x3FF");
    EXPECT_EQ(b.selected, 40);
    EXPECT_EQ(b.firstShown, 32);
}

TEST_F(GoToTest, GoingToAnotherBanksByteSwitchesToIt) {
    test::MakeFakeGame({{8, 8, 64, 1}, {8, 8, 16, 2}});
    GameDriver.GfxRoms = {Rom("a.bin", 0, static_cast<int>(GameDriver.GfxRomData.size()), false)};
    // Bank 2 starts after bank 1's 64 sprites of 8 bytes; 16 bytes a sprite.
    EXPECT_TRUE(GoToText("a.bin 0x230"));
    EXPECT_EQ(EditorState.CurrentBank, 1);
    EXPECT_EQ(GameDriver.GfxBanks[1].selected, (0x230 - 0x200) / 16);
}

// The file and offset of a sprite's first byte, found the long way: every
// bit the layout reads for the sprite, the lowest of them, and a map of the
// image built as loading places the files (a later entry over an earlier).
std::pair<std::string, int64_t> FirstByteTheLongWay(const GameDriverRecord& g, int bank, int n) {
    const GfxDecode& l = g.GfxBanksExtra[static_cast<size_t>(bank)];
    const GfxBank& b = g.GfxBanks[static_cast<size_t>(bank)];
    int64_t lowest = INT64_MAX;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            for (int p = 0; p < l.planes; ++p)
                lowest = std::min(lowest, int64_t{l.start} * 8 + int64_t{n} * l.charincrement + l.xoffsets[x] +
                                              l.yoffsets[y] + l.planeoffsets[p]);
    std::map<int64_t, std::pair<std::string, int64_t>> image;
    for (const GfxRom& r : g.GfxRoms)
        for (int64_t j = 0; j < r.size; ++j) image[r.offset + (r.alternate ? 2 * j : j)] = {r.name, j};
    auto it = image.find(lowest / 8);
    return it == image.end() ? std::pair<std::string, int64_t>{"", -1} : it->second;
}

TEST_F(GoToTest, FirstByteOfASpriteAgainstTheLongWay) {
    // Bank 3: planes apart (plane 0 in the second half of the image) and the
    // columns in reverse, so the lowest bit is neither plane 0 nor column 0.
    GfxDecode apart = test::PackedLayout({8, 8, 64, 2}, 0);
    apart.planeoffsets[0] = 0x1000 * 8;
    apart.planeoffsets[1] = 0;
    for (int x = 0; x < 8; ++x) apart.xoffsets[x] = 7 - x;
    for (int y = 0; y < 8; ++y) apart.yoffsets[y] = y * 8;
    apart.charincrement = 64;
    AddBank(apart, 8, 8, 64);
    for (int bank = 0; bank < 3; ++bank)
        for (int n : {0, 1, 7, 31, 63, 200, 511, 512, 513, 1000, 1023}) {
            if (n >= GameDriver.GfxBanks[static_cast<size_t>(bank)].total) continue;
            SCOPED_TRACE(testing::Message() << "bank " << bank << " sprite " << n);
            const auto [file, offset] = FirstByteTheLongWay(GameDriver, bank, n);
            EXPECT_EQ(SpritePlaceFile(GameDriver, bank, n), file);
            EXPECT_EQ(SpritePlaceOffset(GameDriver, bank, n), Format("0x%llX", static_cast<long long>(offset)));
            // And Go to with that file and offset comes back to the sprite.
            const GoToTarget t = ParseGoTo(GameDriver, bank, file + Format(" 0x%llX", static_cast<long long>(offset)));
            EXPECT_EQ(t.bank, bank);
            EXPECT_EQ(t.sprite, n);
        }
}

TEST_F(GoToTest, StatusPanelNamesTheFileOfTheSpriteUnderTheMouseOrSelected) {
    GfxBank& b = GameDriver.GfxBanks[0];
    b.hovered = NoSprite(b);
    EXPECT_EQ(SpriteFileText(), "");
    EXPECT_EQ(SpriteOffsetText(), "");
    EXPECT_EQ(PlacedSpriteText(), "");
    b.selected = 0x201;
    EXPECT_EQ(PlacedSpriteText(), "sprite 0x201");
    EXPECT_EQ(SpriteFileText(), "even.bin");
    EXPECT_EQ(SpriteOffsetText(), "at 0x4");
    b.hovered = 0x1FF;
    EXPECT_EQ(PlacedSpriteText(), "sprite 0x1ff");
    EXPECT_EQ(SpriteFileText(), "plain.bin");
    EXPECT_EQ(SpriteOffsetText(), "at 0xFF8");
    // A sprite whose first byte no file covers.
    GameDriver.GfxRoms.pop_back();
    b.hovered = 0x201;
    EXPECT_EQ(SpriteFileText(), "even.bin");
    GameDriver.GfxRoms.pop_back();
    EXPECT_EQ(SpriteFileText(), "in no ROM file");
    EXPECT_EQ(SpriteOffsetText(), "");
}

}  // namespace

// ---- Marks of sprites changed from the backups -----------------------------

namespace {

class BackupMarksTest : public test::GameDirTest {};

// A game of a plain file of 64 bytes (eight 8x8 one-plane sprites) and two
// alternate files of 32 bytes after it (eight more), with backups of all
// three; the ROM files differ from them where the test writes.
TEST_F(BackupMarksTest, SpritesWhoseBytesDifferFromTheBackupsAreMarked) {
    test::WriteFile("drivers/m.ini",
                    "[General]\nDescription = Marks\n[Layout]\nGfxDecodes = 1\n"
                    "[Decode1]\nwidth = 8\nheight = 8\ntotal = 16\nplanes = 1\nstart = 0\ncharincrement = 64\n"
                    "planeoffsets = 0\nxoffsets = 0 1 2 3 4 5 6 7\nyoffsets = 0 8 16 24 32 40 48 56\n"
                    "[GraphicsRoms]\nRom1 = 0 64 plain.bin\nRom2 = 64 -2147483616 even.bin\n"
                    "Rom3 = 65 -2147483616 odd.bin\n");
    std::vector<uint8_t> plain(64, 1), even(32, 2), odd(32, 3);
    for (const char* name : {"plain.bin", "even.bin", "odd.bin"}) {
        const std::vector<uint8_t>& bytes = name[0] == 'p' ? plain : name[0] == 'e' ? even : odd;
        test::WriteBytes(std::string("m/zeriri/") + name, bytes);
    }
    plain[3 * 8 + 5] = 9;  // sprite 3
    even[4 * 4 + 1] = 9;   // image byte 64 + 2 * 17 = 98: sprite 12
    odd[7 * 4 + 3] = 9;    // image byte 65 + 2 * 31 = 127: sprite 15
    test::WriteBytes("m/plain.bin", plain);
    test::WriteBytes("m/even.bin", even);
    test::WriteBytes("m/odd.bin", odd);
    ASSERT_TRUE(OpenGame("drivers/m.ini"));
    EXPECT_EQ(GameDriver.ChangedFromBackups, (std::vector<ImageRange>{{29, 29}, {98, 98}, {127, 127}}));
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(SpriteReadsRanges(GameDriver, 0, n, GameDriver.ChangedFromBackups), n == 3 || n == 12 || n == 15)
            << n;

    // The view draws the mark in the corner of those cells only.
    test::MemoryScreen mem;
    DIALOG* d = MainDialog();
    object_message(&d[kMainBankView], MSG_DRAW, 0);
    const auto corner = [&](int n) { return getpixel(mem.bmp(), d[kMainBankView].x + 2 + n * 8 + 7, d[kMainBankView].y + 2); };
    for (int n = 0; n < 16; ++n) EXPECT_EQ(corner(n) == kPointerRed, n == 3 || n == 12 || n == 15) << n;

    // Without backups (never saved) nothing differs.
    std::filesystem::remove_all("m/zeriri");
    UpdateBackupDifferences(GameDriver);
    EXPECT_TRUE(GameDriver.ChangedFromBackups.empty());
}

}  // namespace
