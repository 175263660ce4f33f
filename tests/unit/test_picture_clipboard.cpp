// Pictures through the desktop clipboard without an X server: the colour
// mapping of pasted pictures as a table, the PNG a copy offers read back by
// a small reader of the test's own (zlib and the five row filters), and the
// paste taking a picture, the error box, the notice and the program's own
// clipboard, with the clipboard replaced by the test.
#include <allegro.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "editor/commands.h"
#include "editor/sprite_ops.h"
#include "export/color_mapping.h"
#include "export/pasted_picture.h"
#include "export/picture_clipboard.h"
#include "export/picture_file.h"
#include "main_screen_fixture.h"
#include "png_writer.h"
#include "model/editor_state.h"
#include "palette/palette_view.h"
#include "test_support.h"
#include "undo/history.h"
#include "widgets/desktop_clipboard.h"

namespace {

// ---- the colour mapping ------------------------------------------------------

// Display colours 0 to 3 of a two-plane bank in 6-bit levels; 2 and 4 are
// the same colour so that a kept place can be told from a found one.
const RGB kColors[] = {{0, 0, 0, 0}, {63, 0, 0, 0}, {0, 63, 0, 0}, {0, 0, 0, 0}};
constexpr int kCount = 4;

// Scales 0-63 to 0-255 and drops the fraction: 63 gives 255, 62 gives 250 and 1 gives 4.
uint8_t Level8(int v) { return static_cast<uint8_t>(v * 255 / 63); }
Rgba8 Of(const RGB& c, uint8_t a = 255) { return {Level8(c.r), Level8(c.g), Level8(c.b), a}; }

// Makes a picture one pixel high with an index for each pixel. The width is taken before the
// indices are moved away.
PastedPicture Indexed(std::vector<uint8_t> indices, std::vector<Rgba8> palette) {
    PastedPicture p;
    p.indexed = true;
    p.width = static_cast<int>(indices.size());
    p.height = 1;
    p.pixels = std::move(indices);
    for (size_t i = 0; i < palette.size(); ++i) p.palette[i] = palette[i];
    return p;
}

PastedPicture Rgba(const std::vector<Rgba8>& colors) {
    PastedPicture p;
    p.width = static_cast<int>(colors.size());
    p.height = 1;
    // Four bytes a pixel in the order red, green, blue, alpha, with `indexed` left at its default.
    for (const Rgba8& c : colors) p.pixels.insert(p.pixels.end(), {c.r, c.g, c.b, c.a});
    return p;
}

struct MappingCase {
    const char* name;
    PastedPicture picture;
    std::vector<int> numbers;  // colour numbers, one a pixel
    // Counts pixels, not colours: two pixels of the same missing colour count twice.
    int64_t inexact;
};

TEST(ColorMapping, Table) {
    // Black stands at places 0 and 3 of the display colours. An index 3 that is black stays 3,
    // while black at index 1, where the display has red, is looked up and found at 0; the table
    // has a case for each.
    const Rgba8 red = Of(kColors[1]), green = Of(kColors[2]), black = Of(kColors[0]);
    const Rgba8 paleGreen{100, 255, 100, 255}, darkRed{200, 10, 10, 255};
    // In the 16-colour case index 4 is red itself, 5 a dark red, 15 a dark blue nearest to black
    // and 9 a pale green, which gives 1, 1, 0, 2 with three inexact. In the see-through case alpha
    // 0 is colour 0 and exact, alpha 100 is colour 0 but counted, and alpha 200 keeps its red but
    // is counted.
    const MappingCase cases[] = {
        {"the display palette itself keeps every index",
         Indexed({0, 1, 2, 3, 1}, {black, red, green, black}), {0, 1, 2, 3, 1}, 0},
        {"a reordered palette finds each colour at its own place",
         Indexed({0, 1, 2, 3}, {green, black, red, paleGreen}), {2, 0, 1, 2}, 1},
        {"RGB pixels of palette colours are exact, others take the nearest",
         Rgba({red, green, black, darkRed, paleGreen}), {1, 2, 0, 1, 2}, 2},
        {"16 colours for a two-plane bank never give a number past 3",
         Indexed({4, 5, 15, 9}, {black, black, black, black, red, darkRed, black, black, black, paleGreen,
                                 black, black, black, black, black, Of({0, 0, 50, 0})}),
         {1, 1, 0, 2}, 3},
        {"see-through pixels become colour 0, exact only when fully clear",
         Rgba({Rgba8{255, 0, 0, 0}, Rgba8{0, 255, 0, 100}, Rgba8{255, 0, 0, 200}}), {0, 0, 1}, 2},
        {"a clear palette entry is colour 0",
         Indexed({0, 1}, {Rgba8{0, 255, 0, 0}, red}), {0, 1}, 0},
        {"a colour twice in the display palette keeps the place it has",
         Indexed({3, 0}, {black, black, black, black}), {3, 0}, 0},
        {"levels below the screen's precision are the same colour",
         Rgba({Rgba8{254, 2, 1, 255}}), {1}, 0},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MappedPicture mapped = MapPictureColors(c.picture, kColors, kCount);
        ASSERT_NE(mapped.pixels, nullptr);
        std::vector<int> numbers;
        // The mapped picture holds screen values, the colour number plus kColorBase, ready to be
        // drawn into a sprite; the table lists plain numbers.
        for (int x = 0; x < mapped.pixels->w; ++x) numbers.push_back(getpixel(mapped.pixels.get(), x, 0) - kColorBase);
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(mapped.inexact, c.inexact);
    }
}

// With no display colours there is nothing to map to, and the result is a null picture, not an
// empty one.
TEST(ColorMapping, NoColoursNoPicture) {
    EXPECT_EQ(MapPictureColors(Indexed({0}, {}), kColors, 0).pixels, nullptr);
}

// ---- an independent PNG reader ---------------------------------------------

struct ReadPng {
    // Holds the colour indices after the row filters are undone, one vector a row, and the palette
    // as 8-bit levels.
    int w = 0, h = 0, depth = 0, type = 0;
    std::vector<std::vector<uint8_t>> rows;
    std::vector<std::array<uint8_t, 3>> palette;
};

// Each byte is widened before its shift, so a first byte of 0x80 or more does not land in an int's
// sign bit.
uint32_t Be32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

std::optional<ReadPng> ReadIndexedPng(const std::vector<uint8_t>& b) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 8 || std::memcmp(b.data(), kSignature, 8) != 0) return std::nullopt;
    ReadPng png;
    std::vector<uint8_t> idat;
    // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, so 12 + n in all. The
    // checksum is stepped over and not compared.
    for (size_t at = 8; at + 12 <= b.size();) {
        const uint32_t n = Be32(&b[at]);
        const std::string kind(reinterpret_cast<const char*>(&b[at + 4]), 4);
        const uint8_t* body = &b[at + 8];
        // The whole chunk must be inside the buffer before any of its data is read through `body`.
        if (at + 12 + n > b.size()) return std::nullopt;
        if (kind == "IHDR") {
            png.w = static_cast<int>(Be32(body));
            png.h = static_cast<int>(Be32(body + 4));
            png.depth = body[8];
            png.type = body[9];
            if (body[12] != 0) return std::nullopt;  // interlaced: not expected
        } else if (kind == "PLTE") {
            for (uint32_t i = 0; i + 3 <= n; i += 3) png.palette.push_back({body[i], body[i + 1], body[i + 2]});
        } else if (kind == "IDAT") {
            // The compressed stream may be split over several chunks at any byte, so the pieces
            // are joined before unpacking.
            idat.insert(idat.end(), body, body + n);
        }
        at += 12 + n;
    }
    // Type 3 is a palette picture. With 8 bits a pixel each byte of a row is one index, which the
    // arithmetic below counts on.
    if (png.type != 3 || png.depth != 8) return std::nullopt;
    const size_t stride = static_cast<size_t>(png.w);
    // Each row has one byte more in front, naming its filter: 16 x 16 pixels unpack to 17 * 16 =
    // 272 bytes.
    std::vector<uint8_t> raw((stride + 1) * static_cast<size_t>(png.h));
    uLongf size = raw.size();
    // `size` goes in as the room there is and comes back as the bytes written; fewer than expected
    // means missing rows.
    if (uncompress(raw.data(), &size, idat.data(), idat.size()) != Z_OK || size != raw.size()) return std::nullopt;
    // The row above the first one counts as zeros.
    std::vector<uint8_t> prev(stride, 0);
    for (int y = 0; y < png.h; ++y) {
        const uint8_t filter = raw[y * (stride + 1)];
        std::vector<uint8_t> line(raw.begin() + y * (stride + 1) + 1, raw.begin() + (y + 1) * (stride + 1));
        for (size_t x = 0; x < stride; ++x) {
            // The left neighbour comes from `line`, which is decoded in place, so it is already a
            // real index; the walk has to go from left to right. Filter 0 adds nothing and needs
            // no branch.
            const int a = x ? line[x - 1] : 0, up = prev[x], c = x ? prev[x - 1] : 0;
            int add = 0;
            if (filter == 1) add = a;
            if (filter == 2) add = up;
            if (filter == 3) add = (a + up) / 2;
            // The neighbour nearest to a + up - c is the prediction, with ties going to the left
            // one, then the upper one. For a = 10, up = 20, c = 12 the estimate is 18, with
            // distances 8, 2 and 6, so 20 is added.
            if (filter == 4) {
                const int p = a + up - c, pa = std::abs(p - a), pb = std::abs(p - up), pc = std::abs(p - c);
                add = pa <= pb && pa <= pc ? a : pb <= pc ? up : c;
            }
            // The sum wraps at 256, as the filters are defined on bytes.
            line[x] = static_cast<uint8_t>(line[x] + add);
        }
        png.rows.push_back(line);
        prev = line;
    }
    return png;
}

