// Speed of the driver scan: the full listing (mode 2, names and
// descriptions) and the catalogue's reading pass, over the shipped driver
// pack and over trees of 1,000 and 5,000 realistic driver files built in a
// temporary directory. Reports the
// cost per file, which should stay flat as the tree grows.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "drivers/catalogue.h"
#include "drivers/listings.h"
#include "model/preferences.h"

namespace fs = std::filesystem;

namespace {

// Each Arg given to the tree benchmarks below has to be listed here: main builds only these trees,
// and g_trees[files] for another size would quietly insert an empty path.
const int kSizes[] = {1000, 5000};
std::map<int, fs::path> g_trees;
fs::path g_root;

// Numbers from 0 in steps, separated by single spaces with none at either end: NumberList(4, 64)
// gives "0 64 128 192".
std::string NumberList(int count, int step) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? " " : "") + std::to_string(i * step);
    return out;
}

// A driver file as people write them: 1 to 8 layouts, their offsets, a few
// ROM files and sometimes palettes.
std::string DriverText(int n, std::mt19937& rng) {
    std::ostringstream s;
    int layouts = 1 + static_cast<int>(rng() % 8);
    s << "[General]\nDescription = Game number " << n << " (" << (1980 + n % 20) << ")\n"
      << "Author = someone\n\n[Layout]\nGfxDecodes = " << layouts << "\nOrientation = "
      << rng() % 7 << "\n\n";
    // Offsets are in bits, with the planes of a sprite one after another: a 16x16 layout of 4
    // planes has planeoffsets 0 256 512 768, row offsets 16 apart and a charincrement of 1024.
    for (int d = 1; d <= layouts; ++d) {
        int side = (rng() % 2) ? 16 : 8;
        int planes = 1 + static_cast<int>(rng() % 4);
        s << "[Decode" << d << "]\n# layout " << d << "\nwidth = " << side << "\nheight = " << side
          << "\ntotal = " << 256 * (1 + rng() % 8) << "\nplanes = " << planes
          << "\nstart = " << 0x1000 * d << "\ncharincrement = " << side * side * planes
          << "\nplaneoffsets = " << NumberList(planes, side * side) << "\nxoffsets = "
          << NumberList(side, 1) << "\nyoffsets = " << NumberList(side, side) << "\n\n";
    }
    s << "[GraphicsRoms]\n";
    int roms = 2 + static_cast<int>(rng() % 7);
    // The ROMs lie end to end, 8192 bytes each, so Rom3 starts at 16384.
    for (int r = 1; r <= roms; ++r)
        s << "Rom" << r << " = " << (r - 1) * 8192 << " 8192 game" << n << "." << r << "\n";
    // 0 to 3 palettes; with none, the section is left out altogether.
    int palettes = static_cast<int>(rng() % 4);
    if (palettes) {
        s << "\n[Palette]\n";
        for (int p = 1; p <= palettes; ++p) {
            s << "Palette" << p << " = 16 ";
            // Every component stays within 0 to 63: the last colour, c = 15, is 60 30 3.
            for (int c = 0; c < 16; ++c) s << c * 4 << " " << c * 2 << " " << 63 - c * 4 << "  ";
            s << "\n";
        }
    }
    return s.str();
}

// drivers/ holds 40% of the files, four subdirectories the rest.
void BuildTree(const fs::path& root, int files) {
    const char* subs[] = {"classic", "japan", "misc", "proto"};
    fs::create_directories(root / "drivers");
    for (const char* sub : subs) fs::create_directories(root / "drivers" / sub);
    // Seeding with the file count gives the same tree on every run, so timings of separate runs
    // compare like with like.
    std::mt19937 rng(static_cast<unsigned>(files));
    for (int n = 0; n < files; ++n) {
        fs::path dir = root / "drivers";
        // 5 and 4 share no factor, so the subdirectories fill evenly: of 1,000 files 400 stay in
        // drivers/ and each subdirectory gets 150.
        if (n % 5 >= 2) dir /= subs[n % 4];
        std::ofstream(dir / ("game" + std::to_string(n) + ".ini")) << DriverText(n, rng);
    }
}

