// Speed of showing the logical screen scaled: finding what changed, taking
// it, and enlarging it with nearest-neighbour pixels into the window's
// picture. The full-screen case at scale 4 (320x240 into 1280x960) must stay
// well under one frame at 60 Hz (16.7 ms); a pointer-sized change and an
// unchanged screen show what a typical poll of the mouse costs.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "widgets/screen_scale.h"

namespace {

struct Screens {
    BITMAP* logical;
    BITMAP* shown;
    BITMAP* big;
    int scale;
};

Screens Make(int w, int h, int scale) {
    Screens s{create_bitmap_ex(8, w, h), create_bitmap_ex(8, w, h),
              create_bitmap_ex(8, w * scale, h * scale), scale};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.logical->line[y][x] = static_cast<unsigned char>((x * 7) ^ (y * 3));
    clear_to_color(s.shown, 0);
    return s;
}

void Free(Screens& s) {
    destroy_bitmap(s.logical);
    destroy_bitmap(s.shown);
    destroy_bitmap(s.big);
}

// One present as the program makes it: compare, copy the changed rectangle,
// enlarge it.
void PresentOnce(Screens& s) {
    ScreenRect r;
    if (!FindChangedRect(s.logical, s.shown, r)) return;
    for (int y = r.y; y < r.y + r.h; ++y)
        memcpy(s.shown->line[y] + r.x, s.logical->line[y] + r.x, static_cast<size_t>(r.w));
    ScaleUp(s.shown, s.big, s.scale, r);
}

void BM_PresentFullScreen(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int scale = static_cast<int>(state.range(2));
    Screens s = Make(w, h, scale);
    for (auto _ : state) {
        clear_to_color(s.shown, 0);  // everything differs
        PresentOnce(s);
        benchmark::DoNotOptimize(s.big->line[0][0]);
    }
    state.SetItemsProcessed(state.iterations() * w * h * scale * scale);
    Free(s);
}
BENCHMARK(BM_PresentFullScreen)->Args({320, 240, 4})->Args({320, 240, 2})->Args({640, 480, 2})
    ->Args({1024, 768, 2})->Unit(benchmark::kMicrosecond);

// The pointer moved: a 32x32 area changed.
void BM_PresentPointerMove(benchmark::State& state) {
    Screens s = Make(320, 240, 4);
    PresentOnce(s);
    int n = 0;
    for (auto _ : state) {
        rectfill(s.logical, 100, 100, 131, 131, (++n) & 255);
        PresentOnce(s);
        benchmark::DoNotOptimize(s.big->line[0][0]);
    }
    Free(s);
}
BENCHMARK(BM_PresentPointerMove)->Unit(benchmark::kMicrosecond);

// Nothing changed: the cost of the comparison alone.
void BM_PresentUnchanged(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Screens s = Make(w, h, 2);
    PresentOnce(s);
    for (auto _ : state) PresentOnce(s);
    Free(s);
}
BENCHMARK(BM_PresentUnchanged)->Args({320, 240})->Args({1024, 768})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(8);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    allegro_exit();
    return 0;
}
