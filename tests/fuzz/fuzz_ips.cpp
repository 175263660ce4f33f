// IPS patch application: one input is a patch file, then the separator,
// the ROM file's backup, the separator and a changed ROM file (see
// support.h; the two ROM parts are cut to one length). What must hold:
// - applying any patch gives what an independent reading of the format
//   gives: the backup with the records laid over it in file order, cut to
//   the entry's size and by a length after "EOF"; a patch that is not one
//   or ends inside a record leaves the ROM file as it was;
// - the patch made from the backup and the changed ROM, applied to the
//   backup, gives the changed ROM back byte for byte.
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
#include "support.h"

namespace {

std::string Read(const std::string& path) {
    std::string bytes;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        fclose(f);
    }
    return bytes;
}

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
            for (uint32_t i = 0; i < run; ++i)
                if (offset + i < size) rom[offset + i] = static_cast<char>(value);
        } else {
            if (patch.size() - at < count) return std::nullopt;
            for (uint32_t i = 0; i < count; ++i)
                if (offset + i < size) rom[offset + i] = patch[at + i];
            at += count;
        }
    }
    // Exactly three bytes after "EOF" are a length that cuts the ROM.
    uint32_t length = 0;
    if (patch.size() - at == 3 && take(3, length) && length < rom.size()) rom.resize(length);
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

FILE* g_report = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    mkdir("fz", 0755);
    g_report = fopen("/dev/null", "w");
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
    ApplyRomPatch(game, "r1.bin", static_cast<int64_t>(length), g_report);
    const std::optional<std::string> expected = Applied(patch, backup, length);
    const std::string after = Read(romPath);
    if (expected)
        fuzz::Check(after == *expected, "a patched ROM differs from the records laid over its backup");
    else
        fuzz::Check(after == changed, "a broken patch changed the ROM");
    fuzz::Check(Read(backupPath) == backup, "applying a patch changed the backup");

    // The patch of a change, applied, gives the change back.
    fuzz::WriteFile(romPath, changed);
    std::filesystem::remove(patchPath, ec);
    MakeRomPatch(game, "r1.bin", static_cast<int64_t>(length), g_report);
    fuzz::WriteFile(romPath, backup);
    ApplyRomPatch(game, "r1.bin", static_cast<int64_t>(length), g_report);
    fuzz::Check(Read(romPath) == changed, "a patch made and applied did not give the change back");
    return 0;
}
