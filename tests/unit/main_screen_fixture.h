// A small game made by the test itself for the main screen's tests: banks of
// sprites drawn with recognisable patterns, layouts that match them, and the
// palettes of their plane counts. Also a scripted mouse.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/game_model.h"
#include "model/editor_state.h"
#include "editor/main_screen.h"
#include "palette/palette_view.h"
#include "rom/bank_switch.h"
#include "rom/encode.h"
#include "test_support.h"
#include "undo/history.h"

namespace test {

struct FakeBank {
    int width;
    int height;
    int total;
    int planes;
};

// The pixel of sprite n at (x, y) of a fake bank: a frame, a diagonal and a
// fill that differs from sprite to sprite, all within the bank's colours.
inline int FakePixel(const FakeBank& b, int n, int x, int y) {
    const int colors = 1 << b.planes;
    int v;
    if (x == 0 || y == 0 || x == b.width - 1 || y == b.height - 1)
        v = 1;
    else if (x == y || x == b.width - 1 - y)
        v = colors - 1;
    else
        v = (n + (x * 2 + y) / (b.width > 8 ? 4 : 2)) % colors;
    return kColorBase + v % colors;
}

// A packed layout (planes bits per pixel, rows one after another) so that a
// real encoder and decoder find consistent ROM bytes.
inline GfxDecode PackedLayout(const FakeBank& b, int32_t start) {
    GfxDecode d;
    d.start = start;
    d.planes = b.planes;
    for (int p = 0; p < b.planes; ++p) d.planeoffsets[p] = p;
    for (int x = 0; x < b.width && x < kMaxSpriteSide; ++x) d.xoffsets[x] = x * b.planes;
    for (int y = 0; y < b.height && y < kMaxSpriteSide; ++y) d.yoffsets[y] = y * b.width * b.planes;
    d.charincrement = b.width * b.height * b.planes;
    return d;
}

inline void ResetScreenState() {
    ClearUndoHistory();
    GameDriver = GameDriverRecord{};
    EditorState = EditorStateRecord{};
    ResetPaletteView();
    StartupPending = false;
    StartupGame[0] = '\0';
}

// Loads the fake game into GameDriver and makes bank 0 current, as opening a
// game does.
inline void MakeFakeGame(const std::vector<FakeBank>& banks,
                         const std::string& description = "Fake Test Game") {
    ResetScreenState();
    GameDriver.Description = description;
    GameDriver.GameName = "fake";
    GameDriver.GfxDecodes = static_cast<int32_t>(banks.size());
    int32_t start = 0;
    for (const FakeBank& b : banks) {
        GfxBank bank;
        bank.width = b.width;
        bank.height = b.height;
        bank.total = b.total;
        if (b.width > 0 && b.height > 0 && b.total > 0) {
            bank.bitmap.reset(create_bitmap_ex(8, b.width * b.total, b.height));
            for (int n = 0; n < b.total; ++n)
                for (int y = 0; y < b.height; ++y)
                    for (int x = 0; x < b.width; ++x)
                        putpixel(bank.bitmap.get(), n * b.width + x, y, FakePixel(b, n, x, y));
        }
        GameDriver.GfxBanks.push_back(std::move(bank));
        GfxDecode layout = PackedLayout(b, start);
        GameDriver.GfxBanksExtra.push_back(layout);
        start += layout.charincrement / 8 * b.total;
    }
    GameDriver.GfxRomData.assign(static_cast<size_t>(start), 0);
    // The ROM image holds what the bitmaps show, so switching banks (which
    // decodes the new bank from it) brings the same sprites back.
    for (size_t i = 0; i < banks.size(); ++i)
        if (GameDriver.GfxBanks[i].bitmap && GameDriver.GfxBanksExtra[i].planes >= 1 &&
            banks[i].width <= kMaxSpriteSide &&
            banks[i].height <= kMaxSpriteSide) {
            EXPECT_TRUE(EncodeBank(GameDriver, static_cast<int>(i)));
        }
    // Group p: palettes of 2^p colours, three of them for 2 planes, two for
    // the others, each one a shifted copy of the default palette.
    for (int p = 0; p < kPaletteGroups; ++p) {
        const int colors = 1 << p;
        GameDriver.PaletteCounts[p] = p == 2 ? 3 : 2;
        for (int k = 0; k < GameDriver.PaletteCounts[p]; ++k)
            for (int c = 0; c < colors; ++c) {
                PaletteColor color = DefaultPalette[(c + k) % 16];
                color.r = static_cast<unsigned char>((color.r + 7 * k) % 64);
                GameDriver.Palettes[p].push_back(color);
            }
    }
    GameDriver.GameLoaded = true;
    SelectBank(0);
    ResetPaletteView();
}

// Pixel of sprite n of bank `bank` of the current game.
inline int BankPixel(int bank, int n, int x, int y) {
    const GfxBank& b = GameDriver.GfxBanks[bank];
    // A bank without a bitmap (not current) has no pixels to read: -1, which
    // no colour equals, so the check fails instead of the whole test binary.
    if (!b.bitmap) return -1;
    return getpixel(b.bitmap.get(), n * b.width + x, y);
}

// Replaces the library's mouse state with scripted values while it lives.
class ScriptedMouse {
public:
    ScriptedMouse() : oldX_(gui_mouse_x), oldY_(gui_mouse_y), oldB_(gui_mouse_b) {
        gui_mouse_x = [] { return x; };
        gui_mouse_y = [] { return y; };
        gui_mouse_b = [] { return b; };
        x = y = b = 0;
    }
    ~ScriptedMouse() {
        gui_mouse_x = oldX_;
        gui_mouse_y = oldY_;
        gui_mouse_b = oldB_;
    }
    void At(int px, int py, int buttons = 0) {
        x = px;
        y = py;
        b = buttons;
    }
    ScriptedMouse(const ScriptedMouse&) = delete;
    ScriptedMouse& operator=(const ScriptedMouse&) = delete;
    static inline int x = 0, y = 0, b = 0;

private:
    int (*oldX_)();
    int (*oldY_)();
    int (*oldB_)();
};

// A game-model test: fresh state before, everything emptied afterwards.
class ScreenTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ResetScreenState();
    }
    void TearDown() override {
        ResetScreenState();
        TempDirTest::TearDown();
    }
};

