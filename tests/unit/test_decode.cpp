/*
 * Checks the sprite bank decoders against pixels worked out by hand, then the fast decoder against
 * the reference. The TEST_P cases run once per Decoder, through a common function pointer, so the
 * reference is itself pinned down before the DecodeFast tests rely on it. Those tests compare
 * whole bitmaps on random and regular layouts, varying the table limit and the staging switch. In
 * the expected values a pixel of value v appears in the bitmap as 17 + v, and sprite n starts at x
 * = n times the shown sprite width.
 */
#include <climits>
#include <random>

#include "codec_fixtures.h"
#include "rom/decode.h"
#include "rom/decode_fast.h"
#include "rom/rom_bits.h"
#include "test_support.h"

using namespace codec_test;

namespace {

using DecodeFn = CodecResult (*)(const DecodeJob&, std::span<const uint8_t>, BITMAP*);

// Calls DecodeBankFast without options, which gives it the three-argument shape that DecodeFn asks
// for.
CodecResult Fast(const DecodeJob& j, std::span<const uint8_t> rom, BITMAP* b) { return DecodeBankFast(j, rom, b); }
// The fast decoder with no room for lookup tables: every phase goes bit by bit.
CodecResult FastBitByBit(const DecodeJob& j, std::span<const uint8_t> rom, BITMAP* b) {
    FastDecodeOptions options;
    options.maxTables = 0;
    return DecodeBankFast(j, rom, b, options);
}

// The name ends up in the test's own name, where GoogleTest accepts only letters, digits and
// underscores and wants no duplicates.
struct Decoder {
    const char* name;
    DecodeFn decode;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Decoder. Without it a parameter would be printed as raw bytes.
void PrintTo(const Decoder& d, std::ostream* os) { *os << d.name; }

class DecodeForms : public ::testing::TestWithParam<Decoder> {
protected:
    // For jobs that must succeed. The failure is not fatal, so the test goes on and its pixel
    // checks report too; a test that expects a refusal calls TryDecode and looks at the result.
    void Decode(const DecodeJob& j, const std::vector<uint8_t>& rom, BITMAP* b) {
        const CodecResult r = TryDecode(j, rom, b);
        EXPECT_TRUE(r) << r.Reason();
    }
    CodecResult TryDecode(const DecodeJob& j, const std::vector<uint8_t>& rom, BITMAP* b) {
        return GetParam().decode(j, rom, b);
    }
};

INSTANTIATE_TEST_SUITE_P(Codec, DecodeForms,
                         ::testing::Values(Decoder{"Reference", &DecodeBankReference}, Decoder{"Fast", &Fast},
                                           Decoder{"FastBitByBit", &FastBitByBit}),
                         [](const auto& info) { return std::string(info.param.name); });

// Eight columns of one bit each, rows eight bits apart: one byte per row.
GfxDecode OneBit8x8(int start = 0, int charincrement = 64) {
    // start counts bytes, while charincrement and the offsets count bits. With 64 bits between
    // sprites, sprite n begins at byte start + 8n.
    return Layout(1, start, charincrement, {0}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 8, 16, 24, 32, 40, 48, 56});
}

// Writes the low `bits` bits of `value` at bit address `at`, most significant first.
void PutBits(std::vector<uint8_t>& rom, int at, int value, int bits) {
    // Clear bits are written as well as set ones, so old content does not show through, and a
    // value may straddle two bytes. The vector is not grown and must already reach bit at + bits -
    // 1. Value 5 in 3 bits at address 18 gives 1, 0, 1 under the masks 0x20, 0x10 and 0x08 of byte
    // 2.
    for (int i = 0; i < bits; ++i) {
        const int b = at + i;
        const uint8_t mask = static_cast<uint8_t>(0x80 >> (b & 7));
        if ((value >> (bits - 1 - i)) & 1)
            rom[b >> 3] |= mask;
        else
            rom[b >> 3] &= static_cast<uint8_t>(~mask);
    }
}

}  // namespace

TEST(TestRomBit, BitZeroIsTheMostSignificantBitOfTheFirstByte) {
    const std::vector<uint8_t> rom = {0x80, 0x01};
    EXPECT_EQ(TestRomBit(rom, 0), 1);
    // Counting from the least significant end would find the two set bits at 7 and 8 instead of 0
    // and 15.
    for (int n = 1; n < 15; ++n) EXPECT_EQ(TestRomBit(rom, n), 0) << n;
    EXPECT_EQ(TestRomBit(rom, 15), 1);
}