// ---- the clipboard replaced ------------------------------------------------

struct FakeClipboard {
    std::vector<ClipboardData> offered;
    // The answer to each read until a test sets another, so several pastes in a row see the same
    // clipboard.
    ClipboardRead next;
    std::vector<std::string> askedFor;

    FakeClipboard() {
        // Both hooks hold this object's address, so it must stay where it was made until the
        // destructor takes them out. The first notes each offer and reports success; the second
        // notes the types asked for and ignores the size limit.
        SetClipboardHooks(
            [this](const ClipboardData& d) {
                offered.push_back(d);
                return true;
            },
            [this](const std::vector<std::string>& targets, size_t) {
                askedFor = targets;
                return next;
            });
    }
    // Without this the program would go on calling hooks that point to an object already gone.
    ~FakeClipboard() { SetClipboardHooks(nullptr, nullptr); }
    void Holds(const char* target, std::vector<uint8_t> bytes) {
        next = {ClipboardReadStatus::Ok, {target, std::move(bytes)}};
    }
};

class PictureClipboardTest : public test::ScreenTest {
protected:
    void SetUp() override {
        test::ScreenTest::SetUp();
        test::MakeFakeGame({{16, 16, 4, 4}});
        // Begins with no history, so a later CanUndo() speaks only of steps the test itself made.
        ClearUndoHistory();
    }
    void TearDown() override {
        // The sprite clipboard and the edited sprite are global; left in place, a copy from one
        // test could be pasted in the next.
        FreeSpriteClipboard();
        ClearUndoHistory();
        EditorState.EditSprite.reset();
        test::ScreenTest::TearDown();
    }
    BITMAP* Sprite() { return EditorState.EditSprite.get(); }
    // Colour (x + 3y + shift) % 16: with shift 5, pixel (2, 1) has number 10. Neighbours differ
    // along rows and columns, so a picture pasted a pixel off does not match. It writes straight
    // to the bitmap, so it adds no undo step.
    void Pattern(int shift) {
        for (int y = 0; y < Sprite()->h; ++y)
            for (int x = 0; x < Sprite()->w; ++x) putpixel(Sprite(), x, y, kColorBase + (x + 3 * y + shift) % 16);
    }
    bool HasPattern(int shift, int w = 16, int h = 16) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (getpixel(Sprite(), x, y) != kColorBase + (x + 3 * y + shift) % 16) return false;
        return true;
    }
    // An indexed PNG of w x h in the display palette with the pattern.
    std::vector<uint8_t> PatternPng(int w, int h, int shift) {
        BitmapPtr picture(create_bitmap_ex(8, w, h));
        // The picture gets plain numbers 0 to 15 because they become the PNG's indices; only
        // sprite pixels carry kColorBase.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) putpixel(picture.get(), x, y, (x + 3 * y + shift) % 16);
        PALETTE palette;
        DisplayPictureColors(palette);
        return EncodePng(picture.get(), palette);
    }
    // As a member it is built before SetUp and destroyed after TearDown, so no copy or paste in
    // these tests reaches a real desktop clipboard.
    FakeClipboard clipboard_;
};

