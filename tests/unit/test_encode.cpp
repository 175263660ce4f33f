#include <climits>
#include <random>

#include "codec_fixtures.h"
#include "rom/bank_switch.h"
#include "rom/encode.h"
#include "rom/encode_fast.h"
#include "test_support.h"

using namespace codec_test;

namespace {

using EncodeFn = CodecResult (*)(const DecodeJob&, BITMAP*, std::span<uint8_t>);

CodecResult Fast(const DecodeJob& j, BITMAP* b, std::span<uint8_t> rom) { return EncodeBankFast(j, b, rom); }
// The fast encoder with no room for whole-pixel tables: one table per bit.
CodecResult FastBitTables(const DecodeJob& j, BITMAP* b, std::span<uint8_t> rom) {
    FastEncodeOptions options;
    options.maxPixelTables = 0;
    return EncodeBankFast(j, b, rom, options);
}

struct Encoder {
    const char* name;
    EncodeFn encode;
};

void PrintTo(const Encoder& e, std::ostream* os) { *os << e.name; }

class EncodeForms : public ::testing::TestWithParam<Encoder> {
protected:
    void Encode(const DecodeJob& j, BITMAP* b, std::span<uint8_t> rom) {
        const CodecResult r = TryEncode(j, b, rom);
        EXPECT_TRUE(r) << r.Reason();
    }
    CodecResult TryEncode(const DecodeJob& j, BITMAP* b, std::span<uint8_t> rom) {
        return GetParam().encode(j, b, rom);
    }
};

INSTANTIATE_TEST_SUITE_P(Codec, EncodeForms,
                         ::testing::Values(Encoder{"Reference", &EncodeBankReference}, Encoder{"Fast", &Fast},
                                           Encoder{"FastBitTables", &FastBitTables}),
                         [](const auto& info) { return std::string(info.param.name); });

GfxDecode OneBit8x8(int start = 0, int charincrement = 64) {
    return Layout(1, start, charincrement, {0}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 8, 16, 24, 32, 40, 48, 56});
}

// The shown position of ROM-order pixel (x, y), as the orientation table gives it.
void Shown(int orientation, int w, int h, int x, int y, int& tx, int& ty) {
    switch (orientation) {
        case 1: tx = w - 1 - x; ty = y; return;
        case 2: tx = x; ty = h - 1 - y; return;
        case 3: case 4: tx = w - 1 - x; ty = h - 1 - y; return;
        case 5: tx = h - 1 - y; ty = x; return;
        case 6: tx = y; ty = w - 1 - x; return;
        default: tx = x; ty = y; return;
    }
}

}  // namespace

TEST_P(EncodeForms, DecodeEncodeDecodeKeepsBitmapAndRom) {
    std::mt19937 rng(3);
    // Packed 4-bit 16 x 16 and planar 3-bit 8 x 8, every bit of their own.
    GfxDecode packed = Layout(4, 2, 1024, {0, 1, 2, 3}, {}, {});
    Series(packed.xoffsets, 16, 0, 4);
    Series(packed.yoffsets, 16, 0, 64);
    GfxDecode planar = Layout(3, 0, 64, {0, 64 * 8 * 8, 2 * 64 * 8 * 8}, {0, 1, 2, 3, 4, 5, 6, 7},
                              {0, 8, 16, 24, 32, 40, 48, 56});
    for (int orientation = 0; orientation <= 7; ++orientation) {
        for (auto [L, side, total] : {std::tuple{&packed, 16, 8}, std::tuple{&planar, 8, 64}}) {
            std::vector<uint8_t> rom(2 + 8 * 128 + 5);
            for (auto& b : rom) b = static_cast<uint8_t>(rng());
            const auto original = rom;
            const DecodeJob j = Job(*L, side, side, total, orientation);
            BitmapPtr bmp = BankBitmap(j);
            ASSERT_TRUE(DecodeBankReference(j, rom, bmp.get()));
            const auto decoded = Pixels(bmp.get());
            Encode(j, bmp.get(), rom);
            EXPECT_EQ(rom, original) << "orientation " << orientation;
            clear_to_color(bmp.get(), 0);
            ASSERT_TRUE(DecodeBankReference(j, rom, bmp.get()));
            EXPECT_EQ(Pixels(bmp.get()), decoded) << "orientation " << orientation;
        }
    }
}

