#include "rom/rom_set.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <vector>

#include "model/preferences.h"
#include "model/prompts.h"
#include "model/plain_files.h"
#include "model/text.h"
#include "rom/game_paths.h"

namespace {

// Alternate-byte entries are read in blocks of this size.
constexpr size_t kReadBlock = size_t{1} << 16;

bool Fail(GameDriverRecord& game, const char* message) {
    game.GfxRomData.clear();
    game.GfxRomData.shrink_to_fit();
    game.GfxRomsAsLoaded.clear();
    ShowError("%s", message);
    return false;
}

// Reads an alternate-byte entry: byte j of the file goes to offset + 2j.
// The bytes a short file lacks are 0xFF, as reads past its end give.
bool ReadAlternate(FILE* file, const GfxRom& rom, uint8_t* data) {
    std::vector<uint8_t> block(std::min(kReadBlock, static_cast<size_t>(rom.size)));
    uint8_t* to = data + rom.offset;
    size_t j = 0;
    const size_t size = static_cast<size_t>(rom.size);
    while (j < size) {
        const size_t want = std::min(block.size(), size - j);
        const size_t got = fread(block.data(), 1, want, file);
        for (size_t k = 0; k < got; ++k) to[2 * (j + k)] = block[k];
        j += got;
        if (got < want) break;
    }
    for (; j < size; ++j) to[2 * j] = 0xFF;
    return true;
}

}  // namespace

int PathEntryLength(const char* text) {
    if (!text || !*text) return -1;
    int n = 0;
    while (text[n] && text[n] != ';') ++n;
    return n;
}

bool FindRomDir(const std::string& target, const std::string& romPath, std::string& romDir) {
    size_t pos = 0;
    for (;;) {
        int n = PathEntryLength(romPath.c_str() + pos);
        if (n < 0) return false;
        std::string entry = romPath.substr(pos, static_cast<size_t>(n));
        std::string candidate = ForwardSlashes(WithSeparator(entry) + target);
        if (RegularFileSize(candidate) >= 0) {
            romDir = entry;
            return true;
        }
        pos += static_cast<size_t>(n);
        if (pos < romPath.size() && romPath[pos] == ';') ++pos;
    }
}

bool LoadRomSet(GameDriverRecord& game, const std::string& romPath) {
    game.GfxRomsAsLoaded.clear();
    if (game.GfxRoms.empty()) return false;

    if (!FindRomDir(game.GameName + "/" + game.GfxRoms[0].name, romPath, game.RomDir)) {
        ShowError("%s not found", game.GfxRoms[0].name.c_str());
        return false;
    }

    int64_t total = 0;
    for (const GfxRom& rom : game.GfxRoms) total += rom.size;
    // Every entry must lie inside the image the sizes add up to; a driver
    // whose entries reach past it would otherwise write outside the buffer.
    for (const GfxRom& rom : game.GfxRoms) {
        if (!RomEntryInside(rom, static_cast<uint64_t>(total))) {
            ShowError("%s lies outside the ROM image", rom.name.c_str());
            return false;
        }
    }
    if (total > kMaxRomImageBytes) return Fail(game, "GfxRomData malloc failed");

    // Every file is there and long enough before anything is allocated: a
    // plain entry takes `size` bytes of its file, an alternate entry what
    // the file has.
    std::vector<std::string> paths;
    paths.reserve(game.GfxRoms.size());
    for (const GfxRom& rom : game.GfxRoms) {
        paths.push_back(GameRomPath(game, rom.name));
        const int64_t length = RegularFileSize(paths.back());
        if (length < 0) return Fail(game, "File not found");
        if (!rom.alternate && length < rom.size) return Fail(game, "ROM Size load error");
    }

    try {
        // Bytes that no entry covers read as erased ROM.
        game.GfxRomData.assign(static_cast<size_t>(total), 0xFF);
    } catch (const std::bad_alloc&) {
        return Fail(game, "GfxRomData malloc failed");
    }

    for (size_t i = 0; i < game.GfxRoms.size(); ++i) {
        const GfxRom& rom = game.GfxRoms[i];
        FILE* file = fopen(paths[i].c_str(), "rb");
        if (!file) return Fail(game, "File not found");
        uint8_t* data = game.GfxRomData.data();
        bool read = true;
        try {
            if (!rom.alternate)
                read = fread(data + rom.offset, 1, static_cast<size_t>(rom.size), file) ==
                       static_cast<size_t>(rom.size);
            else
                read = ReadAlternate(file, rom, data);
        } catch (const std::bad_alloc&) {
            fclose(file);
            return Fail(game, "GfxRomData malloc failed");
        }
        fclose(file);
        // The file was measured long enough; it may have shrunk since.
        if (!read) return Fail(game, "ROM Size load error");
    }
    // The copies of a file loaded more than once, as loaded: saving tells
    // from them which copy the user edited.
    game.GfxRomsAsLoaded.assign(game.GfxRoms.size(), {});
    for (size_t i = 0; i < game.GfxRoms.size(); ++i) {
        const GfxRom& rom = game.GfxRoms[i];
        bool shared = false;
        for (size_t k = 0; k < game.GfxRoms.size() && !shared; ++k) shared = k != i && game.GfxRoms[k].name == rom.name;
        if (!shared) continue;
        std::vector<uint8_t>& copy = game.GfxRomsAsLoaded[i];
        copy.resize(static_cast<size_t>(rom.size));
        for (size_t j = 0; j < copy.size(); ++j) copy[j] = game.GfxRomData[RomEntryIndex(rom, j)];
    }
    return true;
}

bool LoadRomSet() { return LoadRomSet(GameDriver, Preferences.ROMPath); }
