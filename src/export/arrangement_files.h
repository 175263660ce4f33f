// An arrangement as a picture file and back, in the same formats, colours
// and refusals as the picture of a bank: PCX or indexed PNG by the file's
// extension, each pixel as the number of its colour in the display palette.
#pragma once

#include <allegro.h>

#include <string>

#include "export/bank_files.h"
#include "export/picture_file.h"
#include "model/game_model.h"

// The composed arrangement `composed` (screen colours, from kColorBase up)
// written under `path`, the display palette `screenPalette` as its palette.
PictureWriteResult WriteArrangementPicture(BITMAP* composed, const RGB* screenPalette, const std::string& path);

// The picture at `path` as a composed arrangement of `width` x `height`
// for a bank of `planes` planes: each value a colour of the bank, or
// ColorOutside with the first pixel that is not in `outside`. `out` is set
// only when the result is Ok; `pictureW` and `pictureH` receive the
// picture's size when it could be read.
BankPictureReadResult ReadArrangementPicture(const std::string& path, int width, int height, int planes,
                                             BitmapPtr& out, int& pictureW, int& pictureH,
                                             PicturePixel* outside = nullptr);
