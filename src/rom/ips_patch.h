// The IPS patch format: "PATCH", then records of a 3-byte offset, a 2-byte
// length and that many bytes (all numbers most significant byte first), or
// of length 0, a 2-byte count and one byte to repeat (run-length), then
// "EOF". Reading also takes what other tools write: records that overlap or
// go backwards (laid over the file in file order), and a 3-byte length after
// "EOF" that cuts the file.
//
// These functions work on bytes in memory and on an open patch file; the
// patch files of a game are made and applied by rom/patch_files.h.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Offsets have 3 bytes: a ROM of more than this many bytes gets no IPS patch.
constexpr int64_t kMaxPatchedRomSize = int64_t{1} << 24;
// The offset that reads back as the trailer "EOF"; no record starts there.
constexpr uint32_t kPatchEofOffset = 0x454F46;
constexpr uint32_t kMaxPatchRecordLength = 0xFFFF;

// The patch that turns `source` into `target` (the same size, at most
// kMaxPatchedRomSize bytes); empty when they are equal. Runs of changed bytes
// with fewer unchanged bytes between them than a record header costs are one
// record, and a run of one value becomes a run-length record where that is
// shorter, so the patch is never larger than the best split into plain
// records. No record starts at kPatchEofOffset.
std::vector<uint8_t> MakeIpsPatch(std::span<const uint8_t> source, std::span<const uint8_t> target);

enum class IpsStatus {
    Applied,
    NotAPatch,   // no "PATCH" header
    Cut,         // the file ends inside a record, before "EOF" or inside the length after it
    PastTheEnd,  // a record reaches past the file being patched
    CutsTheFile, // the length after "EOF" is shorter than the file
    ReadError,
};

struct IpsOutcome {
    IpsStatus status = IpsStatus::Applied;
    // PastTheEnd: where the record ends; CutsTheFile: the length it gives.
    int64_t at = 0;
};

// Lays the records of the patch read from file descriptor `fd` over `file`
// in file order, reading the patch a block at a time, so memory does not grow
// with the patch. Anything but Applied leaves `file` partly patched: callers
// then drop it. A length after "EOF" that is not shorter than `file` changes
// nothing; four or more bytes after "EOF" are no part of the patch.
IpsOutcome ApplyIpsPatch(int fd, std::span<uint8_t> file);