TEST_P(EncodeForms, QuarterTurnsOfANonSquareSpriteRoundTrip) {
    const GfxDecode L = Layout(3, 0, 18, {0, 1, 2}, {0, 3, 6}, {0, 9});
    for (int orientation : {5, 6}) {
        const DecodeJob j = Job(L, 3, 2, 2, orientation);
        BitmapPtr bmp = BankBitmap(j);
        ASSERT_EQ(bmp->w, 4);
        ASSERT_EQ(bmp->h, 3);
        for (int i = 0; i < 12; ++i) putpixel(bmp.get(), i % 4, i / 4, 17 + (i * 5) % 8);
        const auto drawn = Pixels(bmp.get());
        std::vector<uint8_t> rom(5, 0);
        Encode(j, bmp.get(), rom);
        clear_to_color(bmp.get(), 0);
        ASSERT_TRUE(DecodeBankReference(j, rom, bmp.get()));
        EXPECT_EQ(Pixels(bmp.get()), drawn) << orientation;
    }
}

TEST_P(EncodeForms, ColourNumbersWrapInTwosComplement) {
    // One pixel per sprite: two planes in bits 0 and 1 of its own byte.
    const GfxDecode two = Layout(2, 0, 8, {0, 1}, {0}, {0});
    const std::vector<uint8_t> pixels2 = {16, 21, 17, 20, 0, 255};
    const std::vector<uint8_t> colours2 = {3, 0, 0, 3, 3, 2};  // low 2 bits of pixel - 17
    // Seven planes, the most the model holds: the byte but its top bit
    // (cleared in the 0x3F the ROM starts from), pixel - 17 cut to 7 bits.
    const GfxDecode seven = Layout(7, 0, 8, {1, 2, 3, 4, 5, 6, 7}, {0}, {0});
    const std::vector<uint8_t> pixels7 = {16, 255, 17, 0, 145};
    const std::vector<uint8_t> colours7 = {127, 110, 0, 111, 0};
    for (auto [L, pixels, colours] : {std::tuple{&two, &pixels2, &colours2}, std::tuple{&seven, &pixels7, &colours7}}) {
        const int n = static_cast<int>(pixels->size());
        const DecodeJob j = Job(*L, 1, 1, n, 0);
        BitmapPtr bmp = BankBitmap(j);
        for (int i = 0; i < n; ++i) putpixel(bmp.get(), i, 0, (*pixels)[i]);
        std::vector<uint8_t> rom(n, 0x3F);  // bits 2..7 are not addressed by the 2-plane layout
        Encode(j, bmp.get(), rom);
        for (int i = 0; i < n; ++i) {
            const int planes = L->planes;
            const uint8_t expected = planes == 7 ? (*colours)[i] : static_cast<uint8_t>(((*colours)[i] << 6) | 0x3F);
            EXPECT_EQ(rom[i], expected) << "planes " << planes << " pixel " << int((*pixels)[i]);
        }
    }
}

TEST_P(EncodeForms, BitsTheLayoutDoesNotAddressAreUntouched) {
    // Every second bit of each byte.
    const GfxDecode L = Layout(1, 0, 16, {0}, {0, 2, 4, 6, 8, 10, 12, 14}, {0});
    const DecodeJob j = Job(L, 8, 1, 4, 0);
    BitmapPtr bmp = BankBitmap(j, 17 + 1);
    std::vector<uint8_t> rom(8, 0x00);
    Encode(j, bmp.get(), rom);
    EXPECT_EQ(rom, std::vector<uint8_t>(8, 0xAA));
    clear_to_color(bmp.get(), 17);
    std::fill(rom.begin(), rom.end(), 0xFF);
    Encode(j, bmp.get(), rom);
    EXPECT_EQ(rom, std::vector<uint8_t>(8, 0x55));
}

TEST_P(EncodeForms, SharedBitKeepsTheLastWriteInVisitOrder) {
    // Pixel (x, y) is bit x + y: ROM pixels (1, 0) and (0, 1) share bit 1.
    // Rows outer visits (1, 0) before (0, 1); columns outer the other way round.
    const GfxDecode L = Layout(1, 0, 8, {0}, {0, 1}, {0, 1});
    for (int orientation = -1; orientation <= 7; ++orientation) {
        const DecodeJob j = Job(L, 2, 2, 1, orientation);
        BitmapPtr bmp = BankBitmap(j, 17);
        int tx, ty;
        Shown(orientation, 2, 2, 1, 0, tx, ty);
        putpixel(bmp.get(), tx, ty, 18);  // ROM pixel (1, 0) is colour 1, (0, 1) colour 0
        std::vector<uint8_t> rom(1, 0x00);
        Encode(j, bmp.get(), rom);
        const bool columnsOuter = orientation == 1 || orientation == 6;
        EXPECT_EQ(rom[0], columnsOuter ? 0x40 : 0x00) << "orientation " << orientation;
    }
}

