/*
 * Turns the Rom<n> values of a driver's Crc section into pairs of file name and CRC32, and
 * compares a loaded game's files with them. The overload that takes a path loads the keys and
 * hands them to the other one, which parses each value with ParseCrcValue. RomSetDifferences gives
 * the resulting list to RomFilesThatDiffer; an empty list means there is nothing to check.
 */
#include "drivers/rom_crc_list.h"

#include <cstdio>

#include "drivers/driver_keys.h"
#include "model/text.h"

std::optional<uint32_t> ParseCrcValue(std::string_view text) {
    // The prefix goes only when something follows it, so a bare "0x" stays and fails at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    // Eight digits fill the 32 bits exactly, so the shifts below lose nothing.
    if (text.empty() || text.size() > 8) return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return value;
}

std::vector<RomCrc> ReadRomCrcs(const DriverKeys& keys, const std::vector<GfxRom>& roms) {
    std::vector<RomCrc> crcs;
    for (size_t j = 0; j < roms.size(); ++j) {
        char key[32];
        snprintf(key, sizeof key, "Rom%zu", j + 1);
        std::optional<std::string_view> value = keys.Find("Crc", key);
        // A missing or unreadable value skips this entry alone; the key number comes from j, so
        // later entries keep theirs.
        if (!value) continue;
        std::optional<uint32_t> crc = ParseCrcValue(*value);
        if (crc) crcs.push_back(RomCrc{roms[j].name, *crc});
    }
    return crcs;
}

std::vector<RomCrc> ReadRomCrcs(const std::string& driverPath, const std::vector<GfxRom>& roms) {
    DriverKeys keys;
    if (!keys.Load(ForwardSlashes(driverPath))) return {};
    return ReadRomCrcs(keys, roms);
}

std::vector<std::string> RomSetDifferences(const GameDriverRecord& game) {
    if (!game.GameLoaded) return {};
    std::vector<RomCrc> expected = ReadRomCrcs(game.DriverPath, game.GfxRoms);
    if (expected.empty()) return {};
    return RomFilesThatDiffer(game, expected);
}

std::vector<std::string> RomSetDifferences() { return RomSetDifferences(GameDriver); }
