// The literal decoder: one bit test per pixel and plane, each pixel put into
// a scratch bitmap, each sprite blitted into the bank. The fast decoder must
// match it bit for bit.
#include "rom/codec_geometry.h"
#include "rom/decode.h"
#include "rom/rom_bits.h"

CodecResult DecodeBankReference(const DecodeJob& job, std::span<const uint8_t> rom, BITMAP* dest) {
    codec::Geometry g;
    if (CodecResult prepared = codec::Prepare(job, dest, g); !prepared) return prepared;
    BitmapPtr owned(create_bitmap(g.sw, g.sh));
    BITMAP* scratch = owned.get();
    if (!scratch) return {CodecFailure::OutOfMemory};
    clear_to_color(scratch, kColorBase);

    const GfxDecode& L = *job.layout;
    int weight[kMaxPlaneOffsets];
    for (int p = 0; p < g.planes; ++p) weight[p] = 1 << (g.planes - 1 - p);

    for (int n = 0; n < g.count; ++n) {
        const int64_t base = g.firstBit + n * g.step;
        for (int y = 0; y < g.h; ++y) {
            for (int x = 0; x < g.w; ++x) {
                const int64_t a = base + L.xoffsets[x] + L.yoffsets[y];
                int v = 0;
                for (int p = 0; p < g.planes; ++p)
                    if (TestRomBit(rom, a + L.planeoffsets[p])) v += weight[p];
                int tx, ty;
                codec::Target(g.orientation, g.w, g.h, x, y, tx, ty);
                putpixel(scratch, tx, ty, (kColorBase + v) & 0xFF);
            }
        }
        blit(scratch, dest, 0, 0, n * g.sw, 0, g.sw, g.sh);
    }
    return {};
}