TEST_F(PictureClipboardTest, CopyOffersAnIndexedPngOfTheSpriteInTheDisplayPalette) {
    Pattern(0);
    // A level above 63 (driver files are not range-checked) shows as 63.
    PaletteView.colors[kColorBase + 5] = RGB{70, 1, 62, 0};
    CopySprite();
    // One copy makes one offer; the test stops here on none, as the next lines read the first
    // entry.
    ASSERT_EQ(clipboard_.offered.size(), 1u);
    EXPECT_EQ(clipboard_.offered[0].target, "image/png");
    const std::optional<ReadPng> png = ReadIndexedPng(clipboard_.offered[0].bytes);
    ASSERT_TRUE(png) << "not an 8-bit indexed PNG";
    ASSERT_EQ(png->w, 16);
    ASSERT_EQ(png->h, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(png->rows[y][x], (x + 3 * y) % 16) << x << "," << y;
    ASSERT_GE(png->palette.size(), 16u);
    for (int k = 0; k < 16; ++k) {
        const RGB& c = PaletteView.colors[kColorBase + k];
        // Entry 5 was set to 70, 1, 62, so 63, 1, 62 is expected, or 255, 4, 250 in the file. The
        // tolerance of 1 allows for either way of rounding.
        const int want[3] = {std::min<int>(c.r, 63), std::min<int>(c.g, 63), std::min<int>(c.b, 63)};
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(png->palette[k][i], want[i] * 255 / 63, 1) << "entry " << k;
    }
    ASSERT_NE(SpriteClipboard, nullptr) << "the program's own clipboard is kept as well";
}

TEST_F(PictureClipboardTest, PasteTakesThePictureAsOneUndoStep) {
    Pattern(0);
    clipboard_.Holds("image/png", PatternPng(16, 16, 5));
    EXPECT_EQ(PasteSpriteCommand(), D_REDRAW);
    // The list is in order of preference, PNG before the names in use for BMP.
    EXPECT_EQ(clipboard_.askedFor,
              (std::vector<std::string>{"image/png", "image/bmp", "image/x-bmp", "image/x-ms-bmp"}));
    EXPECT_TRUE(HasPattern(5));
    EXPECT_TRUE(test::Prompts().asked.empty()) << "every colour was exact: no notice";
    ASSERT_TRUE(Undo());
    EXPECT_TRUE(HasPattern(0));
    // The first undo brought the old sprite back whole; a step still left would mean the paste had
    // been recorded in parts.
    EXPECT_FALSE(CanUndo()) << "the paste was one step";
}

TEST_F(PictureClipboardTest, PictureIsClippedToTheSpriteOrChangesOnlyItsTopLeft) {
    Pattern(0);
    // Larger than the 16 x 16 sprite both ways: what fits is taken from the top left, without
    // scaling.
    clipboard_.Holds("image/png", PatternPng(512, 300, 7));
    PasteSprite();
    EXPECT_TRUE(HasPattern(7));
    Pattern(0);
    // Smaller than the sprite: the 5 x 3 corner gets shift 7 and every other pixel must still have
    // shift 0.
    clipboard_.Holds("image/png", PatternPng(5, 3, 7));
    PasteSprite();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(getpixel(Sprite(), x, y), kColorBase + (x + 3 * y + (x < 5 && y < 3 ? 7 : 0)) % 16);
}

TEST_F(PictureClipboardTest, InexactColoursAreCountedInANotice) {
    Pattern(0);
    // An RGB picture: the top row one level off colour 2, the rest colour 2.
    const RGB& c = PaletteView.colors[kColorBase + 2];
    std::vector<std::vector<uint8_t>> rows(16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Flipping the lowest bit moves the 6-bit level by one, up or down, without leaving
            // 0-63: the smallest difference that still counts as another colour.
            const int r = y == 0 && x < 3 ? (c.r ^ 1) : c.r;
            rows[y].insert(rows[y].end(), {Level8(r), Level8(c.g), Level8(c.b)});
        }
    clipboard_.Holds("image/png", test::WritePng(16, 16, 8, PNG_COLOR_TYPE_RGB, false, rows));
    PasteSprite();
    // The three altered pixels are left out, since their nearest colour depends on the rest of the
    // palette; the notice below accounts for them.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (!(y == 0 && x < 3)) {
                ASSERT_EQ(getpixel(Sprite(), x, y), kColorBase + 2);
            }
    ASSERT_EQ(test::Prompts().asked.size(), 1u);
    EXPECT_EQ(test::Prompts().asked[0].line2, "3 pixels had no exact colour");
    ASSERT_TRUE(Undo());
    EXPECT_TRUE(HasPattern(0)) << "the notice comes after the one step";
}

