// The BPS patch format: "BPS1", the source, target and metadata sizes as
// variable-length numbers, the metadata, actions that build the target from
// the source, from literal bytes and from the target written so far, then the
// CRC32s of the source, the target and the patch itself. Sizes have no limit.
//
// These functions work on bytes in memory; the patch files of a game are made
// and applied by rom/patch_files.h.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The patch that turns `source` into `target`. Unchanged bytes are source
// reads, runs of one value copies from the target just written, and blocks
// found elsewhere in the source copies from there, so a small change gives
// a small patch.
std::vector<uint8_t> MakeBpsPatch(std::span<const uint8_t> source, std::span<const uint8_t> target);

enum class BpsStatus {
    Applied,
    NotAPatch,      // no "BPS1", or too short for its CRC32s
    Damaged,        // the patch's own CRC32 does not match
    OtherSource,    // the source's size or CRC32 is not the patch's
    OtherSize,      // the target would not be the size asked for
    Broken,         // an action reads outside what it reads from, or the sizes do not add up
    WrongTarget,    // the result's CRC32 is not the patch's
};

struct BpsOutcome {
    BpsStatus status = BpsStatus::Applied;
    uint64_t targetSize = 0;  // as the patch gives it
    uint32_t patchSourceCrc = 0, sourceCrc = 0;
};

// Builds `target` from `source` with `patch`, after checking the patch's own
// CRC32, the source's size and CRC32, and that the target is `size` bytes;
// `target` then holds the result only when the status is Applied.
BpsOutcome ApplyBpsPatch(std::span<const uint8_t> patch, std::span<const uint8_t> source,
                         std::vector<uint8_t>& target, uint64_t size);