TEST(TestRomBit, BitsOutsideTheImageReadAsClear) {
    const std::vector<uint8_t> rom = {0xFF, 0xFF};
    // The image is all ones, so an address that wraps back into it reads 1 and fails. Bit 2^35
    // lies in byte 2^32, which becomes byte 0 if the index is cut to 32 bits.
    for (int64_t n : {int64_t{-1}, int64_t{-8}, int64_t{16}, int64_t{1} << 35, INT64_MIN, INT64_MAX})
        EXPECT_EQ(TestRomBit(rom, n), 0) << n;
    EXPECT_EQ(TestRomBit(std::span<const uint8_t>(), 0), 0);
}

TEST_P(DecodeForms, OneBitSpritesAreEightBytesEach) {
    const GfxDecode L = OneBit8x8();
    std::vector<uint8_t> rom(16, 0);
    rom[0] = 0x80;  // sprite 0, row 0, column 0
    rom[9] = 0x01;  // sprite 1, row 1, column 7
    // The arguments after the layout are width, height, number of sprites and orientation.
    const DecodeJob j = Job(L, 8, 8, 2, 0);
    BitmapPtr bmp = BankBitmap(j, 0);
    ASSERT_EQ(bmp->w, 16);
    ASSERT_EQ(bmp->h, 8);
    Decode(j, rom, bmp.get());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool set = (x == 0 && y == 0) || (x == 8 + 7 && y == 1);
            EXPECT_EQ(getpixel(bmp.get(), x, y), set ? 18 : 17) << x << "," << y;
        }
}

TEST_P(DecodeForms, FirstPlaneGivesTheMostSignificantBit) {
    // A row takes two bytes, the first plane's and then the second's, so row y starts at byte 2y.
    // A bit in the first plane adds 2 to the pixel and one in the second adds 1, hence 19, 18 and
    // 20 below.
    const GfxDecode L = Layout(2, 0, 128, {0, 8}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 16, 32, 48, 64, 80, 96, 112});
    std::vector<uint8_t> rom(16, 0);
    rom[0] = 0x80;  // row 0: first plane only
    rom[3] = 0x80;  // row 1: second plane only
    rom[4] = 0x80;  // row 2: both
    rom[5] = 0x80;
    const DecodeJob j = Job(L, 8, 8, 1, 0);
    BitmapPtr bmp = BankBitmap(j, 0);
    Decode(j, rom, bmp.get());
    EXPECT_EQ(getpixel(bmp.get(), 0, 0), 19);
    EXPECT_EQ(getpixel(bmp.get(), 0, 1), 18);
    EXPECT_EQ(getpixel(bmp.get(), 0, 2), 20);
    EXPECT_EQ(getpixel(bmp.get(), 1, 2), 17);
    EXPECT_EQ(getpixel(bmp.get(), 0, 3), 17);
}

TEST_P(DecodeForms, PlaneOffsetReachesIntoTheSecondRom) {
    // Two 0x2000-byte files side by side; the second plane lies 0x2000 bytes on.
    const GfxDecode L = Layout(1 + 1, 0, 64, {0, 0x2000 * 8}, {0, 1, 2, 3, 4, 5, 6, 7},
                               {0, 8, 16, 24, 32, 40, 48, 56});
    std::vector<uint8_t> rom(0x4000, 0xAA);
    std::fill(rom.begin() + 0x2000, rom.end(), 0x0F);
    const DecodeJob j = Job(L, 8, 8, 1024, 0);
    BitmapPtr bmp = BankBitmap(j, 0);
    Decode(j, rom, bmp.get());
    // 0xAA is 10101010 and gives the high bit, 0x0F is 00001111 and gives the low one. Column 0 is
    // 1,0 = 2, column 4 is 1,1 = 3 and column 5 is 0,1 = 1. Sprite 1023 takes its second plane
    // from the last eight bytes of the image.
    const int expected[8] = {2, 0, 2, 0, 3, 1, 3, 1};
    for (int n : {0, 1, 1023})
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) ASSERT_EQ(getpixel(bmp.get(), n * 8 + x, y), 17 + expected[x]);
}

