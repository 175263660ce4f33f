// The emulator's layout notation: real layouts as they are written in its
// sources resolve to exactly the numbers the games use, and a broken text
// names the first member that cannot be read and changes nothing.
#include <string>
#include <vector>

#include "rom/layout_notation.h"
#include "test_support.h"

namespace {

// Builds an arithmetic run, the plain counterpart of the notation's STEP macros: Range(0, 16, 8)
// is 0, 16 and so on to 112. A negative step counts down, so Range(519, -1, 8) is 519 to 512. A
// count of 0 gives an empty list.
std::vector<int32_t> Range(int32_t start, int32_t step, int count) {
    std::vector<int32_t> v;
    for (int i = 0; i < count; ++i) v.push_back(start + step * i);
    return v;
}

// Takes its first list by value, so the appending happens on a copy and calls can be nested to
// chain several runs.
std::vector<int32_t> Join(std::vector<int32_t> a, const std::vector<int32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One layout text together with the numbers written out by hand. The image size is in bytes while
// offsets and increment are in bits, so 8192 bytes are 65536 bits, and at 128 bits a character
// that makes the total of 512.
struct RealLayout {
    const char* name;
    int64_t imageBytes;
    const char* text;
    int32_t width, height, total, planes, increment;
    std::vector<int32_t> planeoffsets, xoffsets, yoffsets;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<RealLayout>& RealLayouts() {
    // Fractions are taken of the image in bits. For the 1942 tiles 49152 bytes are 393216 bits, a
    // third is 131072, and that divided by the increment of 256 gives 512 tiles; the same third
    // spaces the plane offsets. In the 1942 sprites half of 524288 bits plus 4 gives 262148. The
    // texts also vary the form: with and without the declaration in front, with comments, and with
    // a comma after the last member.
    static const std::vector<RealLayout> layouts = {
        {"1942 characters", 8192,
         "static const gfx_layout charlayout =\n"
         "{\n"
         "\t8,8,\n"
         "\tRGN_FRAC(1,1),\n"
         "\t2,\n"
         "\t{ 4, 0 },\n"
         "\t{ 0, 1, 2, 3, 8+0, 8+1, 8+2, 8+3 },\n"
         "\t{ 0*16, 1*16, 2*16, 3*16, 4*16, 5*16, 6*16, 7*16 },\n"
         "\t16*8    // every char takes 16 consecutive bytes\n"
         "};\n",
         8, 8, 512, 2, 128, {4, 0}, {0, 1, 2, 3, 8, 9, 10, 11}, Range(0, 16, 8)},
        {"1942 tiles", 49152,
         "{ 16,16, RGN_FRAC(1,3), 3, { RGN_FRAC(0,3), RGN_FRAC(1,3), RGN_FRAC(2,3) },\n"
         "  { STEP8(0,1), STEP8(16*8,1) }, { STEP16(0,8) }, 32*8 }",
         16, 16, 512, 3, 256, {0, 131072, 262144}, Join(Range(0, 1, 8), Range(128, 1, 8)),
         Range(0, 8, 16)},
        {"1942 sprites", 65536,
         "{\n  16,16,\n  RGN_FRAC(1,2),\n  4,\n"
         "  { RGN_FRAC(1,2)+4, RGN_FRAC(1,2), 4, 0 },\n"
         "  { 0, 1, 2, 3, 8+0, 8+1, 8+2, 8+3,\n"
         "    32*8+0, 32*8+1, 32*8+2, 32*8+3, 33*8+0, 33*8+1, 33*8+2, 33*8+3 },\n"
         "  { 0*16, 1*16, 2*16, 3*16, 4*16, 5*16, 6*16, 7*16,\n"
         "    8*16, 9*16, 10*16, 11*16, 12*16, 13*16, 14*16, 15*16 },\n"
         "  64*8 /* every sprite takes 64 consecutive bytes */\n}",
         16, 16, 512, 4, 512, {262148, 262144, 4, 0},
         Join(Join(Range(0, 1, 4), Range(8, 1, 4)), Join(Range(256, 1, 4), Range(264, 1, 4))),
         Range(0, 16, 16)},
        {"altbeast 8x8 planar", 393216,
         "static const gfx_layout gfx_8x8x3_planar = { 8, 8, RGN_FRAC(1,3), 3,"
         " { RGN_FRAC(2,3), RGN_FRAC(1,3), RGN_FRAC(0,3) }, { STEP8(0,1) }, { STEP8(0,8) }, 8*8 };",
         8, 8, 16384, 3, 64, {2097152, 1048576, 0}, Range(0, 1, 8), Range(0, 8, 8)},
        {"1941 16x16", 2097152,
         "{ 16,16, RGN_FRAC(1,1), 4, { 24, 16, 8, 0 }, { STEP8(0,1), STEP8(32,1) },"
         " { STEP16(0,64) }, 16*64, }",
         16, 16, 16384, 4, 1024, {24, 16, 8, 0}, Join(Range(0, 1, 8), Range(32, 1, 8)),
         Range(0, 64, 16)},
        {"1941 32x32", 2097152,
         "{ 32,32, RGN_FRAC(1,1), 4, { 24, 16, 8, 0 },\n"
         "  { STEP8(0,1), STEP8(32,1), STEP8(64,1), STEP8(96,1) }, { STEP32(0,128) }, 4*32*32 }",
         32, 32, 4096, 4, 4096, {24, 16, 8, 0},
         Join(Join(Range(0, 1, 8), Range(32, 1, 8)), Join(Range(64, 1, 8), Range(96, 1, 8))),
         Range(0, 128, 32)},
        {"aof sprites", 8388608,
         "{ 16, 16, RGN_FRAC(1,1), 4, { 24, 8, 16, 0 },\n"
         "  { STEP8(512+7,-1), STEP8(7,-1) }, { STEP16(0, 0x20) }, 0x400 }",
         16, 16, 65536, 4, 1024, {24, 8, 16, 0}, Join(Range(519, -1, 8), Range(7, -1, 8)),
         Range(0, 32, 16)},
    };
    return layouts;
}

// Copies the first n entries of a fixed offset table so that two lists can be compared whole. The
// caller must keep n within the table.
std::vector<int32_t> Values(const int32_t* v, int n) { return std::vector<int32_t>(v, v + n); }

TEST(LayoutNotationTest, RealLayoutsResolveToTheGamesNumbers) {
    for (const RealLayout& r : RealLayouts()) {
        NotationLayout out;
        std::string error;
        // A failed read ends the test here, because the checks below would otherwise compare
        // numbers that were not filled in.
        ASSERT_TRUE(ReadLayoutNotation(r.text, r.imageBytes, out, error)) << r.name << ": " << error;
        EXPECT_EQ(out.width, r.width) << r.name;
        EXPECT_EQ(out.height, r.height) << r.name;
        EXPECT_EQ(out.total, r.total) << r.name;
        EXPECT_EQ(out.decode.planes, r.planes) << r.name;
        EXPECT_EQ(out.decode.charincrement, r.increment) << r.name;
        // The notation has no member for the start, so it has to come out as 0.
        EXPECT_EQ(out.decode.start, 0) << r.name;
        // The expected count, not the one just read, decides how many entries are compared. A
        // wrong plane count is reported above but does not end the test, and must not steer how
        // far the table is read.
        EXPECT_EQ(Values(out.decode.planeoffsets, r.planes), r.planeoffsets) << r.name;
        EXPECT_EQ(Values(out.decode.xoffsets, r.width), r.xoffsets) << r.name;
        EXPECT_EQ(Values(out.decode.yoffsets, r.height), r.yoffsets) << r.name;
    }
}

TEST(LayoutNotationTest, BrokenTextsNameTheFirstMemberAndChangeNothing) {
    // The pattern that most cases alter in one member. It sits exactly on the limit: 8192 bytes
    // are 65536 bits, and at 16*8 = 128 bits a sprite they hold 512.
    const std::string ok = "{ 8,8, 512, 2, {4,0}, {STEP8(0,1)}, {STEP8(0,16)}, 16*8 }";
    // Each case pairs a text with the whole message expected. RGN_FRAC plus a number is accepted
    // as a plane offset but not as a total, and RGN_FRAC is not accepted as a height. Lists must
    // match their count: one plane offset for two planes and sixteen x offsets for a width of 8
    // are both refused.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"no layout here", "Cannot read the width"},
        {"{ 65,8, 512, 2, {4,0}, {STEP8(0,1)}, {STEP8(0,16)}, 16*8 }", "Cannot read the width"},
        {"{ 8, RGN_FRAC(1,2), 512, 2, {4,0}, {STEP8(0,1)}, {STEP8(0,16)}, 16*8 }", "Cannot read the height"},
        {"{ 8, 8 }", "Cannot read the total"},
        {"{ 8,8, RGN_FRAC(1,1)+3, 2, {4,0}, {STEP8(0,1)}, {STEP8(0,16)}, 16*8 }", "Cannot read the total"},
        {"{ 8,8, RGN_FRAC(3,2), 2, {4,0}, {STEP8(0,1)}, {STEP8(0,16)}, 16*8 }", "Cannot read the total"},
        {"{ 8,8, 512, 9, {4,0}, {STEP8(0,1)}, {STEP8(0,16)}, 16*8 }", "Planes must be 1 to 7"},
        // Eight planes fit the offset table but not the model's palettes.
        {"{ 8,8, 8, 8, {0,1,2,3,4,5,6,7}, {STEP8(0,8)}, {STEP8(0,64)}, 64*8 }", "Planes must be 1 to 7"},
        // Totals past what a bank holds (64x64 sprites: 32768 of them) or
        // past the 8192-byte image (at one bit a sprite: 65536).
        {"{ 64,64, 32769, 1, {0}, {STEP32(0,1),STEP32(32,1)}, {STEP32(0,64),STEP32(2048,64)}, 1 }",
         "Total must be 1 to 32768: a bank holds 128 Mpixels"},
        {"{ 8,8, 65537, 1, {0}, {STEP8(0,1)}, {STEP8(0,8)}, 1 }", "Total must be 1 to 65536: the image holds that many"},
        {"{ 8,8, RGN_FRAC(1,1), 1, {0}, {STEP8(0,1)}, {STEP8(0,8)}, 64 }", ""},
        {"{ 8,8, 512, 2, {4}, {STEP8(0,1)}, {STEP8(0,16)}, 16*8 }", "Cannot read the plane offsets"},
        {"{ 8,8, 512, 2, {4,-8}, {STEP8(0,1)}, {STEP8(0,16)}, 16*8 }", "Cannot read the plane offsets"},
        {"{ 8,8, 512, 2, {4,0}, {STEP9(0,1)}, {STEP8(0,16)}, 16*8 }", "Cannot read the x offsets"},
        {"{ 8,8, 512, 2, {4,0}, {STEP16(0,1)}, {STEP8(0,16)}, 16*8 }", "Cannot read the x offsets"},
        {"{ 8,8, 512, 2, {4,0}, {STEP8(0,1)}, {STEP8(0,16) 16*8 }", "Cannot read the y offsets"},
        {"{ 8,8, 512, 2, {4,0}, {STEP8(0,1)}, {STEP8(0,16)}, 16*8/0 }", "Cannot read the increment"},
        {"{ 8,8, 512, 2, {4,0}, {STEP8(0,1)}, {STEP8(0,16)} }", "Cannot read the increment"},
        {"{ 8,8, 512, 2, {4,0}, {STEP8(0,1)}, {STEP8(0,16)}, 16*8 } extra", "Cannot read the end of the layout"},
        {"{ 8,8, 512, 2, {4,0}, {STEP8(0,1)}, {STEP8(0,16)}, 16*8 /* unclosed", "Cannot read the end of the layout"},
        {"{ 8,8, 99999999999999, 2, {4,0}, {STEP8(0,1)}, {STEP8(0,16)}, 16*8 }", "Cannot read the total"},
    };
    for (const auto& c : cases) {
        NotationLayout out;
        // A marker that no readable text could leave behind, since a width of 65 is already
        // refused.
        out.width = 77;
        std::string error;
        if (!*c.error) {  // a case at the limits that reads
            EXPECT_TRUE(ReadLayoutNotation(c.text, 8192, out, error)) << c.text << ": " << error;
            // A successful read overwrites the marker, so the checks below do not apply to this
            // case.
            continue;
        }
        EXPECT_FALSE(ReadLayoutNotation(c.text, 8192, out, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // The marker is still there, so a member that was read before the failing one has not
        // leaked into the result.
        EXPECT_EQ(out.width, 77) << c.text;
    }
    NotationLayout out;
    std::string error;
    // The unaltered pattern must read; otherwise the failures above could come from the part the
    // cases share and not from the member each one breaks.
    EXPECT_TRUE(ReadLayoutNotation(ok, 8192, out, error)) << error;
}

// Fractions of the image with large terms give the fraction of the image
// they stand for, or are refused; they never wrap around.
TEST(LayoutNotationTest, LargeFractionsOfTheImageDoNotOverflow) {
    // 2^24 is the factor that makes the products below outgrow 64 bits.
    const int64_t image = int64_t{1} << 21;  // 2 MiB, 2^24 bits
    NotationLayout out;
    std::string error;
    // The terms are 2^39 and 2^40, so the offset is half of 2^24 bits, which is 2^23. Multiplying
    // first would reach 2^63, one more than a signed 64-bit number holds.
    ASSERT_TRUE(ReadLayoutNotation("{ 1,1, 1, 1, {0}, {RGN_FRAC(549755813888,1099511627776)}, {0}, 8 }",
                                   image, out, error))
        << error;
    EXPECT_EQ(out.decode.xoffsets[0], 1 << 23);
    // Equal terms stand for the whole image. With an increment of 1 bit the total is then 2^24,
    // while the plain product would be 2^64.
    ASSERT_TRUE(ReadLayoutNotation("{ 1,1, RGN_FRAC(1099511627776,1099511627776), 1, {0}, {0}, {0}, 1 }",
                                   image, out, error))
        << error;
    EXPECT_EQ(out.total, 1 << 24);
    // The reads above set the width to 1, so the marker is put back before the failing call.
    out.width = 77;
    // One part in 2^40 less than the whole would be 2^24 bits minus a small fraction of a bit.
    // That is no whole offset, so the text is refused and not rounded.
    EXPECT_FALSE(ReadLayoutNotation("{ 1,1, 1, 1, {0}, {RGN_FRAC(1099511627775,1099511627776)}, {0}, 8 }",
                                    image, out, error));
    EXPECT_EQ(error, "Cannot read the x offsets");
    EXPECT_EQ(out.width, 77);
}

// As in C, a constant with a leading 0 is octal.
TEST(LayoutNotationTest, ALeadingZeroMakesAnOctalConstant) {
    NotationLayout out;
    std::string error;
    // Read as decimal, 010 would give a width of 10 and 0100 an increment of 100; as octal they
    // are 8 and 64. The image size is 0 here, and a total of 1 still reads because the text takes
    // no fraction of the image.
    ASSERT_TRUE(ReadLayoutNotation("{ 010, 8, 1, 1, { 00 }, { STEP8(0,01) }, { STEP8(0,010) }, 0100 }", 0, out,
                                   error))
        << error;
    EXPECT_EQ(out.width, 8);
    EXPECT_EQ(out.decode.yoffsets[1], 8);
    EXPECT_EQ(out.decode.charincrement, 64);
    // 9 is not an octal digit, so 09 is no constant at all and the very first member fails.
    EXPECT_FALSE(ReadLayoutNotation("{ 09, 8, 1, 1, { 0 }, { STEP8(0,1) }, { STEP8(0,8) }, 64 }", 0, out, error));
    EXPECT_EQ(error, "Cannot read the width");
}

TEST(LayoutNotationTest, ArithmeticAndComments) {
    NotationLayout out;
    std::string error;
    // The usual precedence holds: 0x10 % 7 + 1 is 2 + 1 = 3, where % 8 would give 0. The x list
    // mixes STEP macros with single values and still has to come to eight entries: four from
    // STEP4, then 8 and 10, then 13 and 15. The increment works out left to right as 1024/8 = 128.
    ASSERT_TRUE(ReadLayoutNotation("// a layout\n{ (4+4), 16/2, 0x10 % 7 + 1, 1, { -(-3) },"
                                   " { STEP4(0,1), STEP2(8,2), 12 + 1, 15 }, { STEP8(0, 2*8) },"
                                   " 16*16*4/8 }",
                                   0, out, error))
        << error;
    EXPECT_EQ(out.width, 8);
    EXPECT_EQ(out.height, 8);
    EXPECT_EQ(out.total, 3);
    EXPECT_EQ(out.decode.planeoffsets[0], 3);
    EXPECT_EQ(Values(out.decode.xoffsets, 8), (std::vector<int32_t>{0, 1, 2, 3, 8, 10, 13, 15}));
    EXPECT_EQ(out.decode.charincrement, 128);
}

// Brackets and signs nested past the limit are an error, not a deep
// recursion; at the limit they read.
TEST(LayoutNotationTest, NestingPastTheLimitIsRefused) {
    // Puts the nesting into the width only and keeps the remaining members valid, so the depth
    // alone decides the outcome. Signs have no closing half, which is why close may be empty.
    auto nested = [](int depth, const char* open, const char* close) {
        std::string width;
        for (int i = 0; i < depth; ++i) width += open;
        width += "8";
        for (int i = 0; i < depth; ++i) width += close;
        return "{ " + width + ",8, 1, 1, {0}, {STEP8(0,1)}, {STEP8(0,8)}, 64 }";
    };
    NotationLayout out;
    std::string error;
    EXPECT_TRUE(ReadLayoutNotation(nested(60, "(", ")"), 8192, out, error)) << error;
    // 65 is the first depth past the limit, and 100000 is deep enough to exhaust the stack if the
    // reader descended before counting.
    for (int depth : {65, 100000}) {
        out.width = 77;
        EXPECT_FALSE(ReadLayoutNotation(nested(depth, "(", ")"), 8192, out, error));
        EXPECT_EQ(error, "Brackets nest deeper than 64 levels");
        // Signs count as levels like brackets, although a long run of them would come to a plain 8
        // or -8.
        EXPECT_FALSE(ReadLayoutNotation(nested(depth, "-", ""), 8192, out, error));
        EXPECT_EQ(error, "Brackets nest deeper than 64 levels");
        // Covers both refusals of this round, since neither may touch the result.
        EXPECT_EQ(out.width, 77);
    }
}

}  // namespace
