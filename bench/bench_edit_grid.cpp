// Speed of the edit grid: one redraw of the 84 x 84 grid with a 32 x 32
// sprite, as a drag does for every new cell, and one whole drag that paints
// every cell of the sprite, on a 320 x 240 memory screen.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>

#include "editor/edit_grid.h"
#include "model/editor_state.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_depth(8);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