// In a picture a letter stands for a pixel value, a for 0, b for 1 and so on, and a slash parts
// the rows.
struct OrientationCase {
    int orientation;
    const char* picture;
};

TEST_P(DecodeForms, TwoByTwoExampleForEveryOrientation) {
    // Two-bit pixels a=0 at (0,0), b=1 at (1,0), c=2 at (0,1), d=3 at (1,1).
    const GfxDecode L = Layout(2, 0, 8, {0, 1}, {0, 2}, {0, 4});
    // 0x1B is 00 01 10 11, the four pixels in reading order.
    const std::vector<uint8_t> rom = {0x1B};
    // 5 turns clockwise and 6 the other way; values outside 1 to 6 draw the sprite unturned. 256 +
    // 5 would pass for 5 if the orientation were cut to a byte.
    const OrientationCase cases[] = {
        {0, "a b / c d"},  {1, "b a / d c"},   {2, "c d / a b"},   {3, "d c / b a"},
        {4, "d c / b a"},  {5, "c a / d b"},   {6, "b d / a c"},   {-1, "a b / c d"},
        {-5, "a b / c d"}, {7, "a b / c d"},   {8, "a b / c d"},   {256 + 5, "a b / c d"},
        {INT_MIN, "a b / c d"}, {INT_MAX, "a b / c d"},
    };
    for (const auto& c : cases) {
        const DecodeJob j = Job(L, 2, 2, 1, c.orientation);
        BitmapPtr bmp = BankBitmap(j, 0);
        Decode(j, rom, bmp.get());
        EXPECT_EQ(Picture(bmp.get()), c.picture) << "orientation " << c.orientation;
    }
}

TEST_P(DecodeForms, QuarterTurnsOfANonSquareSpriteExchangeItsSize) {
    // 3 x 2 sprites of 3-bit pixels: sprite 0 holds a b c / d e f, sprite 1 f e d / c b a.
    const GfxDecode L = Layout(3, 0, 18, {0, 1, 2}, {0, 3, 6}, {0, 9});
    // Two sprites of 18 bits need 36 bits, so 5 bytes. Sprite 1 begins at bit 18, in the middle of
    // a byte.
    std::vector<uint8_t> rom(5, 0);
    for (int i = 0; i < 6; ++i) {
        PutBits(rom, 3 * i, i, 3);
        PutBits(rom, 18 + 3 * i, 5 - i, 3);
    }
    // Each sprite turns within its own cell and the order from left to right stays: under 5,
    // sprite 0 becomes d a / e b / f c and sprite 1 follows it as c f / b e / a d.
    const OrientationCase cases[] = {
        {0, "a b c f e d / d e f c b a"},
        {5, "d a c f / e b b e / f c a d"},
        {6, "c f d a / b e e b / a d f c"},
    };
    for (const auto& c : cases) {
        const DecodeJob j = Job(L, 3, 2, 2, c.orientation);
        BitmapPtr bmp = BankBitmap(j, 0);
        Decode(j, rom, bmp.get());
        EXPECT_EQ(Picture(bmp.get()), c.picture) << "orientation " << c.orientation;
    }
}

// Seven planes, the most the model holds, reach colour 127; an eighth plane
// is refused rather than wrapped past the palette.
TEST_P(DecodeForms, SevenPlanesReachColour127AndEightAreRefused) {
    const GfxDecode L = Layout(7, 0, 8, {1, 2, 3, 4, 5, 6, 7}, {0}, {0});
    const std::vector<uint8_t> rom = {0xFF, 0xEE, 0x00, 0x80, 0x01};
    const DecodeJob j = Job(L, 1, 1, 5, 0);
    BitmapPtr bmp = BankBitmap(j, 0);
    Decode(j, rom, bmp.get());
    // The top bit of a byte belongs to no plane, so 0x80 decodes to 0, while 0xEE leaves 0x6E =
    // 110.
    EXPECT_EQ(Pixels(bmp.get()), (std::vector<uint8_t>{17 + 127, 17 + 110, 17, 17, 18}));
    const GfxDecode eight = Layout(8, 0, 8, {0, 1, 2, 3, 4, 5, 6, 7}, {0}, {0});
    EXPECT_EQ(TryDecode(Job(eight, 1, 1, 5, 0), rom, bmp.get()).failure, CodecFailure::Planes);
}

