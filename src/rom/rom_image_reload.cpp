#include "rom/rom_image_reload.h"

#include "rom/rom_set.h"

namespace {

// The image the game's files make, read as loading reads it, from the ROM
// directory (or zip) the game was found in; a zip member found by its CRC32
// is found by the same one again.
bool ReadImage(const GameDriverRecord& game, GameDriverRecord& fresh) {
    fresh.GameName = game.GameName;
    fresh.RomDir = game.RomDir;
    fresh.GfxRoms = game.GfxRoms;
    fresh.GfxRomCount = game.GfxRomCount;
    std::vector<RomCrc> crcs;
    for (size_t i = 0; i < game.GfxRomMembers.size() && i < game.GfxRoms.size(); ++i)
        if (!game.GfxRomMembers[i].name.empty()) crcs.push_back({game.GfxRoms[i].name, game.GfxRomMembers[i].crc});
    return LoadRomSet(fresh, game.RomDir, crcs);
}

}  // namespace

RomImageReload ReloadRomImage(GameDriverRecord& game) {
    GameDriverRecord fresh;
    if (!ReadImage(game, fresh)) return RomImageReload::Failed;
    const bool changed = fresh.GfxRomData != game.GfxRomData;
    game.GfxRomData = std::move(fresh.GfxRomData);
    game.GfxRomsAsLoaded = std::move(fresh.GfxRomsAsLoaded);
    game.RomZip = std::move(fresh.RomZip);
    game.GfxRomMembers = std::move(fresh.GfxRomMembers);
    return changed ? RomImageReload::Changed : RomImageReload::Unchanged;
}
