// Encoding: the pixels of a bank go back into the bits of the ROM image.
#pragma once

#include <cstdint>
#include <span>

#include "rom/decode.h"

// The literal form, kept as the reference.
CodecResult EncodeBankReference(const DecodeJob& job, BITMAP* src, std::span<uint8_t> rom);
// The form the program uses.
CodecResult EncodeBankFast(const DecodeJob& job, BITMAP* src, std::span<uint8_t> rom);
