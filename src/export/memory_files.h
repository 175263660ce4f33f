// Picture codecs over bytes in memory instead of files: libpng reading from
// a byte span, and Allegro PACKFILEs that read from a span or append to a
// vector.
#pragma once

#include <allegro.h>
#include <png.h>

#include <cstdint>
#include <span>
#include <vector>

// The bytes libpng reads; a read past the end is an error of the data.
struct PngMemory {
    const uint8_t* data;
    size_t size;
    size_t at;
};

// A libpng reader of `source` whose every error leaves by the long jump of
// its png_jmpbuf and whose warnings are silent; null without memory.
png_structp NewPngMemoryReader(PngMemory* source);

// PACKFILEs for Allegro's picture readers and writers; pack_fclose them
// before the span or vector goes.
PACKFILE* OpenBytesForReading(std::span<const uint8_t>* bytes);
PACKFILE* OpenBytesForWriting(std::vector<uint8_t>* bytes);
