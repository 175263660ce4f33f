// The literal encoder: each sprite blitted into a scratch bitmap, then every
// addressed bit cleared and set again from the pixel read back, in the visit
// order of the orientation. The fast encoder must match it bit for bit.
#include "rom/codec_geometry.h"
#include "rom/encode.h"

CodecResult EncodeBankReference(const DecodeJob& job, BITMAP* src, std::span<uint8_t> rom) {
    codec::Geometry g;
    if (CodecResult prepared = codec::Prepare(job, src, g); !prepared) return prepared;
    BitmapPtr owned(create_bitmap(g.sw, g.sh));
    BITMAP* scratch = owned.get();
    if (!scratch) return {CodecFailure::OutOfMemory};

    const GfxDecode& L = *job.layout;
    int weight[kMaxPlaneOffsets];
    for (int p = 0; p < g.planes; ++p) weight[p] = 1 << (g.planes - 1 - p);

    for (int n = 0; n < g.count; ++n) {
        const int64_t base = g.firstBit + n * g.step;
        blit(src, scratch, n * g.sw, 0, 0, 0, g.sw, g.sh);
        codec::ForEachPosition(g.orientation, g.w, g.h, [&](int x, int y) {
            int tx, ty;
            codec::Target(g.orientation, g.w, g.h, x, y, tx, ty);
            for (int p = 0; p < g.planes; ++p) {
                const int64_t bit = base + L.xoffsets[x] + L.yoffsets[y] + L.planeoffsets[p];
                // Bits outside the ROM image are not there to write.
                if (bit < 0 || (static_cast<uint64_t>(bit) >> 3) >= rom.size()) continue;
                uint8_t& byte = rom[static_cast<uint64_t>(bit) >> 3];
                const uint8_t mask = static_cast<uint8_t>(0x80 >> (bit & 7));
                byte &= static_cast<uint8_t>(~mask);
                const int c = getpixel(scratch, tx, ty) - kColorBase;
                if (c & weight[p]) byte |= mask;
            }
        });
    }
    return {};
}
