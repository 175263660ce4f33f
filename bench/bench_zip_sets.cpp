// ROM sets kept in zip files. Loading a 32 MiB set (eight 4 MiB files) from a
// stored zip against loading it from the game directory, and identifying a
// 64 MiB set (sixteen 4 MiB files, in a folder and in a stored zip) against
// computing the CRC32s of its bytes in memory. The files are in the page
// cache, as they are for every load after the first.
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "drivers/rom_identify.h"
#include "model/game_model.h"
#include "rom/rom_crc.h"
#include "rom/rom_set.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kPart = 4u << 20;
constexpr size_t kLoadParts = 8;       // 32 MiB
constexpr size_t kIdentifyParts = 16;  // 64 MiB

std::string PartName(size_t i) { return "part" + std::to_string(i) + ".bin"; }

void WriteFile(const fs::path& path, const uint8_t* data, size_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f || fwrite(data, 1, size, f) != size) std::abort();
    fclose(f);
}

// A stored zip of the parts of `bytes`.
void WriteStoredZip(const fs::path& path, const std::vector<uint8_t>& bytes, size_t parts) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) std::abort();
    for (size_t i = 0; i < parts; ++i) {
        zip_source_t* source = zip_source_buffer(archive, bytes.data() + i * kPart, kPart, 0);
        const zip_int64_t index = zip_file_add(archive, PartName(i).c_str(), source, 0);
        if (index < 0) std::abort();
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) std::abort();
    // libzip writes the file in small pieces, and the page cache then holds
    // it in small pages that read about twice as slowly as the large ones of
    // a file written at once (or copied). The zip is written again at once,
    // as the directory's files are, so both are read from the same kind of
    // cache, as a downloaded or copied zip is.
    FILE* in = fopen(path.c_str(), "rb");
    if (!in) std::abort();
    std::vector<uint8_t> whole(static_cast<size_t>(fs::file_size(path)));
    if (fread(whole.data(), 1, whole.size(), in) != whole.size()) std::abort();
    fclose(in);
    fs::remove(path);
    WriteFile(path, whole.data(), whole.size());
}

fs::path g_root;
std::vector<uint8_t> g_bytes;  // the 64 MiB; the load set is its first half
GameDriverRecord g_game;       // the game "set" of eight parts
RomCatalogue g_catalogue;      // the sixteen parts as the files of "big"

void MakeSets() {
    std::string tmpl = (fs::temp_directory_path() / "duzuva-bench-zip-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    g_root = tmpl;
    g_bytes = PseudoRandomBytes(kIdentifyParts * kPart, 2028);
    fs::create_directories(g_root / "dir/set");
    fs::create_directories(g_root / "zip");
    fs::create_directories(g_root / "big");
    for (size_t i = 0; i < kLoadParts; ++i)
        WriteFile(g_root / "dir/set" / PartName(i), g_bytes.data() + i * kPart, kPart);
    WriteStoredZip(g_root / "zip/set.zip", g_bytes, kLoadParts);
    for (size_t i = 0; i < kIdentifyParts; ++i)
        WriteFile(g_root / "big" / PartName(i), g_bytes.data() + i * kPart, kPart);
    WriteStoredZip(g_root / "big.zip", g_bytes, kIdentifyParts);

    g_game.GameName = "set";
    std::vector<GfxRom> roms;
    std::vector<RomCrc> crcs;
    for (size_t i = 0; i < kIdentifyParts; ++i) {
        GfxRom rom{static_cast<int32_t>(i * kPart), static_cast<int32_t>(kPart), 0, PartName(i)};
        roms.push_back(rom);
        if (i < kLoadParts) g_game.GfxRoms.push_back(rom);
        crcs.push_back({rom.name, Crc32(g_bytes.data() + i * kPart, kPart)});
    }
    g_game.GfxRomCount = static_cast<int32_t>(kLoadParts);
    g_catalogue.Add("big", roms, crcs);
}

void Load(benchmark::State& state, const char* entry) {
    const std::string romPath = (g_root / entry).string();
    for (auto _ : state) {
        if (!LoadRomSet(g_game, romPath, {})) state.SkipWithError("the set did not load");
        benchmark::DoNotOptimize(g_game.GfxRomData.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kLoadParts * kPart));
}

void Crc32InMemory(benchmark::State& state) {
    for (auto _ : state) {
        for (size_t i = 0; i < kIdentifyParts; ++i) benchmark::DoNotOptimize(Crc32(g_bytes.data() + i * kPart, kPart));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(g_bytes.size()));
}

void Identify(benchmark::State& state, const char* path) {
    const std::string where = (g_root / path).string();
    for (auto _ : state) {
        const Identification result = IdentifyPaths({where}, g_catalogue);
        if (!result.AllIdentified() || result.files.size() != kIdentifyParts)
            state.SkipWithError("the set was not identified");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(g_bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    MakeSets();

    auto* dir = benchmark::RegisterBenchmark("load_32MiB/directory", Load, "dir");
    auto* zip = benchmark::RegisterBenchmark("load_32MiB/stored_zip", Load, "zip");
    auto* crc = benchmark::RegisterBenchmark("identify_64MiB/crc32_in_memory", Crc32InMemory);
    auto* folder = benchmark::RegisterBenchmark("identify_64MiB/folder", Identify, "big");
    auto* zipped = benchmark::RegisterBenchmark("identify_64MiB/stored_zip", Identify, "big.zip");
    for (auto* b : {dir, zip, crc, folder, zipped}) b->Repetitions(5)->Iterations(4)->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto ratio = [&](const char* name, const char* base, const char* goal) {
        if (!reporter.seconds.count(name) || !reporter.seconds.count(base) || reporter.seconds[base] == 0) return;
        const double t = reporter.seconds[name];
        std::printf("%-32s %7.1f ms %6.2fx of %s (goal %s)\n", name, t * 1e3, t / reporter.seconds[base], base, goal);
    };
    std::printf("\nBest repetition.\n");
    ratio("load_32MiB/stored_zip", "load_32MiB/directory", "1.5x");
    ratio("identify_64MiB/folder", "identify_64MiB/crc32_in_memory", "2x");
    ratio("identify_64MiB/stored_zip", "identify_64MiB/crc32_in_memory", "2x");
    benchmark::Shutdown();
    g_game = GameDriverRecord{};
    std::error_code ec;
    fs::remove_all(g_root, ec);
    return 0;
}
