// Pictures on the desktop's clipboard: what this program copies goes there
// as an indexed PNG, and a picture another program copied comes back mapped
// to the display palette. Both sides take plain arguments, so the edit
// sprite and any larger picture (a whole arrangement) go the same way.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>

#include "model/game_model.h"

// The type a copy offers, and the types a paste takes in the order it
// prefers them (BMP goes by several names).
constexpr const char* kPngType = "image/png";
constexpr const char* kPastedTypes[] = {kPngType, "image/bmp", "image/x-bmp", "image/x-ms-bmp"};
// More than any picture within the picture limits needs.
constexpr size_t kMaxClipboardPicture = size_t{160} << 20;

// Offers `picture`, 8-bit with colour numbers as pixel values, with
// `palette` (256 entries in 6-bit levels) as "image/png". False when the PNG
// cannot be made or the clipboard cannot be taken.
bool OfferPictureToClipboard(BITMAP* picture, const RGB* palette);

// The 256-entry palette of such a picture from the display palette, at the
// levels the screen shows (the palette of the bank pictures).
void DisplayPictureColors(RGB* palette);

enum class ClipboardPictureStatus {
    None,     // no picture offered, no X server, or no answer in time
    Refused,  // too large or damaged: nothing may change
    Ok,
};

struct ClipboardPicture {
    ClipboardPictureStatus status = ClipboardPictureStatus::None;
    std::string problem;  // Refused: why, for the error box
    BitmapPtr pixels;     // screen colours, at most keepW x keepH
    int64_t inexact = 0;  // pixels given the nearest colour
};

// The top-left keepW x keepH of the picture on the clipboard in the colours
// of `palette` (display colours in 6-bit levels), with numbers below `count`.
// While this program holds the clipboard, that is the picture it last
// offered (a sprite or a whole arrangement), its colour numbers kept as
// they were wherever they are below `count`.
ClipboardPicture TakeClipboardPicture(int keepW, int keepH, const RGB* palette, int count);
