// Speed of the graphics codec: the literal per-bit forms against the fast
// forms on whole banks, with a memcpy of the bank bitmap's bytes as the
// floor. Ends with a table of the ratios.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "model/game_model.h"
#include "rom/decode.h"
#include "rom/encode.h"

#include "bench_support.h"

namespace {

// A codec input and the bitmap that goes with it. job.layout points at the layout in the same
// object, so a copied or moved Case would still refer to the old one; the cases are therefore
// static objects passed by reference.
struct Case {
    std::string name;
    GfxDecode layout;
    DecodeJob job;
    std::vector<uint8_t> rom;
    BitmapPtr bitmap;
    size_t BitmapBytes() const { return static_cast<size_t>(bitmap->w) * bitmap->h; }
};

constexpr size_t kBigImage = 16u << 20;

// Fills the ROM with bytes from a fixed seed, so each run decodes the same data, and lays all
// sprites side by side in one row. For 131072 sprites of 16x16 the bitmap is 2097152 x 16, or 32
// MiB. create_bitmap takes the current colour depth, so main must set 8 bits first, or BitmapBytes
// would be too small.
Case& MakeCase(Case& c, size_t romBytes, int w, int h, int total) {
    std::mt19937 rng(1);
    c.rom.resize(romBytes);
    for (auto& b : c.rom) b = static_cast<uint8_t>(rng());
    c.job.layout = &c.layout;
    c.job.width = w;
    c.job.height = h;
    c.job.total = total;
    c.job.orientation = 0;
    c.bitmap.reset(create_bitmap(w * total, h));
    clear_to_color(c.bitmap.get(), 0);
    return c;
}

// (a) 16 x 16 sprites, 4 planes packed as nibbles.
Case& Packed() {
    static Case c;
    // The bitmap doubles as the mark that the case is built, so later benchmarks reuse the same
    // ROM and bitmap instead of making them again.
    if (c.bitmap) return c;
    c.name = "packed4_16x16_16MiB";
    GfxDecode& L = c.layout;
    L.planes = 4;
    // Offsets and increments count bits: 16 * 16 pixels of 4 bits are 1024 bits, 128 bytes a
    // sprite.
    L.charincrement = 1024;
    for (int p = 0; p < 4; ++p) L.planeoffsets[p] = p;
    for (int i = 0; i < 16; ++i) L.xoffsets[i] = 4 * i, L.yoffsets[i] = 64 * i;
    // 16 MiB is 134217728 bits, and at 1024 bits each that makes 131072 sprites.
    return MakeCase(c, kBigImage, 16, 16, static_cast<int>(kBigImage * 8 / 1024));
}

// (b) the same image as 4 planes, each in its own quarter of it.
Case& Planar() {
    static Case c;
    if (c.bitmap) return c;
    c.name = "planar4_16x16_16MiB";
    GfxDecode& L = c.layout;
    L.planes = 4;
    L.charincrement = 256;
    // A quarter is 4 MiB, so plane p starts at bit p * 33554432. The last, 100663296, still fits
    // the 32-bit offset.
    for (int p = 0; p < 4; ++p) L.planeoffsets[p] = static_cast<int32_t>(p * (kBigImage / 4) * 8);
    for (int i = 0; i < 16; ++i) L.xoffsets[i] = i, L.yoffsets[i] = 16 * i;
    // The increment covers one plane only, 256 bits, so the count comes from a quarter of the
    // image: 33554432 / 256 = 131072, as many sprites as in the packed case.
    return MakeCase(c, kBigImage, 16, 16, static_cast<int>(kBigImage / 4 * 8 / 256));
}

// (c) an 8 x 8 1-plane bank of 64 KiB.
Case& OneBit() {
    static Case c;
    if (c.bitmap) return c;
    c.name = "1bit_8x8_64KiB";
    GfxDecode& L = c.layout;
    L.planes = 1;
    L.charincrement = 64;
    L.planeoffsets[0] = 0;
    for (int i = 0; i < 8; ++i) L.xoffsets[i] = i, L.yoffsets[i] = 8 * i;
    // A sprite takes 8 bytes, so 64 KiB hold 8192 of them.
    return MakeCase(c, 64u << 10, 8, 8, 64 * 1024 / 8);
}

// Throughput counts bitmap bytes, one per pixel, not ROM bytes. Both 16 MiB cases therefore count
// 32 MiB an iteration, the same measure the memcpy uses.
void Count(benchmark::State& state, const Case& c) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.BitmapBytes()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * c.BitmapBytes()));
}

void DecodeReference(benchmark::State& state, Case& (*get)()) {
    // The case is fetched before the loop, so building it on first use is not timed.
    Case& c = get();
    for (auto _ : state) {
        if (!DecodeBankReference(c.job, c.rom, c.bitmap.get())) state.SkipWithError("refused");
        benchmark::ClobberMemory();
    }
    Count(state, c);
}

