// The picture of a bank, and sprites back from a picture: the bank's sprites
// side by side, a given number to a row, each pixel as the number of its
// colour in the display palette, and the display palette as the picture's.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>

#include "model/game_model.h"

// Size of the picture of `total` sprites of w x h, `perRow` to a row. When
// total is not a multiple of perRow the last row is partial; it is as wide
// as the others, and its empty cells hold colour 0. All zero when perRow or
// a size is not positive.
struct BankPictureSize {
    int64_t width = 0;
    int64_t height = 0;
};
BankPictureSize BankPictureSizeFor(int total, int w, int h, int perRow);

// Sprite n of the bank bitmap `sprites` (sprites side by side in one row,
// colours from kColorBase up) goes to ((n mod perRow) * w, (n div perRow) * h)
// of the picture, each pixel less kColorBase. Null when the picture would be
// larger than a picture file can hold, or the bank bitmap is too small for
// `total` sprites.
BitmapPtr MakeBankPicture(BITMAP* sprites, int w, int h, int total, int perRow);

// The other way: the cell of sprite n in a picture laid out as above goes
// back to sprite n of `sprites`, each pixel as it stands in the picture (a
// picture passed through ToBankColors holds screen colours). False,
// with `sprites` untouched, when the picture is not exactly the size of the
// bank's picture or the bank bitmap is too small for `total` sprites.
bool StoreBankPicture(BITMAP* picture, BITMAP* sprites, int w, int h, int total, int perRow);

// The picture's palette: entry k is entry kColorBase + k of the screen
// palette, so pixel value k shows display colour k (levels above 63 as 63,
// as the screen shows them); the last entries, which no pixel of a bank
// uses, are black.
void BankPicturePalette(const RGB* screenPalette, RGB* picturePalette);

// A pixel of a picture: its place and its value.
struct PicturePixel {
    int x = -1, y = -1, value = 0;
};
// Pixel value v of a picture becomes the screen colour of display colour v,
// when every value is one of the 2^planes colours of a bank of `planes`.
// Otherwise the picture is left as it is and false returned with the first
// pixel (row by row) whose value the bank cannot hold in `outside`.
bool ToBankColors(BITMAP* picture, int planes, PicturePixel* outside = nullptr);
// "pixel (x, y) has colour v; the bank has colours 0 to n".
std::string OutsideColorText(const PicturePixel& pixel, int planes);

// The rectangle of dest's size at (x, y) of the picture goes to (0, 0) of
// dest; where it reaches past the picture's edges, dest keeps its pixels.
void CopyPictureRegion(BITMAP* picture, int x, int y, BITMAP* dest);
