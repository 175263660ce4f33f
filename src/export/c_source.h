// The ROM bytes of a bank as a C array initialiser, eight bytes to a line.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The bytes of a bank whose sprites start at `start` (bytes) and are
// `charincrement` bits apart: (charincrement div 8) * total bytes from start,
// cut to the part that lies inside the ROM image (possibly none).
std::span<const uint8_t> BankRomBytes(std::span<const uint8_t> rom, int64_t start,
                                      int64_t charincrement, int64_t total);

// "char data[] =\n{", then each line "\n   " followed by up to eight
// " 0x%02x,", then "\n};\n".
std::string CSourceText(std::span<const uint8_t> bytes);
