#include "export/picture_file.h"
#include "model/plain_files.h"
#include "model/text.h"

#include <loadpng.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "export/memory_files.h"
#include "model/safe_file.h"

namespace {

constexpr size_t kPcxHeader = 128;
constexpr size_t kPcxPaletteTail = 769;  // the 0x0C marker and 256 colours
constexpr uint8_t kPcxPaletteMarker = 0x0C;
constexpr uint8_t kPcxVersionWithPalette = 5;
constexpr int kPcxLongestRun = 63;
// A PCX file holds at most two bytes per pixel (a count and a value), so no
// picture that may be read needs a larger file.
constexpr uintmax_t kMaxPictureFile =
    static_cast<uintmax_t>(kMaxPicturePixels) * 2 + kPcxHeader + kPcxPaletteTail;

int Le16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t Be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

void ClearPalette(RGB* palette) {
    if (!palette) return;
    for (int i = 0; i < PAL_SIZE; ++i) palette[i] = RGB{0, 0, 0, 0};
}

bool Fits(int w, int h) {
    return w > 0 && h > 0 && int64_t{w} * h <= kMaxPicturePixels;
}

bool Writable(BITMAP* picture) {
    return picture && bitmap_color_depth(picture) == 8 && picture->w >= 1 &&
           picture->h >= 1 && picture->w <= kMaxPictureWidth && picture->h <= kMaxPictureHeight;
}

// An indexed PNG of w x h pixels, one byte per pixel whatever its bit depth,
// with the palette in 6-bit levels; null when the file is anything else or
// damaged. libpng leaves a failed read by a long jump back here, so this
// function holds nothing that must be destroyed but the bitmap, which the
// jump's landing releases.
BITMAP* ReadIndexedPng(std::span<const uint8_t> bytes, uint32_t w, uint32_t h, RGB* palette) {
    PngMemory source{bytes.data(), bytes.size(), 0};
    png_structp png = NewPngMemoryReader(&source);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    BITMAP* volatile bmp = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (bmp) destroy_bitmap(bmp);
        return nullptr;
    }
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    if (colorType != PNG_COLOR_TYPE_PALETTE || depth > 8 || width != w || height != h)
        png_longjmp(png, 1);
    if (depth < 8) png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != w) png_longjmp(png, 1);
    bmp = create_bitmap_ex(8, static_cast<int>(w), static_cast<int>(h));
    if (!bmp) png_longjmp(png, 1);
    png_read_image(png, bmp->line);
    png_read_end(png, nullptr);

    png_colorp colors = nullptr;
    int count = 0;
    for (int i = 0; i < PAL_SIZE; ++i) palette[i] = RGB{0, 0, 0, 0};
    if (png_get_PLTE(png, info, &colors, &count))
        for (int i = 0; i < std::min(count, PAL_SIZE); ++i)
            palette[i] = RGB{static_cast<unsigned char>(colors[i].red >> 2),
                             static_cast<unsigned char>(colors[i].green >> 2),
                             static_cast<unsigned char>(colors[i].blue >> 2), 0};
    BITMAP* result = bmp;
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

}  // namespace

PictureFormat PictureFormatFor(const std::string& path) {
    return HasExtension(path, ".png") ? PictureFormat::Png : PictureFormat::Pcx;
}

