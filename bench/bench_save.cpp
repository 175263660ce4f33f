// Speed of saving a 32 MiB ROM set: the whole save path (the current bank,
// which covers half the image, stored into it, then every ROM file written
// through a new file and a rename), the first save with its backups and a
// later save, against a plain write of the same bytes to the same files.
// Ends with a table of the ratios.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "model/game_model.h"
#include "model/prompts.h"
#include "rom/backups.h"
#include "rom/bank_switch.h"
#include "rom/game_paths.h"
#include "rom/write_roms.h"

#include "bench_support.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kSetBytes = 32u << 20;
constexpr int kRoms = 4;  // two plain files and a pair of alternate-byte files, 8 MiB each

fs::path g_dir;

// What any program writing these files pays: each file opened, written in
// one go and closed, in place.
void WritePlain(std::vector<uint8_t>& bytes) {
    for (const GfxRom& rom : GameDriver.GfxRoms) {
        const uint8_t* from = GameDriver.GfxRomData.data() + rom.offset;
        if (rom.alternate)
            for (size_t j = 0; j < bytes.size(); ++j) bytes[j] = from[2 * j];
        else
            std::copy(from, from + bytes.size(), bytes.begin());
        FILE* f = std::fopen(GameRomPath(GameDriver, rom.name).c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
        std::fclose(f);
    }
}

// The game in a fresh directory: ROM files on disk equal to the image in
// memory, bank 0 (4-bit packed 16 x 16 sprites over the first 16 MiB)
// decoded and current.
void MakeGame() {
    g_dir = fs::temp_directory_path() / ("duzuva-bench-save-" + std::to_string(getpid()));
    fs::remove_all(g_dir);
    fs::create_directories(g_dir / "game");
    GameDriverRecord& game = GameDriver;
    game = GameDriverRecord{};
    game.GameName = "game";
    game.RomDir = g_dir.string();
    const int32_t part = static_cast<int32_t>(kSetBytes / kRoms);
    const struct {
        int32_t offset;
        int32_t alternate;
        const char* name;
    } roms[kRoms] = {{0, 0, "a.bin"}, {part, 0, "b.bin"}, {2 * part, -1, "c.bin"}, {2 * part + 1, -1, "d.bin"}};
    for (const auto& r : roms) {
        GfxRom rom;
        rom.offset = r.offset;
        rom.size = part;
        rom.alternate = r.alternate;
        rom.name = r.name;
        game.GfxRoms.push_back(rom);
    }
    game.GfxRomCount = kRoms;
    game.GfxRomData.resize(kSetBytes);
    std::mt19937 rng(1);
    for (auto& b : game.GfxRomData) b = static_cast<uint8_t>(rng());

    GfxDecode L;
    L.planes = 4;
    L.charincrement = 1024;
    for (int p = 0; p < 4; ++p) L.planeoffsets[p] = p;
    for (int i = 0; i < 16; ++i) L.xoffsets[i] = 4 * i, L.yoffsets[i] = 64 * i;
    game.GfxBanksExtra.push_back(L);
    GfxBank bank;
    bank.width = bank.height = 16;
    bank.total = static_cast<int32_t>(kSetBytes / 2 * 8 / 1024);
    bank.bitmap.reset(create_bitmap(16 * bank.total, 16));
    game.GfxBanks.push_back(std::move(bank));
    game.GfxDecodes = 1;
    game.GameLoaded = true;
    if (!SwitchBank(-1, 0)) std::abort();
    // The ROM files as the image holds them, and their backups.
    std::vector<uint8_t> bytes(kSetBytes / kRoms);
    WritePlain(bytes);
    SetPromptResponder(nullptr);
    if (!WriteRoms()) std::abort();
}

void RemoveBackups() { fs::remove_all(MakeGamePath(kBackupDirName, "", false)); }


void PlainWrite(benchmark::State& state) {
    std::vector<uint8_t> bytes(kSetBytes / kRoms);
    for (auto _ : state) WritePlain(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSetBytes));
}

// The save command's work after an edit: the current bank stored and
// decoded again, the backups looked for, every ROM file replaced.
void Save(benchmark::State& state, bool first) {
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            RemoveBackups();
            state.ResumeTiming();
        }
        MarkBankChanged(0);
        if (!SwitchBank(0, 0) || !WriteRoms()) std::abort();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSetBytes));
}

}  // namespace

int main(int argc, char** argv) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_depth(8);
    MakeGame();

    auto* plain = benchmark::RegisterBenchmark("save_32MiB/plain_write", PlainWrite);
    auto* first = benchmark::RegisterBenchmark("save_32MiB/first_save", Save, true);
    auto* later = benchmark::RegisterBenchmark("save_32MiB/later_save", Save, false);
    for (auto* b : {plain, first, later}) b->Repetitions(5)->Iterations(4)->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double floor = reporter.seconds["save_32MiB/plain_write"];
    std::printf("\nTime per save of the 32 MiB set, best repetition.\n");
    std::printf("%-14s %10s %12s\n", "", "time", "/plain write");
    for (const char* name : {"plain_write", "first_save", "later_save"}) {
        const std::string key = std::string("save_32MiB/") + name;
        if (!reporter.seconds.count(key) || floor == 0) continue;
        const double t = reporter.seconds[key];
        std::printf("%-14s %7.1f ms %11.2fx\n", name, t * 1e3, t / floor);
    }
    benchmark::Shutdown();
    GameDriver = GameDriverRecord{};
    fs::remove_all(g_dir);
    return 0;
}
