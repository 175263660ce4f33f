// The layout explorer: the driver text that saving writes, the reading of
// the explorer's fields, and the dialog on a memory screen: the start
// stepped by its keys, the notation read with Enter, the view decoded live.
#include <string>

#include <cstring>
#include <filesystem>

#include "drivers/driver_file.h"
#include "drivers/driver_layout_append.h"
#include "drivers/new_game.h"
#include "editor/layout_explorer.h"
#include "main_screen_fixture.h"
#include "rom/layout_reach.h"
#include "test_support.h"
#include "widgets/widgets.h"
#include "widgets/clipboard.h"

namespace {

DriverLayout SpriteLayout() {
    DriverLayout l;
    l.width = 2;
    l.height = 2;
    l.total = 32;
    l.planes = 2;
    l.start = 768;
    l.charincrement = 16;
    l.planeoffsets = {0, 1};
    l.xoffsets = {0, 2};
    l.yoffsets = {0, 8};
    return l;
}

// `total` sprites of 8x8 in one plane, 8 bytes each, a row to a byte.
ExplorerLayout OneBitLayout(int32_t total) {
    ExplorerLayout e;
    DriverLayout& l = e.layout;
    l.width = l.height = 8;
    l.total = total;
    l.planes = 1;
    l.charincrement = 64;
    l.planeoffsets = {0};
    for (int i = 0; i < 8; ++i) {
        l.xoffsets.push_back(i);
        l.yoffsets.push_back(8 * i);
    }
    return e;
}

// A driver of one 8x8 layout over 1024 bytes that the reader reads.
std::string Driver(const std::string& eol = "\n", int layouts = 1) {
    std::string text = "# my game" + eol + "[General]" + eol + "Description = Mine" + eol + eol + "[layout]" + eol +
                       "# the banks" + eol + "gfxdecodes = " + std::to_string(layouts) + eol + eol;
    for (int i = 1; i <= layouts; ++i)
        text += "[Decode" + std::to_string(i) + "]" + eol + "width = 8" + eol + "height = 8" + eol + "total = 4" +
                eol + "planes = 1" + eol + "start = 0" + eol + "charincrement = 64" + eol + "planeoffsets = 0" +
                eol + "xoffsets = 0 1 2 3 4 5 6 7" + eol + "yoffsets = 0 8 16 24 32 40 48 56" + eol;
    return text + "[GraphicsRoms]" + eol + "Rom1 = 0 1024 a.bin";
}

const char* kSection3 =
    "[Decode2]\nwidth = 2\nheight = 2\ntotal = 32\nplanes = 2\nstart = 768\n"
    "charincrement = 16\nplaneoffsets = 0 1\nxoffsets = 0 2\nyoffsets = 0 8\n";

TEST(DriverLayoutAppendTest, RaisesTheCountAndAddsTheSectionKeepingEverythingElse) {
    std::string out;
    int number = 0;
    std::string reason;
    ASSERT_TRUE(AppendLayoutToDriverText(Driver(), SpriteLayout(), out, number, &reason)) << reason;
    EXPECT_EQ(number, 2);
    std::string meant = Driver();
    meant.replace(meant.find("gfxdecodes = 1"), 14, "GfxDecodes = 2");
    EXPECT_EQ(out, meant + "\n\n" + kSection3);
}

TEST(DriverLayoutAppendTest, KeepsWindowsLineEnds) {
    std::string out;
    int number = 0;
    std::string reason;
    ASSERT_TRUE(AppendLayoutToDriverText(Driver("\r\n"), SpriteLayout(), out, number, &reason)) << reason;
    EXPECT_EQ(number, 2);
    EXPECT_NE(out.find("# the banks\r\nGfxDecodes = 2\r\n\r\n[Decode1]"), std::string::npos);
    EXPECT_NE(out.find("a.bin\r\n\r\n[Decode2]\r\nwidth = 2\r\n"), std::string::npos);
    EXPECT_EQ(out.find("\n\n"), std::string::npos);
}

TEST(DriverLayoutAppendTest, RefusesATextThatDoesNotReadNow) {
    std::string out = "unchanged";
    int number = 0;
    std::string base = Driver();
    for (const std::string& text : std::vector<std::string>{"[General]\nDescription = x\n", base.substr(0, base.find("[GraphicsRoms]")),
                             "[Other]\nGfxDecodes = 2\n", "[Layout]\nGfxDecodes = lots\n"}) {
        std::string reason;
        EXPECT_FALSE(AppendLayoutToDriverText(text, SpriteLayout(), out, number, &reason)) << text;
        EXPECT_EQ(reason.substr(reason.size() - 10), " (already)") << reason;
        EXPECT_EQ(out, "unchanged") << text;
    }
}

TEST(NewDriverTextTest, OneLayoutAndTheFilesOneAfterAnother) {
    EXPECT_EQ(NewDriverText("mine", SpriteLayout(), 5, {{"a.bin", 768}, {"b.bin", 4096}}),
              "[General]\nDescription = mine\n\n[Layout]\nGfxDecodes = 1\nOrientation = 5\n"
              "\n[Decode1]\nwidth = 2\nheight = 2\ntotal = 32\nplanes = 2\nstart = 768\n"
              "charincrement = 16\nplaneoffsets = 0 1\nxoffsets = 0 2\nyoffsets = 0 8\n"
              "\n[GraphicsRoms]\nRom1 = 0 768 a.bin\nRom2 = 768 4096 b.bin\n");
}

class DriverLayoutFileTest : public test::TempDirTest {};

TEST_F(DriverLayoutFileTest, WritesTheFileOrLeavesItAsItWas) {
    test::WriteFile("g.ini", Driver());
    int number = 0;
    std::string error;
    ASSERT_TRUE(AppendLayoutToDriverFile("g.ini", SpriteLayout(), number, error)) << error;
    EXPECT_NE(test::ReadFile("g.ini").find("GfxDecodes = 2\n"), std::string::npos);
    EXPECT_FALSE(AppendLayoutToDriverFile("missing.ini", SpriteLayout(), number, error));
    EXPECT_EQ(error, "Cannot read missing.ini");
    test::WriteFile("bad.ini", "[Layout]\n");
    EXPECT_FALSE(AppendLayoutToDriverFile("bad.ini", SpriteLayout(), number, error));
    EXPECT_EQ(error, "bad.ini would not read back with the new layout: Can't load .ini driver! (already)");
    EXPECT_EQ(test::ReadFile("bad.ini"), "[Layout]\n");
}

// A section of the new layout's number left over from an earlier edit is
// not read (the count stops before it); it becomes the new layout's, its
// comments kept and its old keys gone.
TEST_F(DriverLayoutFileTest, ASectionOfTheNewNumberLeftOverBecomesTheNewLayouts) {
    test::WriteFile("stale.ini", Driver() + "\n[decode2]\n# old\nwidth = 8\nstray = 1\n");
    int number = 0;
    std::string error;
    ASSERT_TRUE(AppendLayoutToDriverFile("stale.ini", SpriteLayout(), number, error)) << error;
    EXPECT_EQ(number, 2);
    const std::string text = test::ReadFile("stale.ini");
    EXPECT_NE(text.find("[decode2]\n# old\nwidth = 2\nheight = 2\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("stray"), std::string::npos) << text;
}

// The driver reader refuses a file of more layouts than it can hold, so a
// driver at that count is left alone rather than made one that cannot open.
TEST_F(DriverLayoutFileTest, RefusesAFileThatHoldsTheMostLayoutsAlready) {
    const std::string text = Driver("\n", kMaxLayouts);
    test::WriteFile("full.ini", text);
    int number = 0;
    std::string error;
    EXPECT_FALSE(AppendLayoutToDriverFile("full.ini", SpriteLayout(), number, error));
    EXPECT_EQ(error, "full.ini would not read back with the new layout: a driver holds at most " +
                         std::to_string(kMaxLayouts) + " layouts");
    EXPECT_EQ(test::ReadFile("full.ini"), text);
    test::WriteFile("full.ini", Driver("\n", kMaxLayouts - 1));
    EXPECT_TRUE(AppendLayoutToDriverFile("full.ini", SpriteLayout(), number, error)) << error;
    EXPECT_EQ(number, kMaxLayouts);
}

ExplorerFields Fields() {
    ExplorerFields f;
    f.width = "2";
    f.height = "0x2";
    f.total = "32";
    f.planes = "2";
    f.start = "768";
    f.increment = "16";
    f.orientation = "0";
    f.planeoffsets = "0 1";
    f.xoffsets = "0, 2";
    f.yoffsets = " 0  8 ";
    return f;
}

TEST(ExplorerFieldsTest, ReadsNumbersAndListsAndNamesTheFirstWrongField) {
    ExplorerLayout e;
    std::string message;
    ASSERT_TRUE(ReadExplorerFields(Fields(), 1024, e, message)) << message;
    EXPECT_EQ(e.layout.height, 2);
    EXPECT_EQ(e.layout.xoffsets, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(e.layout.yoffsets, (std::vector<int32_t>{0, 8}));
    // The fields shown for a layout read back as the same layout.
    ExplorerLayout again;
    ASSERT_TRUE(ReadExplorerFields(ExplorerFieldsOf(e), 1024, again, message));
    EXPECT_EQ(again.layout.yoffsets, e.layout.yoffsets);

    const struct {
        std::string ExplorerFields::*field;
        const char* value;
        const char* message;
    } cases[] = {
        {&ExplorerFields::width, "65", "Width must be 1 to 64"},
        {&ExplorerFields::width, "", "Width must be 1 to 64"},
        {&ExplorerFields::height, "2x", "Height must be 1 to 64"},
        {&ExplorerFields::total, "0", "Total must be 1 or more"},
        {&ExplorerFields::planes, "8", "Planes must be 1 to 7"},
        {&ExplorerFields::start, "1024", "Start must lie in the image"},
        {&ExplorerFields::start, "-1", "Start must lie in the image"},
        {&ExplorerFields::increment, "0", "Increment must be 1 bit or more"},
        {&ExplorerFields::orientation, "7", "Orientation must be 0 to 6"},
        {&ExplorerFields::planeoffsets, "0", "Plane offsets: one number per plane"},
        {&ExplorerFields::xoffsets, "0 2 4", "X offsets: one number per column"},
        {&ExplorerFields::yoffsets, "0 -8", "Y offsets: one number per row"},
    };
    for (const auto& c : cases) {
        ExplorerFields f = Fields();
        f.*(c.field) = c.value;
        ExplorerLayout out;
        out.layout.width = 99;
        EXPECT_FALSE(ReadExplorerFields(f, 1024, out, message)) << c.value;
        EXPECT_EQ(message, c.message) << c.value;
        EXPECT_EQ(out.layout.width, 99);
    }
}

// The dialog over an image of 1-bit 8x8 sprites whose rows are the sprite's
// number: sprite n is 8 bytes of value n.
class ExplorerDialogTest : public test::ScreenTest {
protected:
    void SetUp() override {
        test::ScreenTest::SetUp();
        for (int n = 0; n < 64; ++n) GameDriver.GfxRomData.insert(GameDriver.GfxRomData.end(), 8, uint8_t(n));
        ExploreLayout(OneBitLayout(64));
        dialog_ = LayoutExplorerDialog();
    }
    std::string Field(int object) const { return static_cast<const char*>(dialog_[object].dp); }
    int Key(int scancode) { return object_message(&dialog_[explorer::kKeys], MSG_XCHAR, scancode << 8); }
    // The value of the pixel row y of the view's cell n (first pixel row 2).
    int CellPixel(int n, int x, int y) {
        const DIALOG& v = dialog_[explorer::kView];
        const int perRow = (v.w - 4) / 8;
        return getpixel(screen_.bmp(), v.x + 2 + (n % perRow) * 8 + x, v.y + 2 + (n / perRow) * 8 + y);
    }
    test::MemoryScreen screen_;
    DIALOG* dialog_ = nullptr;
};

TEST_F(ExplorerDialogTest, KeysStepTheStartAndTheViewFollows) {
    EXPECT_STREQ(ExplorerMessage(), "At 0x0: 8x8, 1 bits, 64 sprites");
    object_message(&dialog_[explorer::kView], MSG_DRAW, 0);
    // Sprite 1 is the byte 0x01 in every row: only its last column is set.
    EXPECT_EQ(CellPixel(1, 7, 0), kColorBase + 1);
    EXPECT_EQ(CellPixel(1, 6, 0), kColorBase);
    EXPECT_EQ(Key(KEY_PGDN), D_USED_CHAR);  // a sprite on
    EXPECT_EQ(Field(explorer::kStart), "8");
    EXPECT_EQ(CellPixel(0, 7, 0), kColorBase + 1);  // the view was redrawn at once
    Key(KEY_DOWN);
    EXPECT_EQ(Field(explorer::kStart), "9");
    Key(KEY_UP);
    Key(KEY_UP);
    EXPECT_EQ(Field(explorer::kStart), "7");
    Key(KEY_PGUP);
    EXPECT_EQ(Field(explorer::kStart), "0");  // not before the image
    for (int i = 0; i < 100; ++i) Key(KEY_PGDN);
    EXPECT_EQ(Field(explorer::kStart), "511");  // nor after it
    EXPECT_EQ(Key(KEY_A), D_O_K);
}

// A list longer than its field shows its first numbers when the dialog opens.
TEST_F(ExplorerDialogTest, FieldsOpenWithTheCursorAtTheFront) {
    for (int object : {explorer::kWidth, explorer::kStart, explorer::kPlaneOffs, explorer::kXOffs,
                       explorer::kYOffs}) {
        DIALOG& d = dialog_[object];
        d.d2 = 5;
        object_message(&d, MSG_START, 0);
        EXPECT_EQ(d.d2, 0) << Field(object);
    }
}

TEST_F(ExplorerDialogTest, EnterReadsTheNotationOrSaysWhyNot) {
    char* text = static_cast<char*>(dialog_[explorer::kNotation].dp);
    strcpy(text, "{ 8,8, RGN_FRAC(1,2), 1, {0}, {STEP8(0,1)}, {STEP8(0,8)}, 64 }");
    object_message(&dialog_[explorer::kNotation], MSG_CHAR, KEY_ENTER << 8 | 13);
    EXPECT_EQ(Field(explorer::kTotal), "32");
    EXPECT_STREQ(ExplorerMessage(), "At 0x0: 8x8, 1 bits, 32 sprites");
    strcpy(text, "{ 8,8, 32, 1, {0}, {STEP8(0,1)}, {STEP4(0,8)}, 64 }");
    object_message(&dialog_[explorer::kNotation], MSG_CHAR, KEY_ENTER << 8 | 13);
    EXPECT_STREQ(ExplorerMessage(), "Cannot read the y offsets");
    EXPECT_EQ(Field(explorer::kYOffs), "0 8 16 24 32 40 48 56");  // nothing changed
    // A field the user breaks says so at the next idle message.
    strcpy(static_cast<char*>(dialog_[explorer::kWidth].dp), "0");
    object_message(&dialog_[explorer::kKeys], MSG_IDLE, 0);
    EXPECT_STREQ(ExplorerMessage(), "Width must be 1 to 64");
}

// Ctrl+A selects the notation field's whole text; a typed key, a paste or a
// deletion then replaces it, a cursor key keeps it and ends the selection.
TEST_F(ExplorerDialogTest, CtrlASelectsTheTextAndWhatComesNextReplacesIt) {
    DIALOG& field = dialog_[explorer::kNotation];
    char* text = static_cast<char*>(field.dp);
    field.flags |= D_GOTFOCUS;
    const auto selectAll = [&] {
        strcpy(text, "{ 8,8, 64 }");
        field.d2 = 3;
        EXPECT_EQ(object_message(&field, MSG_CHAR, KEY_A << 8 | 1), D_USED_CHAR);
        EXPECT_TRUE(field.flags & kEditAllSelected);
        EXPECT_EQ(field.d2, 11);
    };
    // As the dialog manager offers a typed character: first as a key, then,
    // when no one used that, as a character.
    const auto type = [&](int scancode, int ch) {
        if (object_message(&field, MSG_CHAR, scancode << 8 | ch) != D_USED_CHAR) object_message(&field, MSG_UCHAR, ch);
    };
    selectAll();
    type(KEY_X, 'x');
    EXPECT_EQ(Field(explorer::kNotation), "x");
    EXPECT_FALSE(field.flags & kEditAllSelected);
    type(KEY_Y, 'y');
    EXPECT_EQ(Field(explorer::kNotation), "xy");  // no selection any more: typed after

    selectAll();
    SetClipboardSource([] { return std::string("{ 16,16 }"); });
    object_message(&field, MSG_CHAR, KEY_V << 8 | 22);
    SetClipboardSource(nullptr);
    EXPECT_EQ(Field(explorer::kNotation), "{ 16,16 }");

    selectAll();
    object_message(&field, MSG_CHAR, KEY_BACKSPACE << 8 | 8);
    EXPECT_EQ(Field(explorer::kNotation), "");

    selectAll();
    object_message(&field, MSG_CHAR, KEY_LEFT << 8);
    EXPECT_EQ(Field(explorer::kNotation), "{ 8,8, 64 }");
    EXPECT_FALSE(field.flags & kEditAllSelected);
    // The selection shows on the selection colour while it lasts.
    selectAll();
    object_message(&field, MSG_DRAW, 0);
    EXPECT_EQ(getpixel(screen_.bmp(), field.x + 3, field.y + 2), kKitSelect);
}

// A layout whose last sprites read past the image says how many lie outside.
TEST_F(ExplorerDialogTest, SpritesOutsideTheImageAreCounted) {
    Key(KEY_PGDN);  // 64 sprites from byte 8 of 512: the last reads bytes 512 to 519
    EXPECT_EQ(Field(explorer::kStart), "8");
    EXPECT_STREQ(ExplorerMessage(), "At 0x8: 64 sprites, 1 outside the image");
    Key(KEY_PGUP);
    EXPECT_STREQ(ExplorerMessage(), "At 0x0: 8x8, 1 bits, 64 sprites");
}

TEST(LayoutReach, SpritesOutsideFromATable) {
    struct Case {
        const char* what;
        int32_t start, increment, total;
        std::vector<int32_t> xoffsets;
        int64_t imageBytes, outside;
    };
    const std::vector<int32_t> columns{0, 1, 2, 3, 4, 5, 6, 7};
    const Case cases[] = {
        {"all inside", 0, 64, 64, columns, 512, 0},
        {"the last one past the end", 8, 64, 64, columns, 512, 1},
        {"every one past the end", 600, 64, 4, columns, 512, 4},
        {"exactly to the end", 0, 64, 64, columns, 512, 0},
        {"a column offset reaching one sprite further", 0, 64, 64, {0, 1, 2, 3, 4, 5, 6, 64}, 512, 1},
        {"a falling increment from the top", 504, -64, 64, columns, 512, 0},
        {"a falling increment past the start", 496, -64, 64, columns, 512, 1},
        {"a falling increment further past it", 480, -64, 64, columns, 512, 3},
        {"no increment, inside", 0, 0, 10, columns, 8, 0},
        {"no increment, outside", 8, 0, 10, columns, 8, 10},
        {"no sprites", 600, 64, 0, columns, 512, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DriverLayout l = OneBitLayout(c.total).layout;
        l.start = c.start;
        l.charincrement = c.increment;
        l.xoffsets = c.xoffsets;
        EXPECT_EQ(SpritesOutsideImage(l, c.imageBytes), c.outside);
    }
}

// Source of several lines, as it stands in the emulator's files, pasted
// into the notation field and read with Enter.
TEST_F(ExplorerDialogTest, APasteOfSeveralLinesWithLineCommentsReadsAsOne) {
    DIALOG& field = dialog_[explorer::kNotation];
    static_cast<char*>(field.dp)[0] = 0;
    field.d2 = 0;
    SetClipboardSource([] {
        return std::string(
        "static const gfx_layout charlayout =\r\n"
        "{\r\n"
        "\t8,8,            // 8*8 characters\r\n"
        "\tRGN_FRAC(1,2),  // half the image\r\n"
        "\t1,              /* 1 bit per pixel */\r\n"
        "\t{ 0 },\r\n"
        "\t{ STEP8(0,1) },\r\n"
        "\t{ STEP8(0,8) },\r\n"
        "\t8*8             // every char takes 8 bytes\r\n"
        "};\r\n");
    });
    EXPECT_EQ(object_message(&field, MSG_CHAR, KEY_V << 8 | 22), D_USED_CHAR);  // Ctrl+V
    SetClipboardSource(nullptr);
    object_message(&field, MSG_CHAR, KEY_ENTER << 8 | 13);
    EXPECT_STREQ(ExplorerMessage(), "At 0x0: 8x8, 1 bits, 32 sprites");
    EXPECT_STREQ(static_cast<const char*>(dialog_[explorer::kTotal].dp), "32");
}

// A total is checked against what a bank may hold and what the image holds
// before anything is computed from it, at the limit and one past it.
TEST(ExplorerFieldsTest, TotalsAtAndPastTheLimits) {
    ExplorerFields big = Fields();
    big.width = big.height = "64";
    big.increment = "1";
    big.start = "0";
    big.xoffsets = big.yoffsets = "";
    for (int i = 0; i < 64; ++i) {
        big.xoffsets += std::to_string(i) + " ";
        big.yoffsets += std::to_string(64 * i) + " ";
    }
    const struct {
        ExplorerFields fields;
        const char* total;
        int64_t image;
        const char* message;  // "" when it reads
    } cases[] = {
        {big, "32768", 1 << 20, ""},
        {big, "32769", 1 << 20, "Total must be 1 to 32768: a bank holds 128 Mpixels"},
        {big, "2147483647", 1 << 20, "Total must be 1 to 32768: a bank holds 128 Mpixels"},
        {Fields(), "512", 1024, ""},
        {Fields(), "513", 1024, "Total must be 1 to 512: the image holds that many"},
    };
    for (const auto& c : cases) {
        ExplorerFields f = c.fields;
        f.total = c.total;
        ExplorerLayout out;
        std::string message;
        EXPECT_EQ(ReadExplorerFields(f, c.image, out, message), !*c.message) << c.total;
        EXPECT_EQ(message, c.message) << c.total;
    }
    // The model refuses the same totals, so no bank bitmap size can overflow.
    DriverLayout l = SpriteLayout();
    l.total = 0x7fffffff;
    GameDriverRecord game;
    std::string reason;
    EXPECT_FALSE(AddLayoutToGame(game, l, reason));
    EXPECT_EQ(reason, "Total must be 1 to 33554432: a bank holds 128 Mpixels");
    EXPECT_TRUE(game.GfxBanks.empty());
    l.total = 33554432;
    ASSERT_TRUE(AddLayoutToGame(game, l, reason)) << reason;
    EXPECT_TRUE(BankBitmapFits(game.GfxBanks[0]));
    EXPECT_EQ(game.GfxBanks[0].hovered, 33554432 + kNoSpriteOffset);
}

// Alt+S on a game: the layout goes into the driver file and into the game as
// a new bank, which becomes current; a driver file that cannot be written
// leaves the game as it was.
class ExplorerSaveTest : public test::ScreenTest {
protected:
    void SetUp() override {
        test::ScreenTest::SetUp();
        test::MakeFakeGame({{8, 8, 16, 2}});
        GameDriver.DriverPath = "fake.ini";
        test::WriteFile("fake.ini", "# fake\n" + test::FakeDriverText());
        ExploreLayout(OneBitLayout(4));
        dialog_ = LayoutExplorerDialog();
    }
    int AltS() { return object_message(&dialog_[explorer::kKeys], MSG_XCHAR, KEY_S << 8); }
    test::MemoryScreen screen_;
    DIALOG* dialog_ = nullptr;
};

TEST_F(ExplorerSaveTest, AltSAddsTheBankToTheFileAndTheGame) {
    EXPECT_EQ(AltS(), D_CLOSE);
    EXPECT_TRUE(test::Prompts().Errors().empty());
    EXPECT_EQ(GameDriver.GfxDecodes, 2);
    EXPECT_EQ(EditorState.CurrentBank, 1);
    EXPECT_EQ(EditorState.ViewBank, &GameDriver.GfxBanks[1]);
    EXPECT_EQ(GameDriver.GfxBanks[1].total, 4);
    EXPECT_EQ(GameDriver.GfxBanksExtra[1].charincrement, 64);
    EXPECT_EQ(GameDriver.PaletteCounts[1], 2);  // the group existed already
    const std::string text = test::ReadFile("fake.ini");
    EXPECT_NE(text.find("# fake\n[General]\nDescription = Fake Test Game\n[Layout]\nGfxDecodes = 2\n"),
              std::string::npos);
    EXPECT_NE(text.find("[Decode2]\nwidth = 8\n"), std::string::npos);
}

TEST_F(ExplorerSaveTest, AltSRefusesALayoutWithSpritesOutsideTheImage) {
    // 16 sprites of 16 bytes: 256 bytes. Four 8-byte sprites from byte 240
    // reach 272: the last two lie outside.
    strcpy(static_cast<char*>(dialog_[explorer::kStart].dp), "240");
    object_message(&dialog_[explorer::kKeys], MSG_IDLE, 0);
    EXPECT_STREQ(ExplorerMessage(), "At 0xF0: 4 sprites, 2 outside the image");
    EXPECT_EQ(AltS(), D_REDRAW);
    ASSERT_EQ(test::Prompts().asked.size(), 1u);
    EXPECT_EQ(test::Prompts().asked[0].line1, "The layout cannot be saved:");
    EXPECT_EQ(test::Prompts().asked[0].line2, "2 of its sprites lie outside the image,");
    EXPECT_EQ(test::Prompts().asked[0].line3, "so their edits could not be saved.");
    EXPECT_EQ(GameDriver.GfxDecodes, 1);
    EXPECT_EQ(test::ReadFile("fake.ini"), "# fake\n" + test::FakeDriverText());
}

TEST_F(ExplorerSaveTest, ADriverFileThatCannotBeUpdatedChangesNothing) {
    GameDriver.DriverPath = "gone/fake.ini";
    EXPECT_EQ(AltS(), D_REDRAW);
    ASSERT_EQ(test::Prompts().Errors().size(), 1u);
    EXPECT_EQ(test::Prompts().Errors()[0], "Cannot read gone/fake.ini");
    test::Prompts().Reset();
    GameDriver.DriverPath = "fake.ini";
    test::WriteFile("fake.ini", "[Layout]\n");
    EXPECT_EQ(AltS(), D_REDRAW);
    ASSERT_EQ(test::Prompts().Errors().size(), 1u);
    EXPECT_EQ(test::Prompts().Errors()[0],
              "fake.ini would not read back with the new layout: Can't load .ini driver! (already)");
    EXPECT_EQ(GameDriver.GfxDecodes, 1);
    EXPECT_EQ(GameDriver.GfxBanks.size(), 1u);
    EXPECT_EQ(EditorState.CurrentBank, 0);
    EXPECT_EQ(test::ReadFile("fake.ini"), "[Layout]\n");
}

}  // namespace

namespace {

// A raw ROM file becomes a token of its driver entry, where a blank or a
// leading '#' would split or end it, and the driver reader takes a name
// with ':' or a backslash for a path, so such a name is refused when chosen.
class ExplorerRawFilesTest : public test::ScreenTest {};

TEST_F(ExplorerRawFilesTest, ANameTheDriverEntryCannotHoldIsRefused) {
    ASSERT_FALSE(GameDriver.GameLoaded);
    for (const char* name : {"my rom.bin", "#1.bin", "a:b.bin", "a\\b.bin"}) {
        test::Prompts().Reset();
        test::WriteFile(name, "0123456789abcdef");
        test::Prompts().fileAnswers = {name, ""};
        EXPECT_EQ(LayoutExplorerCommand(), D_REDRAW);
        ASSERT_EQ(test::Prompts().Errors().size(), 1u) << name;
        EXPECT_EQ(test::Prompts().Errors()[0], "A ROM name cannot hold blanks, : or \\, nor begin with #") << name;
        EXPECT_EQ(test::Prompts().asked.size(), 3u) << name;  // the selector came back
    }
}

}  // namespace

namespace {

class NewGameTest : public test::TempDirTest {};

// A new game's ROM files go into a directory of its own, private to the
// user, and its driver reads back as the game; a layout outside the files
// writes nothing at all.
TEST_F(NewGameTest, WritesTheFilesAndADriverThatReadsBackOrNothing) {
    test::WriteFile("a.bin", std::string(512, '\x0f'));
    test::WriteFile("b.bin", std::string(512, '\xf0'));
    RawRomSet raw;
    std::string error;
    ASSERT_TRUE(AddRawRomFile(raw, "a.bin", error)) << error;
    ASSERT_TRUE(AddRawRomFile(raw, "b.bin", error)) << error;
    EXPECT_FALSE(AddRawRomFile(raw, "a.bin", error));
    EXPECT_EQ(error, "a.bin is chosen already");
    ASSERT_EQ(raw.image.size(), 1024u);

    ExplorerLayout outside;
    outside.layout = SpriteLayout();
    outside.layout.start = 1024;  // past both files
    std::string driver;
    EXPECT_FALSE(WriteNewGame("mine", outside, raw, "roms", driver));
    ASSERT_EQ(test::Prompts().Errors().size(), 1u);
    EXPECT_EQ(test::Prompts().Errors()[0], "mine.ini would not read back as the new game: INI file corrupt");
    EXPECT_FALSE(std::filesystem::exists("drivers"));
    EXPECT_FALSE(std::filesystem::exists("roms"));

    ExplorerLayout inside;
    inside.layout = SpriteLayout();
    inside.orientation = 5;
    ASSERT_TRUE(WriteNewGame("mine", inside, raw, "roms/;other", driver));
    EXPECT_EQ(driver, "drivers/mine.ini");
    EXPECT_EQ(test::ReadFile("roms/mine/b.bin"), std::string(512, '\xf0'));
    EXPECT_EQ(std::filesystem::status("roms/mine").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    GameDriverRecord game;
    ASSERT_TRUE(LoadGame("drivers/mine.ini", "roms", game));
    EXPECT_EQ(game.GfxRoms[1].offset, 512);
    EXPECT_EQ(game.GfxBanks[0].total, 32);
    EXPECT_EQ(game.Orientation, 5);
    ReleaseModel(game);
}

}  // namespace