void DecodeFast(benchmark::State& state, Case& (*get)()) {
    Case& c = get();
    for (auto _ : state) {
        if (!DecodeBankFast(c.job, c.rom, c.bitmap.get())) state.SkipWithError("refused");
        benchmark::ClobberMemory();
    }
    Count(state, c);
}

void EncodeReference(benchmark::State& state, Case& (*get)()) {
    Case& c = get();
    // The bitmap must hold the decoded bank before it is encoded. If a filter left out the decode
    // benchmarks it would still be the cleared one from MakeCase. Encoding writes back into the
    // shared c.rom, the same bytes the decode benchmarks read.
    if (!DecodeBankFast(c.job, c.rom, c.bitmap.get())) state.SkipWithError("refused");
    for (auto _ : state) {
        if (!EncodeBankReference(c.job, c.bitmap.get(), c.rom)) state.SkipWithError("refused");
        benchmark::ClobberMemory();
    }
    Count(state, c);
}

void EncodeFast(benchmark::State& state, Case& (*get)()) {
    Case& c = get();
    if (!DecodeBankFast(c.job, c.rom, c.bitmap.get())) state.SkipWithError("refused");
    for (auto _ : state) {
        if (!EncodeBankFast(c.job, c.bitmap.get(), c.rom)) state.SkipWithError("refused");
        benchmark::ClobberMemory();
    }
    Count(state, c);
}

// The physical floor: as many bytes as the bank bitmap holds, copied once.
void Memcpy(benchmark::State& state, Case& (*get)()) {
    Case& c = get();
    // Both buffers are filled here, so their pages are already touched when the timing starts.
    std::vector<uint8_t> from(c.BitmapBytes(), 17), to(c.BitmapBytes());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    Count(state, c);
}

}  // namespace

int main(int argc, char** argv) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_depth(8);

    struct Entry {
        const char* name;
        Case& (*get)();
        int referenceIterations;  // the per-bit forms take about a second per 16 MiB bank
    };
    const Entry cases[] = {
        {"packed4_16x16_16MiB", &Packed, 2},
        {"planar4_16x16_16MiB", &Planar, 2},
        {"1bit_8x8_64KiB", &OneBit, 0},
    };
    // Registration only stores the function pointer; a bank is built when one of its benchmarks
    // runs. The name is spelled out in the table above because asking the case for it would build
    // the bank. The strings made here are the keys the closing table looks up, so the two must
    // change together.
    for (const Entry& e : cases) {
        const std::string n = e.name;
        auto* dr = benchmark::RegisterBenchmark(("decode/" + n + "/reference").c_str(), DecodeReference, e.get);
        auto* df = benchmark::RegisterBenchmark(("decode/" + n + "/fast").c_str(), DecodeFast, e.get);
        auto* mc = benchmark::RegisterBenchmark(("memcpy/" + n).c_str(), Memcpy, e.get);
        auto* er = benchmark::RegisterBenchmark(("encode/" + n + "/reference").c_str(), EncodeReference, e.get);
        auto* ef = benchmark::RegisterBenchmark(("encode/" + n + "/fast").c_str(), EncodeFast, e.get);
        for (auto* b : {df, mc, ef}) b->Repetitions(5)->Unit(benchmark::kMicrosecond);
        for (auto* b : {dr, er}) b->Unit(benchmark::kMicrosecond);
        // 0 leaves the number of iterations to the library, which suits the small bank.
        if (e.referenceIterations) {
            dr->Iterations(e.referenceIterations);
            er->Iterations(e.referenceIterations);
        }
    }

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nTime per iteration: best repetition of the fast forms and the memcpy, "
                "mean of the per-bit forms.\n");
    std::printf("%-22s %-7s %12s %12s %12s %10s %10s\n", "case", "codec", "reference", "fast", "memcpy",
                "ref/fast", "fast/copy");
    for (const Entry& e : cases) {
        const std::string n = e.name;
        // The key is tested with count first, since operator[] would add an entry of 0 for a
        // benchmark that was filtered out.
        const double copy = reporter.seconds.count("memcpy/" + n) ? reporter.seconds["memcpy/" + n] : 0;
        for (const char* codec : {"decode", "encode"}) {
            const std::string ref = std::string(codec) + "/" + n + "/reference";
            const std::string fast = std::string(codec) + "/" + n + "/fast";
            // A row needs all three times, so a filtered run prints only the complete ones and
            // nothing is divided by a missing memcpy time.
            if (!reporter.seconds.count(ref) || !reporter.seconds.count(fast) || copy == 0) continue;
            // With 900 ms for the reference, 30 ms for the fast form and 5 ms for the copy, the
            // row ends in 30.0x and 6.0x.
            const double r = reporter.seconds[ref], f = reporter.seconds[fast];
            std::printf("%-22s %-7s %9.3f ms %9.3f ms %9.3f ms %9.1fx %9.1fx\n", e.name, codec, r * 1e3,
                        f * 1e3, copy * 1e3, r / f, f / copy);
        }
    }
    benchmark::Shutdown();
    return 0;
}
