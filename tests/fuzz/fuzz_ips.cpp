// Patch application: one input is a patch file, then the separator, the ROM
// file's backup, the separator and a changed ROM file (see support.h; the
// two ROM parts are cut to one length). What must hold:
// - applying any IPS patch gives what an independent reading of the format
//   gives: the backup with the records laid over it in file order; a patch
//   that is not one, ends inside a record or inside the length after "EOF",
//   has a record past the entry's size or a length after "EOF" shorter than
//   it leaves the ROM file as it was;
// - the same input as a BPS patch never changes the ROM file unless its
//   CRC32s all hold;
// - the IPS and the BPS patch made from the backup and the changed ROM,
//   applied to the backup, each give the changed ROM back byte for byte.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/game_model.h"
#include "rom/backups.h"
#include "rom/ips_patch.h"
#include "rom/patch_files.h"
#include "rom/rom_crc.h"
#include "support.h"

namespace {

// The ROM a patch makes of `backup` for an entry of `size` bytes (bytes
// past the backup's end read as 0xFF), or nothing when the patch is not one
// or ends inside a record.
std::optional<std::string> Applied(std::string_view patch, std::string_view backup, size_t size) {
    size_t at = 5;
    auto take = [&](size_t n, uint32_t& v) {
        if (patch.size() - at < n) return false;
        v = 0;
        for (size_t i = 0; i < n; ++i) v = v << 8 | static_cast<uint8_t>(patch[at++]);
        return true;
    };
    if (patch.size() < 5 || patch.substr(0, 5) != "PATCH") return std::nullopt;
    std::string rom(size, '\xFF');
    std::copy_n(backup.begin(), std::min(size, backup.size()), rom.begin());
    for (;;) {
        uint32_t offset = 0, count = 0, run = 0, value = 0;
        if (!take(3, offset)) return std::nullopt;
        if (offset == kPatchEofOffset) break;
        if (!take(2, count)) return std::nullopt;
        if (count == 0) {
            if (!take(2, run) || !take(1, value)) return std::nullopt;
            if (offset + run > size) return std::nullopt;
            for (uint32_t i = 0; i < run; ++i) rom[offset + i] = static_cast<char>(value);
        } else {
            if (patch.size() - at < count || offset + count > size) return std::nullopt;
            for (uint32_t i = 0; i < count; ++i) rom[offset + i] = patch[at + i];
            at += count;
        }
    }
    // One or two bytes after "EOF" are a length cut short; three a length,
    // refused when it would cut the ROM.
    const size_t tail = patch.size() - at;
    uint32_t length = 0;
    if (tail == 1 || tail == 2) return std::nullopt;
    if (tail == 3 && take(3, length) && length < rom.size()) return std::nullopt;
    return rom;
}

GameDriverRecord Game(int32_t size) {
    GameDriverRecord game;
    game.GameName = "fz";
    game.RomDir = ".";
    game.DriverPath = "drivers/fz.ini";
    GfxRom rom;
    rom.name = "r1.bin";
    rom.size = size;
    game.GfxRoms.push_back(rom);
    game.GfxRomCount = 1;
    return game;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    mkdir("fz", 0755);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::DriverInput in = fuzz::SplitDriverInput(data, size);
    const std::string_view patch = in.driver;
    const size_t length = std::min(in.rom1.size(), in.rom2.size());
    const std::string_view backup = in.rom1.substr(0, length), changed = in.rom2.substr(0, length);
    GameDriverRecord game = Game(static_cast<int32_t>(length));
    std::error_code ec;
    std::filesystem::remove_all("fz", ec);
    std::filesystem::create_directories("fz", ec);
    const std::string romPath = "fz/r1.bin";
    const std::string backupPath = BackupFilePath(game, "r1.bin");
    const std::string patchPath = PatchFilePath(game, "r1.bin");
    std::filesystem::create_directories(std::filesystem::path(backupPath).parent_path(), ec);
    std::filesystem::create_directories(std::filesystem::path(patchPath).parent_path(), ec);

    // Any patch over the backup.
    fuzz::WriteFile(backupPath, backup);
    fuzz::WriteFile(romPath, changed);
    fuzz::WriteFile(patchPath, patch);
    PatchResult result;
    ApplyRomPatch(game, "r1.bin", static_cast<int64_t>(length), result);
    const std::optional<std::string> expected = Applied(patch, backup, length);
    const std::string after = fuzz::ReadFile(romPath);
    if (expected)
        fuzz::Check(after == *expected, "a patched ROM differs from the records laid over its backup");
    else
        fuzz::Check(after == changed, "a broken patch changed the ROM");
    fuzz::Check(result.ok() == expected.has_value(), "the result does not say what became of the ROM");
    fuzz::Check(fuzz::ReadFile(backupPath) == backup, "applying a patch changed the backup");

    // The same bytes as a BPS patch: the ROM changes only to a file whose
    // CRC32 the patch names.
    const std::string bpsPath = BpsPatchFilePath(game, "r1.bin");
    fuzz::WriteFile(romPath, changed);
    fuzz::WriteFile(bpsPath, patch);
    PatchResult bps;
    ApplyRomPatch(game, "r1.bin", static_cast<int64_t>(length), bps);
    const std::string rebuilt = fuzz::ReadFile(romPath);
    if (bps.ok()) {
        const uint32_t crc = Crc32(reinterpret_cast<const uint8_t*>(rebuilt.data()), rebuilt.size());
        uint32_t named = 0;
        for (int i = 3; i >= 0 && patch.size() >= 12; --i)
            named = named << 8 | static_cast<uint8_t>(patch[patch.size() - 8 + static_cast<size_t>(i)]);
        fuzz::Check(rebuilt.size() == length && crc == named,
                    "a BPS patch gave a ROM without its target CRC32");
    } else {
        fuzz::Check(rebuilt == changed, "a refused BPS patch changed the ROM");
    }
    std::filesystem::remove(bpsPath, ec);

    // The patch of a change, applied, gives the change back, in each format.
    for (unsigned format : {kIpsPatch, kBpsPatch}) {
        fuzz::WriteFile(romPath, changed);
        std::filesystem::remove(patchPath, ec);
        PatchResult made, applied;
        MakeRomPatch(game, "r1.bin", static_cast<int64_t>(length), format, made);
        fuzz::WriteFile(romPath, backup);
        ApplyRomPatch(game, "r1.bin", static_cast<int64_t>(length), applied);
        fuzz::Check(made.ok() && applied.ok() && fuzz::ReadFile(romPath) == changed,
                    "a patch made and applied did not give the change back");
    }
    return 0;
}