// Chooses the tree to scan, since BuildListing and BuildCatalogue are passed no path. The working
// directory belongs to the whole process, so the destructor puts the old one back before the next
// benchmark.
class InDirectory {
public:
    explicit InDirectory(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
    ~InDirectory() { fs::current_path(old_); }

private:
    fs::path old_;
};

void PerFile(benchmark::State& state, int files) {
    state.counters["files"] = files;
    // Total files over elapsed time, inverted to seconds per file: 10 iterations over 5,000 files
    // in 2 s are 25,000 files a second, shown as 40 us.
    state.counters["per_file"] =
        benchmark::Counter(files, benchmark::Counter::kIsIterationInvariantRate |
                                      benchmark::Counter::kInvert);
}

// The listing or the catalogue over the tree at `dir` of `files` files.
void Listing(benchmark::State& state, const fs::path& dir, int files) {
    InDirectory in(dir);
    std::ostringstream sink;
    for (auto _ : state) {
        BuildListing(kListDescriptions, sink);
        // A scan that misses files would look fast, so a wrong count marks the run as failed. The
        // count is read before FreeListing, whose cost is part of the measured time.
        if (ListingCount != files) state.SkipWithError("wrong count");
        FreeListing();
    }
    PerFile(state, files);
}

void Catalogue(benchmark::State& state, const fs::path& dir, int files) {
    InDirectory in(dir);
    // This key source never reports a key, so no input can affect the timed scan; the null pair
    // after the loop takes it out again.
    SetCatalogueKeySource([] { return false; }, [] {});
    for (auto _ : state) {
        if (!BuildCatalogue() || CatalogueCount != files) state.SkipWithError("wrong count");
        FreeCatalogue();
    }
    SetCatalogueKeySource(nullptr, nullptr);
    PerFile(state, files);
}

void BM_ListingMode2(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    Listing(state, g_trees[files], files);
}

void BM_CatalogueNoDrawing(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    Catalogue(state, g_trees[files], files);
}

void BM_CatalogueDrawnToMemory(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    // The same scan as BM_CatalogueNoDrawing, but with a memory bitmap as the screen, so the
    // difference between the two is the cost of drawing. Both screen pointers are moved off the
    // bitmap before it is destroyed.
    BITMAP* bmp = create_bitmap_ex(8, 320, 240);
    BITMAP* old = screen;
    screen = bmp;
    gui_set_screen(bmp);
    Catalogue(state, g_trees[files], files);
    gui_set_screen(nullptr);
    screen = old;
    destroy_bitmap(bmp);
}

// The driver pack that ships, as `make run` lays it out: the listing and the
// driver list's catalogue over every file of drivers/ in the source tree.
fs::path g_pack;
// Counted by main while it copies the pack; the count check compares against it.
int g_packFiles = 0;

void BM_ListingShippedPack(benchmark::State& state) { Listing(state, g_pack, g_packFiles); }
void BM_CatalogueShippedPack(benchmark::State& state) { Catalogue(state, g_pack, g_packFiles); }

BENCHMARK(BM_ListingShippedPack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueShippedPack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListingMode2)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueNoDrawing)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueDrawnToMemory)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_depth(8);
    // The expected counts include the files in subdirectories, 600 of the 1,000 in the smaller
    // tree.
    Preferences.Driver_Subdirs = true;

    std::string tmpl = (fs::temp_directory_path() / "duzuva-bench-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so tmpl must be a writable string.
    if (!mkdtemp(tmpl.data())) return 1;
    g_root = tmpl;
    for (int files : kSizes) {
        g_trees[files] = g_root / std::to_string(files);
        BuildTree(g_trees[files], files);
    }
    g_pack = g_root / "pack";
    fs::create_directories(g_pack / "drivers");
    // Takes only the .ini files directly in drivers/, without descending, and counts each one
    // copied.
    for (const auto& entry : fs::directory_iterator(fs::path(DUZUVA_SOURCE_DIR) / "drivers"))
        if (entry.path().extension() == ".ini") {
            fs::copy_file(entry.path(), g_pack / "drivers" / entry.path().filename());
            ++g_packFiles;
        }
    // Runs only now because the benchmarks read g_trees, g_pack and g_packFiles, all filled above;
    // building the trees is therefore not timed.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // With ec passed, a failed removal is ignored instead of throwing.
    fs::remove_all(g_root, ec);
    return 0;
}