TEST_P(EncodeForms, SharedBitKeepsTheLastPlaneAndTheLastSprite) {
    // Both planes of the one pixel on bit 0: plane 1 (weight 1) is written last.
    const GfxDecode planes = Layout(2, 0, 8, {0, 0}, {0}, {0});
    for (auto [pixel, bit] : {std::pair{17 + 2, 0x00}, {17 + 1, 0x80}, {17 + 3, 0x80}}) {
        const DecodeJob j = Job(planes, 1, 1, 1, 0);
        BitmapPtr bmp = BankBitmap(j, pixel);
        std::vector<uint8_t> rom(1, 0x00);
        Encode(j, bmp.get(), rom);
        EXPECT_EQ(rom[0], bit) << pixel;
    }
    // Three sprites on the same bit: the last one wins.
    const GfxDecode same = Layout(1, 0, 0, {0}, {0}, {0});
    const DecodeJob j = Job(same, 1, 1, 3, 0);
    BitmapPtr bmp = BankBitmap(j, 17);
    putpixel(bmp.get(), 1, 0, 18);
    std::vector<uint8_t> rom(1, 0x00);
    Encode(j, bmp.get(), rom);
    EXPECT_EQ(rom[0], 0x00);
    putpixel(bmp.get(), 2, 0, 18);
    Encode(j, bmp.get(), rom);
    EXPECT_EQ(rom[0], 0x80);
}

TEST_P(EncodeForms, NeverWritesOutsideTheImage) {
    // The image is a span in the middle of a bigger buffer; the guard bytes
    // around it must survive sprites that reach before and beyond it.
    std::vector<uint8_t> buffer(64, 0xA5);
    std::span<uint8_t> rom(buffer.data() + 16, 32);
    std::fill(rom.begin(), rom.end(), 0x00);
    const GfxDecode L = OneBit8x8(-4, 8 * 8);  // sprite 0 from byte -4, sprite 4 from byte 28
    const DecodeJob j = Job(L, 8, 8, 6, 0);
    BitmapPtr bmp = BankBitmap(j, 18);  // every bit set
    Encode(j, bmp.get(), rom);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(buffer[i], 0xA5) << i;
    for (int i = 48; i < 64; ++i) EXPECT_EQ(buffer[i], 0xA5) << i;
    for (uint8_t b : rom) EXPECT_EQ(b, 0xFF);
    // 64-bit addresses far away on both sides.
    const GfxDecode far = Layout(1, 0x20000000, INT_MAX, {INT_MIN}, {INT_MIN, INT_MAX}, {0, INT_MIN});
    const DecodeJob jf = Job(far, 2, 2, 5, 0);
    BitmapPtr bf = BankBitmap(jf, 18);
    Encode(jf, bf.get(), rom);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(buffer[i], 0xA5) << i;
    for (int i = 48; i < 64; ++i) EXPECT_EQ(buffer[i], 0xA5) << i;
    // An empty image: nothing to write.
    Encode(j, bmp.get(), std::span<uint8_t>());
}

TEST_P(EncodeForms, UnusableJobsLeaveTheRomAlone) {
    GfxDecode L = OneBit8x8();
    BitmapPtr bmp(create_bitmap(16, 8));
    clear_to_color(bmp.get(), 18);
    auto untouched = [&](const DecodeJob& j, BITMAP* b) {
        std::vector<uint8_t> rom(32, 0x00);
        return !TryEncode(j, b, rom) && rom == std::vector<uint8_t>(32, 0x00);
    };
    DecodeJob j = Job(L, 8, 8, 2, 0);
    EXPECT_TRUE(untouched(j, nullptr));
    j.layout = nullptr;
    EXPECT_TRUE(untouched(j, bmp.get()));
    for (auto [w, h] : {std::pair{0, 8}, {8, 0}, {65, 8}, {8, 65}, {8, 9}})
        EXPECT_TRUE(untouched(Job(L, w, h, 2, 0), bmp.get())) << w << "x" << h;
    for (int planes : {0, 9}) {
        L.planes = planes;
        EXPECT_TRUE(untouched(Job(L, 8, 8, 2, 0), bmp.get())) << planes;
    }
}