BitmapPtr DecodePcx(std::span<const uint8_t> bytes, RGB* palette) {
    ClearPalette(palette);
    if (bytes.size() < kPcxHeader) return {};
    const uint8_t* b = bytes.data();
    // Manufacturer, run-length encoding, 8 bits per pixel in one plane.
    if (b[0] != 0x0A || b[2] != 1 || b[3] != 8 || b[65] != 1) return {};
    const int w = Le16(b + 8) - Le16(b + 4) + 1;
    const int h = Le16(b + 10) - Le16(b + 6) + 1;
    const int perLine = Le16(b + 66);
    if (!Fits(w, h) || perLine < w) return {};

    // The image data ends where the palette at the end of the file begins.
    // Version 5 promises that palette: a file without it has been cut short.
    size_t end = bytes.size();
    const bool hasPalette =
        end >= kPcxHeader + kPcxPaletteTail && b[end - kPcxPaletteTail] == kPcxPaletteMarker;
    if (b[1] == kPcxVersionWithPalette && !hasPalette) return {};
    if (hasPalette) {
        end -= kPcxPaletteTail;
        if (palette)
            for (int i = 0; i < PAL_SIZE; ++i) {
                const uint8_t* c = b + end + 1 + 3 * i;
                palette[i] = RGB{static_cast<unsigned char>(c[0] >> 2),
                                 static_cast<unsigned char>(c[1] >> 2),
                                 static_cast<unsigned char>(c[2] >> 2), 0};
            }
    }
    // Every data byte gives at most one run's pixels: a header that claims
    // more than that is refused before the bitmap is made.
    const uint64_t needed = static_cast<uint64_t>(perLine) * static_cast<uint64_t>(h);
    if (needed > static_cast<uint64_t>(end - kPcxHeader) * kPcxLongestRun) return {};

    BitmapPtr picture(create_bitmap_ex(8, w, h));
    if (!picture) return {};
    size_t pos = kPcxHeader;
    int x = 0, y = 0;
    // Runs may carry on from one line into the next; the bytes of a line
    // past the picture's width are padding.
    while (y < h) {
        if (pos >= end) return {};
        int value = b[pos++];
        int count = 1;
        if ((value & 0xC0) == 0xC0) {
            count = value & 0x3F;
            if (pos >= end) return {};
            value = b[pos++];
        }
        while (count > 0 && y < h) {
            const int n = std::min(count, perLine - x);
            if (x < w) std::memset(picture->line[y] + x, value, static_cast<size_t>(std::min(n, w - x)));
            x += n;
            count -= n;
            if (x == perLine) {
                x = 0;
                ++y;
            }
        }
    }
    return picture;
}

BitmapPtr DecodePng(std::span<const uint8_t> bytes, RGB* palette) {
    ClearPalette(palette);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature, then the header chunk: length 13, "IHDR", width,
    // height, bit depth, colour type.
    if (bytes.size() < 33 || std::memcmp(bytes.data(), kSignature, 8) != 0) return {};
    const uint8_t* ihdr = bytes.data() + 8;
    if (Be32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0) return {};
    const uint32_t w = Be32(ihdr + 8), h = Be32(ihdr + 12);
    const int depth = ihdr[16], colorType = ihdr[17];
    constexpr int kIndexed = 3;
    if (colorType != kIndexed || depth > 8) return {};
    if (w > static_cast<uint32_t>(kMaxPicturePixels) || h > static_cast<uint32_t>(kMaxPicturePixels) ||
        !Fits(static_cast<int>(w), static_cast<int>(h)))
        return {};
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return {};

    PALETTE filePalette;
    BitmapPtr picture(ReadIndexedPng(bytes, w, h, filePalette));
    if (!picture) return {};
    if (palette) std::copy(filePalette, filePalette + PAL_SIZE, palette);
    return picture;
}

BitmapPtr ReadPicture(const std::string& path, RGB* palette) {
    ClearPalette(palette);
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, kMaxPictureFile)) return {};
    return PictureFormatFor(path) == PictureFormat::Png ? DecodePng(bytes, palette)
                                                        : DecodePcx(bytes, palette);
}

