// Reading and writing 8-bit pictures as PCX or indexed PNG, the format
// chosen by the file name's extension. Pixel values are palette indices in
// both formats. Reading checks every size the file claims against the bytes
// it holds before anything is allocated, so a short, lying or foreign file is
// refused and never read past.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/game_model.h"

enum class PictureFormat { Pcx, Png };

// PNG for a name ending in ".png" (any letter case), PCX for every other.
PictureFormat PictureFormatFor(const std::string& path);

// The largest picture written, in either format: PCX keeps the last column
// and row numbers, and the bytes of an even-length line, in 16 bits. No
// picture of more pixels than kMaxPicturePixels is read.
constexpr int kMaxPictureWidth = 65534;
constexpr int kMaxPictureHeight = 65536;
constexpr int64_t kMaxPicturePixels = int64_t{64} << 20;

// A picture from the bytes of a file: an 8-bit bitmap, or null when the bytes
// are not an 8-bit picture of the format whose data holds every pixel its
// header claims. `palette`, when given, receives the file's palette in 6-bit
// levels (entries the file lacks are black).
BitmapPtr DecodePcx(std::span<const uint8_t> bytes, RGB* palette = nullptr);
BitmapPtr DecodePng(std::span<const uint8_t> bytes, RGB* palette = nullptr);
// Reads the file at `path` and decodes it by its extension.
BitmapPtr ReadPicture(const std::string& path, RGB* palette = nullptr);
// Why ReadPicture gives nothing for `path`, in a few words: the file cannot
// be read, is not a picture of its format, is not indexed (with its mode),
// is too large (with its size), or is damaged.
std::string PictureProblem(const std::string& path);

// The bytes of an 8-bit picture in the format, empty when it cannot be made
// (not 8-bit, larger than the limits above, the library failed).
std::vector<uint8_t> EncodePcx(BITMAP* picture, const RGB* palette);
std::vector<uint8_t> EncodePng(BITMAP* picture, const RGB* palette);

enum class PictureWriteResult {
    Ok,
    TooLarge,     // larger than the limits above, or not an 8-bit picture
    WriteFailed,  // the file could not be made or written whole; any old file is as it was
};

// Writes the picture under `path` in the format of its extension, through a
// new file beside it that replaces the old one only once it is whole.
PictureWriteResult WritePicture(const std::string& path, BITMAP* picture, const RGB* palette);
