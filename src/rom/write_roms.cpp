#include "rom/write_roms.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <span>
#include <vector>

#include "model/plain_files.h"
#include "model/prompts.h"
#include "model/safe_file.h"
#include "rom/backups.h"
#include "rom/game_paths.h"

namespace {

// Byte j of an alternate ROM's file is image byte offset + 2j.
void WriteEveryOtherByte(SafeFileWriter& out, const uint8_t* from, size_t count) {
    constexpr size_t kChunk = 64 * 1024;
    uint8_t chunk[kChunk];
    while (count > 0) {
        const size_t n = std::min(count, kChunk);
        for (size_t j = 0; j < n; ++j) chunk[j] = from[2 * j];
        if (!out.Write(chunk, n)) return;
        from += 2 * n;
        count -= n;
    }
}

uint8_t EntryByte(const std::vector<uint8_t>& image, const GfxRom& rom, size_t j) {
    return image[RomEntryIndex(rom, j)];
}

// Whether entry i loads a file that other entries load too, with its bytes
// as loaded kept.
bool SharesItsFile(const GameDriverRecord& game, size_t i) {
    return game.GfxRomsAsLoaded.size() == game.GfxRoms.size() && game.GfxRoms[i].size > 0 &&
           game.GfxRomsAsLoaded[i].size() == static_cast<size_t>(game.GfxRoms[i].size);
}

// The file of entry i when other entries load it too: its own bytes, except
// where a copy was changed since loading; of several changed copies, the
// last entry's wins. So an edit made through any copy reaches the file.
std::vector<uint8_t> SharedFileBytes(const GameDriverRecord& game, size_t i) {
    const GfxRom& rom = game.GfxRoms[i];
    const size_t size = static_cast<size_t>(rom.size);
    std::vector<uint8_t> bytes(size);
    for (size_t j = 0; j < size; ++j) bytes[j] = EntryByte(game.GfxRomData, rom, j);
    for (size_t k = 0; k < game.GfxRoms.size(); ++k) {
        const GfxRom& other = game.GfxRoms[k];
        if (other.name != rom.name || !SharesItsFile(game, k)) continue;
        const std::vector<uint8_t>& loaded = game.GfxRomsAsLoaded[k];
        const size_t n = std::min(size, loaded.size());
        for (size_t j = 0; j < n; ++j) {
            const uint8_t now = EntryByte(game.GfxRomData, other, j);
            if (now != loaded[j]) bytes[j] = now;
        }
    }
    return bytes;
}

// Copies what the file at `path` holds past its first `from` bytes (another
// dump's extra bytes, a hand-padded end) to `out`, so that saving rewrites
// only the bytes the driver gives. Nothing when the file is no longer than
// that or gone; false when reading it failed.
bool KeepTail(SafeFileWriter& out, const std::string& path, int64_t from) {
    FileDescriptor in{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) return true;
    const int fd = in.fd;
    bool ok = ::lseek(fd, static_cast<off_t>(from), SEEK_SET) == static_cast<off_t>(from);
    std::vector<uint8_t> block(size_t{1} << 16);
    while (ok) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = out.Write(block.data(), static_cast<size_t>(n));
    }
    return ok;
}

}  // namespace

bool WriteRoms(const GameDriverRecord& game) {
    const std::vector<uint8_t>& image = game.GfxRomData;
    for (const GfxRom& rom : game.GfxRoms) {
        if (!RomEntryInside(rom, image.size())) {
            ShowError("Failed to save");
            return false;
        }
    }
    if (!BackupRoms(game)) return false;

    for (size_t i = 0; i < game.GfxRoms.size(); ++i) {
        const GfxRom& rom = game.GfxRoms[i];
        SafeFileWriter out(GameRomPath(game, rom.name));
        if (!out.Open()) {
            ShowError("Failed to open for write");
            return false;
        }
        if (SharesItsFile(game, i)) {
            out.Write(SharedFileBytes(game, i));
        } else if (rom.size > 0) {
            const uint8_t* from = image.data() + rom.offset;
            if (rom.alternate)
                WriteEveryOtherByte(out, from, static_cast<size_t>(rom.size));
            else
                out.Write(from, static_cast<size_t>(rom.size));
        }
        if (!KeepTail(out, GameRomPath(game, rom.name), rom.size) || !out.Commit()) {
            ShowError("Failed to save");
            return false;
        }
    }
    return true;
}

bool WriteRoms() { return WriteRoms(GameDriver); }
