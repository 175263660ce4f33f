/*
 * Decodes PNG and BMP bytes into a PastedPicture, either palette indices or four bytes per pixel,
 * cut to the top left keepW x keepH. PNG goes through libpng, whose errors arrive as a long jump
 * into ReadPng. BMP goes through Allegro's loader, but only after BmpHeaderFits has checked the
 * header against the bytes present. Both apply the same size limit before making buffers for the
 * pixels, and failure gives no picture at all.
 */
#include "export/pasted_picture.h"

#include <allegro.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "export/memory_files.h"
#include "export/picture_file.h"
#include "model/game_model.h"

namespace {

// The parameters are 64-bit so that the product of two 32-bit sizes cannot overflow before it is
// compared.
bool Fits(int64_t w, int64_t h) { return w > 0 && h > 0 && w * h <= kMaxPicturePixels; }

uint32_t Le32(const uint8_t* p) {
    // Each byte is widened before its shift; as an int, a top byte of 128 or more would be shifted
    // into the sign bit. Reading by bytes also works at unaligned places.
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
int Le16(const uint8_t* p) { return p[0] | p[1] << 8; }

// ---- PNG -------------------------------------------------------------------

// What the reader needs across libpng's long jump lives here, outside the
// function that sets the jump.
struct PngWork {
    // libpng holds a pointer to this member, so a PngWork must not be moved or copied while it is
    // being read.
    PngMemory input;
    int keepW, keepH;
    PastedPicture picture;
    // An interlaced picture's kept rows are whole, as each pass adds to them;
    // otherwise each row is read into `row` and its kept part copied out.
    std::vector<uint8_t> rows;
    // One full-width row, which also receives the rows below the kept part.
    std::vector<uint8_t> row;
    size_t rowBytes = 0;
    bool interlaced = false;
};

size_t PixelBytes(const PastedPicture& picture) { return picture.indexed ? 1 : 4; }

// Every row of the picture is read, so damage anywhere refuses it; only the
// part kept is stored.
bool ReadPng(PngWork* work) {
    png_structp png = NewPngMemoryReader(&work->input);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        // The jump is not set yet, so this failure has to free the reader by hand.
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Every later failure lands here, both libpng's errors and the jumps made below. png and info
    // are not changed after this point, so their values are still good for the release.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
    // Comes before any buffer is sized from the header, so a huge claimed size costs no memory.
    if (!Fits(w, h)) png_longjmp(png, 1);
    PastedPicture& picture = work->picture;
    picture.indexed = type == PNG_COLOR_TYPE_PALETTE;
    if (picture.indexed) {
        // Spreads indices of 1, 2 or 4 bits to one byte each, as PixelBytes expects.
        if (depth < 8) png_set_packing(png);
        png_colorp colors = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &colors, &count))
            for (int i = 0; i < std::min(count, PAL_SIZE); ++i)
                picture.palette[i] = {colors[i].red, colors[i].green, colors[i].blue, 255};
        // The opacity list may be shorter than the palette; entries past its end keep the 255
        // given above.
        png_bytep alpha = nullptr;
        int alphas = 0;
        if (png_get_tRNS(png, info, &alpha, &alphas, nullptr))
            for (int i = 0; i < std::min(alphas, PAL_SIZE); ++i) picture.palette[i].a = alpha[i];
    } else {
        // Everything else becomes 8-bit red, green, blue and opacity.
        png_set_expand(png);
        png_set_strip_16(png);
        // Together with the filler below this always ends in four bytes per pixel: grey becomes
        // three channels, and opacity comes from the file's own channel, from expanded tRNS data,
        // or from the constant 0xff.
        if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
        if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    }
    // Has to be asked for before png_read_update_info, which fixes the row format. The result is 1
    // for a plain picture and 7 for an interlaced one.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    work->rowBytes = png_get_rowbytes(png, info);
    // The copies below rely on this row length: a width of 100 must give 100 bytes when indexed
    // and 400 otherwise.
    if (work->rowBytes != size_t{w} * PixelBytes(picture)) png_longjmp(png, 1);
    picture.width = std::min<int>(static_cast<int>(w), work->keepW);
    picture.height = std::min<int>(static_cast<int>(h), work->keepH);
    const size_t keep = PixelBytes(picture) * static_cast<size_t>(picture.width);
    work->interlaced = interlace != PNG_INTERLACE_NONE;
    work->row.assign(work->rowBytes, 0);
    if (work->interlaced) work->rows.assign(work->rowBytes * static_cast<size_t>(picture.height), 0);
    picture.pixels.assign(keep * static_cast<size_t>(picture.height), 0);
    // Each pass of an interlaced picture fills in some pixels of a row, so a kept row must be
    // handed back with what earlier passes left in it. Its kept part is copied out after each
    // pass, and the last copy is the complete one.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < h; ++y) {
            const bool kept = y < static_cast<png_uint_32>(picture.height);
            png_bytep row = kept && work->interlaced ? work->rows.data() + work->rowBytes * y : work->row.data();
            png_read_row(png, row, nullptr);
            if (kept) std::memcpy(picture.pixels.data() + keep * y, row, keep);
        }
    // Reads on to the end of the file, so damage after the last pixel row is also refused.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// ---- BMP -------------------------------------------------------------------