TEST_P(DecodeForms, BitAddressesAreSixtyFourBits) {
    // start * 8 is 2^32; two offsets of -2^31 bring the sum back to bit 1.
    const GfxDecode high = Layout(1, 0x20000000, 0, {INT_MIN}, {INT_MIN}, {1});
    // Sprite n at n * (2^31 - 1) - 2^32 + 10: only sprite 2 lands inside, on bit 8.
    const GfxDecode far = Layout(1, 0, INT_MAX, {INT_MIN}, {INT_MIN}, {10});
    // Bits 1 and 8 are the only ones set. The first layout gives 2^32 - 2^31 - 2^31 + 1 = 1, and
    // sprite 2 of the second gives 2 * (2^31 - 1) - 2^32 + 10 = 8.
    const std::vector<uint8_t> rom = {0x40, 0x80};
    const DecodeJob j1 = Job(high, 1, 1, 1, 0);
    BitmapPtr b1 = BankBitmap(j1, 0);
    Decode(j1, rom, b1.get());
    EXPECT_EQ(Pixels(b1.get()), (std::vector<uint8_t>{18}));
    const DecodeJob j2 = Job(far, 1, 1, 3, 0);
    BitmapPtr b2 = BankBitmap(j2, 0);
    Decode(j2, rom, b2.get());
    // Sprites 0 and 1 fall at bits -4294967286 and -2147483639, before the image, and so read as
    // clear.
    EXPECT_EQ(Pixels(b2.get()), (std::vector<uint8_t>{17, 17, 18}));
}

TEST_P(DecodeForms, BitsOutsideTheImageReadAsClear) {
    // Sprites 4 bytes apart starting one byte before the image: sprite 0's
    // first row lies before it, sprite 1's last rows and sprite 3 after it.
    const GfxDecode L = OneBit8x8(-1, 32);
    const std::vector<uint8_t> rom(10, 0xFF);
    const DecodeJob j = Job(L, 8, 8, 4, 0);
    BitmapPtr bmp = BankBitmap(j, 0);
    Decode(j, rom, bmp.get());
    for (int n = 0; n < 4; ++n)
        for (int y = 0; y < 8; ++y) {
            // Sprites are 4 bytes apart but 8 bytes long, so they overlap. Sprite 1 covers bytes 3
            // to 10 and loses its last row, sprite 2 covers 7 to 14 and keeps three rows, and
            // sprite 3 starts at 11, wholly outside.
            const int byte = -1 + 4 * n + y;
            const int expected = (byte >= 0 && byte < 10) ? 18 : 17;
            for (int x = 0; x < 8; ++x) ASSERT_EQ(getpixel(bmp.get(), n * 8 + x, y), expected) << n << " " << y;
        }
}

TEST_P(DecodeForms, DecodingTwiceGivesIdenticalBitmaps) {
    std::mt19937 rng(7);
    for (int i = 0; i < 20; ++i) {
        RandomCase c;
        MakeRandomCase(rng, c);
        BitmapPtr a = BankBitmap(c.job, 0);
        BitmapPtr b = BankBitmap(c.job, 0);
        if (!a) continue;
        // The two bitmaps start with different noise, so a pixel the decoder fails to write shows
        // up as a difference between them. Decoding again into the first one also shows that the
        // result does not depend on what the bitmap held.
        FillRandom(a.get(), rng);
        FillRandom(b.get(), rng);
        Decode(c.job, c.rom, a.get());
        const auto first = Pixels(a.get());
        Decode(c.job, c.rom, a.get());
        Decode(c.job, c.rom, b.get());
        EXPECT_EQ(Pixels(a.get()), first) << c.Describe();
        EXPECT_EQ(Pixels(b.get()), first) << c.Describe();
    }
}

TEST_P(DecodeForms, HalfTurnsThreeAndFourAgreeAndUnknownValuesAreNone) {
    std::mt19937 rng(11);
    for (int i = 0; i < 20; ++i) {
        RandomCase c;
        MakeRandomCase(rng, c);
        // Works on a copy of the job, so the calls for one case differ in nothing but the
        // orientation.
        auto decodeWith = [&](int orientation) {
            DecodeJob j = c.job;
            j.orientation = orientation;
            BitmapPtr bmp = BankBitmap(j, 0);
            Decode(j, c.rom, bmp.get());
            return Pixels(bmp.get());
        };
        if (c.job.total == 0) continue;
        EXPECT_EQ(decodeWith(3), decodeWith(4)) << c.Describe();
        const auto none = decodeWith(0);
        for (int o : {-1, 7, 1000}) EXPECT_EQ(decodeWith(o), none) << o << " " << c.Describe();
    }
}

