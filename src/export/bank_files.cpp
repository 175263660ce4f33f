/*
 * Carries a bank out to a picture file and back, and its ROM bytes out as C source. Both picture
 * functions lay the sprites out by perRow, so a file reads back only with a perRow that gives the
 * same picture size. Reading checks size and colours before it stores anything in the bank's
 * bitmap.
 */
#include "export/bank_files.h"

#include "export/bank_picture.h"
#include "export/c_source.h"

PictureWriteResult WriteBankPicture(const GfxBank& bank, int perRow, const RGB* screenPalette,
                                    const std::string& path) {
    BitmapPtr picture = MakeBankPicture(bank.bitmap.get(), bank.width, bank.height, bank.total, perRow);
    if (!picture) return PictureWriteResult::TooLarge;
    PALETTE picturePalette;
    BankPicturePalette(screenPalette, picturePalette);
    return WritePicture(path, picture.get(), picturePalette);
}

BankPictureReadResult ReadBankPicture(GfxBank& bank, int planes, int perRow, const std::string& path,
                                      int& pictureW, int& pictureH, PicturePixel* outside) {
    pictureW = pictureH = 0;
    BitmapPtr picture = ReadPicture(path);
    if (!picture) return BankPictureReadResult::Unreadable;
    pictureW = picture->w;
    pictureH = picture->h;
    const BankPictureSize size = BankPictureSizeFor(bank.total, bank.width, bank.height, perRow);
    if (size.width != picture->w || size.height != picture->h) return BankPictureReadResult::WrongSize;
    if (!ToBankColors(picture.get(), planes, outside)) return BankPictureReadResult::ColorOutside;
    // The first step that writes to the bank; the refusals above leave its pixels alone.
    if (!StoreBankPicture(picture.get(), bank.bitmap.get(), bank.width, bank.height, bank.total, perRow))
        return BankPictureReadResult::WrongSize;
    MarkBankChanged(bank);
    return BankPictureReadResult::Ok;
}

SafeWriteResult WriteBankCSource(const GameDriverRecord& game, int bank, const std::string& path) {
    std::span<const uint8_t> bytes;
    // The layout comes from one vector and the sprite count from the other, so the index must fit
    // both. For -1 or an index past the end the span stays empty and the text is made from no
    // bytes.
    if (bank >= 0 && static_cast<size_t>(bank) < game.GfxBanks.size() &&
        static_cast<size_t>(bank) < game.GfxBanksExtra.size()) {
        const GfxDecode& layout = game.GfxBanksExtra[static_cast<size_t>(bank)];
        bytes = BankRomBytes(game.GfxRomData, layout.start, layout.charincrement,
                             game.GfxBanks[static_cast<size_t>(bank)].total);
    }
    return WriteFileSafely(path, CSourceText(bytes));
}
