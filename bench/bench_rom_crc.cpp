// Cost of the ROM set check when a game opens: the CRC32 of a 32 MiB set,
// in memory and read from files (sixteen 2 MiB files, as a large set is
// split, and one 32 MiB file), with the files in the page cache as they are
// right after the loader has read them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "rom/rom_crc.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kSetSize = 32u << 20;

std::vector<uint8_t> SetBytes() { return PseudoRandomBytes(kSetSize, 12345); }

struct SetOnDisk {
    fs::path root;
    GameDriverRecord game;  // the game "set" in the ROM path entry `root`
    std::vector<RomCrc> split;  // sixteen files
    std::vector<RomCrc> whole;  // one file
    SetOnDisk() {
        std::string tmpl = (fs::temp_directory_path() / "duzuva-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        game.RomDir = root.string();
        game.GameName = "set";
        const fs::path dir = root / "set";
        fs::create_directory(dir);
        std::vector<uint8_t> bytes = SetBytes();
        const size_t part = kSetSize / 16;
        for (size_t i = 0; i < 16; ++i) {
            std::string name = "part" + std::to_string(i) + ".bin";
            FILE* f = fopen((dir / name).c_str(), "wb");
            fwrite(bytes.data() + i * part, 1, part, f);
            fclose(f);
            split.push_back({name, Crc32(bytes.data() + i * part, part)});
        }
        FILE* f = fopen((dir / "whole.bin").c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        whole.push_back({"whole.bin", Crc32(bytes.data(), bytes.size())});
    }
    ~SetOnDisk() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

SetOnDisk& Disk() {
    static SetOnDisk disk;
    return disk;
}

void BM_Crc32InMemory32MiB(benchmark::State& state) {
    std::vector<uint8_t> bytes = SetBytes();
    for (auto _ : state) benchmark::DoNotOptimize(Crc32(bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSetSize));
}
BENCHMARK(BM_Crc32InMemory32MiB)->Unit(benchmark::kMillisecond);

void BM_CheckSixteenFiles32MiB(benchmark::State& state) {
    SetOnDisk& disk = Disk();
    for (auto _ : state) {
        std::vector<std::string> differ = RomFilesThatDiffer(disk.game, disk.split);
        if (!differ.empty()) state.SkipWithError("a file differs");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSetSize));
}
BENCHMARK(BM_CheckSixteenFiles32MiB)->Unit(benchmark::kMillisecond);

void BM_CheckOneFile32MiB(benchmark::State& state) {
    SetOnDisk& disk = Disk();
    for (auto _ : state) {
        std::vector<std::string> differ = RomFilesThatDiffer(disk.game, disk.whole);
        if (!differ.empty()) state.SkipWithError("the file differs");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSetSize));
}
BENCHMARK(BM_CheckOneFile32MiB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
