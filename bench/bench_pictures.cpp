// Speed of taking a bank to a picture and back: a bank of 4096 sprites of
// 16x16 (a 512 x 2048 picture at 32 to a row) exported and imported, against
// the library's own save and load of a picture that size. The export also
// makes the picture's layout and goes through a new file that is flushed to
// disk before it replaces the old one; the import checks the file and wraps
// the pixels into the bank's colours. Ends with a table of the ratios.
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <loadpng.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "export/bank_picture.h"
#include "export/picture_file.h"
#include "model/game_model.h"

#include "bench_support.h"

namespace {

// The sprite count divides evenly by the row length, so the picture height is exact: 4096 / 32 =
// 128 rows of 16 pixels. Four planes give each pixel one of 16 colours.
constexpr int kSprites = 4096, kSide = 16, kPerRow = 32, kPlanes = 4;

struct Fixture {
    BitmapPtr bank;     // the sprites side by side, colours from kColorBase
    BitmapPtr picture;  // the same as the library would be handed it
    PALETTE palette;
    std::string dir;

    Fixture() {
        // One strip, 65536 pixels wide and 16 high. The depth is given outright, so it doesn't
        // hang on the current colour depth.
        bank.reset(create_bitmap_ex(8, kSprites * kSide, kSide));
        std::mt19937 rng(1);
        // Values run from kColorBase to kColorBase + 15, and the fixed seed makes them the same on
        // every run. The fill has to come before MakeBankPicture, which lays out these pixels.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < bank->w; ++x)
                bank->line[y][x] = static_cast<uint8_t>(kColorBase + rng() % (1 << kPlanes));
        picture = MakeBankPicture(bank.get(), kSide, kSide, kSprites, kPerRow);
        // Allegro's colour components run from 0 to 63. Red and blue repeat every 64 entries while
        // green climbs once over all 256, so no two entries are equal: entry 70 is (6, 17, 57).
        for (int i = 0; i < PAL_SIZE; ++i)
            palette[i] = RGB{static_cast<unsigned char>(i % 64), static_cast<unsigned char>(i / 4),
                             static_cast<unsigned char>(63 - i % 64), 0};
        dir = (std::filesystem::temp_directory_path() / "duzuva-bench-XXXXXX").string();
        // mkdtemp overwrites the six X's in the string's own buffer, so from here on dir holds the
        // real directory name.
        if (!mkdtemp(dir.data())) std::abort();
        // The files the loads read.
        save_pcx(Path("library.pcx").c_str(), picture.get(), palette);
        save_png(Path("library.png").c_str(), picture.get(), palette);
    }
    ~Fixture() {
        // With an error code remove_all reports a failure instead of throwing, which must not
        // happen in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string Path(const char* name) const { return dir + "/" + name; }
};

// Built on the first call, which each benchmark makes before its timed loop, so the setup isn't
// measured. That call also comes after install_allegro has registered its exit handler, so at exit
// the bitmaps are destroyed before Allegro shuts down.
Fixture& Get() {
    static Fixture f;
    return f;
}

void LibrarySave(benchmark::State& state, const char* name) {
    Fixture& f = Get();
    const std::string path = f.Path(name);
    const bool png = PictureFormatFor(path) == PictureFormat::Png;
    for (auto _ : state) {
        const int failed = png ? save_png(path.c_str(), f.picture.get(), f.palette)
                               : save_pcx(path.c_str(), f.picture.get(), f.palette);
        // A run marked this way is dropped by RatioReporter, so a failed benchmark leaves no time
        // for the table.
        if (failed) state.SkipWithError("save failed");
    }
}

void Export(benchmark::State& state, const char* name) {
    Fixture& f = Get();
    const std::string path = f.Path(name);
    for (auto _ : state) {
        // Layout and palette are made anew in each iteration because they are part of an export's
        // cost; freeing the picture is timed too.
        BitmapPtr picture = MakeBankPicture(f.bank.get(), kSide, kSide, kSprites, kPerRow);
        PALETTE pal;
        BankPicturePalette(f.palette, pal);
        if (WritePicture(path, picture.get(), pal) != PictureWriteResult::Ok)
            state.SkipWithError("export failed");
    }
}

// The export's work without the file system: layout and encoding only.
void ExportInMemory(benchmark::State& state, const char* name) {
    Fixture& f = Get();
    // Only the extension of the name matters here, as no file is opened.
    const bool png = PictureFormatFor(name) == PictureFormat::Png;
    for (auto _ : state) {
        BitmapPtr picture = MakeBankPicture(f.bank.get(), kSide, kSide, kSprites, kPerRow);
        PALETTE pal;
        BankPicturePalette(f.palette, pal);
        auto bytes = png ? EncodePng(picture.get(), pal) : EncodePcx(picture.get(), pal);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void LibraryLoad(benchmark::State& state, const char* name) {
    Fixture& f = Get();
    const std::string path = f.Path(name);
    const bool png = PictureFormatFor(path) == PictureFormat::Png;
    for (auto _ : state) {
        PALETTE pal;
        BitmapPtr picture(png ? load_png(path.c_str(), pal) : load_pcx(path.c_str(), pal));
        if (!picture) state.SkipWithError("load failed");
    }
}

void Import(benchmark::State& state, const char* name) {
    Fixture& f = Get();
    const std::string path = f.Path(name);
    for (auto _ : state) {
        BitmapPtr picture = ReadPicture(path);
        if (!picture) state.SkipWithError("import failed");
        if (!ToBankColors(picture.get(), kPlanes)) state.SkipWithError("colours outside the bank");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_depth(8);
    // Keeps the loaders from converting pictures to another depth, which would add to the load
    // times.
    set_color_conversion(COLORCONV_NONE);

    for (const char* format : {"pcx", "png"}) {
        const std::string f = format;
        // The benchmarks keep bare character pointers and run after this loop has ended, so the
        // strings must outlive it. Each format has its own row, since assigning a name again could
        // invalidate pointers already handed out.
        static std::string names[2][3];
        const int i = f == "pcx" ? 0 : 1;
        names[i][0] = "library-save." + f;
        names[i][1] = "export." + f;
        // The file the fixture wrote. Both loads read it, and the saves use other names so that it
        // stays unchanged.
        names[i][2] = "library." + f;
        const char* saveName = names[i][0].c_str();
        const char* exportName = names[i][1].c_str();
        const char* loadName = names[i][2].c_str();
        for (auto* b : {
                 benchmark::RegisterBenchmark(("save/" + f + "/library").c_str(), LibrarySave, saveName),
                 benchmark::RegisterBenchmark(("save/" + f + "/export").c_str(), Export, exportName),
                 benchmark::RegisterBenchmark(("save/" + f + "/export-in-memory").c_str(), ExportInMemory,
                                              exportName),
                 benchmark::RegisterBenchmark(("load/" + f + "/library").c_str(), LibraryLoad, loadName),
                 benchmark::RegisterBenchmark(("load/" + f + "/import").c_str(), Import, loadName)})
            b->Repetitions(3)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nBank of %d sprites of %dx%d, %d to a row (%dx%d picture); best time per iteration.\n",
                kSprites, kSide, kSide, kPerRow, kPerRow * kSide, kSprites / kPerRow * kSide);
    std::printf("%-6s %-5s %12s %12s %12s %8s\n", "format", "way", "library", "ours", "in memory", "ratio");
    for (const char* format : {"pcx", "png"}) {
        const std::string f = format;
        // Looks before indexing, so a benchmark that was filtered out or failed gives 0 and adds
        // no entry to the map.
        auto t = [&](const std::string& k) { return reporter.seconds.count(k) ? reporter.seconds[k] : 0.0; };
        const double ls = t("save/" + f + "/library"), es = t("save/" + f + "/export"),
                     em = t("save/" + f + "/export-in-memory");
        const double ll = t("load/" + f + "/library"), im = t("load/" + f + "/import");
        // A ratio above 1 means the export is slower than the library: 30 ms against 20 ms prints
        // 1.50. Without a library time it prints 0 instead of dividing by zero.
        std::printf("%-6s %-5s %10.2fms %10.2fms %10.2fms %8.2f\n", format, "save", ls * 1e3, es * 1e3,
                    em * 1e3, ls > 0 ? es / ls : 0.0);
        std::printf("%-6s %-5s %10.2fms %10.2fms %12s %8.2f\n", format, "load", ll * 1e3, im * 1e3, "",
                    ll > 0 ? im / ll : 0.0);
    }
    return 0;
}
