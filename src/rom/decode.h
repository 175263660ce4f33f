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

// The literal form: one bit test per pixel and plane, putpixel into a scratch
// bitmap. Kept as the reference that the fast form must match.
void DecodeBankReference(const DecodeJob& job, std::span<const uint8_t> rom, BITMAP* dest);
// The form the program uses.
void DecodeBankFast(const DecodeJob& job, std::span<const uint8_t> rom, BITMAP* dest);

// Bit n of `rom`, most significant bit first; bits outside it read as clear.
int TestRomBit(std::span<const uint8_t> rom, int64_t n);
int TestRomBit(int64_t n);  // of GameDriver.GfxRomData

// The job of bank `bank` of the current game.
DecodeJob BankJob(int bank);

void DecodeBank(int bank);
// Encodes storeBank (unless -1) into the ROM image, then decodes showBank.
void SwitchBank(int storeBank, int showBank);
