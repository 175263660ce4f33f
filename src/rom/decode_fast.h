// Tuning of the fast decoder, for the tests that drive its fallback path.
#pragma once

#include <cstddef>

#include "rom/decode.h"

struct FastDecodeOptions {
    // Lookup tables (2 KiB each) one bank may build before a bit phase of
    // its sprites falls back to bit-by-bit decoding with precomputed offsets.
    size_t maxTables = 2048;
    // Decode every sprite through the staging buffer, as for bitmaps whose
    // rows are not evenly spaced or sprites that are not a multiple of 8 wide.
    bool forceStaging = false;
};

CodecResult DecodeBankFast(const DecodeJob& job, std::span<const uint8_t> rom, BITMAP* dest,
                           const FastDecodeOptions& options);
