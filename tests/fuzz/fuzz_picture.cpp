// Picture import: the checking PCX reader and the PNG path, then what an
// import does with a picture (its values brought into a bank's colours, a
// sprite's region taken from it). Each input is read as both formats; the
// last byte chooses the bank's plane count and the region. Checked on every
// input: a picture read is 8-bit and within the limits, written again in
// either format it reads back the same, and an import leaves only bank
// colours or is refused naming a pixel the bank cannot hold.
#include <allegro.h>

#include <cstring>
#include <span>
#include <vector>

#include "export/bank_picture.h"
#include "export/picture_file.h"
#include "model/game_model.h"
#include "support.h"

namespace {

// Pictures up to this many pixels are written again and compared; larger
// ones would spend the run on the encoders.
constexpr int64_t kRoundTripPixels = 1 << 18;

bool SamePicture(BITMAP* a, BITMAP* b) {
    if (a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(a->line[y], b->line[y], static_cast<size_t>(a->w)) != 0) return false;
    return true;
}

bool SamePalette(const RGB* a, const RGB* b) {
    for (int i = 0; i < PAL_SIZE; ++i)
        if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) return false;
    return true;
}

void CheckRoundTrip(BITMAP* picture, const RGB* palette, bool png) {
    std::vector<uint8_t> bytes = png ? EncodePng(picture, palette) : EncodePcx(picture, palette);
    fuzz::Check(!bytes.empty(), png ? "a picture read cannot be written as PNG" : "a picture read cannot be written as PCX");
    RGB again[PAL_SIZE];
    BitmapPtr back = png ? DecodePng(bytes, again) : DecodePcx(bytes, again);
    fuzz::Check(back != nullptr, png ? "a PNG written cannot be read back" : "a PCX written cannot be read back");
    fuzz::Check(SamePicture(picture, back.get()), "a picture read back differs");
    fuzz::Check(SamePalette(palette, again), "a palette read back differs");
}

void CheckPicture(BITMAP* picture, const RGB* palette, uint8_t choice) {
    fuzz::Check(bitmap_color_depth(picture) == 8, "a picture read is not 8-bit");
    fuzz::Check(picture->w >= 1 && picture->h >= 1 && picture->w <= kMaxPictureWidth &&
                    picture->h <= kMaxPictureHeight &&
                    int64_t{picture->w} * picture->h <= kMaxPicturePixels,
                "a picture read is larger than the limits");
    for (int i = 0; i < PAL_SIZE; ++i)
        fuzz::Check(palette[i].r <= 63 && palette[i].g <= 63 && palette[i].b <= 63,
                    "a palette entry beyond 6-bit levels");

    if (int64_t{picture->w} * picture->h <= kRoundTripPixels) {
        CheckRoundTrip(picture, palette, false);
        CheckRoundTrip(picture, palette, true);
    }

    // The import: values into a bank's colours (a picture holding a value
    // the bank cannot is refused whole and names such a pixel), then one
    // sprite's region.
    const int planes = 1 + choice % kMaxPlanes;
    PicturePixel outside;
    if (!ToBankColors(picture, planes, &outside)) {
        fuzz::Check(outside.x >= 0 && outside.y >= 0 && outside.x < picture->w && outside.y < picture->h &&
                        picture->line[outside.y][outside.x] == outside.value && outside.value >= (1 << planes),
                    "a refused picture names no pixel the bank cannot hold");
        return;
    }
    const int top = kColorBase + (1 << planes);
    for (int y = 0; y < picture->h; ++y)
        for (int x = 0; x < picture->w; ++x)
            fuzz::Check(picture->line[y][x] >= kColorBase && picture->line[y][x] < top,
                        "an imported pixel outside the bank's colours");
    BitmapPtr sprite(create_bitmap_ex(8, 16, 16));
    fuzz::Check(sprite != nullptr, "no sprite bitmap");
    clear_to_color(sprite.get(), 0);
    const int x = (choice >> 3) % 5 * (picture->w / 4) - 8, y = (choice >> 5) % 5 * (picture->h / 4) - 8;
    CopyPictureRegion(picture, x, y, sprite.get());
    for (int sy = 0; sy < 16; ++sy)
        for (int sx = 0; sx < 16; ++sx) {
            const int px = x + sx, py = y + sy;
            const bool inside = px >= 0 && py >= 0 && px < picture->w && py < picture->h;
            const int want = inside ? picture->line[py][px] : 0;
            fuzz::Check(sprite->line[sy][sx] == want, "a sprite region pixel differs from the picture's");
        }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    const uint8_t choice = size ? data[size - 1] : 0;
    RGB palette[PAL_SIZE];
    if (BitmapPtr pcx = DecodePcx(bytes, palette)) CheckPicture(pcx.get(), palette, choice);
    if (BitmapPtr png = DecodePng(bytes, palette)) CheckPicture(png.get(), palette, choice);
    // The file path picks the reader by the name's extension.
    fuzz::WriteFile("picture.png", std::string_view(reinterpret_cast<const char*>(data), size));
    BitmapPtr read = ReadPicture("picture.png", palette);
    BitmapPtr direct = DecodePng(bytes, nullptr);
    fuzz::Check(!read == !direct, "a PNG file read differs from its bytes decoded");
    return 0;
}