TEST_P(DecodeForms, UnusableJobsLeaveTheBitmapAlone) {
    GfxDecode L = OneBit8x8();
    const std::vector<uint8_t> rom(64, 0xFF);
    BitmapPtr bmp(create_bitmap(16, 8));
    // Refused jobs say so; jobs with no sprite that fits do nothing and succeed.
    auto untouched = [&](const DecodeJob& j, bool refused = true) {
        clear_to_color(bmp.get(), 5);
        // ok() equal to refused means the outcome is the opposite of the one expected. The pixels
        // are checked even when the job was refused, since a refusal must come before any drawing.
        if (TryDecode(j, rom, bmp.get()).ok() == refused) return false;
        for (uint8_t v : Pixels(bmp.get()))
            if (v != 5) return false;
        return true;
    };
    DecodeJob j = Job(L, 8, 8, 2, 0);
    j.layout = nullptr;
    EXPECT_TRUE(untouched(j));
    for (auto [w, h] : {std::pair{0, 8}, {8, 0}, {65, 8}, {8, 65}, {-1, 8}})
        EXPECT_TRUE(untouched(Job(L, w, h, 2, 0))) << w << "x" << h;
    // L is shared with the jobs below, so planes has to be put back to 1 after this loop;
    // otherwise they would be refused for their planes and no longer test their own condition.
    for (int planes : {0, 9, -1}) {
        L.planes = planes;
        EXPECT_TRUE(untouched(Job(L, 8, 8, 2, 0))) << planes;
    }
    L.planes = 1;
    // A negative count is taken as no sprites, which is success and not a refusal.
    EXPECT_TRUE(untouched(Job(L, 8, 8, -3, 0), false));
    // The bitmap is 16 x 8. A sprite too tall for it is refused, while one that is only too wide
    // counts as a bank of which no sprite fits.
    EXPECT_TRUE(untouched(Job(L, 8, 9, 2, 0)));           // taller than the bitmap
    EXPECT_TRUE(untouched(Job(L, 4, 17, 1, 5), false));   // shown 17 x 4, wider than the bitmap
    EXPECT_EQ(TryDecode(Job(L, 8, 8, 1, 0), rom, nullptr).failure, CodecFailure::NoBitmap);
}

TEST_P(DecodeForms, OnlySpritesThatFitInTheBitmapAreDrawn) {
    const GfxDecode L = OneBit8x8();
    const std::vector<uint8_t> rom(64, 0xFF);
    BitmapPtr bmp(create_bitmap(20, 8));  // room for two sprites and a half
    clear_to_color(bmp.get(), 5);
    Decode(Job(L, 8, 8, 3, 0), rom, bmp.get());
    // 20 / 8 leaves two whole sprites. The third is not clipped but left out, so columns 16 to 19
    // keep the 5 from the clearing.
    for (int x = 0; x < 20; ++x) EXPECT_EQ(getpixel(bmp.get(), x, 3), x < 16 ? 18 : 5) << x;
}

TEST(DecodeFast, MatchesTheReferenceOnRandomLayouts) {
    std::mt19937 rng(20240601);
    for (int i = 0; i < 500; ++i) {
        RandomCase c;
        MakeRandomCase(rng, c);
        BitmapPtr ref = BankBitmap(c.job, 0);
        if (!ref) continue;
        FillRandom(ref.get(), rng);
        // The same noise goes into the fast decoder's bitmap before it runs, so the final
        // comparison also catches a pixel that only one of the two decoders writes.
        const auto garbage = Pixels(ref.get());
        ASSERT_TRUE(DecodeBankReference(c.job, c.rom, ref.get()));
        const auto expected = Pixels(ref.get());
        // The limits run from plenty of tables to none, with 1 and 5 to make the decoder run
        // short. The limit of 1 also forces the staging buffer, so that path meets the random
        // layouts too.
        for (size_t maxTables : {size_t{2048}, size_t{0}, size_t{1}, size_t{5}}) {
            BitmapPtr fast = BankBitmap(c.job, 0);
            for (int y = 0; y < fast->h; ++y)
                std::copy_n(garbage.begin() + static_cast<ptrdiff_t>(y) * fast->w, fast->w, fast->line[y]);
            FastDecodeOptions options;
            options.maxTables = maxTables;
            options.forceStaging = maxTables == 1;
            ASSERT_TRUE(DecodeBankFast(c.job, c.rom, fast.get(), options));
            ASSERT_EQ(Pixels(fast.get()), expected) << "case " << i << " tables " << maxTables << ": "
                                                    << c.Describe();
        }
    }
}

