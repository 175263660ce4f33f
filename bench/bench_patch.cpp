// Speed of the patch files on a 16 MiB ROM with scattered changes (a few
// bytes in every 4 KiB): generating its IPS and BPS files from the ROM file
// and its backup against a plain read of the two files, and rebuilding the
// ROM from each against a plain read of the backup and the patch plus a
// plain write of the ROM. Then the sizes of a few patches and the peak
// memory of applying a 50 MB IPS patch, each in a process of its own. Ends
// with a table of the ratios.
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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
#include "rom/bps_patch.h"
#include "rom/game_paths.h"
#include "rom/ips_patch.h"
#include "rom/patch_files.h"

#include "bench_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kRomBytes = 16 << 20;
constexpr const char* kRom = "rom.bin";

fs::path g_dir;
// Copies of one game: rebuilt from its IPS file, from its BPS file, and one
// with both.
GameDriverRecord g_ips, g_bps, g_both;

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
}

void MakeGame(GameDriverRecord& game, const char* name, const std::vector<uint8_t>& backup,
              const std::vector<uint8_t>& edited, unsigned formats) {
    game.GameName = name;
    game.RomDir = g_dir.string();
    GfxRom rom;
    rom.size = kRomBytes;
    rom.name = kRom;
    game.GfxRoms.push_back(rom);
    game.GfxRomCount = 1;
    fs::create_directories(MakeGamePath(game, kBackupDirName, "", false));
    WriteFile(BackupFilePath(game, kRom), backup);
    WriteFile(GameRomPath(game, kRom), edited);
    if (!GeneratePatches(game, formats).ok()) std::abort();
}

void MakeGames() {
    // In memory where there is such a file system, so that the figures are
    // the program's work and not the disk's flushing of what it wrote.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    g_dir = base / ("duzuva-bench-patch-" + std::to_string(getpid()));
    fs::remove_all(g_dir);
    std::mt19937 rng(1);
    const std::vector<uint8_t> backup = PseudoRandomBytes(kRomBytes, 1);
    std::vector<uint8_t> edited = backup;
    for (size_t at = 0; at + 64 < edited.size(); at += 4096) {
        const size_t from = at + rng() % 4000, n = 1 + rng() % 16;
        for (size_t k = from; k < from + n; ++k) edited[k] = static_cast<uint8_t>(~edited[k]);
    }
    MakeGame(g_ips, "ips", backup, edited, kIpsPatch);
    MakeGame(g_bps, "bps", backup, edited, kBpsPatch);
    MakeGame(g_both, "both", backup, edited, kBothPatchFormats);
}

// Reads a file whole in 1 MiB blocks, as any program would.
size_t ReadAll(const std::string& path, std::vector<uint8_t>& block) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    size_t total = 0;
    // Reading goes on until a call returns 0 at the end of the file, so short reads are simply
    // added up.
    for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;) total += static_cast<size_t>(n);
    ::close(fd);
    return total;
}

// The two files an operation reads: the backup and the ROM (generating),
// or the backup and the patch (applying).
void ReadFloor(benchmark::State& state, const GameDriverRecord* game, bool withRom) {
    std::vector<uint8_t> block(1 << 20);
    const std::string second = withRom ? GameRomPath(*game, kRom)
                                       : (game == &g_ips ? PatchFilePath(*game, kRom) : BpsPatchFilePath(*game, kRom));
    for (auto _ : state) {
        size_t n = ReadAll(BackupFilePath(*game, kRom), block);
        n += ReadAll(second, block);
        benchmark::DoNotOptimize(n);
    }
}

// What rebuilding costs at the least besides the reading: the ROM's bytes
// written over it in place in one go.
void WriteFloor(benchmark::State& state) {
    const std::string path = GameRomPath(g_ips, kRom);
    std::vector<uint8_t> bytes(kRomBytes);
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), kRomBytes);
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
        std::fclose(f);
    }
}

// Each format's own game, so that neither game's patch directory changes
// its format; both formats are written into a third copy.
void Generate(benchmark::State& state, unsigned formats) {
    GameDriverRecord& game = formats == kBpsPatch ? g_bps : formats == kIpsPatch ? g_ips : g_both;
    for (auto _ : state) {
        PatchResult result;
        MakeRomPatch(game, kRom, kRomBytes, formats, result);
        if (!result.ok()) std::abort();
    }
}

void Apply(benchmark::State& state, const GameDriverRecord* game) {
    for (auto _ : state) {
        PatchResult result;
        ApplyRomPatch(*game, kRom, kRomBytes, result);
        if (!result.ok()) std::abort();
    }
}

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
long StatusKiB(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string word;
    long value = -1;
    while (in >> word)
        if (word == std::string(key) + ":" && in >> value) break;
    return value;
}

// Runs `work` in a child process: how much its resident memory grew at the
// most while it worked (the pages it shares with this process already count
// before), in MiB, and its time in seconds.
template <typename Work>
std::pair<double, double> InChild(Work work) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) std::abort();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The free memory of the heap goes back to the system, and the peak
        // starts again from what is resident then.
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = StatusKiB("VmRSS");
        const bool ok = work();
        const long grown = StatusKiB("VmHWM") - before;
        if (write(pipeFds[1], &grown, sizeof grown) != sizeof grown) _exit(2);
        _exit(ok ? 0 : 1);
    }
    close(pipeFds[1]);
    long grown = -1;
    if (read(pipeFds[0], &grown, sizeof grown) != sizeof grown) grown = -1;
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    return {grown / 1024.0, seconds};
}

