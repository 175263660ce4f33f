#include "export/picture_clipboard.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "export/bank_picture.h"
#include "export/color_mapping.h"
#include "export/pasted_picture.h"
#include "export/picture_file.h"
#include "palette/palette_view.h"
#include "widgets/desktop_clipboard.h"

namespace {

// What this program last put on the clipboard, as colour numbers with the
// palette it went with: while the program holds the clipboard, a paste
// takes it from here, whichever editor copied it.
std::optional<PastedPicture> g_offered;

PastedPicture Remembered(BITMAP* picture, const RGB* palette) {
    PastedPicture p;
    p.indexed = true;
    p.width = picture->w;
    p.height = picture->h;
    p.pixels.reserve(static_cast<size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y) p.pixels.insert(p.pixels.end(), picture->line[y], picture->line[y] + p.width);
    for (int i = 0; i < PAL_SIZE; ++i)
        p.palette[i] = {static_cast<uint8_t>(palette[i].r << 2), static_cast<uint8_t>(palette[i].g << 2),
                        static_cast<uint8_t>(palette[i].b << 2), 255};
    return p;
}

// The top-left keepW x keepH of the program's own picture. Its colour numbers
// stay as they are where the bank has them, even when the palette shown has
// changed since the copy; only numbers the bank lacks go by their colour.
PastedPicture OwnPicturePart(const PastedPicture& own, int keepW, int keepH, const RGB* palette, int count) {
    PastedPicture part = own;
    part.width = std::min(own.width, keepW);
    part.height = std::min(own.height, keepH);
    part.pixels.clear();
    for (int y = 0; y < part.height; ++y) {
        const auto row = own.pixels.begin() + static_cast<ptrdiff_t>(y) * own.width;
        part.pixels.insert(part.pixels.end(), row, row + part.width);
    }
    for (int i = 0; i < std::min(count, PAL_SIZE); ++i)
        part.palette[i] = {static_cast<uint8_t>(palette[i].r << 2), static_cast<uint8_t>(palette[i].g << 2),
                           static_cast<uint8_t>(palette[i].b << 2), 255};
    return part;
}

}  // namespace

bool OfferPictureToClipboard(BITMAP* picture, const RGB* palette) {
    std::vector<uint8_t> png = EncodePng(picture, palette);
    if (png.empty() || !OfferToClipboard({kPngType, std::move(png)})) return false;
    g_offered = Remembered(picture, palette);
    return true;
}

void DisplayPictureColors(RGB* palette) { BankPicturePalette(PaletteView.colors, palette); }

ClipboardPicture TakeClipboardPicture(int keepW, int keepH, const RGB* palette, int count) {
    ClipboardPicture result;
    if (keepW <= 0 || keepH <= 0) return result;
    const ClipboardRead read = ReadFromClipboard({std::begin(kPastedTypes), std::end(kPastedTypes)},
                                                 kMaxClipboardPicture);
    std::optional<PastedPicture> picture;
    if (read.status == ClipboardReadStatus::Ours && g_offered) {
        picture = OwnPicturePart(*g_offered, keepW, keepH, palette, count);
    } else if (read.status == ClipboardReadStatus::TooLarge) {
        result.status = ClipboardPictureStatus::Refused;
        result.problem = "The clipboard's picture is too large.";
        return result;
    } else if (read.status != ClipboardReadStatus::Ok) {
        return result;
    } else {
        picture = read.data.target == kPngType ? DecodePastedPng(read.data.bytes, keepW, keepH)
                                               : DecodePastedBmp(read.data.bytes, keepW, keepH);
    }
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