namespace {

std::string PcxProblem(std::span<const uint8_t> bytes) {
    const uint8_t* b = bytes.data();
    if (bytes.size() < kPcxHeader || b[0] != 0x0A) return "not a PCX picture";
    if (b[3] != 8 || b[65] != 1)
        return Format("not indexed: %d bits in %d plane%s", b[3], b[65], b[65] == 1 ? "" : "s");
    const int w = Le16(b + 8) - Le16(b + 4) + 1;
    const int h = Le16(b + 10) - Le16(b + 6) + 1;
    if (w > 0 && h > 0 && !Fits(w, h)) return Format("too large: %d x %d pixels", w, h);
    return "damaged";
}

std::string PngProblem(std::span<const uint8_t> bytes) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 33 || std::memcmp(bytes.data(), kSignature, 8) != 0) return "not a PNG picture";
    const uint8_t* ihdr = bytes.data() + 8;
    const uint32_t w = Be32(ihdr + 8), h = Be32(ihdr + 12);
    const int depth = ihdr[16], colorType = ihdr[17];
    const char* kind = colorType == 0 ? "grey" : colorType == 2 ? "RGB" : colorType == 4 ? "grey and alpha"
                     : colorType == 6 ? "RGBA" : nullptr;
    if (kind) return Format("not indexed: %s, %d bits", kind, depth);
    if (w == 0 || h == 0) return "damaged";
    if (w > static_cast<uint32_t>(kMaxPicturePixels) || h > static_cast<uint32_t>(kMaxPicturePixels) ||
        !Fits(static_cast<int>(w), static_cast<int>(h)))
        return Format("too large: %u x %u pixels", w, h);
    return "damaged";
}

}  // namespace

std::string PictureProblem(const std::string& path) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return "the file cannot be read";
    if (size > kMaxPictureFile) return "too large a file";
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, kMaxPictureFile)) return "the file cannot be read";
    return PictureFormatFor(path) == PictureFormat::Png ? PngProblem(bytes) : PcxProblem(bytes);
}

std::vector<uint8_t> EncodePcx(BITMAP* picture, const RGB* palette) {
    std::vector<uint8_t> bytes;
    if (!Writable(picture)) return bytes;
    bytes.reserve(kPcxHeader + static_cast<size_t>(picture->w) * picture->h + kPcxPaletteTail);
    PACKFILE* f = OpenBytesForWriting(&bytes);
    if (!f) return {};
    const int failed = save_pcx_pf(f, picture, palette);
    pack_fclose(f);
    if (failed) bytes.clear();
    return bytes;
}

std::vector<uint8_t> EncodePng(BITMAP* picture, const RGB* palette) {
    std::vector<uint8_t> bytes;
    if (!Writable(picture)) return bytes;
    // The library writes PNG only to a named file: a private directory of
    // the system's temporary place holds it until its bytes are read back.
    std::error_code ec;
    std::string dir = (std::filesystem::temp_directory_path(ec) / "duzuva-png-XXXXXX").string();
    if (ec || !mkdtemp(dir.data())) return bytes;
    const std::string file = dir + "/picture.png";
    // The library's default is its best compression, which takes seconds for
    // the picture of a large bank; the fastest level is many times quicker
    // and the files stay small, indexed pictures compressing well.
    const int level = _png_compression_level;
    _png_compression_level = Z_BEST_SPEED;
    const int saved = save_png(file.c_str(), picture, palette);
    _png_compression_level = level;
    if (saved == 0) {
        if (!ReadWholeFile(file, bytes)) bytes.clear();
    }
    std::filesystem::remove_all(dir, ec);
    return bytes;
}

PictureWriteResult WritePicture(const std::string& path, BITMAP* picture, const RGB* palette) {
    if (!Writable(picture)) return PictureWriteResult::TooLarge;
    const std::vector<uint8_t> bytes = PictureFormatFor(path) == PictureFormat::Png
                                           ? EncodePng(picture, palette)
                                           : EncodePcx(picture, palette);
    if (bytes.empty()) return PictureWriteResult::WriteFailed;
    return WriteFileSafely(path, bytes) == SafeWriteResult::Ok ? PictureWriteResult::Ok
                                                               : PictureWriteResult::WriteFailed;
}