// Regular layouts of many sprites, some of them reaching outside the image,
// in every orientation: the paths the fast decoder takes for whole runs of
// sprites inside the image and for single sprites at its edges.
TEST(DecodeFast, MatchesTheReferenceOnRegularLayoutsAtTheImageEdges) {
    const std::vector<RegularLayout> layouts = RegularLayouts();
    std::mt19937 rng(5);
    std::vector<uint8_t> rom(40 * 128);
    for (auto& b : rom) b = static_cast<uint8_t>(rng());
    for (size_t i = 0; i < layouts.size(); ++i) {
        GfxDecode L = layouts[i].layout;
        const int w = layouts[i].w, h = layouts[i].h;
        const int footprint = w * h * L.planes;
        // For 8 x 8 sprites of 4 planes the footprint is 256 bits. The increments are then 256 for
        // sprites end to end, -256 for a bank running backwards, 259 to shift sprites off byte
        // boundaries, and 129 to make them overlap.
        for (int increment : {footprint, -footprint, footprint + 3, footprint / 2 + 1}) {
            for (int start : {0, -300, 1000}) {
                L.charincrement = increment;
                // A backward bank counts its start from the end of the 5120 bytes, giving 5120,
                // 4820 and 6120. Starting near 0 it would leave the image almost at once.
                L.start = increment < 0 ? start + static_cast<int>(rom.size()) : start;
                for (int orientation = 0; orientation <= 6; ++orientation) {
                    const DecodeJob j = Job(L, w, h, 50, orientation);
                    BitmapPtr ref = BankBitmap(j, 3);
                    ASSERT_TRUE(DecodeBankReference(j, rom, ref.get()));
                    // Both ways of writing are held to the same reference bitmap, directly where
                    // the decoder chooses to and through the staging buffer when forced.
                    for (bool staging : {false, true}) {
                        BitmapPtr fast = BankBitmap(j, 3);
                        FastDecodeOptions options;
                        options.forceStaging = staging;
                        ASSERT_TRUE(DecodeBankFast(j, rom, fast.get(), options));
                        ASSERT_EQ(Pixels(fast.get()), Pixels(ref.get()))
                            << "layout " << i << " increment " << increment << " start " << start
                            << " orientation " << orientation << " staging " << staging;
                    }
                }
            }
        }
    }
}

// A bitmap whose rows are not evenly spaced in memory (here two rows
// exchanged) goes through the staging buffer and still gets every row right.
TEST(DecodeFast, BitmapRowsNeedNotBeEvenlySpaced) {
    const GfxDecode L = Layout(1, 0, 64, {0}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 8, 16, 24, 32, 40, 48, 56});
    std::vector<uint8_t> rom(64 * 4);
    // 37 is odd, so the 256 bytes are all different. Rows 2 and 5 of a sprite therefore never look
    // alike, and an exchange of the two cannot go unnoticed.
    for (size_t i = 0; i < rom.size(); ++i) rom[i] = static_cast<uint8_t>(i * 37 + 11);
    const DecodeJob j = Job(L, 8, 8, 32, 0);
    BitmapPtr ref = BankBitmap(j);
    ASSERT_TRUE(DecodeBankReference(j, rom, ref.get()));
    BitmapPtr fast = BankBitmap(j);
    std::swap(fast->line[2], fast->line[5]);
    ASSERT_TRUE(DecodeBankFast(j, rom, fast.get()));
    // The pixels are read while the rows are still exchanged, so decoding and reading go through
    // the same row pointers. After the swap back, rows 2 and 5 would appear in each other's place.
    const auto decoded = Pixels(fast.get());
    std::swap(fast->line[2], fast->line[5]);
    EXPECT_EQ(decoded, Pixels(ref.get()));
}
