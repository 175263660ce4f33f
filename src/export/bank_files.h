// A bank as a picture file and back, and a bank's ROM bytes as a C source
// file: the steps that the editor's picture and source commands and the
// batch program share, on a bank that is decoded and current.
#pragma once

#include <allegro.h>

#include <string>

#include "export/bank_picture.h"
#include "export/picture_file.h"
#include "model/game_model.h"
#include "model/safe_file.h"

// The picture of `bank`, `perRow` sprites to a row, written under `path`
// (PCX or PNG by the extension). `screenPalette` is the display palette: its
// entries from kColorBase up become the picture's palette.
PictureWriteResult WriteBankPicture(const GfxBank& bank, int perRow, const RGB* screenPalette,
                                    const std::string& path);

enum class BankPictureReadResult {
    Ok,
    Unreadable,  // not a picture file of either format
    WrongSize,   // not the size of the bank's picture for perRow
    ColorOutside,  // a pixel value that the bank's planes cannot hold
};

// The picture at `path`, laid out as WriteBankPicture lays it out, becomes
// every sprite of `bank`, when each value is a colour of `planes` planes
// (otherwise ColorOutside with the first pixel that is not in `outside`).
// The bank counts as changed. Nothing changes unless the result is Ok;
// `pictureW` and `pictureH` receive the picture's size when it could be read.
BankPictureReadResult ReadBankPicture(GfxBank& bank, int planes, int perRow, const std::string& path,
                                      int& pictureW, int& pictureH, PicturePixel* outside = nullptr);

// The ROM bytes of bank `bank` of `game`, as the ROM image holds them, written
// under `path` as C source.
SafeWriteResult WriteBankCSource(const GameDriverRecord& game, int bank, const std::string& path);