// Sprites whose footprints overlap by one byte (1-bit 8 x 8 sprites 56 bits
// apart): the shared byte is written by both, and the later sprite wins, as
// in the reference. Enough sprites for the eight-at-a-time path.
TEST(EncodeFast, OverlappingOneBitSpritesMatchTheReference) {
    std::mt19937 rng(56);
    for (int increment : {56, 48, 8, -56}) {
        for (int total : {7, 8, 9, 17, 64}) {
            GfxDecode L = OneBit8x8(increment < 0 ? 64 * 7 : 0, increment);
            const DecodeJob j = Job(L, 8, 8, total, 0);
            BitmapPtr bmp = BankBitmap(j);
            FillRandom(bmp.get(), rng);
            std::vector<uint8_t> ref(64 * 8, 0x33), fast = ref;
            ASSERT_TRUE(EncodeBankReference(j, bmp.get(), ref));
            ASSERT_TRUE(EncodeBankFast(j, bmp.get(), fast));
            ASSERT_EQ(fast, ref) << "increment " << increment << " total " << total;
        }
    }
}

TEST(EncodeFast, MatchesTheReferenceOnRandomLayouts) {
    std::mt19937 rng(99);
    for (int i = 0; i < 500; ++i) {
        RandomCase c;
        MakeRandomCase(rng, c);
        BitmapPtr bmp = BankBitmap(c.job, 0);
        if (!bmp) continue;
        FillRandom(bmp.get(), rng);  // any byte value, so colours wrap
        // The image sits between guard bytes that neither form may touch.
        std::vector<uint8_t> ref(c.rom.size() + 32, 0x5A);
        for (size_t k = 0; k < c.rom.size(); ++k) ref[16 + k] = c.rom[k];
        const std::vector<uint8_t> before = ref;
        ASSERT_TRUE(EncodeBankReference(c.job, bmp.get(), std::span<uint8_t>(ref.data() + 16, c.rom.size())));
        for (size_t maxTables : {size_t{1024}, size_t{0}, size_t{2}}) {
            std::vector<uint8_t> fast = before;
            FastEncodeOptions options;
            options.maxPixelTables = maxTables;
            ASSERT_TRUE(EncodeBankFast(c.job, bmp.get(), std::span<uint8_t>(fast.data() + 16, c.rom.size()), options));
            ASSERT_EQ(fast, ref) << "case " << i << " tables " << maxTables << ": " << c.Describe();
        }
        for (int g = 0; g < 16; ++g) {
            ASSERT_EQ(ref[g], 0x5A);
            ASSERT_EQ(ref[ref.size() - 1 - g], 0x5A);
        }
    }
}

// Bank switching over an in-memory game: banks 0 and 1 cover the same bits,
// bank 0 as 8 x 8 sprites, bank 1 as 16 x 8 sprites made of two of them.
// Bank 2 is too large for a bitmap. No bank has a bitmap before it is shown.
class SwitchBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameDriver = GameDriverRecord{};
        GameDriver.GfxDecodes = 3;
        GameDriver.GfxBanksExtra.resize(3);
        GameDriver.GfxBanks.resize(3);
        GameDriver.GfxBanksExtra[0] = OneBit8x8();
        GfxDecode wide = Layout(1, 0, 128, {0}, {0, 1, 2, 3, 4, 5, 6, 7, 64, 65, 66, 67, 68, 69, 70, 71},
                                {0, 8, 16, 24, 32, 40, 48, 56});
        GameDriver.GfxBanksExtra[1] = wide;
        GameDriver.GfxBanksExtra[2] = OneBit8x8();
        AddBank(0, 8, 8, 4);
        AddBank(1, 16, 8, 2);
        AddBank(2, 8, 8, static_cast<int>(kMaxBankPixels / 64) + 1);
        GameDriver.GfxRomData.assign(32, 0x00);
    }
    void TearDown() override { GameDriver = GameDriverRecord{}; }
    void AddBank(int i, int w, int h, int total) {
        GfxBank& b = GameDriver.GfxBanks[i];
        b.width = w;
        b.height = h;
        b.total = total;
    }
    BITMAP* Bitmap(int i) { return GameDriver.GfxBanks[i].bitmap.get(); }
    // The banks that have a bitmap.
    std::vector<int> WithBitmaps() {
        std::vector<int> banks;
        for (int i = 0; i < 3; ++i)
            if (Bitmap(i)) banks.push_back(i);
        return banks;
    }
};

