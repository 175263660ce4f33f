// Tuning of the fast encoder, for the tests that drive its fallback path.
#pragma once

#include <cstddef>

#include "rom/encode.h"

struct FastEncodeOptions {
    // Lookup tables (256 bytes each) for whole pixels one bank may build;
    // beyond them a plan takes one table per single bit, of which there are
    // at most 64.
    size_t maxPixelTables = 1024;
    // Build bytes from bitmap rows the way machines without vector
    // instructions do, so that path is tested everywhere.
    bool portableRows = false;
};

CodecResult EncodeBankFast(const DecodeJob& job, BITMAP* src, std::span<uint8_t> rom,
                           const FastEncodeOptions& options);
