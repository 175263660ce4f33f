/*
 * Records size, modification time and CRC32 for a game's ROM files and later reports which differ
 * on disk. StampRomFiles fills GfxRomStamps in step with GfxRoms, and RomFilesChangedOnDisk pairs
 * the two by index, so stamping has to come first. That check compares size and time before it
 * reads any contents.
 */
#include "rom/rom_stamps.h"

#include <sys/stat.h>

#include <algorithm>

#include "rom/game_paths.h"
#include "rom/rom_crc.h"

namespace {

bool Stat(const std::string& path, struct stat& st) {
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t ModificationNs(const struct stat& st) {
    // Casting before the multiplication keeps the product in 64 bits; 2 s and 5 ns give
    // 2000000005.
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

RomFileStamp StampRomFile(const std::string& path) {
    RomFileStamp stamp;
    struct stat st;
    if (!Stat(path, st)) return stamp;
    const std::optional<uint32_t> crc = FileCrc32(path);
    if (!crc) return stamp;
    stamp.size = static_cast<int64_t>(st.st_size);
    stamp.mtimeNs = ModificationNs(st);
    stamp.crc = *crc;
    return stamp;
}

void StampRomFiles(GameDriverRecord& game) {
    game.GfxRomStamps.assign(game.GfxRoms.size(), RomFileStamp{});
    for (size_t i = 0; i < game.GfxRoms.size(); ++i) {
        // A file that several entries load is read once.
        size_t first = 0;
        while (game.GfxRoms[first].name != game.GfxRoms[i].name) ++first;
        // The search stops at i at the latest, so first < i means that stamp is already filled:
        // for names A, B, A the third entry copies stamp 0.
        game.GfxRomStamps[i] = first < i ? game.GfxRomStamps[first]
                                         : StampRomFile(GameRomPath(game, game.GfxRoms[i].name));
    }
}

std::vector<std::string> RomFilesChangedOnDisk(const GameDriverRecord& game) {
    std::vector<std::string> changed;
    for (size_t i = 0; i < game.GfxRoms.size() && i < game.GfxRomStamps.size(); ++i) {
        const std::string& name = game.GfxRoms[i].name;
        const RomFileStamp& was = game.GfxRomStamps[i];
        if (std::find(changed.begin(), changed.end(), name) != changed.end()) continue;
        const std::string path = GameRomPath(game, name);
        struct stat st;
        if (!Stat(path, st)) continue;
        // A file where none was read (the set came from its zip) is new on disk.
        if (was.size < 0) {
            changed.push_back(name);
            continue;
        }
        if (static_cast<int64_t>(st.st_size) == was.size && ModificationNs(st) == was.mtimeNs) continue;
        const RomFileStamp now = StampRomFile(path);
        // A file that passed Stat but cannot be read now counts as changed.
        if (now.size < 0 || now.size != was.size || now.crc != was.crc) changed.push_back(name);
    }
    return changed;
}