TEST_F(PictureClipboardTest, DamagedOrOversizedPicturesShowTheErrorBoxAndChangeNothing) {
    std::vector<uint8_t> cut = PatternPng(16, 16, 5);
    // Takes off the 12 bytes of the closing chunk and 8 more before it, so the data ahead of that
    // chunk is cut as well.
    cut.resize(cut.size() - 20);
    std::vector<uint8_t> flipped = PatternPng(16, 16, 5);
    // The file keeps its length here and one byte in its middle is wrong.
    flipped[flipped.size() / 2] ^= 0x55;
    const ClipboardRead reads[] = {
        {ClipboardReadStatus::Ok, {"image/png", cut}},
        {ClipboardReadStatus::Ok, {"image/png", flipped}},
        {ClipboardReadStatus::Ok, {"image/bmp", {'B', 'M', 1, 2, 3}}},
        {ClipboardReadStatus::TooLarge, {}},
    };
    Pattern(0);
    CopySprite();  // the program's own clipboard is not used instead
    // The copy holds shift 0 and the sprite now shows shift 9, so a fall back to the program's own
    // clipboard would be visible.
    Pattern(9);
    for (const ClipboardRead& read : reads) {
        // Clears the boxes of the pass before, so that exactly one is expected for each read.
        test::Prompts().Reset();
        clipboard_.next = read;
        PasteSprite();
        ASSERT_EQ(test::Prompts().asked.size(), 1u);
        EXPECT_EQ(test::Prompts().asked[0].line2, "Unable to load the bitmap");
        EXPECT_EQ(test::Prompts().asked[0].line3, read.status == ClipboardReadStatus::TooLarge
                                                      ? "The clipboard's picture is too large."
                                                      : "The clipboard's picture is damaged.");
        EXPECT_TRUE(HasPattern(9));
        // A failed paste must not leave an empty step in the history either.
        EXPECT_FALSE(CanUndo());
    }
}

