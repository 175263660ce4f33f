// Decoding: the bits of the ROM image become the pixels of a bank.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <allegro.h>

#include "model/game_model.h"

// What one decode needs: the layout, its sprite size in ROM order (w x h),
// the sprite count and the game's orientation. The bitmap receives sprite n
// at (n * shown width, 0), the shown size being h x w for orientations 5, 6.
struct DecodeJob {
    const GfxDecode* layout = nullptr;
    int width = 0;
    int height = 0;
    int total = 0;
    int orientation = 0;
};

// Why a decode or an encode was not done.
enum class CodecFailure {
    None,
    NoLayout,     // no layout record
    SpriteSize,   // width or height outside 1..64
    Planes,       // planes outside 1..8
    NoBitmap,     // the bank has no bitmap
    BitmapShape,  // not an 8-bit bitmap, or lower than a sprite
    OutOfMemory,  // a scratch bitmap or the codec's tables could not be made
};

// The outcome of a decode or an encode. Nothing is written when it failed.
struct [[nodiscard]] CodecResult {
    CodecFailure failure = CodecFailure::None;
    bool ok() const { return failure == CodecFailure::None; }
    explicit operator bool() const { return ok(); }
    // A short text for the user, "" when it worked.
    const char* Reason() const;
};

// The literal form: one bit test per pixel and plane, putpixel into a scratch
// bitmap. Kept as the reference that the fast form must match.
CodecResult DecodeBankReference(const DecodeJob& job, std::span<const uint8_t> rom, BITMAP* dest);
// The form the program uses.
CodecResult DecodeBankFast(const DecodeJob& job, std::span<const uint8_t> rom, BITMAP* dest);
