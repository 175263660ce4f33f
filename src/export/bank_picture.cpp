/*
 * Lays a bank's sprites out as a grid picture and copies such a grid back into the bank's one-row
 * bitmap. BankPictureSizeFor fixes the grid's size for both directions, and both find a sprite's
 * cell by the same division, so a change to one layout must be made to the other. Pixels lose
 * kColorBase on the way out; on the way back ToBankColors has to add it before StoreBankPicture
 * copies them unchanged.
 */
#include "export/bank_picture.h"

#include <algorithm>
#include <cstring>

#include "export/picture_file.h"

BankPictureSize BankPictureSizeFor(int total, int w, int h, int perRow) {
    if (total <= 0 || w <= 0 || h <= 0 || perRow <= 0) return {};
    // Rounds up to whole rows: 100 sprites at 32 to a row give 131 / 32 = 4. The sums are 64-bit
    // because a large perRow times the width can pass the range of int.
    const int64_t rows = (int64_t{total} + perRow - 1) / perRow;
    return {int64_t{perRow} * w, rows * h};
}

BitmapPtr MakeBankPicture(BITMAP* sprites, int w, int h, int total, int perRow) {
    const BankPictureSize size = BankPictureSizeFor(total, w, h, perRow);
    // A zero width stands for every refused argument, since the size is then zero in both
    // directions. The upper limits also make the casts to int below lossless.
    if (size.width <= 0 || size.width > kMaxPictureWidth || size.height > kMaxPictureHeight)
        return {};
    if (!sprites || bitmap_color_depth(sprites) != 8 || int64_t{sprites->w} < int64_t{w} * total ||
        sprites->h < h)
        return {};
    BitmapPtr picture(create_bitmap_ex(8, static_cast<int>(size.width), static_cast<int>(size.height)));
    if (!picture) return {};
    // A new bitmap's contents are undefined, and the unused cells of a partial last row are not
    // written by the loop.
    clear_to_color(picture.get(), 0);
    for (int n = 0; n < total; ++n) {
        // With 32 to a row and 16 x 16 sprites, sprite 33 lands in column 1 of row 1, at (16, 16).
        const int px = (n % perRow) * w, py = (n / perRow) * h;
        for (int y = 0; y < h; ++y) {
            const uint8_t* src = sprites->line[y] + static_cast<size_t>(n) * w;
            uint8_t* dst = picture->line[py + y] + px;
            for (int x = 0; x < w; ++x) dst[x] = static_cast<uint8_t>(src[x] - kColorBase);
        }
    }
    return picture;
}

bool StoreBankPicture(BITMAP* picture, BITMAP* sprites, int w, int h, int total, int perRow) {
    const BankPictureSize size = BankPictureSizeFor(total, w, h, perRow);
    if (!picture || bitmap_color_depth(picture) != 8 || size.width <= 0 || picture->w != size.width ||
        picture->h != size.height)
        return false;
    if (!sprites || bitmap_color_depth(sprites) != 8 || int64_t{sprites->w} < int64_t{w} * total ||
        sprites->h < h)
        return false;
    // Every check is done by now, so a refusal never leaves the bank half replaced. Cells after
    // the last sprite are not read, so drawing there is dropped.
    for (int n = 0; n < total; ++n) {
        const int px = (n % perRow) * w, py = (n / perRow) * h;
        for (int y = 0; y < h; ++y)
            memcpy(sprites->line[y] + static_cast<size_t>(n) * w, picture->line[py + y] + px,
                   static_cast<size_t>(w));
    }
    return true;
}

void BankPicturePalette(const RGB* screenPalette, RGB* picturePalette) {
    // Levels above 63 (a driver file's are not range-checked) show as 63 on
    // the screen, and the picture writers index 64-entry tables with them.
    const auto level = [](unsigned char v) { return static_cast<unsigned char>(std::min<int>(v, 63)); };
    for (int k = 0; k < PAL_SIZE; ++k) {
        // The shift by kColorBase would read past the end of the screen palette for these last
        // entries.
        if (k + kColorBase >= PAL_SIZE) {
            picturePalette[k] = RGB{0, 0, 0, 0};
            continue;
        }
        const RGB& c = screenPalette[k + kColorBase];
        picturePalette[k] = RGB{level(c.r), level(c.g), level(c.b), 0};
    }
}

bool ToBankColors(BITMAP* picture, int planes, PicturePixel* outside) {
    if (!picture || bitmap_color_depth(picture) != 8) return false;
    // A bank has at most kMaxPlanes planes; its colours end below 256.
    const int colors = 1 << std::clamp(planes, 0, kMaxPlanes);
    // Checking is a pass of its own before anything is changed; a single pass would leave a
    // refused picture partly shifted. With 4 planes the limit is 16, so 15 passes and 16 is
    // refused.
    for (int y = 0; y < picture->h; ++y) {
        const uint8_t* row = picture->line[y];
        for (int x = 0; x < picture->w; ++x)
            if (row[x] >= colors) {
                if (outside) *outside = PicturePixel{x, y, row[x]};
                return false;
            }
    }
    for (int y = 0; y < picture->h; ++y) {
        uint8_t* row = picture->line[y];
        for (int x = 0; x < picture->w; ++x) row[x] = static_cast<uint8_t>(row[x] + kColorBase);
    }
    return true;
}

std::string OutsideColorText(const PicturePixel& pixel, int planes) {
    // Clamped just as in ToBankColors, so the range named in the message is the range that was
    // tested: 0 to 15 for 4 planes.
    const int colors = 1 << std::clamp(planes, 0, kMaxPlanes);
    return "pixel (" + std::to_string(pixel.x) + ", " + std::to_string(pixel.y) + ") has colour " +
           std::to_string(pixel.value) + "; the bank has colours 0 to " + std::to_string(colors - 1);
}

void CopyPictureRegion(BITMAP* picture, int x, int y, BITMAP* dest) {
    if (!picture || !dest) return;
    // blit clips the source rectangle to the picture and moves the
    // destination with it, so only the covered part of dest changes.
    blit(picture, dest, x, y, 0, 0, dest->w, dest->h);
}
