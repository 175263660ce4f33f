#include "export/picture_clipboard.h"

#include <optional>

#include "export/bank_picture.h"
#include "export/color_mapping.h"
#include "export/pasted_picture.h"
#include "export/picture_file.h"
#include "palette/palette_view.h"
#include "widgets/desktop_clipboard.h"

bool OfferPictureToClipboard(BITMAP* picture, const RGB* palette) {
    std::vector<uint8_t> png = EncodePng(picture, palette);
    if (png.empty()) return false;
    return OfferToClipboard({kPngType, std::move(png)});
}

void DisplayPictureColors(RGB* palette) { BankPicturePalette(PaletteView.colors, palette); }

ClipboardPicture TakeClipboardPicture(int keepW, int keepH, const RGB* palette, int count) {
    ClipboardPicture result;
    const ClipboardRead read = ReadFromClipboard({kPngType, kBmpType}, kMaxClipboardPicture);
    if (read.status == ClipboardReadStatus::TooLarge) {
        result.status = ClipboardPictureStatus::Refused;
        result.problem = "The clipboard's picture is too large.";
    }
    if (read.status != ClipboardReadStatus::Ok) return result;
    const std::optional<PastedPicture> picture = read.data.target == kBmpType
                                                     ? DecodePastedBmp(read.data.bytes, keepW, keepH)
                                                     : DecodePastedPng(read.data.bytes, keepW, keepH);
    MappedPicture mapped;
    if (picture) mapped = MapPictureColors(*picture, palette, count);
    if (!mapped.pixels) {
        result.status = ClipboardPictureStatus::Refused;
        result.problem = picture ? "There is no memory for the picture." : "The clipboard's picture is damaged.";
        return result;
    }
    result.status = ClipboardPictureStatus::Ok;
    result.pixels = std::move(mapped.pixels);
    result.inexact = mapped.inexact;
    return result;
}
