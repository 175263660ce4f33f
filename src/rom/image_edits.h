// The unsaved changes of the ROM image: every write into it (a sprite stored
// into a bank, a bank encoded when it is left, a recovered journal) goes
// through here, which keeps what the ROM files hold where the image differs
// from them (so the game knows whether it has unsaved changes, also after an
// undo back to the saved state) and appends the bytes to the recovery
// journal, when one is kept.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/game_model.h"
#include "rom/decode.h"

// Whether any byte of the image differs from the ROM files as last read or
// written.
bool HasUnsavedChanges(const GameDriverRecord& game);
bool HasUnsavedChanges();  // of GameDriver

// The image now equals the ROM files (they were just written from it, or it
// was just read from them): no unsaved changes, the files stamped as they
// are now, and the recovery journal removed.
void MarkImageSaved(GameDriverRecord& game);
void MarkImageSaved();  // of GameDriver

// Writes `bytes` into the image at `offset` (clipped to it), noting what
// changed, and journaling it when edits are journaled and `journal` is true.
void WriteImageBytes(GameDriverRecord& game, uint64_t offset, std::span<const uint8_t> bytes,
                     bool journal = true);

// Encodes sprites first to first + count - 1 of bank `bank` from its bitmap
// into the image, noting (and journaling) the bytes that changed. Encoding
// a bank (EncodeBank) comes here with the whole bank.
CodecResult EncodeSpritesIntoImage(GameDriverRecord& game, int bank, int first, int count);

// The editor's way: every store into a bank of GameDriver
// (MarkSpritesChanged) reaches the image at once rather than when the bank
// is left, and every change of the image is appended to the recovery
// journal. Off (as in duzuva-batch and most tests), edits reach the image
// when their bank is left and no journal is written.
void JournalEdits(bool on);

// The ranges of image bytes that sprites first to first + count - 1 of a
// layout may touch, sorted and merged, within an image of `imageSize` bytes.
struct ByteRange {
    uint64_t begin = 0, end = 0;
};
std::vector<ByteRange> SpriteFootprint(const DecodeJob& job, int first, int count, uint64_t imageSize);