TEST_F(SwitchBankTest, AChangeInOneBankAppearsInAnotherAfterSwitching) {
    ASSERT_TRUE(SwitchBank(-1, 0));
    ASSERT_EQ(WithBitmaps(), std::vector<int>{0});
    EXPECT_EQ(getpixel(Bitmap(0), 0, 0), 17);
    // Pixel (3, 3) of sprite 1 of bank 0 is pixel (11, 3) of sprite 0 of bank 1.
    putpixel(Bitmap(0), 8 + 3, 3, 18);
    MarkBankChanged(0);
    ASSERT_TRUE(SwitchBank(0, 1));
    ASSERT_EQ(WithBitmaps(), std::vector<int>{1}) << "bank 0's bitmap goes once it is stored";
    EXPECT_EQ(getpixel(Bitmap(1), 11, 3), 18);
    EXPECT_EQ(GameDriver.GfxRomData[8 + 3], 0x10);
    ASSERT_TRUE(SwitchBank(1, 0));
    ASSERT_EQ(WithBitmaps(), std::vector<int>{0});
    EXPECT_EQ(getpixel(Bitmap(0), 8 + 3, 3), 18);
}

TEST_F(SwitchBankTest, StoringAndShowingTheSameBankKeepsItsBitmap) {
    GameDriver.GfxRomData[0] = 0xFF;
    ASSERT_TRUE(SwitchBank(-1, 1));
    EXPECT_EQ(getpixel(Bitmap(1), 0, 0), 18);
    BITMAP* before = Bitmap(1);
    // Storing and showing the same bank brings its edits into the ROM image.
    putpixel(Bitmap(1), 15, 7, 18);
    MarkBankChanged(1);
    ASSERT_TRUE(SwitchBank(1, 1));
    ASSERT_EQ(Bitmap(1), before);
    EXPECT_EQ(GameDriver.GfxRomData[64 / 8 + 7], 0x01);
    EXPECT_EQ(getpixel(Bitmap(1), 15, 7), 18);
    EXPECT_FALSE(GameDriver.GfxBanks[1].storedInto);
}

TEST_F(SwitchBankTest, BadBanksDoNothing) {
    GameDriver.GfxRomData[0] = 0xFF;
    ASSERT_TRUE(SwitchBank(-1, 0));
    const auto rom = GameDriver.GfxRomData;
    for (int bank : {-1, -2, 3, 1000, INT_MIN}) {
        test::Prompts().Reset();
        EXPECT_FALSE(SwitchBank(0, bank)) << bank;
        EXPECT_EQ(test::Prompts().Errors().size(), 1u) << bank;
        EXPECT_FALSE(DecodeBank(GameDriver, bank)) << bank;
        EXPECT_FALSE(EncodeBank(GameDriver, bank)) << bank;
        EXPECT_EQ(BankJob(GameDriver, bank).layout, nullptr) << bank;
    }
    EXPECT_EQ(GameDriver.GfxRomData, rom);
    ASSERT_EQ(WithBitmaps(), std::vector<int>{0});
    EXPECT_EQ(getpixel(Bitmap(0), 0, 0), 18);
    // More records than GfxDecodes counts: the count rules.
    GameDriver.GfxDecodes = 1;
    EXPECT_FALSE(SwitchBank(0, 1));
    EXPECT_EQ(WithBitmaps(), std::vector<int>{0});
}

// A bank larger than a bitmap may be cannot become current: the old bank
// stays current, with its bitmap and edits.
TEST_F(SwitchBankTest, ABankWhoseBitmapCannotBeMadeLeavesTheOldBankCurrent) {
    ASSERT_TRUE(SwitchBank(-1, 0));
    putpixel(Bitmap(0), 3, 3, 18);
    MarkBankChanged(0);
    test::Prompts().Reset();
    EXPECT_FALSE(SwitchBank(0, 2));
    EXPECT_EQ(test::Prompts().Errors(), std::vector<std::string>{"CreateBitmap failed"});
    ASSERT_EQ(WithBitmaps(), std::vector<int>{0});
    EXPECT_EQ(getpixel(Bitmap(0), 3, 3), 18);
    EXPECT_TRUE(GameDriver.GfxBanks[0].storedInto);
    EXPECT_EQ(GameDriver.GfxRomData[3], 0x00);
}

