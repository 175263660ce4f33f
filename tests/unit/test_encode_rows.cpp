// The encoder's forms against each other on the layouts whose bytes come
// straight from bitmap rows (packed 2, 4 and 8 bits a pixel, planar, 1-bit),
// and the round trip decode, encode, decode on random layouts.
#include <random>
#include <string>
#include <vector>

#include "codec_fixtures.h"
#include "rom/decode.h"
#include "rom/encode.h"
#include "rom/encode_fast.h"
#include "test_support.h"

using namespace codec_test;

namespace {

// Planes side by side in each pixel, `bits` of them, pixels in row order.
GfxDecode Packed(int bits, int w, int h) {
    GfxDecode L;
    L.planes = bits;
    for (int p = 0; p < bits; ++p) L.planeoffsets[p] = p;
    Series(L.xoffsets, w, 0, bits);
    Series(L.yoffsets, h, 0, static_cast<int64_t>(w) * bits);
    return L;
}

// Each plane a block of its own, `gap` bytes apart.
GfxDecode Planar(int planes, int w, int h, int gap) {
    GfxDecode L;
    L.planes = planes;
    for (int p = 0; p < planes; ++p) L.planeoffsets[p] = p * gap * 8;
    Series(L.xoffsets, w, 0, 1);
    Series(L.yoffsets, h, 0, w);
    return L;
}

struct RowCase {
    std::string name;
    GfxDecode layout;
    int w, h;
};

std::vector<RowCase> RowCases() {
    std::vector<RowCase> out;
    for (int bits : {2, 4, 7})
        for (int w : {8, 16, 24, 12})
            out.push_back({"packed" + std::to_string(bits) + "_w" + std::to_string(w), Packed(bits, w, 4), w, 4});
    for (int planes : {1, 2, 4, 7}) out.push_back({"planar" + std::to_string(planes), Planar(planes, 16, 6, 600), 16, 6});
    out.push_back({"planar_narrow", Planar(3, 12, 5, 700), 12, 5});
    return out;
}

TEST(EncodeFastRows, MatchesTheReferenceOnRowLayouts) {
    std::mt19937 rng(21);
    std::vector<uint8_t> rom(5000);
    for (auto& b : rom) b = static_cast<uint8_t>(rng());
    for (const RowCase& c : RowCases()) {
        const int footprint = c.w * c.h * c.layout.planes;
        for (int increment : {footprint, footprint + 8, footprint / 2, -footprint, 0}) {
            for (int start : {0, 4500}) {
                for (int orientation = 0; orientation <= 6; ++orientation) {
                    for (bool portable : {false, true}) {
                        GfxDecode L = c.layout;
                        L.charincrement = increment;
                        L.start = increment < 0 ? start + 2000 : start;
                        const DecodeJob j = Job(L, c.w, c.h, 20, orientation);
                        BitmapPtr bmp = BankBitmap(j);
                        FillRandom(bmp.get(), rng);
                        std::vector<uint8_t> ref(rom.size() + 32, 0x5A);
                        std::copy(rom.begin(), rom.end(), ref.begin() + 16);
                        std::vector<uint8_t> fast = ref;
                        FastEncodeOptions options;
                        options.portableRows = portable;
                        const std::span<uint8_t> refRom(ref.data() + 16, rom.size());
                        const std::span<uint8_t> fastRom(fast.data() + 16, rom.size());
                        ASSERT_TRUE(EncodeBankReference(j, bmp.get(), refRom));
                        ASSERT_TRUE(EncodeBankFast(j, bmp.get(), fastRom, options));
                        ASSERT_EQ(fast, ref) << c.name << " increment " << increment << " start " << L.start
                                             << " orientation " << orientation << " portable " << portable;
                    }
                }
            }
        }
    }
}

// Decoding a bank, encoding it unchanged and decoding it again gives the
// same bitmap and leaves every ROM byte as it was, for any layout: a bit
// that several pixels or planes share is read into each of them alike, so
// each writes it back alike.
TEST(EncodeRoundTrip, DecodeEncodeDecodeLeavesRomAndBitmapAsTheyWere) {
    std::mt19937 rng(5);
    for (int i = 0; i < 60; ++i) {
        RandomCase c;
        MakeRandomCase(rng, c);
        for (int orientation = -1; orientation <= 7; ++orientation) {
            c.job.orientation = orientation;
            BitmapPtr bmp = BankBitmap(c.job, 0);
            if (!bmp) continue;
            for (bool fast : {false, true}) {
                std::vector<uint8_t> rom = c.rom;
                ASSERT_TRUE(DecodeBankFast(c.job, rom, bmp.get()));
                const std::vector<uint8_t> decoded = Pixels(bmp.get());
                ASSERT_TRUE(fast ? EncodeBankFast(c.job, bmp.get(), rom) : EncodeBankReference(c.job, bmp.get(), rom));
                ASSERT_EQ(rom, c.rom) << "case " << i << (fast ? " fast" : " reference") << ": " << c.Describe();
                FillRandom(bmp.get(), rng);
                ASSERT_TRUE(DecodeBankReference(c.job, rom, bmp.get()));
                ASSERT_EQ(Pixels(bmp.get()), decoded) << "case " << i << ": " << c.Describe();
            }
        }
    }
}

}  // namespace