// True when the w x h region at (x, y) of a and b holds the same pixels.
inline bool SameRegion(BITMAP* a, BITMAP* b, int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (getpixel(a, i, j) != getpixel(b, i, j)) return false;
    return true;
}

// A driver file the reader reads as the game in GameDriver (its description,
// layouts and one ROM file of the image's size), for code that writes into
// the game's driver file and reads it back first.
inline std::string FakeDriverText() {
    std::string text = "[General]\nDescription = " + GameDriver.Description + "\n[Layout]\nGfxDecodes = " +
                       std::to_string(GameDriver.GfxDecodes) + "\nOrientation = " +
                       std::to_string(GameDriver.Orientation) + "\n";
    auto list = [](const int32_t* v, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += " " + std::to_string(v[i]);
        return out;
    };
    for (int i = 0; i < GameDriver.GfxDecodes; ++i) {
        const GfxBank& b = GameDriver.GfxBanks[static_cast<size_t>(i)];
        const GfxDecode& d = GameDriver.GfxBanksExtra[static_cast<size_t>(i)];
        const int w = LayoutWidth(b, GameDriver.Orientation), h = LayoutHeight(b, GameDriver.Orientation);
        text += "[Decode" + std::to_string(i + 1) + "]\nwidth = " + std::to_string(w) + "\nheight = " +
                std::to_string(h) + "\ntotal = " + std::to_string(b.total) + "\nplanes = " +
                std::to_string(d.planes) + "\nstart = " + std::to_string(d.start) + "\ncharincrement = " +
                std::to_string(d.charincrement) + "\nplaneoffsets =" + list(d.planeoffsets, d.planes) +
                "\nxoffsets =" + list(d.xoffsets, w) + "\nyoffsets =" + list(d.yoffsets, h) + "\n";
    }
    return text + "[GraphicsRoms]\nRom1 = 0 " + std::to_string(GameDriver.GfxRomData.size()) + " f.bin\n";
}

}  // namespace test