// A bank the codec refuses to store stays as it is, edits and all, and the
// user is told; the bank that was to be shown is not decoded.
TEST_F(SwitchBankTest, ABankThatCannotBeStoredKeepsItsEdits) {
    ASSERT_TRUE(SwitchBank(-1, 0));
    putpixel(Bitmap(0), 3, 3, 18);
    MarkBankChanged(0);
    GameDriver.GfxBanksExtra[0].planes = 9;  // a layout the codec cannot encode
    const auto rom = GameDriver.GfxRomData;
    test::Prompts().Reset();
    EXPECT_FALSE(SwitchBank(0, 1));
    EXPECT_EQ(test::Prompts().Errors(), std::vector<std::string>{"Bank 1 not stored: plane count out of range"});
    EXPECT_EQ(GameDriver.GfxRomData, rom);
    ASSERT_EQ(WithBitmaps(), std::vector<int>{0});
    EXPECT_EQ(getpixel(Bitmap(0), 3, 3), 18);
    EXPECT_TRUE(GameDriver.GfxBanks[0].storedInto);
    // Once the layout can be encoded again the edit reaches the image.
    GameDriver.GfxBanksExtra[0].planes = 1;
    EXPECT_TRUE(SwitchBank(0, 1));
    EXPECT_EQ(GameDriver.GfxRomData[3], 0x10);
}

// Leaving a bank nobody stored into writes nothing: the image keeps even
// bits that its bitmap would no longer match.
TEST_F(SwitchBankTest, AnUnchangedBankIsNotEncodedAgain) {
    ASSERT_TRUE(SwitchBank(-1, 0));
    EXPECT_FALSE(GameDriver.GfxBanks[0].storedInto);
    putpixel(Bitmap(0), 0, 0, 18);  // drawn behind the model's back
    ASSERT_TRUE(SwitchBank(0, 1));
    EXPECT_EQ(GameDriver.GfxRomData[0], 0x00);
    putpixel(Bitmap(1), 0, 0, 18);
    MarkBankChanged(1);
    EXPECT_TRUE(GameDriver.GfxBanks[1].storedInto);
    ASSERT_TRUE(SwitchBank(1, 0));
    EXPECT_EQ(GameDriver.GfxRomData[0], 0x80);
    EXPECT_FALSE(GameDriver.GfxBanks[0].storedInto);
}

// Decoding a bank makes its bitmap what the ROM image says, so the bank
// counts as unchanged: leaving it then encodes nothing.
TEST_F(SwitchBankTest, DecodingABankLeavesItUnchanged) {
    ASSERT_TRUE(SwitchBank(-1, 0));
    ASSERT_TRUE(Bitmap(0));
    putpixel(Bitmap(0), 0, 0, 18);
    MarkBankChanged(0);
    ASSERT_TRUE(DecodeBank(GameDriver, 0));
    EXPECT_FALSE(GameDriver.GfxBanks[0].storedInto);
    EXPECT_EQ(getpixel(Bitmap(0), 0, 0), 17);
    putpixel(Bitmap(0), 0, 0, 18);  // drawn behind the model's back
    ASSERT_TRUE(SwitchBank(0, 1));
    EXPECT_EQ(GameDriver.GfxRomData[0], 0x00);
}

TEST_F(SwitchBankTest, QuarterTurnBanksUseTheLayoutSize) {
    // A 3 x 2 layout shown as 2 x 3 sprites.
    GameDriver.Orientation = 5;
    GameDriver.GfxBanksExtra[0] = Layout(1, 0, 6, {0}, {0, 1, 2}, {0, 3});
    AddBank(0, 2, 3, 2);
    GameDriver.GfxRomData.assign(2, 0x00);
    GameDriver.GfxRomData[0] = 0x80;  // sprite 0, ROM pixel (0, 0)
    const DecodeJob j = BankJob(GameDriver, 0);
    EXPECT_EQ(j.width, 3);
    EXPECT_EQ(j.height, 2);
    EXPECT_EQ(j.total, 2);
    EXPECT_EQ(j.orientation, 5);
    ASSERT_TRUE(SwitchBank(-1, 0));
    EXPECT_EQ(Picture(Bitmap(0)), "a b a a / a a a a / a a a a");
    putpixel(Bitmap(0), 2, 2, 18);  // sprite 1, shown (0, 2): ROM pixel (2, 1)
    MarkBankChanged(0);
    ASSERT_TRUE(SwitchBank(0, 0));
    EXPECT_EQ(GameDriver.GfxRomData[0], 0x80);
    EXPECT_EQ(GameDriver.GfxRomData[1], 0x10);  // bit 6 + 2 + 3 = 11
}

