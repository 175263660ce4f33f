/*
 * Writes a composed arrangement as a picture file and reads one back as a bitmap in the bank's
 * colours. Both directions work on a bitmap of their own, and the reader hands its bitmap over
 * only after size and colours pass.
 */
#include "export/arrangement_files.h"

#include "export/bank_picture.h"

PictureWriteResult WriteArrangementPicture(BITMAP* composed, const RGB* screenPalette, const std::string& path) {
    if (!composed || bitmap_color_depth(composed) != 8) return PictureWriteResult::TooLarge;
    BitmapPtr picture(create_bitmap_ex(8, composed->w, composed->h));
    if (!picture) return PictureWriteResult::TooLarge;
    for (int y = 0; y < composed->h; ++y)
        for (int x = 0; x < composed->w; ++x) {
            const int v = composed->line[y][x];
            // A pixel of kColorBase + 5 becomes 5; values below kColorBase become 0 rather than
            // wrapping round in the byte.
            picture->line[y][x] = static_cast<uint8_t>(v >= kColorBase ? v - kColorBase : 0);
        }
    PALETTE picturePalette;
    BankPicturePalette(screenPalette, picturePalette);
    return WritePicture(path, picture.get(), picturePalette);
}

BankPictureReadResult ReadArrangementPicture(const std::string& path, int width, int height, int planes,
                                             BitmapPtr& out, int& pictureW, int& pictureH,
                                             PicturePixel* outside) {
    // Zeroed first, so that 0 by 0 tells the caller no picture was read.
    pictureW = pictureH = 0;
    BitmapPtr picture = ReadPicture(path);
    if (!picture) return BankPictureReadResult::Unreadable;
    pictureW = picture->w;
    pictureH = picture->h;
    if (picture->w != width || picture->h != height) return BankPictureReadResult::WrongSize;
    if (!ToBankColors(picture.get(), planes, outside)) return BankPictureReadResult::ColorOutside;
    out = std::move(picture);
    return BankPictureReadResult::Ok;
}
