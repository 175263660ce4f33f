#include "rom/rom_set.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <new>
#include <vector>

#include "model/game_model.h"
#include "model/preferences.h"
#include "model/prompts.h"

namespace {

// The image is indexed with signed 32-bit offsets, so it cannot usefully
// grow past this; larger sums are treated as not fitting in memory.
constexpr int64_t kMaxImageSize = INT32_MAX;

std::string WithForwardSlashes(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// Appends a separator unless the text already ends in one; an empty text
// becomes the root.
std::string WithSeparator(const std::string& dir) {
    if (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) return dir;
    return dir + "/";
}

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The last index an entry writes, plus one.
int64_t EntryEnd(const GfxRom& rom) {
    if (rom.size == 0) return rom.offset;
    if (rom.alternate) return static_cast<int64_t>(rom.offset) + 2 * static_cast<int64_t>(rom.size) - 1;
    return static_cast<int64_t>(rom.offset) + rom.size;
}

}  // namespace

int PathEntryLength(const char* text) {
    if (!text || !*text) return -1;
    int n = 0;
    while (text[n] && text[n] != ';') ++n;
    return n;
}

int FindRomDir(const std::string& target) {
    const std::string& path = Preferences.ROMPath;
    size_t pos = 0;
    for (;;) {
        int n = PathEntryLength(path.c_str() + pos);
        if (n < 0) return 1;
        std::string entry = path.substr(pos, static_cast<size_t>(n));
        std::string candidate = WithForwardSlashes(WithSeparator(entry) + target);
        if (IsRegularFile(candidate)) {
            GameDriver.RomDir = entry.substr(0, kMaxRomDir);
            return 0;
        }
        pos += static_cast<size_t>(n);
        if (pos < path.size() && path[pos] == ';') ++pos;
    }
}

std::string RomFilePath(const std::string& name) {
    return WithForwardSlashes(WithSeparator(WithSeparator(GameDriver.RomDir) + GameDriver.GameName) +
                              name);
}

bool LoadRomSet() {
    GameDriverRecord& game = GameDriver;
    if (game.GfxRoms.empty()) return false;

    if (FindRomDir(game.GameName + "/" + game.GfxRoms[0].name) != 0) {
        ShowError("%s not found", game.GfxRoms[0].name.c_str());
        return false;
    }

    int64_t total = 0;
    for (const GfxRom& rom : game.GfxRoms) total += rom.size;
    // Every entry must lie inside the image the sizes add up to; a driver
    // whose entries reach past it would otherwise write outside the buffer.
    for (const GfxRom& rom : game.GfxRoms) {
        if (rom.offset < 0 || EntryEnd(rom) > total) {
            ShowError("%s lies outside the ROM image", rom.name.c_str());
            return false;
        }
    }
    if (total > kMaxImageSize) {
        ShowError("GfxRomData malloc failed");
        return false;
    }
    try {
        // Bytes that no entry covers read as erased ROM.
        game.GfxRomData.assign(static_cast<size_t>(total), 0xFF);
    } catch (const std::bad_alloc&) {
        ShowError("GfxRomData malloc failed");
        return false;
    }

    auto fail = [&](const char* message) {
        game.GfxRomData.clear();
        game.GfxRomData.shrink_to_fit();
        ShowError("%s", message);
        return false;
    };

    for (const GfxRom& rom : game.GfxRoms) {
        std::string path = RomFilePath(rom.name);
        if (!IsRegularFile(path)) return fail("File not found");
        FILE* file = fopen(path.c_str(), "rb");
        if (!file) return fail("File not found");
        uint8_t* data = game.GfxRomData.data();
        if (!rom.alternate) {
            size_t got = fread(data + rom.offset, 1, static_cast<size_t>(rom.size), file);
            if (got < static_cast<size_t>(rom.size)) {
                fclose(file);
                return fail("ROM Size load error");
            }
        } else {
            // Reads past the end of a short file store 0xFF.
            for (int32_t j = 0; j < rom.size; ++j) {
                int c = fgetc(file);
                data[static_cast<size_t>(rom.offset) + 2 * static_cast<size_t>(j)] =
                    static_cast<uint8_t>(c == EOF ? 0xFF : c);
            }
        }
        fclose(file);
    }
    return true;
}
