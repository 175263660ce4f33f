// Speed of arrangements: composing a 512 x 512 arrangement of 16x16 tiles
// from its bank and storing it back (the pixels alone, and as the one undo
// step Accept makes), against a memcpy of its 256 KiB in the same run; and a
// full redraw of the arrangement editor: the view alone at zoom 4, and every
// object of the dialog on a 320 x 240 screen shown at window scale 4.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "editor/arrangement_editor.h"
#include "model/editor_state.h"
#include "palette/palette_view.h"
#include "rom/arrangement.h"
#include "undo/history.h"
#include "widgets/screen_scale.h"

namespace {

constexpr int kTile = 16;
constexpr int kSprites = 4096;

// A game of one bank of 4,096 sprites of 16x16 (or `tile` square), current,
// with its palette.
void MakeGame(int tile = kTile) {
    GameDriver = GameDriverRecord{};
    GameDriver.GameLoaded = true;
    GameDriver.GfxDecodes = 1;
    GfxBank bank;
    bank.width = bank.height = tile;
    bank.total = kSprites;
    bank.bitmap.reset(create_bitmap_ex(8, tile * kSprites, tile));
    for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile * kSprites; ++x) bank.bitmap->line[y][x] = static_cast<uint8_t>(17 + (x * 7 + y) % 16);
    GameDriver.GfxBanks.push_back(std::move(bank));
    GfxDecode layout;
    layout.planes = 4;
    GameDriver.GfxBanksExtra.push_back(layout);
    GameDriver.PaletteCounts[4] = 1;
    GameDriver.Palettes[4].assign(DefaultPalette, DefaultPalette + 16);
    EditorState.CurrentBank = 0;
    EditorState.ViewBank = &GameDriver.GfxBanks[0];
    ResetPaletteView();
}

Arrangement Square(int tiles) {
    Arrangement a;
    a.columns = a.rows = tiles;
    ApplyArrangePreset(ArrangePreset::SixteenAcross, a);
    a.rowcodes = DefaultRowCodes(tiles, 64);  // 64 to a row: every tile its own sprite
    return a;
}

void Memcpy512(benchmark::State& state) {
    std::vector<uint8_t> from(512 * 512, 17), to(512 * 512);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 512 * 512);
}
BENCHMARK(Memcpy512)->Unit(benchmark::kMicrosecond);

void Compose512(benchmark::State& state) {
    MakeGame();
    const Arrangement a = Square(32);
    BitmapPtr picture(create_bitmap_ex(8, 512, 512));
    for (auto _ : state) {
        ComposeArrangementInto(a, GameDriver.GfxBanks[0], picture.get());
        benchmark::DoNotOptimize(picture->line[300][300]);
    }
    state.SetBytesProcessed(state.iterations() * 512 * 512);
}
BENCHMARK(Compose512)->Unit(benchmark::kMicrosecond);

void StorePixels512(benchmark::State& state) {
    MakeGame();
    const Arrangement a = Square(32);
    BitmapPtr picture = ComposeArrangement(a, GameDriver.GfxBanks[0]);
    for (auto _ : state) {
        StoreArrangementPixels(a, picture.get(), GameDriver.GfxBanks[0]);
        benchmark::DoNotOptimize(GameDriver.GfxBanks[0].bitmap->line[5][500]);
    }
    state.SetBytesProcessed(state.iterations() * 512 * 512);
}
BENCHMARK(StorePixels512)->Unit(benchmark::kMicrosecond);

// Accept's store: every tile recorded in the edit history first, each time
// with pixels that differ, so each store is a real step.
void StoreAsUndoStep(benchmark::State& state, int tile) {
    MakeGame(tile);
    const Arrangement a = Square(512 / tile);
    BitmapPtr picture = ComposeArrangement(a, GameDriver.GfxBanks[0]);
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clear_to_color(picture.get(), 17 + (++k % 16));
        ClearUndoHistory();
        state.ResumeTiming();
        StoreArrangement(a, picture.get());
    }
    ClearUndoHistory();
    state.SetBytesProcessed(state.iterations() * 512 * 512);
}
void StoreAsUndoStep512(benchmark::State& state) { StoreAsUndoStep(state, kTile); }
BENCHMARK(StoreAsUndoStep512)->Unit(benchmark::kMicrosecond);
// The same with 8x8 tiles: 4,096 sprites in one step.
void StoreAsUndoStep512Tiles8(benchmark::State& state) { StoreAsUndoStep(state, 8); }
BENCHMARK(StoreAsUndoStep512Tiles8)->Unit(benchmark::kMillisecond);

// The view of a 128 x 128 arrangement at zoom 4, tile lines on.
void ViewRedrawZoom4(benchmark::State& state) {
    MakeGame();
    ArrangementEdit edit;
    std::string why;
    OpenArrangementEdit(edit, Square(8), why);
    edit.zoom = 4;
    BitmapPtr view(create_bitmap_ex(8, 4 + 4 * 128, 4 + 4 * 128));
    for (auto _ : state) {
        DrawArrangementView(view.get(), edit);
        benchmark::DoNotOptimize(view->line[100][100]);
    }
}
BENCHMARK(ViewRedrawZoom4)->Unit(benchmark::kMicrosecond);

// The whole editor dialog drawn object by object, as a D_REDRAW does, then
// the screen enlarged four times into the window, as scale 4 shows it.
benchmark::State* g_state = nullptr;
int DrawEveryObject(DIALOG* dialog, int) {
    BITMAP* window = create_bitmap_ex(8, 320 * 4, 240 * 4);
    const ScreenRect all{0, 0, 320, 240};
    for (auto _ : *g_state) {
        for (DIALOG* d = dialog; d->proc; ++d) object_message(d, MSG_DRAW, 0);
        ScaleUp(screen, window, 4, all);
        benchmark::DoNotOptimize(window->line[500][500]);
    }
    destroy_bitmap(window);
    return -1;
}

void EditorRedrawScale4(benchmark::State& state) {
    MakeGame();
    BITMAP* memory = create_bitmap_ex(8, 320, 240);
    screen = memory;
    gui_set_screen(memory);
    g_state = &state;
    SetArrangementDialogRunner(DrawEveryObject);
    RunArrangementEditor(Square(4));  // 64 x 64 at zoom 2 in the 320 x 240 layout
    SetArrangementDialogRunner(nullptr);
    gui_set_screen(nullptr);
    screen = nullptr;
    destroy_bitmap(memory);
}
BENCHMARK(EditorRedrawScale4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_depth(8);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double copy = reporter.seconds["Memcpy512"];
    for (const char* name : {"Compose512", "StorePixels512", "StoreAsUndoStep512"})
        if (copy > 0 && reporter.seconds.count(name))
            std::printf("%s: %.1f times the memcpy of its pixels\n", name, reporter.seconds[name] / copy);
    GameDriver = GameDriverRecord{};
    EditorState.ViewBank = nullptr;
    FreePaletteView();
    benchmark::Shutdown();
    return 0;
}
