// Speed of the patch files on a 16 MiB ROM with scattered changes (a few
// bytes in every 4 KiB): generating its patch from the ROM file and its
// backup, and applying the patch to rebuild the ROM file, each against a
// plain read of the files it reads. Ends with a table of the ratios.
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "model/game_model.h"
#include "model/prompts.h"
#include "rom/backups.h"
#include "rom/game_paths.h"
#include "rom/patch_files.h"

#include "bench_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kRomBytes = 16 << 20;

fs::path g_dir;
GameDriverRecord g_game;

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
}

void MakeGame() {
    g_dir = fs::temp_directory_path() / ("duzuva-bench-patch-" + std::to_string(getpid()));
    fs::remove_all(g_dir);
    g_game.GameName = "game";
    g_game.RomDir = g_dir.string();
    GfxRom rom;
    rom.size = kRomBytes;
    rom.name = "rom.bin";
    g_game.GfxRoms.push_back(rom);
    g_game.GfxRomCount = 1;
    fs::create_directories(MakeGamePath(g_game, kBackupDirName, "", false));

    std::mt19937 rng(1);
    std::vector<uint8_t> backup(kRomBytes);
    for (auto& b : backup) b = static_cast<uint8_t>(rng());
    std::vector<uint8_t> edited = backup;
    for (size_t at = 0; at + 64 < edited.size(); at += 4096) {
        const size_t from = at + rng() % 4000, n = 1 + rng() % 16;
        for (size_t k = from; k < from + n; ++k) edited[k] = static_cast<uint8_t>(~edited[k]);
    }
    WriteFile(BackupFilePath(g_game, rom.name), backup);
    WriteFile(GameRomPath(g_game, rom.name), edited);
    GeneratePatches(g_game, kBothPatchFormats);
}

// Reads a file whole in 1 MiB blocks, as any program would.
size_t ReadAll(const std::string& path, std::vector<uint8_t>& block) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    size_t total = 0;
    for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;) total += static_cast<size_t>(n);
    ::close(fd);
    return total;
}

void ReadFloor(benchmark::State& state, bool withRom) {
    std::vector<uint8_t> block(1 << 20);
    const std::string& name = g_game.GfxRoms[0].name;
    for (auto _ : state) {
        size_t n = ReadAll(BackupFilePath(g_game, name), block);
        n += ReadAll(withRom ? GameRomPath(g_game, name) : PatchFilePath(g_game, name), block);
        benchmark::DoNotOptimize(n);
    }
}

// What rebuilding costs at the least besides the reading: the ROM's bytes
// written over it in place in one go.
void WriteFloor(benchmark::State& state) {
    const std::string path = GameRomPath(g_game, g_game.GfxRoms[0].name);
    std::vector<uint8_t> bytes(kRomBytes);
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), kRomBytes);
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
        std::fclose(f);
    }
}

void Generate(benchmark::State& state) {
    const GfxRom& rom = g_game.GfxRoms[0];
    for (auto _ : state) {
        PatchResult result;
        MakeRomPatch(g_game, rom.name, rom.size, kIpsPatch, result);
    }
}

void Apply(benchmark::State& state) {
    const GfxRom& rom = g_game.GfxRoms[0];
    for (auto _ : state) {
        PatchResult result;
        ApplyRomPatch(g_game, rom.name, rom.size, result);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    SetPromptResponder(nullptr);
    MakeGame();
    std::printf("patch file: %lld bytes\n", static_cast<long long>(fs::file_size(PatchFilePath(g_game, "rom.bin"))));

    auto* readGen = benchmark::RegisterBenchmark("patch_16MiB/read_rom_and_backup", ReadFloor, true);
    auto* gen = benchmark::RegisterBenchmark("patch_16MiB/generate", Generate);
    auto* readApply = benchmark::RegisterBenchmark("patch_16MiB/read_backup_and_patch", ReadFloor, false);
    auto* apply = benchmark::RegisterBenchmark("patch_16MiB/apply", Apply);
    auto* write = benchmark::RegisterBenchmark("patch_16MiB/plain_write_rom", WriteFloor);
    for (auto* b : {readGen, gen, readApply, apply, write})
        b->Repetitions(7)->Iterations(10)->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nTime per run on the 16 MiB ROM, best repetition.\n");
    std::printf("%-10s %12s %12s %10s\n", "", "operation", "plain read", "ratio");
    const struct {
        const char* name;
        const char* op;
        const char* floor;
    } rows[] = {{"generate", "patch_16MiB/generate", "patch_16MiB/read_rom_and_backup"},
                {"apply", "patch_16MiB/apply", "patch_16MiB/read_backup_and_patch"}};
    for (const auto& row : rows) {
        if (!reporter.seconds.count(row.op) || !reporter.seconds.count(row.floor)) continue;
        const double t = reporter.seconds[row.op], f = reporter.seconds[row.floor];
        std::printf("%-10s %9.2f ms %9.2f ms %9.2fx\n", row.name, t * 1e3, f * 1e3, t / f);
    }
    const char* w = "patch_16MiB/plain_write_rom";
    if (reporter.seconds.count(w) && reporter.seconds.count("patch_16MiB/apply") &&
        reporter.seconds.count("patch_16MiB/read_backup_and_patch")) {
        const double f = reporter.seconds["patch_16MiB/read_backup_and_patch"] + reporter.seconds[w];
        std::printf("%-10s %9.2f ms %9.2f ms %9.2fx   (plain read and plain write of the ROM)\n", "apply",
                    reporter.seconds["patch_16MiB/apply"] * 1e3, f * 1e3, reporter.seconds["patch_16MiB/apply"] / f);
    }
    benchmark::Shutdown();
    fs::remove_all(g_dir);
    return 0;
}
