/*
 * Cuts a bank's bytes out of the ROM image and prints bytes as C text. BankRomBytes returns a
 * view, not a copy, so the image must outlive it; CSourceText accepts any bytes, and none give an
 * empty list.
 */
#include "export/c_source.h"

#include <algorithm>

std::span<const uint8_t> BankRomBytes(std::span<const uint8_t> rom, int64_t start,
                                      int64_t charincrement, int64_t total) {
    const int64_t size = static_cast<int64_t>(rom.size());
    const int64_t length = std::max<int64_t>(charincrement / 8, 0) * std::max<int64_t>(total, 0);
    const int64_t from = std::clamp<int64_t>(start, 0, size);
    // Past the image's end or before its start, nothing; no sum overflows,
    // since every term is at most a few times 2^32.
    const int64_t to = std::clamp<int64_t>(start + length, from, size);
    return rom.subspan(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

std::string CSourceText(std::span<const uint8_t> bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string text = "char data[] =\n{";
    // Six characters per byte and four per full line; the last 8 cover a partial line's start and
    // the closing brace.
    text.reserve(text.size() + bytes.size() * 6 + bytes.size() / 8 * 4 + 8);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 8 == 0) text += "\n   ";
        const uint8_t b = bytes[i];
        text += " 0x";
        text += kHex[b >> 4];
        text += kHex[b & 15];
        text += ',';
    }
    text += "\n};\n";
    return text;
}
