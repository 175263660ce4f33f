// Damaged PNG files are refused: each one is a valid picture with one thing
// wrong, its check sums made right again, so only that one thing stops it.
#include <allegro.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "export/picture_file.h"
#include "test_support.h"

namespace {

// Each byte is widened before the shift: as a plain int, a first byte of 0x80 or more would be
// shifted into the sign bit.
uint32_t Be32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }
void PutBe32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// Length and CRC aren't kept, because Png works them out again from these two fields. A test can
// therefore change data freely and still get matching sums.
struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

// Walks the chunks after the 8 byte signature. Each has 12 bytes around its data: length, type and
// CRC. The length is taken as it stands, so the input has to be a well-formed file.
std::vector<Chunk> Chunks(const std::vector<uint8_t>& png) {
    std::vector<Chunk> chunks;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = Be32(&png[at]);
        chunks.push_back({std::string(reinterpret_cast<const char*>(&png[at + 4]), 4),
                          std::vector<uint8_t>(png.begin() + static_cast<long>(at) + 8,
                                               png.begin() + static_cast<long>(at + 8 + length))});
        at += 12 + length;
    }
    return chunks;
}

std::vector<uint8_t> Png(const std::vector<Chunk>& chunks) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Chunk& c : chunks) {
        uint8_t head[8];
        PutBe32(head, static_cast<uint32_t>(c.data.size()));
        std::memcpy(head + 4, c.type.data(), 4);
        png.insert(png.end(), head, head + 8);
        png.insert(png.end(), c.data.begin(), c.data.end());
        // The CRC covers the type and the data but not the length, so it starts at head + 4.
        uLong crc = crc32(crc32(0L, Z_NULL, 0), head + 4, 4);
        // zlib takes a null buffer as the call for the initial value.
        if (!c.data.empty()) crc = crc32(crc, c.data.data(), static_cast<uInt>(c.data.size()));
        uint8_t tail[4];
        PutBe32(tail, static_cast<uint32_t>(crc));
        png.insert(png.end(), tail, tail + 4);
    }
    return png;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw) {
    // compress reads size as the room available and sets it to the bytes used, so the buffer
    // starts at the worst case and is cut afterwards.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(size);
    compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    out.resize(size);
    return out;
}

TEST(PngChecks, ADamagedFileIsRefused) {
    BitmapPtr picture(create_bitmap_ex(8, 5, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) putpixel(picture.get(), x, y, 17 + x + 5 * y);
    RGB palette[256] = {};
    const std::vector<uint8_t> good = EncodePng(picture.get(), palette);
    const std::vector<Chunk> chunks = Chunks(good);
    ASSERT_EQ(chunks.front().type, "IHDR");
    ASSERT_TRUE(DecodePng(good)) << "the file as written";

    // Rows of 1 filter byte and 5 pixels, as the header promises.
    std::vector<uint8_t> rows;
    for (int y = 0; y < 3; ++y) {
        // Filter 0 leaves the pixels as they are. Each row takes 6 bytes, 18 in all.
        rows.push_back(0);
        for (int x = 0; x < 5; ++x) rows.push_back(static_cast<uint8_t>(17 + x + 5 * y));
    }
    auto withData = [&](const std::vector<uint8_t>& raw) {
        std::vector<Chunk> c;
        for (const Chunk& k : chunks)
            if (k.type != "IDAT") c.push_back(k);
        // One new IDAT replaces those of the good file and goes in front of the last chunk, since
        // IEND has to stay at the end.
        c.insert(c.end() - 1, Chunk{"IDAT", Deflate(raw)});
        return Png(c);
    };
    ASSERT_TRUE(DecodePng(withData(rows))) << "the same rows deflated here";

    std::vector<uint8_t> badCrc = good;
    // The end chunk takes the last 12 bytes and the CRC the 4 before it, so 20 back is still data.
    badCrc[good.size() - 20] ^= 0x40;  // inside the image data, the CRC left as it was
    std::vector<uint8_t> badFilter = rows;
    // Rows start at 0, 6 and 12. PNG defines filters 0 to 4, so 5 is the first unknown one.
    badFilter[6] = 5;  // the second row's filter
    std::vector<uint8_t> shortRows(rows.begin(), rows.end() - 2);
    std::vector<Chunk> unknown = chunks;
    // A capital first letter marks a chunk as critical: a reader that doesn't know it may not skip
    // it.
    unknown.insert(unknown.begin() + 1, Chunk{"QUUX", {1, 2, 3}});
    std::vector<Chunk> depth3 = chunks;
    // Byte 8 of IHDR's data, after width and height, is the bit depth; PNG allows 1, 2, 4, 8 and
    // 16.
    depth3.front().data[8] = 3;
    std::vector<Chunk> noPalette;
    for (const Chunk& k : chunks)
        if (k.type != "PLTE") noPalette.push_back(k);
    std::vector<Chunk> wide = chunks;
    PutBe32(wide.front().data.data(), 1000001);  // wider than the library reads
    // Height 1 keeps the pixel count near a million, so it is the length of the side that is out
    // of range.
    PutBe32(wide.front().data.data() + 4, 1);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a CRC that does not match", badCrc},
        {"an unknown filter", withData(badFilter)},
        {"too little image data", withData(shortRows)},
        {"an unknown critical chunk", Png(unknown)},
        {"bit depth 3", Png(depth3)},
        {"no palette", Png(noPalette)},
        {"a side over a million", Png(wide)},
        {"no end chunk", std::vector<uint8_t>(good.begin(), good.end() - 12)},
    };
    for (const auto& c : cases) EXPECT_FALSE(DecodePng(c.bytes)) << c.what;
}

}  // namespace