// Regular layouts of many sprites, some reaching outside the image, in every
// orientation, with sprites that overlap (half a footprint apart) or not.
TEST(EncodeFast, MatchesTheReferenceOnRegularLayoutsAtTheImageEdges) {
    std::mt19937 rng(8);
    std::vector<uint8_t> rom(40 * 128);
    for (auto& b : rom) b = static_cast<uint8_t>(rng());
    for (const RegularLayout& r : RegularLayouts()) {
        GfxDecode L = r.layout;
        const int footprint = r.w * r.h * L.planes;
        for (int increment : {footprint, -footprint, footprint + 3, footprint / 2 + 1}) {
            for (int start : {0, -300, 1000}) {
                L.charincrement = increment;
                L.start = increment < 0 ? start + static_cast<int>(rom.size()) : start;
                for (int orientation = 0; orientation <= 6; ++orientation) {
                    const DecodeJob j = Job(L, r.w, r.h, 50, orientation);
                    BitmapPtr bmp = BankBitmap(j);
                    FillRandom(bmp.get(), rng);
                    std::vector<uint8_t> ref(rom.size() + 32, 0x5A);
                    for (size_t k = 0; k < rom.size(); ++k) ref[16 + k] = rom[k];
                    std::vector<uint8_t> fast = ref;
                    ASSERT_TRUE(EncodeBankReference(j, bmp.get(), std::span<uint8_t>(ref.data() + 16, rom.size())));
                    ASSERT_TRUE(EncodeBankFast(j, bmp.get(), std::span<uint8_t>(fast.data() + 16, rom.size())));
                    ASSERT_EQ(fast, ref) << "planes " << L.planes << " increment " << increment << " start "
                                         << start << " orientation " << orientation;
                }
            }
        }
    }
}

// Layouts whose every ROM byte is one shown row of 8 pixels of one plane,
// with sprites a whole number of bytes apart: apart, touching, overlapping
// (the later sprite's bytes must win) and running backwards, near both ends
// of the image, plain and mirrored.
TEST(EncodeFast, MatchesTheReferenceWhenEachByteIsOneRowOfEightPixels) {
    std::mt19937 rng(12);
    const GfxDecode oneBit = OneBit8x8();
    const GfxDecode twoPlanes =
        Layout(2, 0, 0, {0, 8}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 16, 32, 48, 64, 80, 96, 112});
    GfxDecode planar = Layout(3, 0, 0, {0, 16 * 8 * 8, 2 * 16 * 8 * 8}, {}, {});
    Series(planar.xoffsets, 16, 0, 1);
    Series(planar.yoffsets, 8, 0, 16);
    const GfxDecode wide = planar;
    std::vector<uint8_t> rom(700);
    for (auto& b : rom) b = static_cast<uint8_t>(rng());
    for (const GfxDecode* base : {&oneBit, &twoPlanes, &wide}) {
        const int w = base == &wide ? 16 : 8;
        for (int increment : {64, 128, 8, 32, -24, -64, 0, 1024}) {
            for (int start : {0, -40, 300, 690}) {
                for (int orientation = 0; orientation <= 4; ++orientation) {
                    GfxDecode L = *base;
                    L.charincrement = increment;
                    L.start = start;
                    const DecodeJob j = Job(L, w, 8, 37, orientation);
                    BitmapPtr bmp = BankBitmap(j);
                    FillRandom(bmp.get(), rng);
                    std::vector<uint8_t> ref(rom.size() + 32, 0x5A);
                    std::copy(rom.begin(), rom.end(), ref.begin() + 16);
                    std::vector<uint8_t> fast = ref;
                    ASSERT_TRUE(EncodeBankReference(j, bmp.get(), std::span<uint8_t>(ref.data() + 16, rom.size())));
                    ASSERT_TRUE(EncodeBankFast(j, bmp.get(), std::span<uint8_t>(fast.data() + 16, rom.size())));
                    ASSERT_EQ(fast, ref) << "planes " << L.planes << " increment " << increment << " start "
                                         << start << " orientation " << orientation;
                }
            }
        }
    }
}
