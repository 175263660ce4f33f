// Speed of the edit grid: one redraw of the 84 x 84 grid with a 32 x 32
// sprite, as a drag does for every new cell, and one whole drag that paints
// every cell of the sprite, on a 320 x 240 memory screen. The drag is also
// run as an edit of a 16 MiB set, the sprite stored back (Back) after every
// drag, with and without the recovery journal: what journaling adds is the
// ratio of the two.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "drivers/driver_file.h"
#include "editor/edit_grid.h"
#include "model/editor_state.h"
#include "rom/bank_sprites.h"
#include "rom/bank_switch.h"
#include "rom/image_edits.h"
#include "rom/recovery_journal.h"

namespace {

struct Screen {
    Screen() : bmp(create_bitmap_ex(8, 320, 240)) {
        clear_to_color(bmp, 3);
        screen = bmp;
        gui_set_screen(bmp);
        ResetEditSprite(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) putpixel(EditorState.EditSprite.get(), x, y, 17 + (x ^ y) % 16);
        grid = DIALOG{EditGrid, 6, 19, 84, 84, 1, 3, 0, 0, 95, 19, &EditorState.EditSprite,
                      reinterpret_cast<void*>(GridClicked), nullptr};
        object_message(&grid, MSG_START, 0);
    }
    ~Screen() {
        object_message(&grid, MSG_END, 0);
        EditorState.EditSprite.reset();
        gui_set_screen(nullptr);
        screen = nullptr;
        destroy_bitmap(bmp);
    }
    BITMAP* bmp;
    DIALOG grid;
};

void GridRedraw(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        object_message(&s.grid, MSG_DRAW, 0);
        benchmark::DoNotOptimize(s.bmp->line[60][40]);
    }
}
BENCHMARK(GridRedraw)->Unit(benchmark::kMicrosecond);

// A drag over all 1,024 cells, row by row: one paint and one redraw each.
int g_step = 0;
int PathX() { return 6 + 2 + (g_step % 32) * 80 / 32 + 1; }
int PathY() { return 19 + 2 + (g_step / 32 % 32) * 80 / 32 + 1; }
int PathButtons() { return ++g_step < 1024 ? 1 : 0; }

void GridDragWholeSprite(benchmark::State& state) {
    Screen s;
    auto ox = gui_mouse_x, oy = gui_mouse_y, ob = gui_mouse_b;
    gui_mouse_x = PathX;
    gui_mouse_y = PathY;
    gui_mouse_b = PathButtons;
    for (auto _ : state) {
        g_step = 0;
        object_message(&s.grid, MSG_CLICK, 1);
    }
    gui_mouse_x = ox;
    gui_mouse_y = oy;
    gui_mouse_b = ob;
    state.counters["cells"] = 1024;
}
BENCHMARK(GridDragWholeSprite)->Unit(benchmark::kMillisecond);

// A 16 MiB set of 32 x 32 sprites of 4 packed planes (32,768 of them) in a
// directory of its own, loaded as the current game for the benchmark's life.
struct BigGame {
    BigGame() {
        char pattern[] = "/tmp/duzuva-bench-journal.XXXXXX";
        dir = mkdtemp(pattern);
        std::filesystem::create_directories(dir + "/drivers");
        std::filesystem::create_directories(dir + "/big");
        std::ofstream(dir + "/drivers/big.ini")
            << "[General]\nDescription = Big\n[Layout]\nGfxDecodes = 1\n"
               "[Decode1]\nwidth = 32\nheight = 32\ntotal = 32768\nplanes = 4\nstart = 0\n"
               "charincrement = 4096\nplaneoffsets = 0 1 2 3\nxoffsets ="
            << Offsets(32, 4) << "\nyoffsets =" << Offsets(32, 128)
            << "\n[GraphicsRoms]\nRom1 = 0 16777216 big.bin\n";
        std::vector<char> bytes(size_t{16} << 20);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 2654435761u >> 13);
        std::ofstream(dir + "/big/big.bin", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        loaded = LoadGame(dir + "/drivers/big.ini", dir, GameDriver);
    }
    ~BigGame() {
        JournalEdits(false);
        CloseJournal();
        ResetGame();
        std::filesystem::remove_all(dir);
    }
    static std::string Offsets(int n, int step) {
        std::string text;
        for (int i = 0; i < n; ++i) text += " " + std::to_string(i * step);
        return text;
    }
    std::string dir;
    bool loaded = false;
};

