// Speed of drawing the main screen's bank view over a bank of 131072 8x8
// sprites: as it was, and with the marks of sprites changed from the
// backups, whose check runs for every cell drawn. Both must stay far below
// a frame (16.7 ms); the marks must not make a redraw noticeably slower.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>

#include "editor/main_screen.h"
#include "model/editor_state.h"
#include "model/game_model.h"

namespace {

constexpr int kSprites = 131072, kSide = 8;

void MakeBank(int changedRuns) {
    GameDriver = GameDriverRecord{};
    GameDriver.GameLoaded = true;
    GameDriver.GfxDecodes = 1;
    GfxBank bank;
    bank.width = bank.height = kSide;
    bank.total = kSprites;
    bank.bitmap.reset(create_bitmap_ex(8, kSide * kSprites, kSide));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide * kSprites; ++x) bank.bitmap->line[y][x] = static_cast<unsigned char>(kColorBase + ((x ^ y) & 1));
    bank.firstShown = kSprites / 2;
    bank.selected = kSprites / 2 + 5;
    GameDriver.GfxBanks.push_back(std::move(bank));
    GfxDecode layout;
    layout.planes = 1;
    layout.charincrement = 64;
    for (int i = 0; i < kSide; ++i) {
        layout.xoffsets[i] = i;
        layout.yoffsets[i] = 8 * i;
    }
    GameDriver.GfxBanksExtra.push_back(layout);
    // Runs spread over the whole image, some in view.
    for (int r = 0; r < changedRuns; ++r) {
        const int64_t at = int64_t{r} * (int64_t{kSprites} * 8 / changedRuns);
        GameDriver.ChangedFromBackups.push_back({at, at + 3});
    }
    EditorState.CurrentBank = 0;
    EditorState.ViewBank = &GameDriver.GfxBanks[0];
}

void BM_BankViewRedraw(benchmark::State& state) {
    MakeBank(static_cast<int>(state.range(0)));
    BITMAP* mem = create_bitmap_ex(8, 320, 240);
    BITMAP* oldScreen = screen;
    screen = mem;
    gui_set_screen(mem);
    DIALOG view = {BankView, 0, 140, 260, 100, 1, 3, 0, 0, 0, 0, &EditorState.ViewBank, nullptr, nullptr};
    for (auto _ : state) {
        object_message(&view, MSG_DRAW, 0);
        benchmark::ClobberMemory();
    }
    gui_set_screen(nullptr);
    screen = oldScreen;
    destroy_bitmap(mem);
    EditorState = EditorStateRecord{};
    GameDriver = GameDriverRecord{};
}
BENCHMARK(BM_BankViewRedraw)->Arg(0)->Arg(16)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_depth(8);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