// The header of an uncompressed Windows BMP whose pixel rows all lie within
// the bytes, and no larger than the picture limits.
bool BmpHeaderFits(std::span<const uint8_t> b) {
    constexpr size_t kFileHeader = 14, kInfoHeader = 40;
    if (b.size() < kFileHeader + kInfoHeader || b[0] != 'B' || b[1] != 'M') return false;
    const uint32_t offset = Le32(&b[10]), infoSize = Le32(&b[14]);
    // Width and height are signed in the file. Going through int32_t keeps a negative value
    // negative, so that Fits can refuse it.
    const int64_t w = static_cast<int32_t>(Le32(&b[18]));
    const int64_t h = static_cast<int32_t>(Le32(&b[22]));
    const int planes = Le16(&b[26]), bits = Le16(&b[28]);
    const uint32_t compression = Le32(&b[30]);
    constexpr uint32_t kUncompressed = 0;
    if (infoSize < kInfoHeader || planes != 1 || compression != kUncompressed) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    // Rows stored top to bottom (a negative height) are refused as well: the
    // library does not read them.
    if (!Fits(w, h)) return false;
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words,
    // so 16 bytes.
    const uint64_t stride = (static_cast<uint64_t>(w) * bits + 31) / 32 * 4;
    // The offset is tested first because the subtraction after it would wrap for an offset past
    // the end.
    return offset <= b.size() && stride * static_cast<uint64_t>(h) <= b.size() - offset;
}

}  // namespace

std::optional<PastedPicture> DecodePastedPng(std::span<const uint8_t> bytes, int keepW, int keepH) {
    if (keepW <= 0 || keepH <= 0) return std::nullopt;
    // Held in this frame rather than in ReadPng, so the vectors are still destroyed normally after
    // a long jump.
    PngWork work{{bytes.data(), bytes.size(), 0}, keepW, keepH, {}, {}, {}, 0, false};
    if (!ReadPng(&work)) return std::nullopt;
    // A member is not moved by a plain return, so the move is spelled out to avoid copying the
    // pixels.
    return std::move(work.picture);
}

std::optional<PastedPicture> DecodePastedBmp(std::span<const uint8_t> bytes, int keepW, int keepH) {
    if (keepW <= 0 || keepH <= 0 || !BmpHeaderFits(bytes)) return std::nullopt;
    // Reading eats the span from the front, so the packfile gets a copy of its own.
    std::span<const uint8_t> source = bytes;
    PACKFILE* f = OpenBytesForReading(&source);
    if (!f) return std::nullopt;
    // Colours as the file holds them: no conversion to the screen's depth.
    const int conversion = get_color_conversion();
    // The conversion mode is global to Allegro. It is put back right after the load, before the
    // result is tested, so a failed load cannot leave it changed.
    set_color_conversion(COLORCONV_NONE);
    PALETTE palette;
    BitmapPtr bmp(load_bmp_pf(f, palette));
    set_color_conversion(conversion);
    // Closed before the test for the same reason: both outcomes release the file while the span
    // still exists.
    pack_fclose(f);
    if (!bmp) return std::nullopt;

    PastedPicture picture;
    const int depth = bitmap_color_depth(bmp.get());
    picture.indexed = depth == 8;
    picture.width = std::min(bmp->w, keepW);
    picture.height = std::min(bmp->h, keepH);
    // Allegro's palettes have levels 0 to 63, and the table stretches them to 0 to 255. The mask
    // keeps the index inside its 64 entries.
    if (picture.indexed)
        for (int i = 0; i < PAL_SIZE; ++i)
            picture.palette[i] = {static_cast<uint8_t>(_rgb_scale_6[palette[i].r & 63]),
                                  static_cast<uint8_t>(_rgb_scale_6[palette[i].g & 63]),
                                  static_cast<uint8_t>(_rgb_scale_6[palette[i].b & 63]), 255};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const int c = getpixel(bmp.get(), x, y);
            if (picture.indexed) {
                picture.pixels.push_back(static_cast<uint8_t>(c));
                continue;
            }
            // Opacity is always 255 here, so the fourth byte of a 32-bit BMP pixel has no effect.
            const uint8_t rgba[4] = {static_cast<uint8_t>(getr_depth(depth, c)),
                                     static_cast<uint8_t>(getg_depth(depth, c)),
                                     static_cast<uint8_t>(getb_depth(depth, c)), 255};
            picture.pixels.insert(picture.pixels.end(), rgba, rgba + 4);
        }
    return picture;
}
