// duzuva-batch on a 16 MiB bank: a game whose one bank is 131072 sprites of
// 16x16 pixels in four planes (128 bytes each), exported as a 512 x 65536
// picture (PCX and indexed PNG) and imported back into the ROM file, each
// run whole as the command line runs it: the driver and ROM read, the bank
// decoded, the picture written; or the picture read, the bank encoded and
// the ROM file saved after its backup.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch.h"

namespace fs = std::filesystem;

namespace {

fs::path g_dir;

std::string Steps(int count, int first, int step) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? " " : "") + std::to_string(first + i * step);
    return out;
}

void MakeGame() {
    std::string tmpl = (fs::temp_directory_path() / "duzuva-bench-batch-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    g_dir = tmpl;
    fs::create_directories(g_dir / "drivers");
    fs::create_directories(g_dir / "big");
    // Packed pixels, a nibble each, as many 16-bit boards store them.
    std::string driver =
        "[General]\nDescription = Big Bank\n[Layout]\nGfxDecodes = 1\n[Decode1]\nwidth = 16\nheight = 16\n"
        "total = 131072\nplanes = 4\nstart = 0\ncharincrement = 1024\nplaneoffsets = 0 1 2 3\n"
        "xoffsets = " + Steps(16, 0, 4) + "\nyoffsets = " + Steps(16, 0, 64) +
        "\n[GraphicsRoms]\nRom1 = 0 16777216 big.bin\n";
    FILE* f = fopen((g_dir / "drivers/big.ini").c_str(), "wb");
    fwrite(driver.data(), 1, driver.size(), f);
    fclose(f);
    // Sprites with runs of colour, as drawn graphics have, not noise.
    std::vector<uint8_t> rom(16u << 20);
    uint32_t x = 1;
    for (size_t i = 0; i < rom.size(); i += 4) {
        x = x * 1103515245u + 12345u;
        uint8_t v = static_cast<uint8_t>((x >> 16) & 0x77);
        for (size_t k = 0; k < 4; ++k) rom[i + k] = (x >> 28) < 6 ? 0 : v;
    }
    f = fopen((g_dir / "big/big.bin").c_str(), "wb");
    fwrite(rom.data(), 1, rom.size(), f);
    fclose(f);
    std::ostringstream out, err;
    // The backup is made once here, as after a first save.
    RunBatch({"--dir", g_dir.string(), "export", "big", "1", (g_dir / "big.pcx").string()}, out, err);
    RunBatch({"--dir", g_dir.string(), "import", "big", "1", (g_dir / "big.pcx").string()}, out, err);
}

void Run(benchmark::State& state, const char* command, const char* file) {
    for (auto _ : state) {
        std::ostringstream out, err;
        int status = RunBatch({"--dir", g_dir.string(), command, "big", "1", (g_dir / file).string()}, out, err);
        if (status != 0) state.SkipWithError(err.str().c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (int64_t{16} << 20));
}

void BM_Export16MiBBankPcx(benchmark::State& state) { Run(state, "export", "big.pcx"); }
void BM_Import16MiBBankPcx(benchmark::State& state) { Run(state, "import", "big.pcx"); }
void BM_Export16MiBBankPng(benchmark::State& state) { Run(state, "export", "big.png"); }
void BM_Import16MiBBankPng(benchmark::State& state) { Run(state, "import", "big.png"); }
BENCHMARK(BM_Export16MiBBankPcx)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Import16MiBBankPcx)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Export16MiBBankPng)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Import16MiBBankPng)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_uformat(U_ASCII);
    set_color_depth(8);
    MakeGame();
    benchmark::RunSpecifiedBenchmarks();
    std::error_code ec;
    fs::remove_all(g_dir, ec);
    return 0;
}
