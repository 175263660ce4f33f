// Pictures another program puts on the clipboard: the PNG reader of every
// colour type and the BMP reader, each keeping a top-left part chosen by the
// last byte, then the mapping to a display palette of a plane count also
// chosen by it. Checked on every input: the part kept is no larger than
// asked or than the picture's limits, its bytes are whole, and every mapped
// pixel is a colour of the bank's plane count.
#include <allegro.h>


#include "export/color_mapping.h"
#include "export/pasted_picture.h"
#include "export/picture_file.h"
#include "model/game_model.h"
#include "support.h"

namespace {

void CheckPasted(const PastedPicture& picture, int keepW, int keepH, uint8_t choice) {
    fuzz::Check(picture.width >= 1 && picture.height >= 1 && picture.width <= keepW && picture.height <= keepH,
                "a pasted picture larger than the part asked for");
    const size_t pixelBytes = picture.indexed ? 1 : 4;
    fuzz::Check(picture.pixels.size() == pixelBytes * picture.width * picture.height,
                "a pasted picture's pixels are not whole");
    RGB colors[PAL_SIZE];
    for (int i = 0; i < PAL_SIZE; ++i)
        colors[i] = RGB{static_cast<unsigned char>(i * 7 % 64), static_cast<unsigned char>(i * 13 % 64),
                        static_cast<unsigned char>(i * 29 % 64), 0};
    const int count = 1 << (choice % (kMaxPlanes + 1));
    const MappedPicture mapped = MapPictureColors(picture, colors, count);
    fuzz::Check(mapped.pixels != nullptr, "a pasted picture could not be mapped");
    fuzz::Check(mapped.inexact >= 0 && mapped.inexact <= int64_t{picture.width} * picture.height,
                "more inexact pixels than pixels");
    for (int y = 0; y < mapped.pixels->h; ++y)
        for (int x = 0; x < mapped.pixels->w; ++x)
            fuzz::Check(mapped.pixels->line[y][x] >= kColorBase && mapped.pixels->line[y][x] < kColorBase + count,
                        "a mapped pixel outside the bank's colours");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Init(), 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t choice = data[size - 1];
    const int keepW = 1 + (choice >> 4) * 4, keepH = 1 + (choice & 15) * 4;
    for (auto decode : {DecodePastedPng, DecodePastedBmp})
        if (auto picture = decode({data, size}, keepW, keepH)) CheckPasted(*picture, keepW, keepH, choice);
    return 0;
}
