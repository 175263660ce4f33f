// Speed of recovery: a journal of 1,000 stores into a 16 MiB image, each a
// sprite's changed bytes, read from its file and replayed into the image
// loaded afresh, as opening the game after a crash does.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "model/game_model.h"
#include "rom/recovery_journal.h"

namespace {

constexpr size_t kImage = size_t{16} << 20;
constexpr int kEdits = 1000;

struct Journal {
    Journal() {
        char pattern[] = "/tmp/duzuva-bench-replay.XXXXXX";
        dir = mkdtemp(pattern);
        game.GfxRomData.assign(kImage, 0x33);
        GfxRom rom;
        rom.size = static_cast<int32_t>(kImage);
        rom.name = "big.bin";
        game.GfxRoms.push_back(rom);
        game.GfxRomStamps.push_back({static_cast<int64_t>(kImage), 0, 0x1234});
        std::vector<uint8_t> file = JournalHeaderBytes(game, 0);
        // Each store of a 32 x 32 sprite of 4 planes changes a run of a few
        // dozen of its 512 bytes.
        for (int i = 0; i < kEdits; ++i) {
            const uint64_t offset = (static_cast<uint64_t>(i) * 7919 % 32768) * 512 + (i * 37) % 480;
            const std::vector<uint8_t> bytes(24 + i % 8, static_cast<uint8_t>(i));
            const std::vector<uint8_t> record = JournalRecordBytes(offset, bytes);
            file.insert(file.end(), record.begin(), record.end());
        }
        path = dir + "/journal";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                   static_cast<std::streamsize>(file.size()));
        bytes = file.size();
    }
    ~Journal() { std::filesystem::remove_all(dir); }
    std::string dir, path;
    GameDriverRecord game;
    size_t bytes = 0;
};

void ReplayThousandEdits(benchmark::State& state) {
    Journal j;
    const std::vector<uint8_t> fresh = j.game.GfxRomData;
    size_t replayed = 0;
    for (auto _ : state) {
        const JournalContents contents = ReadJournal(j.path);
        replayed = ReplayJournal(j.game, contents).replayed;
        state.PauseTiming();
        j.game.GfxRomData = fresh;
        j.game.GfxRomDataSaved = SavedImage{};
        state.ResumeTiming();
    }
    if (replayed != kEdits) state.SkipWithError("not every record was replayed");
    state.counters["journal_KiB"] = static_cast<double>(j.bytes) / 1024;
}
BENCHMARK(ReplayThousandEdits)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