// A 50 MB IPS patch for the game's ROM: ten million records of one byte.
void PrintMemoryOfALargePatch() {
    std::vector<uint8_t> patch = {'P', 'A', 'T', 'C', 'H'};
    patch.reserve(50'000'010);
    std::mt19937 rng(2);
    while (patch.size() + 6 < 50'000'000) {
        uint32_t at = rng() % kRomBytes;
        if (at == kPatchEofOffset) ++at;
        patch.insert(patch.end(), {static_cast<uint8_t>(at >> 16), static_cast<uint8_t>(at >> 8),
                                   static_cast<uint8_t>(at), 0, 1, static_cast<uint8_t>(rng())});
    }
    patch.insert(patch.end(), {'E', 'O', 'F'});
    WriteFile(PatchFilePath(g_ips, kRom), patch);
    const size_t bytes = patch.size();
    patch = {};
    const auto [mib, seconds] = InChild([] {
        PatchResult result;
        ApplyRomPatch(g_ips, kRom, kRomBytes, result);
        return result.ok();
    });
    std::printf("\napplying a %.1f MB IPS patch to the 16 MiB ROM: memory grew by %.1f MiB at the most, %.2f s\n",
                bytes / 1e6, mib, seconds);
}

void PrintPatchSizes() {
    const std::vector<uint8_t> source = PseudoRandomBytes(kRomBytes, 3);
    std::vector<uint8_t> everySecond = source, oneByte = source;
    for (size_t k = 0; k < everySecond.size(); k += 2) everySecond[k] = static_cast<uint8_t>(~everySecond[k]);
    oneByte[kRomBytes / 3] ^= 1;
    std::printf("patch sizes in 16 MiB: scattered changes IPS %lld, BPS %lld bytes; every second byte IPS %zu, "
                "BPS %zu bytes; one byte BPS %zu bytes\n",
                static_cast<long long>(fs::file_size(PatchFilePath(g_ips, kRom))),
                static_cast<long long>(fs::file_size(BpsPatchFilePath(g_bps, kRom))),
                MakeIpsPatch(source, everySecond).size(), MakeBpsPatch(source, everySecond).size(),
                MakeBpsPatch(source, oneByte).size());
}

}  // namespace

int main(int argc, char** argv) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    SetPromptResponder(nullptr);
    MakeGames();
    PrintPatchSizes();

    struct Bench {
        const char* name;
        benchmark::internal::Benchmark* bench;
    };
    const Bench benches[] = {
        {"read_rom_and_backup", benchmark::RegisterBenchmark("patch_16MiB/read_rom_and_backup", ReadFloor, &g_ips, true)},
        {"generate_ips", benchmark::RegisterBenchmark("patch_16MiB/generate_ips", Generate, kIpsPatch)},
        {"generate_bps", benchmark::RegisterBenchmark("patch_16MiB/generate_bps", Generate, kBpsPatch)},
        {"generate_both", benchmark::RegisterBenchmark("patch_16MiB/generate_both", Generate, kBothPatchFormats)},
        {"read_backup_and_ips", benchmark::RegisterBenchmark("patch_16MiB/read_backup_and_ips", ReadFloor, &g_ips, false)},
        {"read_backup_and_bps", benchmark::RegisterBenchmark("patch_16MiB/read_backup_and_bps", ReadFloor, &g_bps, false)},
        {"apply_ips", benchmark::RegisterBenchmark("patch_16MiB/apply_ips", Apply, &g_ips)},
        {"apply_bps", benchmark::RegisterBenchmark("patch_16MiB/apply_bps", Apply, &g_bps)},
        {"plain_write_rom", benchmark::RegisterBenchmark("patch_16MiB/plain_write_rom", WriteFloor)},
    };
    for (const Bench& b : benches) b.bench->Repetitions(7)->Iterations(5)->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto t = [&](const char* name) {
        auto it = reporter.seconds.find(std::string("patch_16MiB/") + name);
        return it == reporter.seconds.end() ? -1.0 : it->second;
    };
    std::printf("\nTime per run on the 16 MiB ROM, best repetition.\n");
    std::printf("%-14s %12s %12s %8s  %s\n", "", "operation", "floor", "ratio", "floor");
    const struct {
        const char* name;
        const char* op;
        std::vector<const char*> floor;
        const char* what;
    } rows[] = {
        {"generate IPS", "generate_ips", {"read_rom_and_backup"}, "plain read of ROM and backup"},
        {"generate BPS", "generate_bps", {"read_rom_and_backup"}, "plain read of ROM and backup"},
        {"generate both", "generate_both", {"read_rom_and_backup"}, "plain read of ROM and backup"},
        {"apply IPS", "apply_ips", {"read_backup_and_ips", "plain_write_rom"}, "plain read and plain write"},
        {"apply BPS", "apply_bps", {"read_backup_and_bps", "plain_write_rom"}, "plain read and plain write"},
    };
    for (const auto& row : rows) {
        double floor = 0;
        for (const char* f : row.floor) floor += t(f);
        if (t(row.op) < 0 || floor <= 0) continue;
        std::printf("%-14s %9.2f ms %9.2f ms %7.2fx  %s\n", row.name, t(row.op) * 1e3, floor * 1e3, t(row.op) / floor,
                    row.what);
    }
    // Last: after a child process the parent's pages fault anew, which
    // would slow the runs above.
    PrintMemoryOfALargePatch();
    benchmark::Shutdown();
    fs::remove_all(g_dir);
    return 0;
}
