// Speed of the layout explorer's live redraw: the view decodes every sprite
// it shows straight from the ROM image at each change of the layout. A view
// of a few hundred sprites must take well under a frame at 60 Hz (16.7 ms).
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <random>

#include "editor/layout_explorer.h"
#include "model/game_model.h"
#include "rom/layout_notation.h"

namespace {

const char* const kLayouts[] = {
    // 8x8, one bit: 39 x 13 = 507 sprites in the view.
    "{ 8,8, RGN_FRAC(1,1), 1, { 0 }, { STEP8(0,1) }, { STEP8(0,8) }, 8*8 }",
    // 8x8, four planes in the quarters of the image.
    "{ 8,8, RGN_FRAC(1,4), 4, { RGN_FRAC(0,4), RGN_FRAC(1,4), RGN_FRAC(2,4), RGN_FRAC(3,4) },"
    " { STEP8(0,1) }, { STEP8(0,8) }, 8*8 }",
    // 16x16 from 8x8 blocks of packed nibbles: 19 x 6 = 114 sprites.
    "{ 16,16, RGN_FRAC(1,1), 4, { 0, 1, 2, 3 }, { STEP8(0,4), STEP8(256,4) },"
    " { STEP8(0,32), STEP8(512,32) }, 128*8 }",
};

void BM_ExplorerRedraw(benchmark::State& state) {
    GameDriver.GfxRomData.resize(size_t{1} << 20);
    std::mt19937 rng(7);
    for (auto& b : GameDriver.GfxRomData) b = static_cast<uint8_t>(rng());
    NotationLayout read;
    std::string error;
    if (!ReadLayoutNotation(kLayouts[state.range(0)], 1 << 20, read, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ExplorerLayout e;
    SetShapeFromNotation(read, e.layout);
    BITMAP* shown = create_bitmap_ex(8, 320, 240);
    BITMAP* old = screen;
    screen = shown;
    gui_set_screen(shown);
    ExploreLayout(e);
    DIALOG* view = &LayoutExplorerDialog()[explorer::kView];
    for (auto _ : state) object_message(view, MSG_DRAW, 0);
    gui_set_screen(nullptr);
    screen = old;
    destroy_bitmap(shown);
    GameDriver = GameDriverRecord{};
}
BENCHMARK(BM_ExplorerRedraw)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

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