// The whole drag, then Back stores the sprite into the bank: without the
// journal the store only marks the bank; with it the sprite is encoded into
// the image, the changed bytes appended to the journal and, every half
// second, made durable.
void DragAndStore(benchmark::State& state, bool journal) {
    BigGame game;
    if (!game.loaded) {
        state.SkipWithError("the 16 MiB set did not load");
        return;
    }
    Screen s;
    JournalEdits(journal);
    auto ox = gui_mouse_x, oy = gui_mouse_y, ob = gui_mouse_b;
    gui_mouse_x = PathX;
    gui_mouse_y = PathY;
    gui_mouse_b = PathButtons;
    int sprite = 0;
    for (auto _ : state) {
        g_step = 0;
        object_message(&s.grid, MSG_CLICK, 1);
        StoreSprite(GameDriver, 0, sprite, EditorState.EditSprite.get());
        sprite = (sprite + 97) % 32768;
    }
    gui_mouse_x = ox;
    gui_mouse_y = oy;
    gui_mouse_b = ob;
}

// Back again and again on the 16 MiB set, journaled or not; with the bank
// stored into the image after each Back, as leaving it or saving does, or
// not. A journaled Back alone: the sprite encoded into the image, its
// changed bytes found and appended, and the fdatasync every half second.
void Stores(benchmark::State& state, bool journal, bool storeBank) {
    BigGame game;
    if (!game.loaded) {
        state.SkipWithError("the 16 MiB set did not load");
        return;
    }
    ResetEditSprite(32, 32);
    JournalEdits(journal);
    int sprite = 5, colour = 0;
    for (auto _ : state) {
        putpixel(EditorState.EditSprite.get(), colour % 32, 0, kColorBase + colour % 16);
        StoreSprite(GameDriver, 0, sprite, EditorState.EditSprite.get());
        ++colour;
        if (storeBank && !SwitchBank(0, 0)) state.SkipWithError("the bank could not be stored");
        if (!storeBank) sprite = (sprite + 97) % 32768;
    }
    EditorState.EditSprite.reset();
}
void StoreJournaled(benchmark::State& state) { Stores(state, true, false); }
BENCHMARK(StoreJournaled)->Unit(benchmark::kMicrosecond);
void StoreThenStoreBank(benchmark::State& state) { Stores(state, false, true); }
void StoreThenStoreBankJournaled(benchmark::State& state) { Stores(state, true, true); }
BENCHMARK(StoreThenStoreBank)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreThenStoreBankJournaled)->Unit(benchmark::kMillisecond);

void GridDragAndStore(benchmark::State& state) { DragAndStore(state, false); }
void GridDragAndStoreJournaled(benchmark::State& state) { DragAndStore(state, true); }
BENCHMARK(GridDragAndStore)->Unit(benchmark::kMillisecond)->Repetitions(10);
BENCHMARK(GridDragAndStoreJournaled)->Unit(benchmark::kMillisecond)->Repetitions(10);

}  // namespace

int main(int argc, char** argv) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_depth(8);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = reporter.seconds["GridDragAndStore"];
    const double journaled = reporter.seconds["GridDragAndStoreJournaled"];
    if (plain > 0 && journaled > 0)
        std::printf("\nThe recovery journal adds %.2f %% to a whole-sprite drag and its store (best repetitions).\n",
                    (journaled / plain - 1) * 100);
    // The same from its parts, steadier on a busy machine: a journaled store
    // (encoding the sprite included) against a whole drag.
    const double drag = reporter.seconds["GridDragWholeSprite"];
    const double store = reporter.seconds["StoreJournaled"];
    if (drag > 0 && store > 0)
        std::printf("A journaled store takes %.1f us, %.2f %% of a whole-sprite drag.\n", store * 1e6,
                    store / drag * 100);
    benchmark::Shutdown();
    return 0;
}
