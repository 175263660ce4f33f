// Bit addresses into a ROM image, as layouts give them: bit n is bit
// 7 - n % 8 of byte n / 8, so bit 0 is the most significant bit of the
// first byte.
#pragma once

#include <cstdint>
#include <span>

// Bit n of `rom`; bits outside it (n negative or past its end) read as clear.
inline int TestRomBit(std::span<const uint8_t> rom, int64_t n) {
    if (n < 0) return 0;
    const uint64_t byte = static_cast<uint64_t>(n) >> 3;
    if (byte >= rom.size()) return 0;
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (n & 7));
    return (rom[byte] & mask) == mask ? 1 : 0;
}