TEST_F(PictureClipboardTest, WithoutAPictureTheProgramsOwnClipboardPastes) {
    Pattern(4);
    CopySprite();
    // In each of these three answers the desktop has no foreign picture to give: nothing there,
    // the program's own offer, or no reply in time. None of them is an error, so no box may
    // appear.
    for (ClipboardReadStatus status :
         {ClipboardReadStatus::Nothing, ClipboardReadStatus::Ours, ClipboardReadStatus::TimedOut}) {
        // Overwrites the result of the pass before, which would otherwise satisfy the check by
        // itself.
        Pattern(0);
        clipboard_.next = {status, {}};
        PasteSprite();
        EXPECT_TRUE(HasPattern(4)) << static_cast<int>(status);
    }
    EXPECT_TRUE(test::Prompts().asked.empty());
}

TEST_F(PictureClipboardTest, TheProgramsOwnLastCopyPastesWithItsNumbers) {
    Pattern(3);
    CopySprite();
    // With the sprite clipboard empty, the answer `Ours` can only be met from the picture that
    // CopySprite offered to the desktop.
    FreeSpriteClipboard();  // not the sprite clipboard: the copy offered
    clipboard_.next = {ClipboardReadStatus::Ours, {}};
    // Another palette shown since the copy: the numbers stay.
    PaletteView.colors[kColorBase + 1] = RGB{1, 2, 3, 0};
    Pattern(0);
    PasteSprite();
    EXPECT_TRUE(HasPattern(3));
    EXPECT_TRUE(test::Prompts().asked.empty());

    // Pasted where only two colours are shown, numbers from 2 up go by
    // their colour, and are counted.
    PaletteView.count = 2;
    Pattern(0);
    PasteSprite();
    // Each row of 16 has every number once, so two pixels a row keep theirs: 32 in all, and the
    // notice must speak of 224.
    int kept = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int v = getpixel(Sprite(), x, y), was = (x + 3 * y + 3) % 16;
            ASSERT_LT(v, kColorBase + 2) << x << "," << y;
            // Numbers 0 and 1 still exist in the smaller palette and must stay as they are; the
            // others need only end up below 2.
            if (was < 2) {
                ASSERT_EQ(v, kColorBase + was);
            }
            kept += was < 2;
        }
    ASSERT_EQ(test::Prompts().asked.size(), 1u);
    EXPECT_EQ(test::Prompts().asked[0].line2, std::to_string(256 - kept) + " pixels had no exact colour");
}

TEST_F(PictureClipboardTest, BmpPastesWhenThatIsWhatIsOffered) {
    BitmapPtr picture(create_bitmap_ex(8, 16, 16));
    // Plain numbers without kColorBase, as they are to be the file's indices into the palette
    // saved with it.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) putpixel(picture.get(), x, y, (x + 3 * y + 2) % 16);
    PALETTE palette;
    DisplayPictureColors(palette);
    // save_bmp returns 0 on success; stopping here keeps a failed write from looking like a failed
    // paste.
    ASSERT_EQ(save_bmp("pasted.bmp", picture.get(), palette), 0);
    // The same bytes are offered under two of the names in use for BMP, and both must paste with
    // exact colours, so no notice is expected after the loop.
    for (const char* type : {"image/bmp", "image/x-bmp"}) {
        Pattern(0);
        clipboard_.Holds(type, test::ReadBytes("pasted.bmp"));
        PasteSprite();
        EXPECT_TRUE(HasPattern(2)) << type;
    }
    EXPECT_TRUE(test::Prompts().asked.empty());
}

}  // namespace
