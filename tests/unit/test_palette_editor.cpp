/*
 * Drives the palette editor and the picture grab without a user and checks the results in memory,
 * on the screen and in the configuration files. Small BMP, PCX and PNG files are built byte by
 * byte as input for the grab. A runner installed in place of the dialog loop records how the
 * dialog looks at its start, then calls an optional action that sends messages to its objects. The
 * dialog, the recorded snapshot and the action outlive a test, so the fixture moves the dialog
 * back and a test that opens the editor sets the action first.
 */
#include <allegro.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main_screen_fixture.h"
#include "model/editor_state.h"
#include "editor/palette_editor.h"
#include "widgets/drawing.h"
#include "drivers/palette_save.h"
#include "palette/palette_view.h"
#include "test_support.h"

namespace {

using test::ScriptedMouse;

// Writes the low byte first, as BMP and PCX store numbers: 0x1234 becomes 34 12. Bits above the
// lowest 16 are dropped.
void Put16(std::vector<uint8_t>& v, int x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
// Lets Put16 write the low half first, so the whole value is little-endian: 0x11223344 gives 44 33
// 22 11.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    Put16(v, static_cast<int>(x & 0xffff));
    Put16(v, static_cast<int>(x >> 16));
}
// PNG stores its lengths, sizes and checksums with the highest byte first.
void Put32BigEndian(std::vector<uint8_t>& v, uint32_t x) {
    for (int shift = 24; shift >= 0; shift -= 8) v.push_back(static_cast<uint8_t>(x >> shift));
}

// Pictures of 2 x 1 pixels whose colour tables hold the given 8-bit colours.
std::vector<uint8_t> BmpWithTable(const std::vector<RGB>& table) {
    std::vector<uint8_t> v = {'B', 'M'};
    // The pixels start after 14 bytes of file header, 40 of info header and four per table entry:
    // two colours give 54 + 8 = 62. The file size adds one row, which BMP pads to a multiple of
    // four bytes, hence 66.
    const uint32_t offset = 54 + 4 * static_cast<uint32_t>(table.size());
    Put32(v, offset + 4);
    Put32(v, 0);
    Put32(v, offset);
    Put32(v, 40);
    Put32(v, 2);
    Put32(v, 1);
    Put16(v, 1);
    Put16(v, 8);
    Put32(v, 0);
    Put32(v, 4);
    Put32(v, 2835);
    Put32(v, 2835);
    // The number of table entries has to be stated, because zero stands for the full 256 in an
    // 8-bit picture.
    Put32(v, static_cast<uint32_t>(table.size()));
    Put32(v, 0);
    // A BMP table stores blue first and ends each entry with a filler byte.
    for (const RGB& c : table) v.insert(v.end(), {c.b, c.g, c.r, 0});
    v.insert(v.end(), {0, 1, 0, 0});
    return v;
}

// An 8-bit PCX without the 256-colour table at its end: only the 16
// colours of its header.
std::vector<uint8_t> PcxWithHeaderTable(const std::vector<RGB>& table) {
    std::vector<uint8_t> v = {10, 5, 1, 8};
    // The corners of the picture are inclusive, so (0, 0) to (1, 0) is two pixels wide and one
    // high. The two 72s are the resolution.
    for (int x : {0, 0, 1, 0, 72, 72}) Put16(v, x);
    // The header has a fixed room of 16 colours, so a shorter table is filled up with black, and
    // those black entries count as part of the picture's table.
    for (int i = 0; i < 16; ++i) {
        const RGB c = i < static_cast<int>(table.size()) ? table[static_cast<size_t>(i)] : RGB{0, 0, 0, 0};
        v.insert(v.end(), {c.r, c.g, c.b});
    }
    v.push_back(0);
    v.push_back(1);
    Put16(v, 2);
    Put16(v, 1);
    // Pixel data starts at byte 128 whatever the header fields use, so the rest is zeroed.
    v.resize(128, 0);
    // Bytes below 0xC0 stand for themselves in the run-length coding, so these are the two pixels
    // 0 and 1.
    v.insert(v.end(), {0, 1});
    return v;
}

// Writes length, type, data and checksum. The checksum covers the type and the data but not the
// length, which is why those two are first gathered in one buffer. Empty data is fine and gives a
// chunk of twelve bytes, as for IEND.
void PngChunk(std::vector<uint8_t>& v, const char* type, const std::vector<uint8_t>& data) {
    Put32BigEndian(v, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    v.insert(v.end(), body.begin(), body.end());
    Put32BigEndian(v, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

std::vector<uint8_t> PngWithTable(const std::vector<RGB>& table) {
    std::vector<uint8_t> v = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    Put32BigEndian(header, 2);
    Put32BigEndian(header, 1);
    // Eight bits per pixel and colour type 3, a palette picture; the zeros choose the standard
    // compression and filtering and no interlacing.
    header.insert(header.end(), {8, 3, 0, 0, 0});
    PngChunk(v, "IHDR", header);
    std::vector<uint8_t> plte;
    for (const RGB& c : table) plte.insert(plte.end(), {c.r, c.g, c.b});
    PngChunk(v, "PLTE", plte);
    // A PNG row begins with its filter type, here 0 for none, followed by the pixels 0 and 1.
    const uint8_t row[3] = {0, 0, 1};
    // The buffer gets the largest size the packed row could need. compress then sets size to the
    // bytes it used, and the resize cuts off the tail so that it doesn't end up in the chunk.
    uLongf size = compressBound(sizeof row);
    std::vector<uint8_t> packed(size);
    compress(packed.data(), &size, row, sizeof row);
    packed.resize(size);
    PngChunk(v, "IDAT", packed);
    PngChunk(v, "IEND", {});
    return v;
}

// Leaves out the fourth field of RGB, which holds no colour level.
bool Same(const RGB& a, const RGB& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// A value as the configuration reader gives it back: without trailing blanks.
std::string AsReadBack(std::string value) {
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
}

class PaletteEditorTest : public test::ScreenTest {
protected:
    void SetUp() override {
        test::ScreenTest::SetUp();
        test::WriteFile("duzuva.ini", "[System]\nH_Res = 320\n");
        set_config_file("duzuva.ini");
        // Each test starts with the editor as it is before its first opening.
        DIALOG* d = PaletteEditorDialog();
        // Moves the whole dialog so that its frame is at (0, 0), keeping the objects' places
        // relative to each other. The frame's position is copied first, since the loop changes the
        // frame too. The list ends at the object without a procedure.
        const int x = d[kEditorFrame].x, y = d[kEditorFrame].y;
        for (DIALOG* o = d; o->proc; ++o) {
            o->x -= x;
            o->y -= y;
        }
    }
    void TearDown() override {
        SetPaletteEditorRunner(nullptr);
        set_config_file("unused.ini");
        test::ScreenTest::TearDown();
    }
    DIALOG* Editor() { return PaletteEditorDialog(); }
    // A game whose 4-colour palettes are stored in drivers/test.ini.
    void MakeGame(const std::vector<test::FakeBank>& banks = {{8, 8, 10, 2}}) {
        // The fake game may bring palettes for plane counts that no bank has. A group's index is
        // its plane count, so group 2 holds the 4-colour palettes.
        test::MakeFakeGame(banks);
        // Only the groups of the banks' plane counts, as a loaded game has.
        for (int p = 0; p < kPaletteGroups; ++p) {
            bool used = false;
            for (const test::FakeBank& b : banks) used = used || b.planes == p;
            if (used) continue;
            GameDriver.Palettes[p].clear();
            GameDriver.PaletteCounts[p] = 0;
        }
        GameDriver.DriverPath = "drivers/test.ini";
        test::WriteFile("drivers/test.ini", test::FakeDriverText());
    }
};

// What the runner saw when the dialog started, and what it does.
struct Seen {
    // RecordingRunner fills this by position, so the order of the fields must match its list.
    int selected, red, green, blue, x, y, fg, bg, redFg, greenFg, blueFg, focus;
};
Seen g_seen;
void (*g_actions)(DIALOG*) = nullptr;

// Takes the snapshot before the action runs, so it shows the dialog as opened, and an action may
// overwrite fields with its own findings. It returns -1 whether the session is accepted or
// cancelled; only the message to the Accept button tells the editor to keep the changes.
int RecordingRunner(DIALOG* d, int focus) {
    g_seen = {SelectedColor, d[kEditorRed].d2, d[kEditorGreen].d2, d[kEditorBlue].d2,
              d[kEditorFrame].x, d[kEditorFrame].y, d[kEditorTitle].fg, d[kEditorTitle].bg,
              d[kEditorRed].fg, d[kEditorGreen].fg, d[kEditorBlue].fg, focus};
    if (g_actions) g_actions(d);
    return -1;
}

TEST_F(PaletteEditorTest, OpensOnEntryZeroAtTheTopRightCornerOnce) {
    MakeGame();
    ShowPalette(1);
    test::MemoryScreen mem(320, 240);
    g_actions = nullptr;
    SetPaletteEditorRunner(RecordingRunner);
    EXPECT_EQ(EditPalette(), D_REDRAW);
    // Palette 1 is the second 4-colour palette, so its entry 0 is at index 1 * 4 + 0. On the
    // screen entry 0 of the shown palette is colour 17.
    const RGB& first = GameDriver.Palettes[2][4];
    EXPECT_EQ(g_seen.selected, 17);
    EXPECT_EQ(SelectedColorText(), " Color 0 ");
    EXPECT_EQ(g_seen.red, first.r);
    EXPECT_EQ(g_seen.green, first.g);
    EXPECT_EQ(g_seen.blue, first.b);
    EXPECT_EQ(g_seen.x, 320 - 200 - 2);
    EXPECT_EQ(g_seen.y, 2);
    EXPECT_EQ(Editor()[kEditorAccept].x, 118 + 15);
    EXPECT_EQ(Editor()[kEditorAccept].y, 2 + 140);
    EXPECT_EQ(g_seen.fg, 1);
    EXPECT_EQ(g_seen.bg, 3);
    EXPECT_EQ(g_seen.redFg, 14);
    EXPECT_EQ(g_seen.greenFg, 15);
    EXPECT_EQ(g_seen.blueFg, 16);
    EXPECT_EQ(g_seen.focus, -1);
    // A later opening, even on a wider screen, leaves the dialog where it is.
    test::MemoryScreen wide(640, 480);
    EditPalette();
    // Placing it again would have given 640 - 200 - 2 = 438.
    EXPECT_EQ(g_seen.x, 118);
    EXPECT_EQ(Editor()[kEditorSwatches].x, 118 + 25);
}

TEST_F(PaletteEditorTest, WithoutAGameTheEditorDoesNotOpen) {
    // A marker the runner would overwrite, so finding it unchanged proves that the runner was not
    // called.
    g_seen.selected = -5;
    SetPaletteEditorRunner(RecordingRunner);
    EXPECT_EQ(EditPalette(), D_O_K);
    EXPECT_EQ(g_seen.selected, -5);
}

// Slider keys as the dialog manager would send them to a vertical slider.
void RaiseRedTwiceAndGreenOnce(DIALOG* d) {
    // Allegro passes the scan code in the high byte and the character in the low one, so this is a
    // bare arrow key. Red and green move by different amounts so that mixed-up sliders would show.
    object_message(&d[kEditorRed], MSG_CHAR, KEY_UP << 8);
    object_message(&d[kEditorRed], MSG_CHAR, KEY_UP << 8);
    object_message(&d[kEditorGreen], MSG_CHAR, KEY_UP << 8);
}

TEST_F(PaletteEditorTest, SlidersChangeTheShownColourLive) {
    MakeGame();
    test::MemoryScreen mem;
    const RGB before = PaletteView.colors[17];
    g_actions = [](DIALOG* d) {
        // Reads the colour while the dialog is still open, because this session ends without
        // Accept and its changes are dropped afterwards.
        RaiseRedTwiceAndGreenOnce(d);
        RGB now;
        get_color(17, &now);
        g_seen.red = now.r;
        g_seen.green = now.g;
    };
    SetPaletteEditorRunner(RecordingRunner);
    EditPalette();
    EXPECT_EQ(g_seen.red, before.r + 2);
    EXPECT_EQ(g_seen.green, before.g + 1);
}

TEST_F(PaletteEditorTest, CancelAndEscapeDropEveryChange) {
    for (bool viaButton : {true, false}) {
        SCOPED_TRACE(viaButton ? "Cancel" : "Escape");
        MakeGame();
        test::WriteFile("pic.bmp", "not a picture");
        const std::vector<PaletteColor> stored = GameDriver.Palettes[2];
        const std::string file = test::ReadFile("drivers/test.ini");
        test::MemoryScreen mem;
        // The Cancel case presses the button; the Escape case just lets the runner return after
        // the changes, with no button pressed.
        g_actions = viaButton ? [](DIALOG* d) {
            RaiseRedTwiceAndGreenOnce(d);
            EXPECT_EQ(object_message(&d[kEditorCancel], MSG_KEY, 0), D_CLOSE);
        }
                              : RaiseRedTwiceAndGreenOnce;
        SetPaletteEditorRunner(RecordingRunner);
        EXPECT_EQ(EditPalette(), D_REDRAW);
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(Same(PaletteView.colors[17 + k], stored[static_cast<size_t>(k)]));
        EXPECT_EQ(GameDriver.Palettes[2].size(), stored.size());
        EXPECT_TRUE(Same(GameDriver.Palettes[2][0], stored[0]));
        EXPECT_EQ(test::ReadFile("drivers/test.ini"), file);
        EXPECT_TRUE(test::Prompts().asked.empty());
    }
}

TEST_F(PaletteEditorTest, AcceptStoresThePaletteShownAndSavesIt) {
    MakeGame();
    ShowPalette(1);
    test::MemoryScreen mem;
    g_actions = [](DIALOG* d) {
        // Pick entry 2 (the third row of the swatches), then change it.
        ScriptedMouse mouse;
        const DIALOG& s = d[kEditorSwatches];
        // Rows are 20 pixels high below a border of 2, so 40 pixels further down lies in row 2.
        mouse.At(s.x + 30, s.y + 2 + 40, 0);
        EXPECT_EQ(object_message(&d[kEditorSwatches], MSG_CLICK, 0), D_REDRAW);
        RaiseRedTwiceAndGreenOnce(d);
        EXPECT_EQ(object_message(&d[kEditorAccept], MSG_KEY, 0), D_CLOSE);
    };
    SetPaletteEditorRunner(RecordingRunner);
    // A copy, not a reference, since accepting changes the stored palette.
    const RGB entry2 = GameDriver.Palettes[2][4 + 2];
    EXPECT_EQ(EditPalette(), D_REDRAW);
    EXPECT_EQ(SelectedColor, 19);
    const RGB& now = GameDriver.Palettes[2][4 + 2];
    EXPECT_EQ(now.r, entry2.r + 2);
    EXPECT_EQ(now.g, entry2.g + 1);
    EXPECT_EQ(now.b, entry2.b);
    EXPECT_TRUE(Same(PaletteView.colors[19], now));
    // The count stays at 3: accepting replaces the shown palette and adds none.
    EXPECT_EQ(GameDriver.PaletteCounts[2], 3);
    // The driver file is read in a configuration state of its own, so the preferences are current
    // again after the pop. The text is copied into a string before that, because the pop frees
    // what the reader returned.
    push_config_state();
    set_config_file("drivers/test.ini");
    const std::string saved = get_config_string("Palette", "Palette2", "");
    pop_config_state();
    EXPECT_EQ(saved, AsReadBack(PaletteValueText(&GameDriver.Palettes[2][4], 4)));
    EXPECT_TRUE(test::Prompts().asked.empty());
}

TEST_F(PaletteEditorTest, ASwatchClickSelectsTheColourAndLoadsTheSliders) {
    MakeGame({{8, 8, 10, 4}});
    test::MemoryScreen mem;
    g_actions = nullptr;
    SetPaletteEditorRunner(RecordingRunner);
    EditPalette();  // placed where the user sees it
    // The dialog's objects stay usable after EditPalette has returned, so the click can be sent
    // without a runner.
    DIALOG* d = Editor();
    ScriptedMouse mouse;
    // Column 2, row 1 of sixteen colours: entry 9.
    mouse.At(d[kEditorSwatches].x + 2 + 35, d[kEditorSwatches].y + 2 + 20, 0);
    EXPECT_EQ(object_message(&d[kEditorSwatches], MSG_CLICK, 0), D_REDRAW);
    EXPECT_EQ(SelectedColor, 17 + 9);
    EXPECT_EQ(SelectedColorText(), " Color 9 ");
    EXPECT_EQ(d[kEditorRed].d2, PaletteView.colors[26].r);
    EXPECT_EQ(d[kEditorGreen].d2, PaletteView.colors[26].g);
    EXPECT_EQ(d[kEditorBlue].d2, PaletteView.colors[26].b);
}

TEST_F(PaletteEditorTest, TheValueDisplayShowsTheEntryAndTheSliderValues) {
    MakeGame({{8, 8, 10, 4}});
    test::MemoryScreen mem;
    g_actions = nullptr;
    SetPaletteEditorRunner(RecordingRunner);
    EditPalette();
    DIALOG* d = Editor();
    // Sets the selection and the sliders directly, to values apart from the palette's, so the
    // display has to take its numbers from them.
    SelectedColor = 17 + 12;
    d[kEditorRed].d2 = 5;
    d[kEditorGreen].d2 = 63;
    d[kEditorBlue].d2 = 0;
    clear_to_color(mem.bmp(), 0);
    object_message(&d[kEditorValues], MSG_DRAW, 0);
    const int x = d[kEditorFrame].x, y = d[kEditorFrame].y;
    BITMAP* expected = create_bitmap_ex(8, 320, 240);
    clear_to_color(expected, 0);
    // Both corners are inclusive, which makes the strip 180 by 14 pixels, as high as the boxes
    // drawn over it.
    rectfill(expected, x + 10, y + 94, x + 189, y + 107, 3);
    textout_centre_ex(expected, font, " Color 12 ", x + 58, y + 97, 1, 3);
    textout_centre_ex(expected, font, " 5 ", x + 118, y + 97, 1, 3);
    textout_centre_ex(expected, font, " 63 ", x + 143, y + 97, 1, 3);
    textout_centre_ex(expected, font, " 0 ", x + 168, y + 97, 1, 3);
    DrawBevelBox(expected, x + 23, y + 94, 68, 14, false);
    for (int bx : {106, 131, 156}) DrawBevelBox(expected, x + bx, y + 94, 22, 14, false);
    // Compares the full 200 by 170 pixels of the dialog, so drawing outside the strip fails as
    // well.
    EXPECT_TRUE(test::SameRegion(mem.bmp(), expected, x, y, 200, 170));
    destroy_bitmap(expected);
    // Sunken boxes: dark edge top and left, light edge bottom and right.
    for (int bx : {23, 106, 131, 156}) {
        EXPECT_EQ(getpixel(mem.bmp(), x + bx, y + 100), 5) << bx;
        EXPECT_EQ(getpixel(mem.bmp(), x + bx + 5, y + 94), 5) << bx;
        EXPECT_EQ(getpixel(mem.bmp(), x + bx + 5, y + 107), 4) << bx;
    }
    // The right edge is the last column of each box: 23 + 67 for the one 68 wide, 156 + 21 for one
    // 22 wide.
    EXPECT_EQ(getpixel(mem.bmp(), x + 23 + 67, y + 100), 4);
    EXPECT_EQ(getpixel(mem.bmp(), x + 156 + 21, y + 100), 4);
}

struct GrabCase {
    const char* file;
    std::vector<uint8_t> (*make)(const std::vector<RGB>&);
    int planes;
    int tableSize;  // entries of the picture's colour table the loader sets
};

class PictureGrab : public PaletteEditorTest, public ::testing::WithParamInterface<GrabCase> {};

// Picture levels run to 255 and the view's to 63, so each is divided by four: 200, 100, 40 becomes
// 50, 25, 10. With the BMP, entries 0 and 1 come from the table, 2 is black and 3 is 66. With the
// PCX, entries 2 to 15 are the header's black, and the pattern starts at 16.
TEST_P(PictureGrab, ColoursTheTableLacksFollowTheFillPattern) {
    const GrabCase g = GetParam();
    MakeGame({{8, 8, 10, g.planes}});
    const std::vector<RGB> table = {{200, 100, 40, 0}, {4, 8, 252, 0}};
    test::WriteBytes(std::string("pictures/") + g.file, g.make(table));
    test::Prompts().fileAnswers.push_back(std::string("pictures/") + g.file);
    const std::vector<PaletteColor> stored = GameDriver.Palettes[g.planes];
    EXPECT_EQ(GrabPaletteFromPicture(), D_REDRAW);

    ASSERT_EQ(test::Prompts().asked.size(), 1u);
    EXPECT_TRUE(test::Prompts().asked[0].isFileSelect);
    EXPECT_EQ(test::Prompts().asked[0].line1, "Choose an image...");
    EXPECT_EQ(test::Prompts().asked[0].line2, "./");
    EXPECT_EQ(test::Prompts().asked[0].line3, "BMP;LBM;PCX;TGA;PNG");
    const int count = 1 << g.planes;
    for (int k = 0; k < count; ++k) {
        SCOPED_TRACE(k);
        RGB want{0, 0, 0, 0};
        if (k < 2)
            want = RGB{static_cast<unsigned char>(table[static_cast<size_t>(k)].r / 4),
                       static_cast<unsigned char>(table[static_cast<size_t>(k)].g / 4),
                       static_cast<unsigned char>(table[static_cast<size_t>(k)].b / 4), 0};
        else if (k >= g.tableSize && k % 2 == 1)
            want = RGB{66, 66, 66, 0};
        EXPECT_TRUE(Same(PaletteView.colors[17 + k], want))
            << int(PaletteView.colors[17 + k].r) << " " << int(PaletteView.colors[17 + k].g) << " "
            << int(PaletteView.colors[17 + k].b);
    }
    // Only the view took the colours.
    EXPECT_TRUE(Same(GameDriver.Palettes[g.planes][0], stored[0]));
    EXPECT_STREQ(get_config_string("System", "Pal_Grab_Path", ""), "pictures");
}

// The PCX needs a bank of 5 planes: its header supplies 16 colours, so only a palette with more
// than 16 shows the pattern.
INSTANTIATE_TEST_SUITE_P(Formats, PictureGrab,
                         ::testing::Values(GrabCase{"two.bmp", BmpWithTable, 2, 2},
                                           GrabCase{"two.png", PngWithTable, 2, 2},
                                           GrabCase{"header.pcx", PcxWithHeaderTable, 5, 16}));

TEST_F(PaletteEditorTest, AGrabStartsInTheRememberedDirectoryAndSurvivesABadFile) {
    MakeGame();
    set_config_string("System", "Pal_Grab_Path", "pictures\\old");
    test::WriteFile("pictures/old/broken.bmp", "BM but nothing more");
    const RGB before = PaletteView.colors[18];
    test::Prompts().fileAnswers.push_back("pictures/old/broken.bmp");
    EXPECT_EQ(GrabPaletteFromPicture(), D_REDRAW);
    ASSERT_EQ(test::Prompts().asked.size(), 2u);
    // The remembered path comes back with forward slashes and a closing slash. The directory is
    // remembered even though the picture in it fails to load.
    EXPECT_EQ(test::Prompts().asked[0].line2, "pictures/old/");
    EXPECT_EQ(test::Prompts().asked[1].line1, "Unable to load image file");
    EXPECT_EQ(test::Prompts().asked[1].button1, "&Bummer");
    EXPECT_TRUE(Same(PaletteView.colors[18], before));
    EXPECT_STREQ(get_config_string("System", "Pal_Grab_Path", ""), "pictures/old");

    // Cancelling the file selector changes nothing.
    test::Prompts().Reset();
    // No file answer is queued after the reset, which stands for a cancelled selector; the single
    // prompt shows that no error follows.
    EXPECT_EQ(GrabPaletteFromPicture(), D_REDRAW);
    EXPECT_EQ(test::Prompts().asked.size(), 1u);
    EXPECT_STREQ(get_config_string("System", "Pal_Grab_Path", ""), "pictures/old");
}

TEST_F(PaletteEditorTest, LevelsAboveTheRangeShowAsTheBrightest) {
    MakeGame();
    // The view can hold levels above 63, such as the 66 of the fill pattern. The upload limits
    // each component on its own: 255, 0, 64 becomes 63, 0, 63.
    PaletteView.colors[18] = RGB{66, 66, 66, 0};
    PaletteView.colors[19] = RGB{255, 0, 64, 0};
    UploadPalette();
    RGB now;
    get_color(18, &now);
    EXPECT_TRUE(Same(now, RGB{63, 63, 63, 0}));
    get_color(19, &now);
    EXPECT_TRUE(Same(now, RGB{63, 0, 63, 0}));
}

}  // namespace
