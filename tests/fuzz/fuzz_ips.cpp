// IPS patch application: one input is a patch file, then the separator,
// the ROM file's backup, the separator and a changed ROM file (see
// support.h; the two ROM parts are cut to one length). What must hold:
// - applying any patch leaves the ROM file either as it was or rebuilt,
//   never longer than its entry's size;
// - the patch made from the backup and the changed ROM, applied to the
//   backup, gives the changed ROM back byte for byte.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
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
    const std::string after = Read(romPath);
    fuzz::Check(after == changed || after.size() <= length, "a patched ROM grew past its size");

    // The patch of a change, applied, gives the change back.
    fuzz::WriteFile(romPath, changed);
    std::filesystem::remove(patchPath, ec);
    MakeRomPatch(game, "r1.bin", static_cast<int64_t>(length), g_report);
    fuzz::WriteFile(romPath, backup);
    ApplyRomPatch(game, "r1.bin", static_cast<int64_t>(length), g_report);
    fuzz::Check(Read(romPath) == changed, "a patch made and applied did not give the change back");
    return 0;
}
